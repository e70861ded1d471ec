/*
 * Checks the texts that name instruction codes, operand tags and single cells, and the listing
 * built from them. The vocabulary is walked through the KV_OPCODES macro, so a newly added opcode
 * is checked without touching the test, apart from the two end codes.
 */
#include "runtime/image/instruction_names.h"

#include <gtest/gtest.h>

#include <set>

#include "runtime/tests/code_builder.h"

namespace kv {
namespace {

TEST(InstructionNames, EveryCodeOfTheVocabularyHasOneNameAndItsEffect) {
  std::set<int> codes;
  std::set<std::string_view> names;
// insert().second is false for a value already in the set, which is how a repeated code or name is
// caught.
#define KV_CHECK_OPCODE(name, code, effect)                 \
  EXPECT_TRUE(codes.insert(code).second) << #name;          \
  EXPECT_TRUE(names.insert(#name).second) << #name;         \
  EXPECT_EQ(OpcodeName(op::name), #name);                   \
  EXPECT_EQ(OpcodeEffect(code), std::string_view(effect)); \
  EXPECT_FALSE(std::string_view(effect).empty()) << #name;
  KV_OPCODES(KV_CHECK_OPCODE)
#undef KV_CHECK_OPCODE
  // The instructions of the opcode table and the code header: -27 .. 100 but for the holes.
  EXPECT_EQ(*codes.begin(), -27);
  EXPECT_EQ(*codes.rbegin(), 100);
  EXPECT_EQ(OpcodeName(-28), "");
  EXPECT_EQ(OpcodeName(101), "");
}

TEST(InstructionNames, TagsNameTheirPlaces) {
  struct Case {
    int tag;
    const char* name;
  };
  // Numbered places count from the base of their range: 1102 - 1101 gives FrameString 1, 1950 -
  // 1601 gives FrameNumber 349. 1501 is the error number, so GlobalNumber 0 is 1502. A negated tag
  // without a name of its own stays a number, as -60 for Add.
  for (const Case& k : {Case{op::Jump, "Jump"}, Case{-op::X, "-X"}, Case{-op::Point, "-Point"},
                        Case{-op::Add, "-60"}, Case{105, "Word 5"}, Case{1001, "GlobalString 0"},
                        Case{1102, "FrameString 1"}, Case{1501, "ERROR"}, Case{1502, "GlobalNumber 0"},
                        Case{1601, "FrameNumber 0"}, Case{1950, "FrameNumber 349"}, Case{2000, "V"},
                        Case{2012, "V 12"}, Case{tag::TypedVariable, "TypedVariable"}, Case{-99, "-99"}}) {
    EXPECT_EQ(TagName(k.tag), k.name) << k.tag;
  }
}

TEST(InstructionNames, AListingNamesEveryInstructionWithItsOperand) {
  test::CodeBuilder code;
  // The header fills cells 0 to 2, so Number 6 is at 3. The 24-character literal takes a head cell
  // and three of text, 9 to 12, which puts ModuleCall at 13. If names cell 11, inside the literal,
  // and the listing prints that target as it stands.
  code.Header(16).Num(6).Assign(1601).Bare(1601).Num(5).Bare(op::Greater).If(11).Str("a literal of three cells");
  code.Words(op::ModuleCall, module::Sets, 2).End();
  const std::string listing = ListCode(code.Data(), static_cast<size_t>(code.Size()));
  EXPECT_EQ(listing,
            "     0  CodeHeader version 3, data 16, descriptors 0 at 0, releases 0 at 0\n"
            "     3  Number 6\n"
            "     4  Assign to FrameNumber 0, offset 0\n"
            "     5  FrameNumber 0\n"
            "     6  Number 5\n"
            "     7  Greater\n"
            "     8  If @11\n"
            "     9  StringLiteral \"a literal of three cells\"\n"
            "    13  ModuleCall module 11, 2 cells\n"
            "    14  End\n");
  EXPECT_EQ(CellText(MakeCell(op::Number, 2.5)), "Number 2.5");
  EXPECT_EQ(CellText(MakeCell(op::Number, 0)), "Number 0");
  EXPECT_EQ(CellText(MakeCell(op::X, 4)), "X 4");
  EXPECT_EQ(CellText(MakeCell(105, 0)), "Word 5 0");
  EXPECT_EQ(CellText(MakeCell(1601, 0)), "FrameNumber 0");
}

}  // namespace
}  // namespace kv
