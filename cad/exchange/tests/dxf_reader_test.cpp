// The DXF reader: pairs by group code, the tree of sections, tables, blocks and entities,
// its errors with their line numbers, and the drawings of outside writers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/exchange/dxf_tree.h"
#include "cad/exchange/tests/dxf_fixtures.h"

namespace kv::cad {
namespace {

// The pairs given as "code", "value", ... joined with the line end.
std::string Pairs(const std::vector<std::string>& lines, const char* eol = "\n") {
  std::string s;
  for (const auto& l : lines) s += l + eol;
  return s;
}

// Empty means the bytes were read without an import error; other exceptions are not caught here.
std::string ErrorOf(const std::string& bytes) {
  try {
    DXFReadBytes(bytes);
  } catch (const EDXFImportError& e) {
    return e.what();
  }
  return "";
}

// The cast is unchecked, so the item must be a container such as a section, table, block or
// entity, not a single value. An index past the end throws from at().
TDXFContainer* Child(TDXFContainer& c, size_t i) { return static_cast<TDXFContainer*>(c.Items.at(i).get()); }

TEST(DxfPair, ValuesTakeTheKindOfTheirGroupCode) {
  TPair p = TPair::FromBytes(Pairs({" 10 ", "1.5e3", "62", "7", "8", "Слой", "370", "25", "40", "-0.5"}, "\r\n"));
  p.ReadPair();
  EXPECT_EQ(p.CodeText, "10");
  EXPECT_EQ(p.Code, 10);
  EXPECT_EQ(p.Kind, kDxfReal);
  EXPECT_DOUBLE_EQ(p.RealValue, 1500);
  EXPECT_EQ(p.LineNo, 1);
  p.ReadPair();
  EXPECT_EQ(p.Kind, kDxfInt);
  EXPECT_EQ(p.IntValue, 7);
  p.ReadPair();
  EXPECT_EQ(p.Kind, kDxfString);
  EXPECT_EQ(p.StrValue, "Слой") << "the bytes as they stand";
  // The pair before had code 8 and was a string, so 370 counts as a string too; its own text 25
  // does not replace the string value, which is still that of code 8.
  p.ReadPair();
  EXPECT_EQ(p.Code, 370);
  EXPECT_EQ(p.Kind, kDxfString) << "a code without a kind keeps the previous pair's";
  EXPECT_EQ(p.StrValue, "Слой");
  p.PushBack();
  p.ReadPair();
  EXPECT_EQ(p.Code, 370) << "a pushed-back pair comes again";
  EXPECT_EQ(p.LineNo, 7);
  p.ReadPair();
  EXPECT_DOUBLE_EQ(p.RealValue, -0.5);
  EXPECT_EQ(p.LineNo, 9);
}

TEST(DxfReader, ErrorsNameTheLineOfTheGroupCode) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  } cases[] = {
      {"bad real in the first pair", Pairs({"40", "abc"}), "Invalid real number at line: 1"},
      {"code X on line 7", Pairs({"999", "c", "0", "SECTION", "2", "X", "X", "1"}), "Invalid GroupCode at line: 7"},
      {"no EOF", Pairs({"0", "SECTION", "2", "ENTITIES", "0", "ENDSEC"}), "Invalid GroupCode at line: 7"},
      {"truncated section", Pairs({"0", "SECTION", "2", "BLOCKS", "0", "BLOCK"}), "Invalid GroupCode at line: 7"},
      {"section without name", Pairs({"0", "SECTION", "8", "X"}), "Invalid GroupCode at line: 3"},
      {"non-zero code at top", Pairs({"8", "0"}), "Invalid GroupCode at line: 1"},
      {"entities not starting at 0", Pairs({"0", "SECTION", "2", "ENTITIES", "8", "A", "10", "1", "0", "ENDSEC"}),
       "Invalid GroupCode at line: 7"},
      {"table without name", Pairs({"0", "SECTION", "2", "TABLES", "0", "TABLE", "70", "1"}),
       "Invalid GroupCode at line: 7"},
  };
  // The name is printed with a mismatch because the cases share most of their messages.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.bytes), c.message) << c.name;
}

