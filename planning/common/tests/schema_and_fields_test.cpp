// The class-transformation schema read for each direction into a structure, and the typed
// write of a field value the schema's rows go through.
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "planning/common/bindings.h"
#include "planning/common/common_exports.h"
#include "platform/call_failure.h"
#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

using Cell = std::pair<int32_t, std::string>;  // row, field
using Cells = std::map<Cell, std::string>;      // written value, with its path: "s:" "i:" "r:"

// A structure the test keeps: the accessors the library would take from the run-time.
class FakeStructure : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Qel;
    // The entries are plain function pointers and cannot capture the test, so they reach its cells
    // through the static pointer.
    cells_ = &cells;
    Qel.PutStructFldStr = [](int32_t, int32_t row, const ShortString* field, const ShortString* text, int32_t) {
      (*cells_)[{row, field->Str()}] = "s:" + text->Str();
      return int32_t{1};
    };
    Qel.PutStructFldInt = [](int32_t, int32_t row, const ShortString* field, int32_t value, int32_t) {
      (*cells_)[{row, field->Str()}] = "i:" + std::to_string(value);
      return int32_t{0x100};  // nonzero, but not in its low byte
    };
    Qel.PutStructFldReal = [](int32_t, int32_t row, const ShortString* field, double value, int32_t) {
      (*cells_)[{row, field->Str()}] = "r:" + std::to_string(value);
      return int32_t{1};
    };
  }
  void TearDown() override {
    // The schema is held by the library, not by the fixture, and NoSchemaOrAnEmptyOneGivesNoRows
    // counts on starting without one.
    kvDestroyTransSchema();
    Qel = saved_;
  }
  std::string Schema(const std::string& text) {
    const std::string file = (dir_ / "schema.xml").string();
    // Each call overwrites the same file, so a test must open one text before it writes the next.
    test::WriteFileBytes(file, text);
    return file;
  }
  // Opens the file with a fresh schema for the direction: the call's failure text, if any.
  std::string Open(int32_t direction, const std::string& file) {
    kvCreateTransSchema(direction);
    // Drops an older failure, so the text returned below belongs to the open alone.
    platform::TakeCallFailure();
    kvOpenTransSchema(file.c_str());
    return platform::TakeCallFailure().value_or("");
  }

  Cells cells;
  static Cells* cells_;
  TQelEntryPoints saved_;
  test::TempDir dir_;
};
Cells* FakeStructure::cells_ = nullptr;

using TransformSchema = FakeStructure;
using FieldValues = FakeStructure;

// Holds one mapping for each case: export only, no operation, import only and some other
// operation. The comment, the loose text and the OTHER element between them must not take up a
// row.
constexpr const char* kMixed = R"(<?xml version="1.0" encoding="UTF-8"?>
<CLASSES_TRANSFORM SCHEMA_VERSION="1.1">
  <!-- parts and their states -->
  <CLASS EXTCLASS="Part" TPCLASS="DET" EXTSTATUS="Released" EXPORTOPERATION="ExportToKavroTP"/>
  some text
  <CLASS EXTCLASS="Деталь" TPCLASS="DET"/>
  <OTHER EXTCLASS="ignored"/>
  <CLASS EXTCLASS="Assembly" TPCLASS="SB" EXPORTOPERATION="ImportFromKavroTP"/>
  <CLASS EXTCLASS="Tool" TPCLASS="INS" EXPORTOPERATION="Other"/>
</CLASSES_TRANSFORM>
)";

// Direction 0 leaves out the mapping marked ExportToKavroTP, direction 1 the one marked
// ImportFromKavroTP; a missing or other operation passes in both. Rows count only what was kept:
// Tool is the fourth CLASS but lands in row 3. An absent attribute, such as EXTSTATUS of "Деталь",
// writes no cell.
TEST_F(TransformSchema, EachDirectionKeepsItsMappingsInRowsWithoutGaps) {
  struct Case {
    int32_t direction;
    Cells rows;
  } cases[] = {
      {0,
       {{{1, "EXTCLASS"}, "s:" + platform::FromUtf8("Деталь")},
        {{1, "TPCLASS"}, "s:DET"},
        {{2, "EXTCLASS"}, "s:Assembly"},
        {{2, "TPCLASS"}, "s:SB"},
        {{2, "EXPORTOPERATION"}, "s:ImportFromKavroTP"},
        {{3, "EXTCLASS"}, "s:Tool"},
        {{3, "TPCLASS"}, "s:INS"},
        {{3, "EXPORTOPERATION"}, "s:Other"}}},
      // Only the low byte counts: 0x100 reads for export as 0 does.
      {0x100, {}},
      {1,
       {{{1, "EXTCLASS"}, "s:Part"},
        {{1, "TPCLASS"}, "s:DET"},
        {{1, "EXTSTATUS"}, "s:Released"},
        {{1, "EXPORTOPERATION"}, "s:ExportToKavroTP"},
        {{2, "EXTCLASS"}, "s:" + platform::FromUtf8("Деталь")},
        {{2, "TPCLASS"}, "s:DET"},
        {{3, "EXTCLASS"}, "s:Tool"},
        {{3, "TPCLASS"}, "s:INS"},
        {{3, "EXPORTOPERATION"}, "s:Other"}}},
  };
  cases[1].rows = cases[0].rows;
  const std::string file = Schema(kMixed);
  for (const Case& c : cases) {
    // The map keeps its cells between rounds: the EXPORTOPERATION that direction 0 writes in row 2
    // has no counterpart in direction 1 and would break the comparison.
    cells.clear();
    ASSERT_EQ(Open(c.direction, file), "") << c.direction;
    EXPECT_EQ(kvMapTransSchemaClassesToStruct(5), 3) << c.direction;
    EXPECT_EQ(cells, c.rows) << c.direction;
  }
}

