/*
 * Checks a translation from source lines to its three products: operand cells, recorded error
 * codes and the module information bytes. Most tests call the fixture's Translate, which prepares
 * and runs the translator, and then compare t->Code with cells built by hand. A cell is 10 bytes,
 * a 2-byte tag and 8 payload bytes, and jump addresses are cell indexes. Three header cells come
 * first, so the first statement's cell has index 3. The information block is read back through its
 * own offsets, so a section that moves or changes size shows up in the section after it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/tests/translator_fixture.h"
#include "runtime/vm/opcodes.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

using TranslatorCells = std::vector<TOperandCell>;

// Copies the bytes out because the integers are unaligned: the first one sits at offset 1. The
// caller must keep at + 4 within info.
int32_t InfoInt(const std::vector<uint8_t>& info, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, info.data() + at, 4);
  return v;
}

// Reads a length and that many characters, then moves `at` past both, so repeated calls walk a
// name table. "AA" advances it by 4 + 2 = 6, an empty slot by 4.
std::string InfoText(const std::vector<uint8_t>& info, size_t& at) {
  const int32_t n = InfoInt(info, at);
  std::string s(reinterpret_cast<const char*>(info.data()) + at + 4, static_cast<size_t>(n));
  at += 4 + static_cast<size_t>(n);
  return s;
}

TEST_F(TranslatorTest, EmptySourceEndsWithAnImplicitEnd) {
  Translate({"", "   "});
  // Running out of text without END is reported as 51, yet the closing cell is still emitted and
  // the cells equal those of a lone END.
  EXPECT_EQ(t->codes, (std::vector<int32_t>{51}));
  EXPECT_CELLS(t->Code, (TranslatorCells{WO(0, 3, 0), WO(0, 0, 0), WO(0, 0, 0), A(44, 0)}));
}

TEST_F(TranslatorTest, ProgramWithoutDeclarationsHasPlainHeaderCells) {
  // Nothing after END is translated: the open bracket and the unpaired quote on the last line
  // report no error.
  Translate({"! a comment", "END", "anything at all ( \" here"});
  EXPECT_TRUE(t->codes.empty());
  EXPECT_CELLS(t->Code, (TranslatorCells{WO(0, 3, 0), WO(0, 0, 0), WO(0, 0, 0), A(44, 0)}));
}

TEST_F(TranslatorTest, ForwardJumpsArePatchedWhenTheLabelIsDefined) {
  Translate({"JUMP 20", "10: JUMP 20; JUMP 10", "20: END"});
  EXPECT_TRUE(t->codes.empty());
  // Indexes 3, 4 and 5 hold the jumps and 6 holds END. Label 20 is therefore 6, filled into two
  // earlier cells, and label 10 is 4, already known when its jump is met.
  EXPECT_CELLS(t->Code, (TranslatorCells{WO(0, 3, 0), WO(0, 0, 0), WO(0, 0, 0), A(21, 6), A(21, 6), A(21, 4), A(44, 0)}));
}

TEST_F(TranslatorTest, LabelErrors) {
  struct Case {
    std::vector<std::string> text;
    std::vector<int32_t> codes;
  } cases[] = {
      {{"JUMP 20", "END"}, {27}},
      {{"JUMP 1; JUMP 2", "END"}, {27, 27}},
      {{"10: JUMP 10", "10: END"}, {43}},
      {{"JUMP X", "END"}, {30}},
      {{"10 JUMP 10", "END"}, {30}},
      {{"JUMP 1 2", "1: END"}, {31}},
  };
  // Code 27 comes once for each unresolved jump, so two jumps to absent labels give it twice.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text[0]);
    Translate(c.text);
    EXPECT_EQ(t->codes, c.codes);
  }
  // A jump never resolved keeps its mark.
  Translate({"JUMP 5", "END"});
  // Only the cell at index 3, the jump itself, is compared.
  EXPECT_CELLS(TranslatorCells(t->Code.begin() + 3, t->Code.begin() + 4), (TranslatorCells{A(21, INT_MAX)}));
}

TEST_F(TranslatorTest, PatchKeepsTheLastPayloadBytes) {
  Translate({"END"});
  // On a little-endian machine the nonzero bytes of 1.5 are payload bytes 6 and 7, so clearing
  // them in Patch would show.
  TOperandCell c = N(99, 1.5);
  t->Emit(c);
  // Emit has already moved PC past the new cell.
  const int32_t at = t->PC - 1;
  const TOperandCell before = t->Code[static_cast<size_t>(at)];
  t->Patch(at, 22, 77);
  const TOperandCell& after = t->Code[static_cast<size_t>(at)];
  EXPECT_EQ(after.Tag, 22);
  EXPECT_EQ(AddressOf(after), 77);
  EXPECT_EQ(after.Payload[4], 0);
  EXPECT_EQ(after.Payload[5], 0);
  EXPECT_EQ(after.Payload[6], before.Payload[6]);
  EXPECT_EQ(after.Payload[7], before.Payload[7]);
  EXPECT_EQ(t->EmitEnd, at + 1);
}

TEST_F(TranslatorTest, DataBlockDescriptionAndHeaderCells) {
  Translate({"AA, BB : REAL", "TXT : ARRAY 3 OF STRING", "DYN : ARRAY OF INTEGER", "S$ : STRING",
             "REC : RECORD NAME : STRING; N : INTEGER; T : ARRAY 2 OF STRING END", "END"});
  ASSERT_TRUE(t->codes.empty()) << t->codes[0];
  // With 8-byte pointers dyn is 40, rec is 48 and recSize is 28, which makes DataSize 76. Nothing
  // is padded: T starts right after the 4-byte N, at rec + 12.
  const int32_t ptr = static_cast<int32_t>(sizeof(void*));
  // AA 0, BB 8, TXT 16 (3 strings), DYN after them (the array object), REC after DYN.
  const int32_t dyn = 16 + 3 * ptr, rec = dyn + ptr;
  const int32_t recSize = ptr + 4 + 2 * ptr;
  EXPECT_EQ(t->DataSize, rec + recSize);
  // The second cell holds 5, the index of the first of 2 descriptors. The third holds 7, the index
  // of the record block, and its 5 equals the entries of the closing list: two arrays and three
  // string places.
  TranslatorCells expected = {WO(0, 3, t->DataSize), WO(0, 2, 5), WO(0, 5, 7), WO(37, 1, dyn), A(44, 0)};
  // descriptors
  TOperandCell d0{}, d1{};
  d0.Tag = 13;
  d0.SetWord(0, 0);
  d0.SetOffset(3);
  d1.Tag = 12;
  d1.SetWord(0, 0);
  // An array without a length has -1 where TXT's descriptor has its 3.
  d1.SetOffset(-1);
  expected.push_back(d0);
  expected.push_back(d1);
  // record block: its size, REC's two cells and one name cell
  expected.push_back(WO(tag::BlockHeader, 0, 4));
  expected.push_back(WO(tag::BlockHeader, 3, 13));
  expected.push_back(WO(tag::BlockHeader, 3, rec));
  TOperandCell name{};
  name.Tag = tag::BlockHeader;
  std::memcpy(name.Payload, "REC", 4);
  expected.push_back(name);
  // initialisation list: TXT and DYN by their descriptors
  TOperandCell txt{}, dy{};
  txt.Tag = 0;
  txt.Payload[1] = 1;
  // 16, TXT's offset, as a little-endian int32. It starts at payload byte 2, after the two single
  // bytes.
  std::memcpy(txt.Payload + 2, "\x10\0\0\0", 4);
  dy.Tag = 1;
  dy.Payload[1] = 1;
  std::memcpy(dy.Payload + 2, &dyn, 4);
  expected.push_back(txt);
  expected.push_back(dy);
  // REC's string places: NAME, then T's two elements
  expected.push_back(WO(13, 0, rec));
  expected.push_back(WO(13, 0, rec + ptr + 4));
  expected.push_back(WO(13, 0, rec + 2 * ptr + 4));
  EXPECT_CELLS(t->Code, expected);
}

TEST_F(TranslatorTest, NoDataBlockDescriptionAfterErrors) {
  Translate({"AA : ARRAY 3 OF REAL", "JUMP 9", "END"});
  EXPECT_EQ(t->codes, (std::vector<int32_t>{27}));
  // Three header cells, the jump and END: no descriptor follows them, and the data size in the
  // first cell stays 0 although AA was declared.
  EXPECT_EQ(t->Code.size(), 5u);
  EXPECT_CELLS(TranslatorCells(t->Code.begin(), t->Code.begin() + 1), (TranslatorCells{WO(0, 3, 0)}));
}

TEST_F(TranslatorTest, ModuleInformation) {
  Translate({"S$ : STRING", "AA, BB : REAL", "", "JUMP 1", "1: END"});
  ASSERT_TRUE(t->codes.empty());
  const std::vector<uint8_t>& info = t->Info;
  // The fixed part is one byte and six int32 offsets, 1 + 6 * 4 = 25. The offsets at 1, 5, 9, 13,
  // 17 and 21 lead to the lines, number names, string names, declarations, records and procedure
  // map.
  ASSERT_GT(info.size(), 25u);
  EXPECT_EQ(info[0], 5);
  EXPECT_EQ(InfoInt(info, 1), 25);
  // line table: 0 for the header cells, then the statements' lines (the descriptors that
  // follow the code carry the last line)
  ASSERT_EQ(InfoInt(info, 5), 25 + 4 * static_cast<int32_t>(t->Code.size()));
  // Cell i has its line at 25 + 4 * i, so offset 37 belongs to cell 3, the first statement.
  EXPECT_EQ(InfoInt(info, 25), 0);
  EXPECT_EQ(InfoInt(info, 33), 0);
  EXPECT_EQ(InfoInt(info, 37), 4);  // JUMP 1
  EXPECT_EQ(InfoInt(info, 41), 5);  // END
  // number names 1501 .. 1600: ERROR, then empty slots
  size_t at = static_cast<size_t>(InfoInt(info, 5));
  EXPECT_EQ(InfoText(info, at), "ERROR");
  // Every slot has to be read, empty or not, because only then does `at` arrive at the next
  // section, which the following check compares with the stored offset.
  for (int s = 1502; s <= 1600; ++s) ASSERT_EQ(InfoText(info, at), "") << s;
  EXPECT_EQ(static_cast<int32_t>(at), InfoInt(info, 9));
  for (int s = 1001; s <= 1100; ++s) ASSERT_EQ(InfoText(info, at), "") << s;
  EXPECT_EQ(InfoText(info, at), "S$");
  EXPECT_EQ(static_cast<int32_t>(at), InfoInt(info, 13));
  // declarations: name place, 29-byte entry
  const size_t decl = at;
  // An entry is 4 + 29 = 33 bytes. There are two, for AA and BB; S$ appears among the string slots
  // instead.
  const size_t names = decl + 2 * 33;
  EXPECT_EQ(InfoInt(info, decl), static_cast<int32_t>(names));
  EXPECT_EQ(InfoInt(info, decl + 4 + 4), 11);   // element type
  EXPECT_EQ(InfoInt(info, decl + 4 + 8), -1);   // descriptor
  EXPECT_EQ(InfoInt(info, decl + 33 + 4 + 12), 8);  // BB's offset
  EXPECT_EQ(InfoInt(info, decl + 33), static_cast<int32_t>(names + 4 + 2));
  at = names;
  EXPECT_EQ(InfoText(info, at), "AA");
  EXPECT_EQ(InfoText(info, at), "BB");
  EXPECT_EQ(InfoInt(info, 17), -1);  // no records
  EXPECT_EQ(InfoInt(info, 21), static_cast<int32_t>(at));
  // empty procedure map
  EXPECT_EQ(InfoInt(info, at + 12), -1);
  // The map's fixed part is 24 bytes and no item follows it.
  EXPECT_EQ(info.size(), at + 24);
  // the names were taken out of the slots as they were written
  EXPECT_TRUE(t->NumberName(1501).empty());
}

TEST_F(TranslatorTest, ProcedureMapIsSortedByName) {
  lines = {"END"};
  t->Prepare(&lines, "", "");
  ASSERT_TRUE(t->AddProcedure(TProcEntry{"ZETA", 5, 0, 2}));
  ASSERT_TRUE(t->AddProcedure(TProcEntry{"alpha", 9, 1, 3}));
  // Names are compared without regard to case, so this one counts as a duplicate of ZETA and is
  // refused.
  EXPECT_FALSE(t->AddProcedure(TProcEntry{"Zeta", 7, 0, 4}));
  ASSERT_NE(t->FindProcedure("ALPHA"), nullptr);
  EXPECT_EQ(t->FindProcedure("ALPHA")->Entry, 9);
  t->TranslateProgram();
  const std::vector<uint8_t>& info = t->Info;
  const size_t map = static_cast<size_t>(InfoInt(info, 21));
  // The size is given for all 100 places of 44 bytes, but only the two items in use are written,
  // as the last check shows.
  EXPECT_EQ(InfoInt(info, map), 100 * 44);
  EXPECT_EQ(InfoInt(info, map + 4), 100);
  EXPECT_EQ(info[map + 8] | info[map + 9] << 8, 44);
  EXPECT_EQ(info[map + 10] | info[map + 11] << 8, 100);
  EXPECT_EQ(InfoInt(info, map + 12), 1);  // highest index
  EXPECT_EQ(InfoInt(info, map + 16), 0);
  EXPECT_EQ(InfoInt(info, map + 20), 4);
  const size_t item = map + 24;
  // Entry 9 is stored as a byte offset, 9 * 10 = 90. "alpha" comes first although it was added
  // second and a plain byte comparison would put "ZETA" ahead of it.
  EXPECT_EQ(InfoInt(info, item), 90);
  EXPECT_EQ(info[item + 4], 5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&info[item + 5]), 5), "alpha");
  EXPECT_EQ(InfoInt(info, item + 40), 3);
  EXPECT_EQ(InfoInt(info, item + 44), 50);
  EXPECT_EQ(InfoInt(info, item + 84), 2);
  EXPECT_EQ(info.size(), item + 88);
}

TEST_F(TranslatorTest, ObjectModuleHoldsTheCells) {
  Translate({"AA : REAL", "END"});
  TempDir dir;
  const std::string path = (dir / "prog.obj3").string();
  ASSERT_TRUE(t->SaveObjectModule(path));
  const std::string bytes = ReadFileBytes(path);
  // The file is the bare cells at 10 bytes each, with no header before them.
  ASSERT_EQ(bytes.size(), t->Code.size() * 10);
  EXPECT_EQ(std::memcmp(bytes.data(), t->Code.data(), bytes.size()), 0);
}

TEST_F(TranslatorTest, StatementEndErrors) {
  struct Case {
    std::vector<std::string> text;
    std::vector<int32_t> codes;
  } cases[] = {
      {{"\"A\" = 1", "END"}, {15}},
      {{"\"A\": 1", "END"}, {144}},
      {{"\"A\" 1", "END"}, {1}},
      {{"SUBEND"}, {24}},
      {{"AA : REAL )", "END"}, {31}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text[0]);
    Translate(c.text);
    // Only as many codes as the case lists are compared, so later errors are ignored. The minimum
    // keeps the range inside t->codes, and a missing error then shows as a shorter vector.
    EXPECT_EQ(std::vector<int32_t>(t->codes.begin(), t->codes.begin() + std::min(t->codes.size(), c.codes.size())),
              c.codes);
  }
}

}  // namespace
}  // namespace kv::test
