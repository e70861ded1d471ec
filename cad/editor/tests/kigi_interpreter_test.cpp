// The typed-definition interpreter: result codes, operation codes, measurements, parameters,
// named values and brackets, and the entries it makes.
#include <gtest/gtest.h>

#include "cad/base/geo2d_block.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

struct KigiInterpreter : ::testing::Test {
  test::TempDir tmp;
  void SetUp() override {
    KigiCreateGeometryTables(tmp.path());
    KigiCalculator() = [](std::string& text, int capacity) { return CalcExpression(text, capacity); };
    KigiParameters().clear();
  }
  void TearDown() override {
    KigiDestroyGeometryTables();
    KigiCalculator() = {};
    KigiParameters().clear();
  }
  static const TGeo2dPointEntry* Point(int32_t n) {
    return static_cast<const TGeo2dPointEntry*>(Geo2dDefinedEntry(*KigiPointTable, n));
  }
};

TEST_F(KigiInterpreter, DefinitionsGiveTheirCodesAndEntries) {
  struct Case {
    const char* text;
    int16_t code;
    int32_t operation;  // -1: not looked at
  } cases[] = {
      {"! any text", 255, -1},
      {"P12=X5,Y7 ! comment", 0, 20},
      {"p13=5,7", 0, 20},     // positional numbers, lower case
      {"P14 = 5", 255, -1},   // blanks before "=": no definition, a named value
      {"P3=X1,Y1", 0, 20},
      {"P4=X4,Y5", 0, 20},
      {"P15=P3,A30,M10", 0, 340},
      {"L5=P3,P4", 0, 40},
      {"L6=P3,A30", 0, 84},
      {"C7=P3,R2", 0, -1},
      {"P16=P3,P4,P12,P13", 3, -1},   // four points
      {"L17=P3,L99", 1, -1},          // a line that is not there
      {"P18=Q5", 99, -1},             // no such operand
      {"P2000000000=X1,Y1", 112, -1}, // past the tables' numbers: no entry made
      {"P12", 110, -1},               // no "="
      {"P21=5", 102, -1},             // one x value: the processor has no such point
      {"Q=", 112, -1},                // neither definition nor assignment
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KigiInterpretDefinition(c.text), c.code) << c.text;
    EXPECT_EQ(Geo2dCoreBlock.Error, c.code) << c.text;
    if (c.operation >= 0) {
      EXPECT_EQ(Geo2dCoreBlock.Operation, c.operation) << c.text;
    }
  }
  ASSERT_TRUE(Point(12));
  EXPECT_EQ(Point(12)->X, 5);
  EXPECT_EQ(Point(12)->Y, 7);
  ASSERT_TRUE(Point(13));
  EXPECT_EQ(Point(13)->X, 5);
  EXPECT_EQ(Point(16), nullptr);
  EXPECT_LT(KigiPointTable->Last, 100);
  // P20 on a table whose top is below it: the entries between are made free.
  EXPECT_EQ(KigiInterpretDefinition("P20=X1,Y2"), 0);
  EXPECT_EQ(Point(19), nullptr);
  EXPECT_EQ(KigiPointTable->Last, 20);
  const auto* l = static_cast<const TGeo2dElementEntry*>(Geo2dDefinedEntry(*KigiLineTable, 5));
  ASSERT_TRUE(l);
  EXPECT_NEAR(l->V[0] * 1 + l->V[1] * 1 + l->V[2], 0, 1e-9);  // through P3
  EXPECT_NEAR(l->V[0] * 4 + l->V[1] * 5 + l->V[2], 0, 1e-9);  // through P4
}

TEST_F(KigiInterpreter, NamedValuesAndBracketsAreWorkedOut) {
  EXPECT_EQ(KigiInterpretDefinition("A=5*2"), 255);
  EXPECT_EQ(KigiNamedValue("A"), "10");
  EXPECT_EQ(KigiInterpretDefinition("P12=X(A+1),Y(1+2)"), 0);
  EXPECT_EQ(Point(12)->X, 11);
  EXPECT_EQ(Point(12)->Y, 3);
  EXPECT_EQ(KigiInterpretDefinition("A=5*"), 112);  // not evaluated: the value goes
  EXPECT_EQ(KigiNamedValue("A"), "");
  EXPECT_EQ(KigiInterpretDefinition("P13=X(1+2,Y1"), 111);
}

TEST_F(KigiInterpreter, ParametersReplaceEveryDelimitedOccurrence) {
  KigiParameters() = {{"w", "3"}};
  struct Case {
    const char* text;
    const char* after;
    int result;
  } cases[] = {
      {"P12=X(W*2)", "P12=X(3*2)", 0},
      {"P12=X(WW+W)", "P12=X(WW+3)", 0},
      {"P12=X(W+W)", "P12=X(3+3)", 0},
      {"P12=XW", "P12=XW", 0},
      {"P12", "P12", 99},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(KigiSubstituteParameters(text), c.result) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
  KigiParameters() = {{"W", ""}};
  EXPECT_EQ(KigiInterpretDefinition("P12=X(W*2),Y1"), 110);
}

TEST_F(KigiInterpreter, MeasurementsBecomeNumbersBeforeParsing) {
  ASSERT_EQ(KigiInterpretDefinition("P3=X0,Y0"), 0);
  ASSERT_EQ(KigiInterpretDefinition("P4=X3,Y4"), 0);
  std::string text = "P12=M[P3,P4]";
  ASSERT_TRUE(KigiExpandMeasures(text));
  EXPECT_EQ(text, "P12=5.000000000000000000");
  text = "P12=X[P4],Y[P3,P4]";
  ASSERT_TRUE(KigiExpandMeasures(text));
  EXPECT_EQ(text, "P12=3.000000000000000000,4.000000000000000000");
  for (const char* bad : {"P12=M[P3,P9]", "P12=M[P3", "P12=R[P3]"}) {
    text = bad;
    EXPECT_FALSE(KigiExpandMeasures(text)) << bad;
  }
  EXPECT_EQ(KigiInterpretDefinition("P12=M[P3,P9]"), 109);
  EXPECT_EQ(KigiInterpretDefinition("P12=X[P4],Y[P4]"), 0);
  EXPECT_EQ(Point(12)->X, 3);
}

}  // namespace
}  // namespace kv::cad
