/*
 * Builds short operand-cell programs by hand, runs them through the interpreter and checks what
 * they leave in variables, the error number, the operand bus, the data block, message boxes and
 * the console. CodeBuilder appends cells in postfix order, operands before their operator, and
 * cell positions matter because jumps and table offsets refer to them. Tests that look at the bus
 * itself call QelRunBuffer without a final assignment and empty the bus around it. Much of the
 * state is global, so cases zero number 1501 to drop an earlier error and tests put back the
 * settings they change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/heap_string.h"
#include "platform/codepage.h"
#include "runtime/tests/interpreter_fixture.h"
#include "runtime/vm/opcodes.h"
#include "runtime/vm/operand_bus.h"

// Declared by hand with C linkage, so the return type must match the definition; the linker does
// not check it.
extern "C" uint8_t GetMessagesFlag();

namespace kv {
namespace {

using test::CodeBuilder;

// Adds a one-expression evaluator to the interpreter fixture, which supplies Run and the recorded
// message boxes.
class OpcodesTest : public test::InterpreterTest {
 protected:
  // Evaluates the operands and the operator into frame number 1601.
  double Eval(const std::vector<double>& operands, int op, double payload = 0) {
    CodeBuilder b;
    for (double v : operands) b.Num(v);
    // The operands already lie on the bus in order, so {7, 2} with code 61 computes 7 - 2 and 5
    // goes to 1601. The payload travels in the operator's own cell, not on the bus.
    b.Op(op, payload).Assign(1601).End();
    Run(b);
    return QelGetNumber(1601);
  }
};

// Lets a plain function, which cannot capture anything, reach the builder of the running test. It
// must be set before ReadOpcodesReleaseCode is called, and it points to a local, so it is good
// only while that test runs.
const CodeBuilder* gOpcodesReleaseCode = nullptr;
// Hands out one code cell by index and returns false outside the code, leaving the cell untouched.
bool ReadOpcodesReleaseCode(int32_t index, TOperandCell& cell) {
  if (index < 0 || index >= gOpcodesReleaseCode->Size()) return false;
  cell = gOpcodesReleaseCode->cells[static_cast<size_t>(index)];
  return true;
}

struct NumCase {
  const char* name;
  std::vector<double> operands;
  int op;
  // Goes into the operator's cell: 2 in the ROUND rows that pass a digits operand, 0 in the
  // others.
  double payload;
  // UndefinedValue here stands for "no result" and is compared exactly; other values get a
  // tolerance.
  double expected;
  int error;  // 0: none
};

TEST_F(OpcodesTest, NumericHandlersGiveTheirValuesAndErrors) {
  // Halves round away from zero, so -2.5 gives -3, and a digits operand that is not whole leaves
  // 1.25 as it was. Angles are in degrees. 1.0 / 3 is not exactly a third, yet -8 to that power
  // must give -2, while the power 2/3 is refused. Dividing by 0.00005 fails like dividing by 0
  // because it is below the tolerance of 0.0001, but SGN and the equality test use no tolerance:
  // 1e-300 has sign 1 and 0.1 + 0.2 differs from 0.3.
  const NumCase cases[] = {
      {"ROUND 2.5", {2.5}, 58, 0, 3, 0},
      {"ROUND -2.5", {-2.5}, 58, 0, -3, 0},
      {"ROUND 2.4", {2.4}, 58, 0, 2, 0},
      {"ROUND 1.25,1", {1.25, 1}, 58, 2, 1.3, 0},
      {"ROUND -1.25,1", {-1.25, 1}, 58, 2, -1.3, 0},
      {"ROUND 1234,-2", {1234, -2}, 58, 2, 1200, 0},
      {"ROUND digits not whole", {1.25, 1.5}, 58, 2, 1.25, 71},
      {"ROUND tiny", {1e-13}, 58, 0, 0, 0},
      {"(-8)^(1/3)", {-8, 1.0 / 3}, 64, 0, -2, 0},
      {"(-2)^3", {-2, 3}, 64, 0, -8, 0},
      {"(-2)^2", {-2, 2}, 64, 0, 4, 0},
      {"0^5", {0, 5}, 64, 0, 0, 0},
      {"2^0.5", {2, 0.5}, 64, 0, std::sqrt(2.0), 0},
      {"(-8)^0.5", {-8, 0.5}, 64, 0, UndefinedValue, 28},
      {"(-8)^(2/3)", {-8, 2.0 / 3}, 64, 0, UndefinedValue, 28},
      {"(-32)^(1/5)", {-32, 0.2}, 64, 0, -2, 0},
      {"10^400", {10, 400}, 64, 0, UndefinedValue, 28},
      {"ACOS 0", {0}, 47, 0, 90, 0},
      {"ACOS -1", {-1}, 47, 0, 180, 0},
      {"ACOS 1", {1}, 47, 0, 0, 0},
      {"ACOS 0.5", {0.5}, 47, 0, 60, 0},
      {"ACOS 2", {2}, 47, 0, 0, 70},
      {"ASIN 1", {1}, 46, 0, 90, 0},
      {"ASIN -1", {-1}, 46, 0, -90, 0},
      {"ASIN 0.5", {0.5}, 46, 0, 30, 0},
      {"ASIN 2", {2}, 46, 0, 0, 75},
      {"SIN 30", {30}, 50, 0, 0.5, 0},
      {"COS 60", {60}, 51, 0, 0.5, 0},
      {"TAN 45", {45}, 52, 0, 1, 0},
      {"TAN 90", {90}, 52, 0, 0, 76},
      {"ATN 1", {1}, 53, 0, 45, 0},
      {"SQR 9", {9}, 54, 0, 3, 0},
      {"SQR -1", {-1}, 54, 0, 0, 77},
      {"ABS", {-4}, 55, 0, 4, 0},
      {"SGN -3", {-3}, 56, 0, -1, 0},
      {"SGN 0", {0}, 56, 0, 0, 0},
      {"SGN tiny", {1e-300}, 56, 0, 1, 0},
      {"LN e", {std::exp(1.0)}, 57, 0, 1, 0},
      {"LN 0", {0}, 57, 0, 0, 74},
      {"LOG 1000", {1000}, 59, 0, 3, 0},
      {"LOG 0", {0}, 59, 0, 0, 74},
      {"negation", {5}, 48, 0, -5, 0},
      {"7 - 2", {7, 2}, 61, 0, 5, 0},
      {"7 / 2", {7, 2}, 63, 0, 3.5, 0},
      {"7 / 0", {7, 0}, 63, 0, 0, 78},
      {"7 / 0.00005", {7, 0.00005}, 63, 0, 0, 78},
      {"1e308 * 10", {1e308, 10}, 62, 0, UndefinedValue, 28},
      {"3 < 4", {3, 4}, 70, 0, 1, 0},
      {"4 > 4", {4, 4}, 71, 0, 0, 0},
      {"3 <> 4", {3, 4}, 72, 0, 1, 0},
      {"4 >= 4", {4, 4}, 73, 0, 1, 0},
      {"5 <= 4", {5, 4}, 74, 0, 0, 0},
      {"0.1+0.2 = 0.3 exactly", {0.1 + 0.2, 0.3}, 75, 0, 0, 0},
  };
  for (const NumCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a row that expects no error would see the error of the row before it.
    QelSetNumber(1501, 0);
    const double r = Eval(c.operands, c.op, c.payload);
    if (c.expected == UndefinedValue) EXPECT_EQ(r, UndefinedValue);
    else EXPECT_NEAR(r, c.expected, 1e-9);
    EXPECT_EQ(LastError(), c.error);
  }
}

// The new precision must act at once: the division later in the same run already uses it.
TEST_F(OpcodesTest, SetFloatPrecChangesTheTolerances) {
  CodeBuilder b;
  b.Num(0.01).Op(op::SetFloatPrec).Num(7).Num(0.005).Op(op::Divide).Assign(1601).End();
  Run(b);
  EXPECT_DOUBLE_EQ(FloatEps, 0.01);
  // The second tolerance is the cube of the first: 0.01 cubed is 1e-6, just as the restored pair
  // is 0.0001 and 1e-12.
  EXPECT_NEAR(FloatEps3, 1e-6, 1e-18);
  EXPECT_EQ(LastError(), 78);  // 0.005 is now within the tolerance
  // Both tolerances are globals that outlive the test. The EXPECT checks above do not leave the
  // function, so the values are restored even when one fails.
  FloatEps = 0.0001;
  FloatEps3 = 1e-12;
}

// IF jumps when its condition counts as false, which means any value below 0.1, negative ones
// included. So -3 and 0.05 jump to cell 5 and store 2, while 0.1 itself falls through and stores
// 1.
TEST_F(OpcodesTest, IfJumpsBelowOneTenth) {
  for (double v : {0.05, 0.1, 0.0, -3.0, 2.0}) {
    SCOPED_TRACE(v);
    CodeBuilder b;
    b.Num(v).If(5).Num(1).Assign(1601).End();  // 0..4
    b.Num(2).Assign(1601).End();              // 5..7
    Run(b);
    EXPECT_EQ(QelGetNumber(1601), v < 0.1 ? 2 : 1);
  }
}

TEST_F(OpcodesTest, NumericLoopCounts) {
  // 1601 := 0; 1: 1601 := 1601 + 1; IF 1601 >= 100 skip; JUMP 1
  CodeBuilder b;
  b.Num(0).Assign(1601);                                         // 0,1
  b.Op(1601).Num(1).Op(op::Add).Assign(1601);                         // 2..5
  // While 1601 is below 100 the comparison gives 1, IF falls through and the jump returns to cell
  // 2. At 100 it gives 0 and IF goes to the END in cell 11.
  b.Op(1601).Num(100).Op(op::Less).If(11).Jump(2);                     // 6..10
  b.End();                                                       // 11
  Run(b);
  EXPECT_EQ(QelGetNumber(1601), 100);
  // A pass that left even one cell behind would have piled up a hundred by now.
  EXPECT_EQ(OperandBus.BusTop, 0);
}

struct CopyCase {
  const char* s;
  double from, count;
  const char* expected;
  int error;
};

TEST_F(OpcodesTest, CopyEdgeCases) {
  // A start of 0 counts as 1, and a count past the end is cut to what is there. Positions are
  // rounded: 2.6 and 1.4 become 3 and 1, which picks "c". A negative start or count returns the
  // whole text with error 65.
  const CopyCase cases[] = {
      {"abc", 0, 2, "ab", 0},  {"abc", 5, 1, "", 0},     {"abc", 2, 5, "bc", 0},
      {"abc", 1, 0, "", 0},    {"abc", 2.6, 1.4, "c", 0}, {"abc", -1, 2, "abc", 65},
      {"abc", 1, -2, "abc", 65}, {"", 1, 1, "", 0},       {"abc", 3, 1, "c", 0},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " " + std::to_string(c.from) + " " + std::to_string(c.count));
    QelSetNumber(1501, 0);
    CodeBuilder b;
    b.Str(c.s).Num(c.from).Num(c.count).Op(op::Copy).Assign(1101).End();
    Run(b);
    EXPECT_EQ(Text(1101), c.expected);
    EXPECT_EQ(LastError(), c.error);
  }
}

struct CompareCase {
  const char* a;
  const char* b;
  int op;
  double expected;
};

// Strings compare character by character, with case significant and a prefix sorting first: "b" is
// above "abc" although shorter, and "ab" is below "abc".
TEST_F(OpcodesTest, StringComparisonsLeaveANumberCell) {
  const CompareCase cases[] = {
      {"abc", "abd", 70, 1}, {"abc", "abd", 71, 0}, {"abc", "abc", 75, 1},
      {"abc", "ABC", 75, 0}, {"", "a", 70, 1},      {"b", "abc", 73, 1},
      {"ab", "abc", 74, 1},  {"abc", "abc", 72, 0}, {"x", "y", 72, 1},
  };
  for (const CompareCase& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " op " + std::to_string(c.op) + " " + c.b);
    CodeBuilder b;
    // There is no assignment, so the result stays in cell 1 of the bus for inspection.
    b.Str(c.a).Str(c.b).Op(c.op);
    OperandBus.BusTop = 0;
    QelRunBuffer(b.Data(), b.Size());
    ASSERT_EQ(OperandBus.BusTop, 1);
    // The strings are freed and the cell holds the truth value, not a string to free again.
    EXPECT_EQ(OperandBus.Cells[1].Tag, 99);
    EXPECT_FALSE(BusCellIsString(1));
    EXPECT_EQ(OperandBus.Cells[1].Number(), c.expected);
    // Resetting the top is enough because the remaining cell is a number and owns no string.
    OperandBus.BusTop = 0;
  }
}

TEST_F(OpcodesTest, ComparisonResultsCombineWithAndOr) {
  // "a" < "b" AND ("x" = 5 OR 2 > 1): AND is a product, OR a sum.
  CodeBuilder b;
  // Traced: "a" < "b" gives 1, "x" = 5 compares a string with a number and gives 0 without an
  // error, 2 > 1 gives 1. The sum 0 + 1 is 1, and 1 * 1 is 1.
  b.Str("a").Str("b").Op(op::Less).Str("x").Num(5).Op(op::Equal).Num(2).Num(1).Op(op::Greater).Op(op::Add).Op(op::Multiply);
  b.Assign(1601).End();
  Run(b);
  EXPECT_EQ(QelGetNumber(1601), 1);
  EXPECT_EQ(LastError(), 0);
}

// An operator short of an operand must still leave exactly one result cell, so that the code after
// it finds the bus as it expects. Code 91 leaves tag 98, the two comparisons leave the number tag
// 99.
TEST_F(OpcodesTest, TooFewOperandsReportError54) {
  for (int op : {72, 75, 91}) {
    SCOPED_TRACE(op);
    QelSetNumber(1501, 0);
    CodeBuilder b;
    b.Num(1).Op(op);
    OperandBus.BusTop = 0;
    QelRunBuffer(b.Data(), b.Size());
    EXPECT_EQ(LastError(), 54);
    ASSERT_EQ(OperandBus.BusTop, 1);
    EXPECT_EQ(OperandBus.Cells[1].Tag, op == 91 ? 98 : 99);
    // Tag 98 is not the number tag, so the bus is cleared through its own routine instead of by
    // resetting the top.
    QelClearBus();
  }
}

TEST_F(OpcodesTest, StringFunctions) {
  CodeBuilder b;
  b.Str("Hello, ").Str("world").Op(op::Concat).Assign(1101);                    // concat
  // The text sought comes first, the text searched second. Positions count from 1, so "lo" in
  // "Hello, world" is at 4, and 0 means absent.
  b.Str("lo").Op(1101).Op(op::Pos).Assign(1601);                            // POS
  b.Op(1101).Op(op::Len).Assign(1602);                                      // LEN
  b.Str("").Op(op::Len).Assign(1603);                                       // LEN ""
  b.Str("abc\xe0").Op(op::Upcase).Assign(1102);                                // UPCASE (1251 a)
  b.Num(65.4).Op(op::Chr).Assign(1103);                                     // CHR
  // Bytes count as unsigned: 0xff must give 255, not -1.
  b.Str("\xff").Op(op::Ord).Assign(1604);                                   // ORD
  b.Str("").Op(op::Ord).Assign(1605);
  b.Str("12.5  ").Op(op::Num).Assign(1606);                                 // NUM
  b.Str("").Op(op::Num).Assign(1607);
  b.Str("zz").Str("abc").Op(op::Pos).Assign(1608);                          // POS absent
  // The text fills several cells, which the run has to step over to reach the assignment.
  b.Str("a long literal over several cells").Assign(1104);
  b.Op(op::GetErrorMsg).Assign(1105);  // GETERRORMSG
  b.End();
  // Set before the run, because GETERRORMSG reads it while the program executes.
  LastErrorMessage = "last";
  Run(b);
  EXPECT_EQ(Text(1101), "Hello, world");
  EXPECT_EQ(QelGetNumber(1601), 4);
  EXPECT_EQ(QelGetNumber(1602), 12);
  EXPECT_EQ(QelGetNumber(1603), 0);
  EXPECT_EQ(Text(1102), "ABC\xc0");
  EXPECT_EQ(Text(1103), "A");
  EXPECT_EQ(QelGetNumber(1604), 255);
  EXPECT_EQ(QelGetNumber(1605), 0);
  EXPECT_EQ(QelGetNumber(1606), 12.5);
  EXPECT_EQ(QelGetNumber(1607), 0);
  EXPECT_EQ(QelGetNumber(1608), 0);
  EXPECT_EQ(Text(1104), "a long literal over several cells");
  EXPECT_EQ(Text(1105), "last");
  // Empty strings are valid input to LEN, ORD and NUM: they give 0 and raise nothing.
  EXPECT_EQ(LastError(), 0);
}

TEST_F(OpcodesTest, NumOfABadTextReports79WithTheText) {
  CodeBuilder b;
  b.Str("12x").Op(op::Num).Assign(1101).End();
  Run(b);
  EXPECT_EQ(LastError(), 79);
  EXPECT_EQ(Text(1101), "");
  ASSERT_EQ(boxes.size(), 1u);
  // The expected text is converted from UTF-8 because the box text is held in the program's code
  // page.
  EXPECT_NE(boxes[0].text.find(platform::FromUtf8(" (Значение: 12x)")), std::string::npos);
}

struct StrCase {
  double value;
  std::vector<double> formats;  // decimals, then width
  const char* expected;
};

TEST_F(OpcodesTest, StrFormatsLikeTheConsole) {
  // Without a format at most three decimals appear and trailing zeros go, so a third is "0.333"
  // and 2 is "2". A value that rounds to zero loses its minus sign. With a width the dropped zeros
  // become blanks: 2.500 in width 8 is three blanks, "2.5" and two more blanks.
  const StrCase cases[] = {
      {2.5, {}, "2.5"},        {2, {}, "2"},          {1.0 / 3, {}, "0.333"},
      {1.0 / 3, {5}, "0.33333"}, {-0.0001, {}, "0"},  {2.5, {3, 8}, "   2.5  "},
      {10, {0}, "10"},         {-1.5, {2}, "-1.5"},
  };
  for (const StrCase& c : cases) {
    SCOPED_TRACE(c.expected);
    CodeBuilder b;
    b.Num(c.value);
    for (double f : c.formats) b.Op(op::Format, f);
    b.Op(op::Str).Assign(1101).End();
    Run(b);
    EXPECT_EQ(Text(1101), c.expected);
  }
  // A format computed by an expression follows a ":" that carries no value.
  CodeBuilder b;
  // The product 2 * 3 supplies the decimals, so a third is written with six.
  b.Num(1.0 / 3).Bare(68).Num(2).Num(3).Op(op::Multiply).Op(op::Str).Assign(1101).End();
  Run(b);
  EXPECT_EQ(Text(1101), "0.333333");
}

TEST_F(OpcodesTest, ModifiersAndElementsOnTheBus) {
  QelSetNumber(1601, 0);
  double x = 3, y = 4, z = 0;
  // Stores point 2 as (3, 4, 0), the values P2 must bring onto the bus below.
  QelElementVarAccess(true, 1, 2, x, y, z);
  CodeBuilder b;
  b.Num(7).Bare(5);       // X relabels the 7
  b.Op(op::Y, 8);             // Y with its own value
  b.Op(op::Point, 2);             // P2: number and three values
  b.Num(2).Bare(-1);      // reversed P2 taking the number on top
  OperandBus.BusTop = 0;
  QelRunBuffer(b.Data(), b.Size());
  // One cell each for X and Y, then four for each of the two points: 1 + 1 + 4 + 4 = 10. The
  // reversed point takes the 2 from the top and reuses its place as cell 7, with the coordinates
  // in 8 to 10.
  ASSERT_EQ(OperandBus.BusTop, 10);
  EXPECT_EQ(OperandBus.Cells[1].Tag, 5);
  EXPECT_EQ(OperandBus.Cells[1].Number(), 7);
  EXPECT_EQ(OperandBus.Cells[2].Tag, 6);
  EXPECT_EQ(OperandBus.Cells[2].Number(), 8);
  EXPECT_EQ(OperandBus.Cells[3].Tag, 1);
  EXPECT_EQ(OperandBus.Cells[4].Number(), 3);
  EXPECT_EQ(OperandBus.Cells[5].Number(), 4);
  EXPECT_EQ(OperandBus.Cells[6].Number(), 0);
  EXPECT_EQ(OperandBus.Cells[7].Tag, -1);
  EXPECT_EQ(OperandBus.Cells[7].Number(), 2);
  EXPECT_EQ(OperandBus.Cells[10].Number(), 0);
  OperandBus.BusTop = 0;
}

// The valid range is 1 to 5, the upper end coming from the code cell. A value outside it is moved
// to the nearer end, 0 to 1 and 9 to 5, and the run continues with it after error 116.
TEST_F(OpcodesTest, ReservedClampsIntoItsRange) {
  struct {
    double v, expected;
    int error;
  } cases[] = {{3, 3, 0}, {0, 1, 116}, {9, 5, 116}, {5, 5, 0}};
  for (const auto& c : cases) {
    QelSetNumber(1501, 0);
    CodeBuilder b;
    b.Num(c.v).Address(-16, 5).Assign(1601).End();
    Run(b);
    EXPECT_EQ(QelGetNumber(1601), c.expected);
    EXPECT_EQ(LastError(), c.error);
  }
}

TEST_F(OpcodesTest, UnknownCodesAndBusOverflowAreOrderlyErrors) {
  for (int code : {-50, -100, -28, 31}) {
    SCOPED_TRACE(code);
    QelSetNumber(1501, 0);
    // Takes away the handler of 31 in the shared opcode table; the refill at the end of the pass
    // brings it back for whatever runs next.
    QelRegisterOpcode(31, nullptr);  // a code no statement has claimed
    CodeBuilder b;
    // A number and a string both lie on the bus when the code is met, so the error has to deal
    // with either kind before the next statement can store its 5.
    b.Num(1).Str("freed").Op(code).Num(5).Assign(1601).End();
    Run(b);
    EXPECT_EQ(LastError(), 190);
    EXPECT_EQ(QelGetNumber(1601), 5);  // the run went on
    QelFillOpcodeTable();
  }
  CodeBuilder b;
  // Five more pushes than the bus has cells. The assignment that follows needs a free cell, so
  // storing 6 shows that the overflow does not leave the bus full.
  for (int i = 0; i < BusCells + 5; ++i) b.Num(i);
  b.Num(6).Assign(1601).End();
  Run(b);
  EXPECT_EQ(LastError(), 191);
  EXPECT_EQ(QelGetNumber(1601), 6);
  // String literals that overflow the bus: the one that found no cell is never made (the
  // sanitized build finds any that were made and lost).
  CodeBuilder literals;
  for (int i = 0; i < BusCells + 5; ++i) literals.Str("lost?");
  literals.Num(7).Assign(1601).End();
  Run(literals);
  EXPECT_EQ(LastError(), 191);
  EXPECT_EQ(QelGetNumber(1601), 7);
}

TEST_F(OpcodesTest, AssignmentTargets) {
  CodeBuilder b;
  b.Num(5).Assign(1520);           // global number
  // The index is pushed before the value. Code 2000 takes it from the bus, whereas 2007 carries
  // the 7 in the code itself.
  b.Num(3).Num(9).Assign(2000);    // V3 through the bus
  b.Num(4).Assign(2007);           // V7
  b.Num(1).Assign(1950);           // stored nowhere
  b.Num(12).Assign(1101);          // a number into a string variable: empty
  b.Str("g").Assign(1001);
  b.End();
  Run(b);
  // Starts at a value no check expects, so a read that stores nothing cannot pass.
  double v = -1;
  EXPECT_EQ(QelGetNumber(1520), 5);
  QelGetV(3, v);
  EXPECT_EQ(v, 9);
  QelGetV(7, v);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(QelGetNumber(1950), 0);
  EXPECT_EQ(Text(1101), "");
  EXPECT_EQ(Text(1001), "g");
}

// Covers storing, loading, sizing and releasing declared variables in one program. Scalars are
// addressed by byte offset; array elements also need a descriptor that gives the length.
TEST_F(OpcodesTest, DeclaredVariablesThroughTheDataBlock) {
  // Data block: 0 double, 8 int32, 16 string slot, 24 dynamic array of int32 (descriptor 0),
  // 32 fixed array of 3 doubles (descriptor 1).
  CodeBuilder b;
  b.Header(64, 2, 0, 2, 0);                      // 0..2; tables at the end (patched)
  b.WordOffset(37, 0, 24);                       // BEGIN the dynamic array
  b.Num(2.5).WordOffset(92, 1600, 0);            // double := 2.5
  b.Num(7.6).WordOffset(92, 1597, 8);            // int32 := 8
  b.Str("txt").WordOffset(92, 1596, 16);         // string := "txt"
  b.WordOffset(1598, 0, 24).Num(3).Op(op::SetLength);       // SETLEN(dyn, 3)
  // Index first, then the array reference, then the value; the store pops them in reverse.
  b.Num(2).WordOffset(1598, 0, 24).Num(41).WordOffset(92, 1599, 24);  // dyn[2] := 41
  b.Num(3).WordOffset(1598, 1, 32).Num(1.5).WordOffset(92, 1599, 32); // fix[3] := 1.5
  // Index 4 is past the length of 3, so nothing is written and the run goes on. The later read of
  // fix[3] still finds 1.5.
  b.Num(4).WordOffset(1598, 1, 32).Num(9).WordOffset(92, 1599, 32);   // fix[4]: error 116
  b.WordOffset(76, 0, 24).Assign(1601);          // LEN(dyn)
  b.Num(2).WordOffset(1599, 0, 24).Assign(1602); // dyn[2]
  b.WordOffset(1600, 11, 0).Assign(1603);        // the double
  b.WordOffset(1600, 12, 8).Assign(1604);        // the int32
  b.WordOffset(1600, 13, 16).Assign(1101);       // the string
  // Here 8 is the byte offset, taken from the bus at run time; the integer stored at that offset
  // happens to be 8 as well.
  b.Num(8).WordOffset(1595, 1, 0).Assign(1605);  // int32 at a computed offset
  b.Num(3).WordOffset(1599, 1, 32).Assign(1606); // fix[3]
  b.End();
  // The tables follow END, so their position is known only now. The header cells 1 and 2 are
  // patched with the start of the descriptors and of the release list.
  const int32_t at = b.Here();
  b.cells[1].SetOffset(at);
  b.Words(12, 0).Words(11, 0);  // descriptor cells: type 12 dynamic, type 11 fixed of 3
  // The dynamic array has no fixed length and gets -1; the fixed one gets its 3 elements.
  b.cells[at].SetOffset(-1);
  b.cells[at + 1].SetOffset(3);
  // Release list: the dynamic array (descriptor 0) and the string scalar.
  b.cells[2].SetOffset(b.Here());
  b.WordOffset(0, 0x0100, 24).WordOffset(13, 0, 16);
  Run(b);
  EXPECT_EQ(LastError(), 116);
  EXPECT_EQ(QelGetNumber(1601), 3);
  EXPECT_EQ(QelGetNumber(1602), 41);
  EXPECT_EQ(QelGetNumber(1603), 2.5);
  EXPECT_EQ(QelGetNumber(1604), 8);
  EXPECT_EQ(Text(1101), "txt");
  EXPECT_EQ(QelGetNumber(1605), 8);
  EXPECT_EQ(QelGetNumber(1606), 1.5);
  // Leaving the frame releases the array and the string (the leak check sees the rest).
  gOpcodesReleaseCode = &b;
  // The release list is read back through the callback, so the builder must still exist and the
  // global must already point to it.
  QelReleaseDeclared(*Variables.Current, ReadOpcodesReleaseCode);
  uint8_t* slot = QelDataBlockAddress(16, 16);
  ASSERT_NE(slot, nullptr);
  // The 16 bytes from offset 16 are the string slot and the array slot at 24. Both must be zero,
  // so that a second release finds nothing to free.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(slot[k], 0);
}

// A fixed offset, a far one and a negative one computed at run time are each refused. The block
// has 16 bytes, so a double at 12 would end at 20. Refused reads give 0 and the run goes on.
TEST_F(OpcodesTest, OffsetsOutsideTheDataBlockAreRefused) {
  CodeBuilder b;
  b.Header(16);
  b.Num(1).WordOffset(92, 1600, 12);       // 8 bytes at 12 pass the end
  b.WordOffset(1600, 11, 1000).Assign(1601);
  b.Num(-5).WordOffset(1595, 2, 0).Assign(1602);
  b.End();
  Run(b);
  EXPECT_EQ(LastError(), 116);
  EXPECT_EQ(QelGetNumber(1601), 0);
  EXPECT_EQ(QelGetNumber(1602), 0);
}

// The version is checked in the first cell, before any statement runs: one box appears, EndOfWork
// is set and 1601 keeps its 0.
TEST_F(OpcodesTest, WrongObjectCodeVersionEndsTheRun) {
  CodeBuilder b;
  b.WordOffset(0, 2, 0).Num(1).Assign(1601).End();
  Run(b);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, platform::FromUtf8("Неподдерживаемая версия объектного кода."));
  EXPECT_EQ(EndOfWork, 1);
  EXPECT_EQ(QelGetNumber(1601), 0);
}

TEST_F(OpcodesTest, ConsoleStatements) {
  THeadlessConsole& con = HeadlessConsole();
  // The console is shared, so the test compares with the count found at the start instead of with
  // 0.
  const int clears = con.Clears;
  CodeBuilder b;
  // 17 is 16 + 1, and its low four bits leave colour 1.
  b.Num(17).Num(3).Op(op::Color);  // COLOR 17, 3: low four bits
  b.Op(op::Cls);                 // CLS
  b.Op(op::HideDisp);                // HIDEDISP
  b.End();
  Run(b);
  EXPECT_EQ(con.CharColour(), 1);
  EXPECT_EQ(con.BackColour(), 3);
  EXPECT_EQ(con.Clears, clears + 1);
  EXPECT_FALSE(con.Visible());
  CodeBuilder show;
  show.Num(4).Op(op::Color).Op(op::ShowDisp).End();  // COLOR 4 keeps the background
  Run(show);
  EXPECT_EQ(con.CharColour(), 4);
  EXPECT_EQ(con.BackColour(), 3);
  EXPECT_TRUE(con.Visible());
}

// Both switches carry their new value in the code cell and need no operand. The exported
// GetMessagesFlag must agree with MessagesOn.
TEST_F(OpcodesTest, MessagesAndTraceFlags) {
  CodeBuilder b;
  b.Words(30, 0).Words(34, 1).End();
  Run(b);
  EXPECT_EQ(MessagesOn, 0);
  EXPECT_EQ(TraceOn, 1);
  EXPECT_EQ(GetMessagesFlag(), 0);
}

}  // namespace
}  // namespace kv
