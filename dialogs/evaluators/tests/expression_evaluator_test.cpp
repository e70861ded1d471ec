// The expression evaluator in both builds: the table of results, and the points where the
// builds part.
#include "dialogs/evaluators/expression_evaluator.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "core/error_byte.h"

namespace kv {
namespace {

// On a row with ok false the value is not compared, so its 0 is just a filler and no expected
// result.
struct TCase {
  const char* text;
  bool ok;
  double value;  // when ok
};

// When the text does not start with a number, from_chars leaves v untouched, so NAN comes back and
// the comparison in Check fails instead of passing by chance on 0.
double Read(const std::string& s) {
  double v = NAN;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

void Check(const TCase& c, TEvaluatorBuild build, double tolerance) {
  std::string text = c.text;
  const bool ok = EvaluateExpression(text, build);
  EXPECT_EQ(ok, c.ok) << c.text << " gave \"" << text << "\"";
  if (ok && c.ok) {
    EXPECT_NEAR(Read(text), c.value, tolerance) << c.text << " gave \"" << text << "\"";
  }
}

// What both builds give alike.
const TCase kCommon[] = {
    {"2+3*4", true, 14},      {"(2+3)*4", true, 20},    {"2^3^2", true, 64},
    {"-2+3", true, 1},        {"6/(1-3)", true, -3},    {"1/0", false, 0},
    {"1/0.00005", false, 0},  {"SIN(30)", true, 0.5},   {"LOG(100)", true, 2},
    {"LOG(0)", false, 0},     {"LN(0)", false, 0},      {"LN(-1)", false, 0},
    {"ASIN(1)", true, 90},    {"ACOS(0)", true, 90},    {"ACOS(-1)", true, 180},
    {"ACOS(1)", true, 0},     {"ACOS(2)", false, 0},    {"SGN(-5)", true, -1},
    {"ABS(-5)", true, 5},     {"(-2)^2", true, 4},      {"(-8)^(1/3)", true, -2},
    {"(-2)^3", true, -8},     {"8/2/2", true, 2},       {"2 * ( 3 + 4 )", true, 14},
    {"(1+2", false, 0},       {"1+2)", false, 0},       {"()", false, 0},
    {"2*-3", true, -6},       {"10-2-3", true, 5},      {"-2-3+1", true, -4},
    {"sin(90)+cos(0)", true, 2}, {"5*", false, 0},      {"ABC", false, 0},
    {"CTG(45)", true, 1},     {"CTG(0)", false, 0},     {"+4", true, 4},
};

TEST(ExpressionEvaluator, RunTimeBuild) {
  // Power groups from the left here: 2^3^2 is (2^3)^2 = 64, not 2^9. A divisor as small as 0.00005
  // is expected to fail like 0.
  for (const TCase& c : kCommon) Check(c, TEvaluatorBuild::RunTime, 1e-9);
  // A minus after an operator belongs to the number that follows: 4-2*-3 is 4-(-6) = 10. The 23
  // for 2(3) is the bracket's result standing directly after the digit 2.
  const TCase kOwn[] = {
      {"TAN(45)", true, 1}, {"TAN(90)", false, 0}, {"SQR(16)", true, 4}, {"SQR(-1)", false, 0},
      {"ATN(1)", true, 45}, {"2(3)", true, 23},     {"1,5+1", false, 0},  {"4-2*-3", true, 10},
      {"1+-2*3", true, -5},
  };
  for (const TCase& c : kOwn) Check(c, TEvaluatorBuild::RunTime, 1e-9);
}

TEST(ExpressionEvaluator, CadEditorBuild) {
  // Every step goes through a 6-byte real: about 12 significant digits.
  for (const TCase& c : kCommon) Check(c, TEvaluatorBuild::CadEditor, 1e-9);
  // The same functions answer to other names here, TG, SQRT and ATG, and SQR is refused. A comma
  // counts as a decimal point, and a number directly before a bracket is an error.
  const TCase kOwn[] = {
      {"TG(45)", true, 1}, {"SQRT(16)", true, 4}, {"ATG(1)", true, 45}, {"2(3)", false, 0},
      {"1,5+1", true, 2.5}, {"SIN", false, 0},    {"SQR(16)", false, 0},
  };
  for (const TCase& c : kOwn) Check(c, TEvaluatorBuild::CadEditor, 1e-9);
}

TEST(ExpressionEvaluator, ResultTexts) {
  std::string text = "1/4";
  ASSERT_TRUE(EvaluateExpression(text, TEvaluatorBuild::RunTime));
  EXPECT_EQ(text, "0.25");
  text = "2+3*4";
  ASSERT_TRUE(CalcExpression(text, 255));
  EXPECT_EQ(text, "14");
  text = "1/3";
  ASSERT_TRUE(CalcExpression(text, 255));
  EXPECT_EQ(text.size(), 17u) << text;  // "0." and 15 significant digits
  text = "1/3";
  // The second argument bounds the length of the result: with 5 the text is cut to the five
  // characters of 0.333.
  ASSERT_TRUE(CalcExpression(text, 5));
  EXPECT_EQ(text, "0.333");
}

// KimsCalcExpression reports through the global ErrorByte, so the byte is set to 0 before each
// call; otherwise the 54 of one case could be taken for the result of the next.
TEST(ExpressionEvaluator, FailuresOfEachBuild) {
  std::string text = "(1+2";
  ErrorByte = 0;
  KimsCalcExpression(text);
  EXPECT_EQ(ErrorByte, 54);
  ErrorByte = 0;
  text = "LOG(0)+1";
  KimsCalcExpression(text);
  EXPECT_EQ(ErrorByte, 54);
  EXPECT_EQ(text, "") << "a failed bracket empties the text";
  ErrorByte = 0;
  text = "7";
  KimsCalcExpression(text);
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_EQ(text, "7");
  text = "1/0";
  EXPECT_FALSE(CalcExpression(text, 255));
  EXPECT_EQ(text, "");
}

}  // namespace
}  // namespace kv
