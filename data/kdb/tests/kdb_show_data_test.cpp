// SHOWDATA on the console: picking a record, the ways out of an edit with their key codes,
// the confirmation on Esc, accepted edits written whole or reported, and the picture of OFF.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "data/kdb/kdb_access.h"
#include "data/kdb/kdb_show_data.h"
#include "data/kdb/kdb_statement.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/scripted_input.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "shell/console/console_output.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/golden_image.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

namespace kv::kdb {
namespace {

namespace db = platform::db;

constexpr int16_t kX = 5, kY = 6, kOff = 41, kRetKey = 102, kWidth = 122, kHeight = 123, kNoChange = 124,
                  kSelect = 126;

class KdbShowData : public test::ConsoleTest {
 public:  // the case table builds cells through these
  void SetUp() override {
    ConsoleTest::SetUp();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    ErrorByte = 0;
    ErrorContext.clear();
    access_.CreateBase("shop", "");
    access_.CreateTable("parts", {{"A", kString, 20}, {"B", kInteger, -1}});
    for (int i = 1; i <= 3; ++i)
      access_.InsertRecord({{0, db::TDbValue::Of(std::string("part") + char('0' + i))}, {1, db::TDbValue::Of(int64_t{i})}});
    access_.MoveTo(1);
    ASSERT_EQ(ErrorByte, 0) << ErrorContext;
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(nullptr);
    bus_ = test::TStatementBus::At(2);
    std::filesystem::current_path(old_);
    ErrorByte = 0;
    ConsoleTest::TearDown();
  }
  // The operands of SHOWDATA from cell 2 (the word in cell 1).
  KdbShowData& Text(const std::string& s) { return Add(bus_.Str(s)); }
  KdbShowData& Cell(int16_t t, double v = 0) { return Add(bus_.Tag(t, v)); }
  KdbShowData& Number(double v) { return Add(bus_.Num(v)); }
  // A number variable of a native address.
  KdbShowData& Variable(double& target, double payload = 0) {
    return Add(bus_.Var(tag::TypedVariable, &target, elem::Double, payload));
  }
  // The operands given so far start again.
  void NewStatement() { bus_ = test::TStatementBus::At(2); }
  // SHOWDATA over the cells given, with the script's keys and clicks.
  std::optional<double> Run(const std::string& script) {
    platform::SetScriptedInput(script);
    TKdbStatement st;
    static_cast<TStatementArgs&>(st) = bus_.Params();
    ErrorByte = 0;
    ErrorContext.clear();
    return KdbShowDataStatement(st, access_);
  }
  std::string Column(const char* field) {
    std::string out;
    for (auto& r : access_.CurrentBase()->Connection->Query(std::string("select ") + field + " from parts order by B").rows)
      out += r[0].AsText() + ";";
    return out;
  }
  void Graphic() {
    ApISetScreenMode(1);
    ASSERT_EQ(ApIScreenMode, kGraphicScreen);
  }

  test::TempDir dir_;
  std::filesystem::path old_;
  TKdbAccess access_;
  test::TStatementBus bus_ = test::TStatementBus::At(2);

