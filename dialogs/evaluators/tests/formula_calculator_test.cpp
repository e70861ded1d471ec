// The formula calculator's core: compiling a line and running its code.
#include "dialogs/evaluators/formula_calculator.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace kv {
namespace {

// The error may come from compiling or from running; the table does not tell them apart. The value
// counts only where error is 0.
struct TLine {
  const char* text;
  int error;
  double value;
};

TEST(FormulaCalculator, LinesAndTheirErrors) {
  // Text after the equals sign is ignored, as 2+3*4=14 shows. A second power or a minus directly
  // after an operator is a formula error. ROUND takes halves away from zero, and negative digits
  // round left of the point: 1234 with -2 gives 1200.
  const TLine kLines[] = {
      {"2+3*4=", 0, 14},           {"2+3*4=14", 0, 14},       {"2^3^2=", ceFormula, 0},
      {"SIN(30)=", 0, 0.5},        {"TAN(90)=", ceTangent, 0}, {"ASIN(1)=", 0, 90},
      {"ASIN(2)=", ceArcSin, 0},   {"ACOS(1)=", 0, 0},        {"ACOS(-1)=", 0, 180},
      {"ACOS(1.5)=", ceArcCos, 0}, {"ROUND(2.5,0)=", 0, 3},   {"ROUND(-2.5,0)=", 0, -3},
      {"ROUND(1234,-2)=", 0, 1200}, {"ROUND(1,0.5)=", ceRoundDigits, 0},
      {"LOG(8,2)=", 0, 3},         {"LOG(8,1)=", ceLogBaseOne, 0}, {"LOG(8,0)=", ceLogBase, 0},
      {"LOG(0,2)=", ceLogArgument, 0}, {"LN(0)=", ceLogArgument, 0}, {"LG10(1000)=", 0, 3},
      {"1/0=", ceDivision, 0},     {"1/(-2)=", 0, -0.5},      {"1/-2=", ceFormula, 0},
      {"2#3=", ceUnknownCharacter, 0}, {"SQR(-4)=", ceSquareRoot, 0}, {"-(2+3)*2=", 0, -10},
      {"SGN(-3)+ABS(-3)=", 0, 2},  {"(1+2=", ceFormula, 0},   {"SIN(1,2)=", ceFormula, 0},
      {"LOG(8)=", ceFormula, 0},   {"ATN(1)=", 0, 45},        {"2.5*2=", 0, 5},
  };
  for (const TLine& l : kLines) {
    // A new calculator for each line keeps names and values of one formula out of the next.
    TFormulaCalculator calc;
    TCalcCode code;
    int error = calc.Compile(l.text, kCalcFirstVariable, code);
    double value = 0;
    if (error == 0) error = calc.Run(code, value);
    EXPECT_EQ(error, l.error) << l.text;
    if (l.error == 0) {
      EXPECT_NEAR(value, l.value, 1e-9) << l.text;
    }
  }
}

TEST(FormulaCalculator, VariablesTakeCodesInOrderAndAreBounded) {
  TFormulaCalculator calc;
  TCalcCode code;
  // Names are folded to upper case, so both r's share code 22 and H gets 23. With R = 5 and H = 10
  // the result is 5*2+10/5 = 12.
  ASSERT_EQ(calc.Compile("r*2+H/r=", kCalcFirstVariable, code), 0);
  EXPECT_EQ(calc.HighestUsed(), 23);
  EXPECT_EQ(calc.Name(22), "R       ");
  EXPECT_EQ(calc.Name(23), "H       ");
  calc.Value(22) = 5;
  calc.Value(23) = 10;
  double value = 0;
  ASSERT_EQ(calc.Run(code, value), 0);
  EXPECT_DOUBLE_EQ(value, 12);

  // A line for a variable's value: its new names come after the outer line's.
  ASSERT_EQ(calc.Compile("A+R=", calc.HighestUsed() + 1, code), 0);
  // R is found again under 22, so A is the one new name and takes 24.
  EXPECT_EQ(calc.HighestUsed(), 24);
  EXPECT_EQ(calc.Name(24), "A       ");

  // Codes 22 to 33 hold twelve variables: A to L just fit, and M would be the thirteenth. Starting
  // at the first code again gives up the names of the earlier lines.
  EXPECT_EQ(calc.Compile("A+B+C+D+E+F+G+H+I+J+K+L=", kCalcFirstVariable, code), 0);
  EXPECT_EQ(calc.Compile("A+B+C+D+E+F+G+H+I+J+K+L+M=", kCalcFirstVariable, code), ceTooManyVariables);
}

// Each limit is passed on its own. The flat sum needs 21 numbers and 20 additions, 41 entries
// against 30. The nested one needs just 12 numbers and 11 additions, 23 entries, but its 11 open
// sums wait with a value each while the innermost 1 is pushed, 12 values against 10.
TEST(FormulaCalculator, LongFormulasAreFormulaErrors) {
  TFormulaCalculator calc;
  TCalcCode code;
  std::string line = "1";
  for (int i = 0; i < 20; ++i) line += "+1";
  EXPECT_EQ(calc.Compile(line + "=", kCalcFirstVariable, code), ceFormula) << "41 code entries";
  std::string deep;
  for (int i = 0; i < 11; ++i) deep += "1+(";
  deep += "1";
  for (int i = 0; i < 11; ++i) deep += ")";
  EXPECT_EQ(calc.Compile(deep + "=", kCalcFirstVariable, code), ceFormula) << "12 values on the stack";
}

TEST(FormulaCalculator, Messages) {
  // The messages are held in Windows-1251, so the UTF-8 literal is converted before the
  // comparison.
  EXPECT_EQ(KimsCalcErrorText(ceDivision), platform::FromUtf8("Деление на 0"));
  EXPECT_EQ(KimsCalcErrorText(0), "");
}

}  // namespace
}  // namespace kv