TEST_F(TransformSchema, AWrongFileFailsTheOpenWithItsMessage) {
  struct Case {
    const char* content;  // null: no file
    const char* message;  // UTF-8; the start of the failure text
  } cases[] = {
      {nullptr, "Не найден файл схемы преобразования классов КАВРО-ТП "},
      {R"(<CLASSES_TRANSFORM SCHEMA_VERSION="1.0"/>)",
       "Версия схемы преобразования 1.0 отличается от поддерживаемой версии. Поддерживаются схемы версии  1.1"},
      {R"(<CLASSES SCHEMA_VERSION="1.1"/>)", "Неверный формат XML. Не найден узел CLASSES_TRANSFORM"},
      {R"(<CLASSES_TRANSFORM/>)",
       "Версия схемы преобразования  отличается от поддерживаемой версии. Поддерживаются схемы версии  1.1"},
  };
  for (const Case& c : cases) {
    // Null content writes no file, and Schema never uses the name none.xml, so the path is sure to
    // be missing.
    const std::string file = c.content ? Schema(c.content) : (dir_ / "none.xml").string();
    const std::string failure = platform::ToUtf8(Open(0, file));
    // Only the beginning is compared, since the missing-file message also names the file. A root
    // without SCHEMA_VERSION puts an empty version into the text, hence the two spaces in the last
    // case.
    EXPECT_EQ(failure.rfind(c.message, 0), 0u) << failure;
    if (!c.content) {
      EXPECT_NE(failure.find("none.xml"), std::string::npos) << "names the file";
    }
  }
  EXPECT_NE(Open(0, Schema("<CLASSES_TRANSFORM")), "") << "a malformed document fails the call too";
}

TEST_F(TransformSchema, NoSchemaOrAnEmptyOneGivesNoRows) {
  EXPECT_EQ(kvMapTransSchemaClassesToStruct(5), 0) << "before any schema is created";
  kvOpenTransSchema(Schema(kMixed).c_str());
  EXPECT_FALSE(platform::TakeCallFailure()) << "opening without a schema is no failure";
  kvCreateTransSchema(0);
  EXPECT_EQ(kvMapTransSchemaClassesToStruct(5), 0) << "created, not opened";
  ASSERT_EQ(Open(0, Schema(R"(<CLASSES_TRANSFORM SCHEMA_VERSION="1.1"><!-- none --></CLASSES_TRANSFORM>)")), "");
  EXPECT_EQ(kvMapTransSchemaClassesToStruct(5), 0);
  EXPECT_TRUE(cells.empty());
}

TEST_F(FieldValues, EachKindTakesItsOwnPathAndNoneWritesNothing) {
  EXPECT_FALSE(PutStructFldVariant(5, 1, "A", TFieldValue{}));
  EXPECT_TRUE(cells.empty()) << "a null value leaves the field alone";
  // The fake integer entry does store the value, as "i:7" below shows, but it answers 0x100, whose
  // low byte is 0, so the call reports false.
  EXPECT_FALSE(PutStructFldVariant(5, 1, "B", TFieldValue{int32_t{7}})) << "the low byte of the answer counts";
  EXPECT_TRUE(PutStructFldVariant(5, 1, "C", TFieldValue{2.5}));
  EXPECT_TRUE(PutStructFldVariant(5, 1, "D", TFieldValue{std::string("42")}));
  // A ShortString holds at most 255 characters, so the last 45 of the 300 are cut off and the call
  // still succeeds.
  EXPECT_TRUE(PutStructFldVariant(5, 1, "E", TFieldValue{std::string(300, 'x')}));
  // std::to_string writes a double with six decimals, so 2.5 reads "2.500000". The text "42" stays
  // on the text path though it looks like a number.
  EXPECT_EQ(cells, (Cells{{{1, "B"}, "i:7"},
                          {{1, "C"}, "r:2.500000"},
                          {{1, "D"}, "s:42"},
                          {{1, "E"}, "s:" + std::string(255, 'x')}}));
  // Clearing the table leaves no entry to write through, so the call must answer false. This comes
  // last because the cases above need the fake entries; TearDown puts the saved table back.
  Qel = {};
  EXPECT_FALSE(PutStructFldVariant(5, 1, "F", TFieldValue{std::string("x")})) << "without the run-time";
}

}  // namespace
}  // namespace kv::planning