TEST(DxfReader, TheTreeHoldsHeaderTablesBlocksAndEntities) {
  const std::string bytes = Pairs({
      "999", "made by hand",  //
      "0", "SECTION", "2", "HEADER", "9", "$LUPREC", "70", "4", "9", "$LIMMIN", "10", "0", "20", "0", "0", "ENDSEC",
      "0", "SECTION", "2", "CLASSES", "0", "CLASS", "1", "X", "0", "ENDSEC",  //
      "0", "SECTION", "2", "TABLES",                                           //
      "0", "TABLE", "2", "VPORT", "70", "1", "0", "VPORT", "2", "*ACTIVE", "0", "ENDTAB",  //
      "0", "TABLE", "2", "LTYPE", "70", "0", "0", "ENDTAB",                               //
      "0", "TABLE", "2", "STYLE", "70", "0", "0", "STYLE", "2", "S", "0", "ENDTAB",       //
      "0", "TABLE", "2", "LAYER", "70", "2", "0", "LAYER", "2", "0", "62", "7", "6", "CONTINUOUS", "0", "LAYER", "2",
      "Оси", "62", "-3", "6", "ОСЕВАЯ", "0", "ENDTAB", "0", "ENDSEC",  //
      "0", "SECTION", "2", "BLOCKS",                                   //
      "0", "BLOCK", "8", "0", "2", "A", "70", "0", "10", "1", "20", "2", "0", "LINE", "10", "0", "20", "0", "11", "1",
      "21", "1", "0", "ENDBLK", "8", "0",  //
      "0", "BLOCK", "2", "B", "0", "CIRCLE", "40", "1", "0", "ARC", "40", "2", "0", "ENDBLK", "0", "ENDSEC",  //
      "0", "SECTION", "2", "ENTITIES",                                                                        //
      "0", "LINE", "8", "0", "999", "inside", "10", "1", "20", "2", "0", "POINT", "10", "5", "0", "ENDSEC",   //
      "0", "SECTION", "2", "OBJECTS", "0", "DICTIONARY", "3", "X", "0", "ENDSEC", "0", "EOF",
  });
  auto file = DXFReadBytes(bytes);
  // Six sections; the 999 comment ahead of them and the closing EOF add no item.
  ASSERT_EQ(file->Items.size(), 6u);
  auto* header = file->Section("HEADER");
  ASSERT_NE(header, nullptr);
  ASSERT_EQ(header->Items.size(), 2u);
  EXPECT_EQ(header->Items[0]->Name, "$LUPREC");
  // A header variable is a container named after the variable, with its values as children. The
  // cast holds because code 70 yields an integer value.
  EXPECT_EQ(static_cast<TDXFIntParam*>(Child(*header, 0)->Items[0].get())->Value, 4);
  // These two sections are in the tree by name, but what stood inside them is dropped.
  EXPECT_TRUE(file->Section("CLASSES")->Items.empty());
  EXPECT_TRUE(file->Section("OBJECTS")->Items.empty());

  auto* tables = file->Section("TABLES");
  ASSERT_EQ(tables->Items.size(), 4u);
  EXPECT_TRUE(Child(*tables, 0)->Items.empty()) << "other tables keep no entries";
  EXPECT_TRUE(Child(*tables, 1)->Items.empty());
  EXPECT_TRUE(Child(*tables, 2)->Items.empty()) << "a count of 0 keeps no entries even if some follow";
  auto* layers = Child(*tables, 3);
  EXPECT_EQ(layers->Name, "LAYER");
  ASSERT_EQ(layers->Items.size(), 2u);
  EXPECT_EQ(layers->Items[1]->Name, "Оси");
  // The pair with code 2 became the entry's name and is not a child, so the colour under 62 is the
  // first item.
  EXPECT_EQ(static_cast<TDXFIntParam*>(Child(*layers, 1)->Items[0].get())->Value, -3);

  auto* blocks = file->Section("BLOCKS");
  ASSERT_EQ(blocks->Items.size(), 2u);
  auto* a = Child(*blocks, 0);
  EXPECT_EQ(a->Name, "A");
  EXPECT_DOUBLE_EQ(a->FindReal("10"), 1);
  EXPECT_DOUBLE_EQ(a->FindReal("20"), 2);
  // Code 2 again went into the name. The pair behind ENDBLK is not added either, or there would be
  // two children for code 8 and six items.
  ASSERT_EQ(a->Items.size(), 5u) << "8, 70, 10, 20 and the LINE";
  EXPECT_EQ(a->Items[4]->Name, "LINE");
  EXPECT_EQ(Child(*a, 4)->Items.size(), 4u);
  auto* b = Child(*blocks, 1);
  // This block has no pairs besides its name, so its entities start at index 0.
  ASSERT_EQ(b->Items.size(), 2u);
  EXPECT_EQ(b->Items[1]->Name, "ARC");

  auto* entities = file->Section("ENTITIES");
  ASSERT_EQ(entities->Items.size(), 2u);
  auto* line = Child(*entities, 0);
  // Codes 8, 999, 10 and 20: inside an entity a comment is kept as a string child, unlike the one
  // at the top of the file.
  ASSERT_EQ(line->Items.size(), 4u);
  EXPECT_EQ(line->Items[1]->Name, "999");
  EXPECT_EQ(static_cast<TDXFStrParam*>(line->Items[1].get())->Value, "inside");
}

TEST(DxfReader, OnlyEofGivesAnEmptyFile) { EXPECT_TRUE(DXFReadBytes(Pairs({"0", "EOF"}))->Items.empty()); }