 private:
  KdbShowData& Add(test::TStatementBus&) { return *this; }
};

TEST_F(KdbShowData, SelectGivesTheRecordNumberOfTheChosenRow) {
  Text("STANDARD").Cell(kSelect);
  EXPECT_EQ(Run("{Down}{Down}{Enter}"), 3.0);
  EXPECT_EQ(ErrorByte, 0) << ErrorContext;
  EXPECT_EQ(access_.CurrentRecNo(), 3);
  EXPECT_EQ(Run("{Esc}"), 0.0);  // the same cells once more: Esc picks nothing
}

TEST_F(KdbShowData, OperandErrors) {
  struct Case {
    const char* what;
    std::function<void(KdbShowData&)> cells;
    int error;
  } cases[] = {
      {"no mode word", [](KdbShowData& t) { t.Number(1); }, 35},
      {"caption without text", [](KdbShowData& t) { t.Text("STANDARD").Cell(kSemicolon).Number(1); }, 56},
      {"unknown field", [](KdbShowData& t) { t.Text("STANDARD").Text("Z"); }, 7},
      {"field with ; and no title", [](KdbShowData& t) { t.Text("STANDARD").Text("A").Cell(kSemicolon).Number(1); }, 37},
      {"RETKEY in STANDARD", [](KdbShowData& t) { t.Text("STANDARD").Cell(kRetKey); }, 11},
      {"a number in INSPECT", [](KdbShowData& t) { t.Text("INSPECT").Number(2); }, 11},
      {"INSPECT X without a width", [](KdbShowData& t) { t.Text("INSPECT").Cell(kX, 10).Text("A"); }, 3},
      {"RETKEY without ;", [](KdbShowData& t) { t.Text("INSPECT").Cell(kRetKey).Number(1); }, 51},
      {"INSPECT on the text screen", [](KdbShowData& t) { t.Text("INSPECT").Cell(kX, 10).Number(200); }, 57},
  };
  for (const Case& c : cases) {
    NewStatement();
    c.cells(*this);
    EXPECT_EQ(Run(""), std::nullopt) << c.what << ": " << bus_.Text();
    EXPECT_EQ(ErrorByte, c.error) << c.what << ": " << bus_.Text();
  }
}

TEST_F(KdbShowData, InspectEndsByAFunctionKeyOrASecondClickOnTheCell) {
  Graphic();
  double key = -5, top = 0, left = 0, current = 0, column = 0;
  Text("INSPECT").Cell(kX, 10).Number(300).Cell(kY, 10).Number(150).Cell(kRetKey).Cell(kSemicolon).Variable(key);
  // A function key ends the edit (F2 too: typing opens the cell editor).
  EXPECT_EQ(Run("{F5}"), 1.0);
  EXPECT_EQ(key, 63);
  EXPECT_EQ(ApIKeyKind, 4);
  // A changed cell, then two clicks on one cell accept the edit; RECNO gives the place back.
  NewStatement();
  Text("INSPECT").Cell(kX, 10).Number(300).Cell(kY, 10).Number(150).Cell(kRetKey).Cell(kSemicolon).Variable(key);
  Cell(kWordRecNo).Cell(kSemicolon);
  for (double* target : {&current, &top, &column, &left}) Variable(*target, 1);
  EXPECT_EQ(Run("new{Enter}{Click 60 60}{Click 60 60}"), 1.0);
  EXPECT_EQ(key, 13);  // the second click accepts as Enter does
  EXPECT_EQ(Column("A"), "new;part2;part3;");
  EXPECT_GE(current, 1);
  EXPECT_EQ(top, 1);
}

TEST_F(KdbShowData, EscWithChangesAsksWhetherToSaveThem) {
  std::string asked;
  platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked = r.text;
    return platform::IDNO;
  });
  Text("STANDARD");
  EXPECT_EQ(Run("gone{Enter}{Esc}"), 0.0);
  EXPECT_EQ(asked, platform::FromUtf8("Сохранить изменения?"));
  EXPECT_EQ(Column("A"), "part1;part2;part3;");
  // Enter accepts and writes.
  EXPECT_EQ(Run("kept{Enter}{Enter}"), 1.0);
  EXPECT_EQ(Column("A"), "kept;part2;part3;");
}

TEST_F(KdbShowData, AFailedWriteIsReportedAndWritesNothing) {
  access_.CurrentBase()->Connection->Execute("create unique index parts_b on parts (B)");
  Text("STANDARD");
  // Row 1 changed, then row 2 given the key of row 1: the engine refuses, nothing is written.
  Run("first{Enter}{Down}{Right}1{Enter}{Enter}");
  EXPECT_EQ(ErrorByte, 28);
  EXPECT_NE(ErrorContext.find(platform::FromUtf8(" Проверьте, индексированые поля требуют уникальных значений ")),
            std::string::npos) << ErrorContext;
  EXPECT_EQ(Column("A"), "part1;part2;part3;");
}

TEST_F(KdbShowData, OffPaintsTheGridAndWaitsForNothing) {
  const platform::TBitmap before = panel().Surface();
  Text("STANDARD").Cell(kOff).Cell(kX, 3).Cell(kY, 2).Cell(kWidth, 30).Cell(kHeight, 8).Text("A").Cell(kSemicolon).Text("Name");
  Run("");  // no key script: it would wait otherwise
  EXPECT_EQ(ErrorByte, 0) << ErrorContext;
  const platform::TBitmap& after = panel().Surface();
  // The grid sits at cell (2, 1): nothing changed left of it.
  for (int y = 0; y < 100; ++y) EXPECT_EQ(before.Pixel(ApICellWidth * 2 - 1, y), after.Pixel(ApICellWidth * 2 - 1, y));
  EXPECT_NE(before.Pixel(ApICellWidth * 2 + 5, ApICellHeight + 5), after.Pixel(ApICellWidth * 2 + 5, ApICellHeight + 5));
  EXPECT_TRUE(test::MatchesGolden(after, "kdb_showdata_off.png"));
}

}  // namespace
}  // namespace kv::kdb
