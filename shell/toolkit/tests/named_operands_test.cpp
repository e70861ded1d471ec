// The operands of SHELL statements: conversions, named parameters and position pairs.
#include "shell/toolkit/named_operands.h"

#include <gtest/gtest.h>

#include "core/error_byte.h"
#include "tests/support/statement_bus.h"

namespace kv::test {
namespace {

TEST(BusNumbers, RoundTowardsZeroWithinInt16) {
  struct Case {
    double x;
    std::int32_t to16;
  } cases[] = {{2.999995, 3}, {-2.999995, -3}, {2.5, 2}, {-0.4, 0}, {40000, 32767}, {32767, 32767},
               {-40000, -32768}, {-32768, -32768}};
  for (const Case& c : cases) EXPECT_EQ(BusNumberToInt16(c.x), c.to16) << c.x;
  // The same tolerance without the 16-bit limit.
  EXPECT_EQ(BusNumberTrunc(70000.999995), 70001);
  EXPECT_EQ(BusNumberTrunc(-3.7), -3);
  EXPECT_EQ(BoolToNumber(true), 1.0);
  EXPECT_FALSE(NumberToBool(0.0));
}

TEST(NamedParams, NamesGivenTwiceAreBothConsumedAndTheLastWins) {
  TStatementBus b;
  // Three cells per parameter: names at 1, 4 and 7, values at 3, 6 and 9. The names differ in case
  // to show that matching ignores it.
  b.Param("caption", "first").Param("X", 10).Param("CAPTION", "second");
  const TStatementArgs params = b.Params();
  std::string text;
  EXPECT_EQ(ReadStringParam(params, "CAPTION", 255, text), kParamFound);
  EXPECT_EQ(text, "second");
  // Both captions are used up, names and values alike, though only the second is returned; X at
  // cell 4 is left for its own read.
  EXPECT_TRUE(b.Consumed(1) && b.Consumed(3) && b.Consumed(7) && b.Consumed(9));
  EXPECT_FALSE(b.Consumed(4));
  // Consumed names are skipped; an absent one answers -2.
  EXPECT_EQ(ReadStringParam(params, "CAPTION", 255, text), kParamAbsent);
  double x = 0;
  EXPECT_EQ(ReadNumberParam(params, "x", x), kParamFound);
  EXPECT_EQ(x, 10);
}

TEST(NamedParams, AWrongValueAnswersMinusOneAtOnce) {
  TStatementBus b;
  // The first SIZEX holds a string, and the valid second one does not rescue the read.
  b.Param("SIZEX", "wide").Param("SIZEX", 30);
  double v = -1;
  EXPECT_EQ(ReadNumberParam(b.Params(), "SIZEX", v), kParamWrongForm);
  // On a wrong form the caller's variable keeps its value, so a default set beforehand survives.
  EXPECT_EQ(v, -1);
  EXPECT_FALSE(b.Consumed(1) || b.Consumed(4));
  // A number where a name belongs, and a missing separator.
  TStatementBus c = TStatementBus::At(20);
  c.Num(1).Tag(op::WordEqual).Num(2);
  EXPECT_EQ(ReadNumberParam(c.Params(), "X", v), kParamWrongForm);
  TStatementBus d = TStatementBus::At(30);
  // The number 5 stands where the separator should be.
  d.Str("X").Num(5).Num(6);
  EXPECT_EQ(ReadNumberParam(d.Params(), "X", v), kParamWrongForm);
}

TEST(NamedParams, StringsAreCutAndPeekingConsumesNothing) {
  TStatementBus b;
  b.Param("TEXT", "abcdef").Param("N", 2.5);
  const TStatementArgs params = b.Params();
  std::string text;
  // The limit of 3 cuts the text and is not an error.
  EXPECT_EQ(ReadStringParam(params, "TEXT", 3, text), kParamFound);
  EXPECT_EQ(text, "abc");
  std::uint8_t raw[8] = {};
  // The peek hands over the eight raw bytes of the value, which are copied into a double below.
  EXPECT_EQ(PeekParam(params, "N", raw), kParamFound);
  double v = 0;
  std::memcpy(&v, raw, sizeof v);
  EXPECT_EQ(v, 2.5);
  EXPECT_FALSE(b.Consumed(4));
  // TEXT was consumed by the read above, so a peek no longer finds it either.
  EXPECT_EQ(PeekParam(params, "TEXT", raw), kParamAbsent);
}

TEST(RangePairs, BothPairsInEitherOrderAndTheErrors) {
  std::int32_t x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  {
    TStatementBus b;
    // The tag cell carries the start and the number after it the length: Y covers 20 to 20 + 5 - 1
    // = 24, and X covers 10 to 10 + 30 - 1 = 39.
    b.Tag(op::Y, 20).Num(5).Tag(op::X, 10).Num(30);
    ErrorByte = 0;
    ASSERT_TRUE(ReadRangePair(b.Params(), x1, x2, y1, y2));
    EXPECT_EQ((std::array<int, 4>{x1, x2, y1, y2}), (std::array<int, 4>{10, 39, 20, 24}));
  }
  struct Case {
    int cells;
    int error;
  } cases[] = {{2, 7}, {4, 1}};
  for (const Case& c : cases) {
    TStatementBus b;
    b.Tag(op::X, 1).Num(2);
    if (c.cells == 4) b.Tag(op::X, 3).Num(4);
    ErrorByte = 0;
    EXPECT_FALSE(ReadRangePair(b.Params(), x1, x2, y1, y2)) << c.cells;
    EXPECT_EQ(ErrorByte, c.error) << c.cells;
  }
  TStatementBus b;
  // Both axes are present, but a string stands where the length of X belongs.
  b.Tag(op::X, 1).Str("long").Tag(op::Y, 3).Num(4);
  ErrorByte = 0;
  EXPECT_FALSE(ReadRangePair(b.Params(), x1, x2, y1, y2));
  EXPECT_EQ(ErrorByte, 1);
  // ErrorByte is global, so it is cleared for the tests that follow.
  ErrorByte = 0;
}

TEST(Operands, TagsAreFoundAndStringsReleased) {
  TStatementBus b;
  b.Num(1).Str("a").Tag(op::WordEqual).Str("b");
  const TStatementArgs params = b.Params();
  EXPECT_EQ(FindOperandTag(params, op::WordEqual), 3);
  // An absent tag answers one past the last operand rather than a negative number.
  EXPECT_EQ(FindOperandTag(params, op::X), b.Last() + 1);
  // ReleaseOperands takes no arguments and works on the range set in the bus, so the base and end
  // must be set first.
  OperandBus.SetArgBase(0);
  OperandBus.SetArgEnd(b.Last());
  ReleaseOperands();
  EXPECT_TRUE(b.Consumed(2) && b.Consumed(4));
  // Number cells have nothing to release and keep their value.
  EXPECT_EQ(OperandBus.Cells[1].Number(), 1);
}

}  // namespace
}  // namespace kv::test