TEST(DxfReader, FindSearchesFromTheCursor) {
  auto file = DXFReadBytes(
      Pairs({"0", "SECTION", "2", "ENTITIES", "0", "LWPOLYLINE", "90", "2", "10", "1", "20", "2", "10", "3", "20", "4",
             "0", "ENDSEC", "0", "EOF"}));
  auto* e = Child(*file->Section("ENTITIES"), 0);
  // The children are 90, 10, 20, 10, 20 at indices 0 to 4. Find starts at the cursor and leaves it
  // on the child it found, here index 1.
  e->Cursor = 0;
  TDXFElement* first = e->Find("10");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(e->Cursor, 1);
  EXPECT_EQ(e->Find("10"), first) << "a second lookup without resetting the cursor finds the same child";
  // Without this step the search would stop at the same vertex for ever; from index 2 it reaches
  // the second 10 at index 3.
  e->Cursor++;
  EXPECT_DOUBLE_EQ(static_cast<TDXFReParam*>(e->Find("10"))->Value, 3);
  EXPECT_EQ(e->Find("*"), e->Items[3].get()) << "* is the child at the cursor";
  e->Cursor = 5;
  // The cursor stands one past the last child. Both searches give null and leave it there, so a
  // loop over vertices can end on null.
  EXPECT_EQ(e->Find("*"), nullptr);
  EXPECT_EQ(e->Find("10"), nullptr);
  EXPECT_EQ(e->Cursor, 5);
  // FindReal does not depend on the cursor: it finds the first 20 although the cursor is past the
  // end. A code that is absent gives 0, which can't be told from a stored 0.
  EXPECT_DOUBLE_EQ(e->FindReal("20"), 2);
  EXPECT_DOUBLE_EQ(e->FindReal("42"), 0);
}

TEST(DxfReader, AMissingFileIsAnInputOutputError) {
  // The type separates a file that can't be opened from one whose content is wrong, which raises
  // EDXFImportError.
  EXPECT_THROW(DXFReadFile("/nonexistent/x.dxf"), std::system_error);
}

TEST(DxfReader, ReadsR12AndR2000DrawingsOfEzdxf) {
  for (const char* version : {"R12", "R2000"}) {
    SCOPED_TRACE(version);
    const std::string file = test::EzdxfDrawing(version, "sample");
    ASSERT_FALSE(file.empty());
    auto tree = DXFReadFile(file);
    ASSERT_NE(tree->Section("ENTITIES"), nullptr);
    std::vector<std::string> names;
    // Entities and blocks are looked up by name, not position, because the writer decides their
    // order and may add blocks of its own.
    for (const auto& e : tree->Section("ENTITIES")->Items) names.push_back(e->Name);
    EXPECT_NE(std::find(names.begin(), names.end(), "LINE"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "INSERT"), names.end());
    const auto* blocks = tree->Section("BLOCKS");
    ASSERT_NE(blocks, nullptr);
    bool found = false;
    for (const auto& b : blocks->Items) found |= b->Name == "INNER";
    EXPECT_TRUE(found);
  }
}

TEST(DxfReader, ReadsTheLibraryDrawingsOfLibreCad) {
  const std::vector<std::string> files = test::LibreCadDrawings();
  if (files.empty()) GTEST_SKIP() << "librecad-data is not installed";
  int read = 0;
  for (const std::string& f : files) {
    // Catching per drawing lets the loop go on, so one run reports each drawing that the reader
    // rejects.
    try {
      auto tree = DXFReadFile(f);
      EXPECT_NE(tree->Section("ENTITIES"), nullptr) << f;
      ++read;
    } catch (const EDXFImportError& e) {
      ADD_FAILURE() << f << ": " << e.what();
    }
  }
  // Guards against a library folder that holds so few drawings that the loop proves little.
  EXPECT_GE(read, 100);
}

}  // namespace
}  // namespace kv::cad

namespace kv::cad {
namespace {

// The HEADER section is closed after $ACADVER, yet a pair with code 9 follows instead of a new
// section. The reader puts $LUPREC into the same HEADER, which gives two variables there and two
// sections in the file, and the second ENDSEC closes it for good.
TEST(DxfReader, AHeaderEndedEarlyGoesOnWithTheVariablesBehindItsEnd) {
  auto file = DXFReadBytes(Pairs({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1015", "0", "ENDSEC", "9",
                                  "$LUPREC", "70", "3", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "ENDSEC",
                                  "0", "EOF"}));
  ASSERT_EQ(file->Items.size(), 2u);
  ASSERT_EQ(file->Section("HEADER")->Items.size(), 2u);
  EXPECT_EQ(file->Section("HEADER")->Items[1]->Name, "$LUPREC");
}

}  // namespace
}  // namespace kv::cad
