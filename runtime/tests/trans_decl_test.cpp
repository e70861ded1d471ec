/*
 * Feeds names and declaration text to the translator and compares the slot numbers, data-block
 * layout, cells and error codes that come out. A name becomes a variable in two steps: a lookup
 * that answers 0 leaves the name waiting, and the following Create call, which takes no argument,
 * gives it a slot, so the two calls belong together. Whole declarations run through Translate,
 * after which Declared, Descriptors, Records and DataSize are read side by side, because array
 * entries refer to descriptors by index and records share the data block with plain variables.
 * Refused input is judged by the numbers collected in t->codes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/tests/translator_fixture.h"

namespace kv::test {
namespace {

using DeclCells = std::vector<TOperandCell>;
// A dynamic array, and a string inside an array or record, takes one pointer in the data block, so
// the expected offsets below are computed from the pointer size.
constexpr int32_t kPtr = static_cast<int32_t>(sizeof(void*));

TEST_F(TranslatorTest, NumberNamesAreCutToEightCharacters) {
  Start();
  // NAMELONGER is kept as NAMELONG; namelongx is cut to the same eight letters and matched without
  // regard to case, so it finds slot 1601.
  EXPECT_EQ(t->LookupNumberVariable("NAMELONGER"), 0);
  EXPECT_EQ(t->CreateNumberVariable(), 1601);
  EXPECT_EQ(t->LookupNumberVariable("namelongx"), 1601);
  EXPECT_EQ(t->LookupNumberVariable("ERROR"), 1501);
  EXPECT_EQ(t->LookupNumberVariable("OTHER"), 0);  // new, not created
  EXPECT_EQ(t->LookupNumberVariable("OTHER"), 0);
  // String names: a long new name is cut to 8 characters and "$".
  EXPECT_EQ(t->ResolveStringVariable("ABCDEFGHIJ$"), 0);
  EXPECT_EQ(t->CreateStringVariable(), 1101);
  EXPECT_EQ(t->ResolveStringVariable("abcdefghXY$"), 1101);
  EXPECT_EQ(t->LookupStringVariable("ABCDEFGH$"), 1101);
}

// The lookup keeps what its walks found: every change of the names or of the next slot must
// show in the next answer.
TEST_F(TranslatorTest, NumberLookupFollowsChangesOfTheSlots) {
  Start();
  EXPECT_EQ(t->LookupNumberVariable("QQ"), 0);
  EXPECT_EQ(t->CreateNumberVariable(), 1601);
  EXPECT_EQ(t->LookupNumberVariable("qq"), 1601);
  EXPECT_EQ(t->LookupNumberVariable("\xC0\xC1"), 0);  // "АБ"
  EXPECT_EQ(t->CreateNumberVariable(), 1602);
  EXPECT_EQ(t->LookupNumberVariable("\xE0\xE1"), 1602);  // "аб"
  t->NumberName(1502) = "Qq";  // a global of that name comes first
  EXPECT_EQ(t->LookupNumberVariable("QQ"), 1502);
  t->NumberName(1502).clear();
  EXPECT_EQ(t->LookupNumberVariable("QQ"), 1601);
  // Takes 1601 and 1602 out of use. QQ must then look up as new and wait in 1601; after its
  // Create, the old name of 1602 still lies past the used slots and must not be found.
  t->NextNumberSlot = 1601;  // the frame's names go
  EXPECT_EQ(t->LookupNumberVariable("QQ"), 0);
  EXPECT_EQ(t->NumberName(1601), "QQ");  // waiting for its variable
  EXPECT_EQ(t->CreateNumberVariable(), 1601);
  EXPECT_EQ(t->LookupNumberVariable("\xC0\xC1"), 0);
}

TEST_F(TranslatorTest, TooManyLocalVariables) {
  Start();
  // Fills both tables: numbers take 1601 to 1900 and strings 1101 to 1400, so S299$ is 1101 + 299
  // = 1400. The next name still looks up as new, but Create answers 0 and a code is recorded, 32
  // for the number and 33 for the string.
  for (int i = 0; i < 300; ++i) {
    ASSERT_EQ(t->LookupNumberVariable("N" + std::to_string(i)), 0);
    ASSERT_EQ(t->CreateNumberVariable(), 1601 + i);
    ASSERT_EQ(t->ResolveStringVariable("S" + std::to_string(i) + "$"), 0);
    ASSERT_EQ(t->CreateStringVariable(), 1101 + i);
  }
  EXPECT_EQ(t->LookupNumberVariable("N0"), 1601);
  EXPECT_EQ(t->ResolveStringVariable("S299$"), 1400);
  EXPECT_EQ(t->LookupNumberVariable("ONEMORE"), 0);
  EXPECT_EQ(t->CreateNumberVariable(), 0);
  EXPECT_EQ(t->ResolveStringVariable("ONEMORE$"), 0);
  EXPECT_EQ(t->CreateStringVariable(), 0);
  EXPECT_EQ(t->codes, (std::vector<int32_t>{32, 33}));
}

TEST_F(TranslatorTest, DeclarationsTakeTheirPlacesInTheDataBlock) {
  // With 8-byte pointers the block is AA 0, BB 8, TXT 16, ARR 40, PT and NN both 48 (PT has size
  // 0), REC 68, end 80. No padding is inserted, even before the REAL in REC.
  Translate({"AA, BB : REAL", "S$ : STRING", "TXT : ARRAY 3 OF STRING", "ARR : ARRAY OF REAL",
             "PT : POINT", "NN : ARRAY 5 OF INTEGER", "REC : RECORD X : REAL; N : INTEGER END", "END"});
  // The message after << is evaluated only on failure, when codes has a first element to show.
  ASSERT_TRUE(t->codes.empty()) << t->codes[0];
  struct Want {
    const char* name;
    int32_t type, descriptor, offset, size, count;
  } wants[] = {
      {"AA", 11, -1, 0, 8, 1},
      {"BB", 11, -1, 8, 8, 1},
      {"TXT", 13, 0, 16, 3 * kPtr, 3},
      {"ARR", 11, 1, 16 + 3 * kPtr, kPtr, -1},
      {"PT", 14, -1, 16 + 4 * kPtr, 0, 1},
      {"NN", 12, 2, 16 + 4 * kPtr, 20, 5},
  };
  // REC is kept in Records and S$ in a string slot, so neither counts here. The size is asserted
  // first because the loop indexes Declared by the same i.
  ASSERT_EQ(t->Declared.size(), std::size(wants));
  for (size_t i = 0; i < std::size(wants); ++i) {
    const TDeclaredVar& v = t->Declared[i];
    SCOPED_TRACE(wants[i].name);
    EXPECT_EQ(v.Name, wants[i].name);
    EXPECT_EQ(v.ElementType, wants[i].type);
    EXPECT_EQ(v.Descriptor, wants[i].descriptor);
    EXPECT_EQ(v.Offset, wants[i].offset);
    EXPECT_EQ(v.Size, wants[i].size);
    EXPECT_EQ(v.Count, wants[i].count);
  }
  // S$ is an ordinary string variable (its name went into the module information).
  EXPECT_EQ(t->NextStringSlot, 1102);
  // The dynamic array is created where it is declared.
  EXPECT_CELLS(DeclCells(t->Code.begin() + 3, t->Code.begin() + 4), (DeclCells{WO(37, 1, 16 + 3 * kPtr)}));
  // REC follows with 12 bytes.
  ASSERT_EQ(t->Records.Fields.size(), 1u);
  const int32_t recAt = 16 + 4 * kPtr + 20;
  EXPECT_EQ(t->Records.Fields[0]->Offset, recAt);
  EXPECT_EQ(t->DataSize, recAt + 12);
  int32_t index = 0;
  // LookupName answers with a kind and sets index: for a record it is the field's Number, for a
  // declared variable the position that DeclaredAt accepts.
  EXPECT_EQ(t->LookupName("rec", index), 132);
  EXPECT_EQ(index, t->Records.Fields[0]->Number);
  EXPECT_EQ(t->LookupName("bb", index), 1600);
  EXPECT_EQ(t->DeclaredAt(t->LookupIndex)->Name, "BB");
  EXPECT_EQ(t->LookupIndex, index);
  // The descriptors, in order of declaration.
  ASSERT_EQ(t->Descriptors.size(), 3u);
  // A count of -1 marks the dynamic array. Its position, 1, is the Descriptor value expected for
  // ARR above; plain variables have -1 there instead.
  EXPECT_EQ(t->Descriptors[1].Count, -1);
  EXPECT_EQ(t->Descriptors[2].ElementType, 12);
}

// The same line with the name PT declares a variable in the layout test; with P it must leave
// Declared empty.
TEST_F(TranslatorTest, ElementWordsAreNoDeclarations) {
  Translate({"P : POINT", "END"});
  EXPECT_TRUE(t->Declared.empty());
}

TEST_F(TranslatorTest, NestedRecordsAndTheirArrays) {
  Translate({"AA : INTEGER", "BOOK : RECORD", "  TITLE : STRING", "  PAGES : ARRAY 3 OF RECORD",
             "    NO : INTEGER; NOTE : STRING", "  END", "  PRICE : REAL", "END", "END"});
  ASSERT_TRUE(t->codes.empty()) << t->codes[0];
  const TFldDiscriptor* book = t->Records.FindField("BOOK");
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->Offset, 4);
  // One page is an INTEGER (4) and a string pointer. With 8-byte pointers that is 12, so PAGES
  // starts at 12, PRICE at 12 + 3 * 12 = 48, and the block ends at 56. Field offsets count from
  // the start of the block, and a path without an index gives the first element's field.
  const int32_t page = 4 + kPtr;
  EXPECT_EQ(t->DataSize, 4 + kPtr + 3 * page + 8);
  const TFldDiscriptor* note = t->Records.FindField("BOOK.PAGES.NOTE");
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Offset, 4 + kPtr + 4);
  EXPECT_EQ(t->Records.FindField("BOOK.PRICE")->Offset, 4 + kPtr + 3 * page);
}

TEST_F(TranslatorTest, DeclarationErrors) {
  struct Case {
    std::vector<std::string> text;
    int32_t code;
  } cases[] = {
      {{"AA, 5 : REAL"}, 164},
      {{"AA : REAL", "AA : REAL"}, 118},
      {{"AA, AA : REAL"}, 118},
      {{"AA$ : STRING", "AA$ : REAL"}, 118},
      {{"RR : RECORD X : REAL END", "RR : REAL"}, 118},
      {{"AA, BB REAL"}, 109},
      {{"AA : ARRAY 3 REAL"}, 108},
      {{"AA : OF"}, 111},
      {{"AA, BB : RECORD X : REAL END"}, 163},
      {{"RR : ARRAY OF RECORD X : REAL END"}, 165},
      {{"RR : RECORD 5 : REAL END"}, 153},
      {{"RR : RECORD X REAL END"}, 109},
      {{"RR : RECORD X : POINT END"}, 112},
      {{"RR : RECORD X : ARRAY OF REAL END"}, 30},
      {{"RR : RECORD X : ARRAY 2.5 OF REAL END"}, 154},
      {{"RR : RECORD X : ARRAY 2 REAL END"}, 108},
  };
  // Only the first code is compared, so follow-on errors may vary. The trace shows the last line
  // of the case, which in the two-line cases is the one that clashes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.back());
    std::vector<std::string> text = c.text;
    text.push_back("END");
    Translate(text);
    ASSERT_FALSE(t->codes.empty());
    EXPECT_EQ(t->codes[0], c.code);
  }
  // A first name that is already a number variable.
  lines = {"VV, WW : REAL", "END"};
  // Translate is not used here because VV has to exist between Prepare and TranslateProgram. The
  // codes left by the loop are cleared, since this time the whole list is compared.
  t->codes.clear();
  t->Prepare(&lines, "", "");
  t->LookupNumberVariable("VV");
  t->CreateNumberVariable();
  t->TranslateProgram();
  EXPECT_EQ(t->codes, (std::vector<int32_t>{118}));
}

// Calls DeclareVariable directly, without any text to parse. Each refusal must record one code and
// add nothing to Declared.
TEST_F(TranslatorTest, ModuleTypesAreRefused) {
  Start();
  t->DeclareVariable("AA", 6, 111, 0, 1);
  t->DeclareVariable("BB", 0, 118, 0, 1);
  EXPECT_EQ(t->codes, (std::vector<int32_t>{112, 111}));
  EXPECT_TRUE(t->Declared.empty());
}

}  // namespace
}  // namespace kv::test
