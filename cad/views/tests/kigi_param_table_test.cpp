// The parameter table: expressions over the rows above, lists, names, and the values a
// playback steps through.
#include <gtest/gtest.h>

#include "cad/editor/kigi_interpreter.h"
#include "cad/views/kigi_param_table.h"
#include "dialogs/evaluators/expression_evaluator.h"

namespace kv::cad {
namespace {

// The calculator hook is assigned through the reference KigiCalculator() returns, so it outlives a
// single test. Each test gets its own table, which starts with just the empty input row.
class ParamTable : public ::testing::Test {
 protected:
  void SetUp() override {
    KigiCalculator() = [](std::string& text, int capacity) { return CalcExpression(text, capacity); };
  }
  // Clears the hook, so that a later test does not evaluate through this one's lambda.
  void TearDown() override { KigiCalculator() = {}; }
  TParamTable t;
};

TEST_F(ParamTable, EveryDelimitedOccurrenceOfANameTakesItsValue) {
  t.Add("L", "5");
  t.Add("L1", "2");
  t.Add("S", "", "L1+L");
  t.Add("D", "", "L*2");
  t.EvaluateRows();
  // L stands first inside L1: that one stays, the later one is put in.
  EXPECT_EQ(ParamSubstitute(t, "L1+L", 1), "(L1+5)");
  // S sees both rows above it: 2 + 5.
  EXPECT_EQ(t.Row(2)[pcValue], "7");
  EXPECT_EQ(t.Row(3)[pcValue], "10");
}

TEST_F(ParamTable, AnExpressionSeesOnlyTheRowsAboveIt) {
  t.Add("D", "", "L*2");
  t.Add("L", "5");
  t.EvaluateRows();
  // The value stays empty, not 0, because L is defined only in the next row.
  EXPECT_EQ(t.Row(0)[pcValue], "");
  EXPECT_EQ(t.Row(1)[pcValue], "5");
}

TEST_F(ParamTable, AListTakesItsChosenItemOrItsFirst) {
  t.Add("C$", "", "red,green,blue;2");
  t.Add("D$", "", "red,green;5");
  t.Add("E", "", "1,2,3");
  t.EvaluateRows();
  // The number behind the semicolon counts from one, so 2 picks green. In the next row 5 lies past
  // the two items and falls back to the first.
  EXPECT_EQ(t.Row(0)[pcValue], "green");
  EXPECT_EQ(t.Row(1)[pcValue], "red");
  EXPECT_EQ(t.Row(2)[pcValue], "1");
  // An item longer than 20 characters is cut to 20.
  EXPECT_EQ(ParseParamList("aaaaaaaaaaaaaaaaaaaaaaaaa,b").Items.front().size(), 20u);
}

TEST_F(ParamTable, ANamedInputRowBecomesADataRow) {
  t.Rows.back()[pcName] = "W";
  t.EvaluateRows();
  EXPECT_EQ(t.DataCount(), 1);
  EXPECT_EQ(t.Rows.back()[pcVisible], "1");
}

TEST_F(ParamTable, NamesAreLatinAndUnique) {
  t.Add("W_1", "1");
  t.Add("2W", "1");
  t.Add("W_1", "2");
  t.Add("", "3");
  // A repeated name makes even its first row invalid. Row 1 fails for its leading digit, while the
  // empty name of row 3 is accepted.
  EXPECT_FALSE(t.NameIsValid(0));
  EXPECT_FALSE(t.NameIsValid(1));
  EXPECT_TRUE(t.NameIsValid(3));
  EXPECT_TRUE(IsParamName("Ab_9"));
  EXPECT_FALSE(IsParamName("\xC0"));
}

TEST_F(ParamTable, APlaybackStepsFromItsStartBelowItsEnd) {
  t.Add("W", "1");
  t.Add("E", "", "W*2");
  const auto range = ValidatePlayRow(t, 0, "0", "10", "3");
  ASSERT_TRUE(range);
  EXPECT_EQ(PlayValues(*range, true), (std::vector<double>{0, 3, 6, 9}));
  // Downward play starts from the end value, so it isn't the upward list reversed: 10, 7, 4, 1,
  // and the next step would fall below 0.
  EXPECT_EQ(PlayValues(*range, false), (std::vector<double>{10, 7, 4, 1}));
  EXPECT_FALSE(ValidatePlayRow(t, 0, "0", "1", "1"));   // max - min not above the step
  EXPECT_FALSE(ValidatePlayRow(t, 0, "0", "10", "0"));
  EXPECT_FALSE(ValidatePlayRow(t, 0, "x", "10", "1"));
  EXPECT_FALSE(ValidatePlayRow(t, 1, "0", "10", "1"));  // an expression row
  EXPECT_FALSE(ValidatePlayRow(t, 2, "0", "10", "1"));  // the input row
}

}  // namespace
}  // namespace kv::cad
