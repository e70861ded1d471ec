// Places of the data block: compiled code, damaged code included, can never make a number
// into a string or an array, nor read one kind of place as another.
#include <gtest/gtest.h>

#include <functional>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/dma.h"
#include "runtime/tests/interpreter_fixture.h"
#include "runtime/vm/interpreter.h"
#include "runtime/vm/variables.h"

namespace kv {
namespace {

using test::CodeBuilder;

// Data block: 0 double, 16 string, 24 dynamic INTEGER array (descriptor 0), 32 dynamic
// STRING array (descriptor 1), 40 dynamic REAL array (descriptor 2). The release list names
// the dynamic array at 24 and the string at 16.
CodeBuilder PlacesProgram(const std::function<void(CodeBuilder&)>& body) {
  CodeBuilder b;
  b.Header(64, 3, 0, 2, 0);
  body(b);
  b.End();
  b.cells[1].SetOffset(b.Here());
  for (int16_t type : {12, 13, 11}) {
    b.Words(type, 0);
    b.cells.back().SetOffset(-1);
  }
  b.cells[2].SetOffset(b.Here());
  b.WordOffset(0, 0x0100, 24).WordOffset(13, 0, 16);
  return b;
}

class DataPlacesTest : public test::InterpreterTest {};

TEST_F(DataPlacesTest, EachPlaceKeepsTheKindItFirstHeld) {
  const struct {
    const char* what;
    std::function<void(CodeBuilder&)> body;
    int error;
    std::function<void()> check;
  } cases[] = {
      {"a number into a string's place",
       [](CodeBuilder& b) {
         b.Str("kept").WordOffset(92, 1596, 16).Num(1.5).WordOffset(92, 1600, 16);
         b.WordOffset(1600, 13, 16).Assign(1101);
       },
       194, [this] { EXPECT_EQ(Text(1101), "kept"); }},
      {"a string asked of a number's place",
       [](CodeBuilder& b) { b.Num(2.5).WordOffset(92, 1600, 0).WordOffset(1600, 13, 0).Assign(1101); },
       194, [this] { EXPECT_EQ(Text(1101), ""); }},
      {"a record's string field over a number",
       [](CodeBuilder& b) { b.Num(2.5).WordOffset(92, 1600, 0).Num(0).WordOffset(1595, 0, 0).Assign(1101); },
       194, [this] { EXPECT_EQ(Text(1101), ""); }},
      {"a string array's item read as a number",
       [](CodeBuilder& b) {
         b.WordOffset(37, 1, 32).WordOffset(1598, 1, 32).Num(1).Op(op::SetLength);
         b.Num(1).WordOffset(1599, 0, 32).Assign(1601);
       },
       194, [] { EXPECT_EQ(QelGetNumber(1601), 0); }},
      {"integer items read as reals",
       [](CodeBuilder& b) {
         b.WordOffset(37, 0, 24).WordOffset(1598, 0, 24).Num(2).Op(op::SetLength);
         b.Num(2).WordOffset(1599, 2, 24).Assign(1601);
       },
       194, [] { EXPECT_EQ(QelGetNumber(1601), 0); }},
      {"BEGIN over a number",
       [](CodeBuilder& b) {
         b.Num(1.5).WordOffset(92, 1600, 24).WordOffset(37, 0, 24).WordOffset(1600, 11, 24).Assign(1601);
       },
       194, [] { EXPECT_EQ(QelGetNumber(1601), 1.5); }},
      {"a string and an integer past the block's end",
       [](CodeBuilder& b) { b.Str("x").WordOffset(92, 1596, 60).Num(1).WordOffset(92, 1597, 62); },
       116, [] {}},
      {"a string assigned to a number's place stores no pointer",
       [](CodeBuilder& b) { b.Str("x").WordOffset(92, 1600, 0).WordOffset(1600, 11, 0).Assign(1601); },
       0, [] { EXPECT_EQ(QelGetNumber(1601), 0); }},
  };
  for (const auto& c : cases) {
    QelSetNumber(1501, 0);
    QelSetNumber(1601, 0);
    QelSetString(1101, "");
    const CodeBuilder b = PlacesProgram(c.body);
    Run(b);
    EXPECT_EQ(LastError(), c.error) << c.what;
    c.check();
  }
}

const CodeBuilder* gCode = nullptr;
bool ReadCode(int32_t i, TOperandCell& cell) {
  if (i < 0 || i >= gCode->Size()) return false;
  cell = gCode->cells[static_cast<size_t>(i)];
  return true;
}

TEST_F(DataPlacesTest, ReleaseTakesOnlyPointersTheRunTimePutThere) {
  // The release list names a dynamic array at 24 and a string at 16; both hold numbers.
  const CodeBuilder b = PlacesProgram([](CodeBuilder& c) {
    c.Num(1.5).WordOffset(92, 1600, 24).Num(2.5).WordOffset(92, 1600, 16);
  });
  Run(b);
  EXPECT_EQ(LastError(), 0);
  gCode = &b;
  QelReleaseDeclared(*Variables.Current, ReadCode);
  for (const auto& [offset, value] : {std::pair{24, 1.5}, std::pair{16, 2.5}}) {
    double v = 0;
    std::memcpy(&v, QelDataBlockAddress(offset, 8), sizeof v);
    EXPECT_EQ(v, value) << offset;  // left as it was, neither deleted nor freed
  }
}

}  // namespace
}  // namespace kv
