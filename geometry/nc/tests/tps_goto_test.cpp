// GOTO, GOON and GOPAST: the target of each variant with the tool radius, the errors of the
// check element, the arc direction and the operand rules.
#include <gtest/gtest.h>

#include <cmath>

#include "errors/tps.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_state.h"

namespace kv {
namespace {

using test::ClRecords;
using test::Num;
using test::TpsRun;
using test::Word;
using Record = std::vector<double>;


// Operands are a flat list of cells, a code word followed by its numbers. The helpers below build
// such lists, and operator+ joins them into one statement.
TOperandCell Element(int tag) { return Word(tag); }

// Runs FROM (x, y), then the statement with a tool of radius 5; the error.
int Go(TpsRun& run, double x, double y, int code, const std::vector<TOperandCell>& operands) {
  run.Statement(tps::kCodeFrom, {Num(x), Num(y), Num(0)});
  // Written straight into the state instead of through a statement, so it adds no record to the
  // output; the count of two records in AlreadyOnTheCheckElement relies on that.
  Tps().ToolRadius.Set(5);
  return run.StatementCells(code, operands);
}

// Compares X and Y only; a case that moves in Z has to check Z itself.
void ExpectGotoAt(double x, double y, const char* what) {
  EXPECT_NEAR(Tps().Current.X.Get(), x, 1e-9) << what;
  EXPECT_NEAR(Tps().Current.Y.Get(), y, 1e-9) << what;
}

// The line is a*x + b*y + c = 0, so (1, 0, -10) means x = 10. A sign of -1 negates the code word
// and leaves the coefficients as they are.
std::vector<TOperandCell> GotoLine(double a, double b, double c, int sign = 1) {
  return {Element(sign * tps::kLine), Num(a), Num(b), Num(c)};
}
// A negative code word turns the arc about this circle clockwise.
std::vector<TOperandCell> GotoCircle(double x, double y, double r, int sign = 1) {
  return {Element(sign * tps::kCircle), Num(x), Num(y), Num(r)};
}
// The last number is the point's Z.
std::vector<TOperandCell> GotoPoint(double x, double y) { return {Element(tps::kPoint), Num(x), Num(y), Num(0)}; }
using test::operator+;

TEST(TpsGoTo, TheToolStopsShortOnOrPastTheCheckElement) {
  struct Case {
    const char* what;
    double fx, fy;
    std::vector<TOperandCell> operands;
    double to, on, past;  // x (or y, for the vertical line cases) where each statement ends
    bool y;
  } cases[] = {
      {"point", 0, 20, {Num(10), Num(20)}, 5, 10, 15, false},
      {"line x = 10 from the left", 0, 3, GotoLine(1, 0, -10), 5, 10, 15, false},
      {"line x = 10 from the right", 20, 3, GotoLine(1, 0, -10), 15, 10, 5, false},
      {"circle from outside", 30, 0, GotoCircle(0, 0, 10), 15, 10, 5, false},
      {"circle from inside", 1, 0, GotoCircle(0, 0, 10), 5, 10, 15, false},
      {"distance along the line", 0, 0, GotoLine(0, 1, 0) + std::vector{Word(tps::kM, 20)}, 15, 20, 25, false},
      {"distance at an angle", 0, 0, std::vector{Word(tps::kM, 20), Word(tps::kA, 90)}, 15, 20, 25, true},
  };
  for (const Case& c : cases) {
    const int codes[] = {tps::kCodeGoTo, tps::kCodeGoOn, tps::kCodeGoPast};
    const double ends[] = {c.to, c.on, c.past};
    for (int i = 0; i < 3; ++i) {
      // A new run for each statement, so that the end of one move is not the start of the next.
      TpsRun run;
      ASSERT_EQ(Go(run, c.fx, c.fy, codes[i], c.operands), 0) << c.what << " " << codes[i];
      // The radius of 5 is applied relative to the start: towards x = 10 the stops are 5, 10, 15
      // from the left but 15, 10, 5 from the right. The row at 90 degrees moves along Y, so its
      // ends are read there.
      const double got = c.y ? Tps().Current.Y.Get() : Tps().Current.X.Get();
      EXPECT_NEAR(got, ends[i], 1e-9) << c.what << " " << codes[i];
    }
  }
}

TEST(TpsGoTo, AlreadyOnTheCheckElement) {
  struct Case {
    int code;
    std::vector<TOperandCell> operands;
    int error;
  } cases[] = {
      {tps::kCodeGoTo, GotoLine(1, 0, -10), err::tps::AlreadyOnLine},
      {tps::kCodeGoPast, GotoLine(1, 0, -10), err::tps::AlreadyOnLine},
      {tps::kCodeGoOn, GotoLine(1, 0, -10), 0},
      {tps::kCodeGoTo, GotoCircle(0, 0, 10), err::tps::AlreadyOnCircle},
      {tps::kCodeGoOn, GotoCircle(0, 0, 10), 0},
  };
  for (const Case& c : cases) {
    TpsRun run;
    // (10, 0) lies on the line x = 10 and on the circle of radius 10 alike. GOTO and GOPAST have
    // no near or far side to choose from there and report an error, while GOON is already at its
    // target and succeeds.
    EXPECT_EQ(Go(run, 10, 0, c.code, c.operands), c.error) << c.code;
    ExpectGotoAt(10, 0, "no move");
    // The accepted GOON adds no record either, so a move of zero length is not written.
    EXPECT_EQ(ClRecords(run.ClWords()).size(), 2u) << "PARTNO and FROM only";
  }
}

TEST(TpsGoTo, ArcsAboutACircleAndTheirDirection) {
  struct Case {
    std::vector<TOperandCell> operands;
    double radius, endY;
  } cases[] = {
      {GotoPoint(0, 10) + GotoCircle(0, 0, 3), 10, 10},  // the radius is the distance to the centre
      {GotoPoint(0, 10) + GotoCircle(0, 0, 3, -1), -10, 10},
      {GotoCircle(0, 0, 3) + std::vector{Word(tps::kM, 5)}, 10, 10 * std::sin(0.5)},
      {GotoCircle(0, 0, 3, -1) + std::vector{Word(tps::kM, 5)}, -10, -10 * std::sin(0.5)},
      {GotoCircle(0, 0, 3, -1) + std::vector{Word(-tps::kM, 5)}, 10, 10 * std::sin(0.5)},
  };
  for (const Case& c : cases) {
    TpsRun run;
    run.Statement(tps::kCodeFrom, {Num(10), Num(0), Num(0)});
    // M is a length along the arc: 5 on a radius of 10 turns 0.5 rad and ends at y = 10 sin 0.5,
    // about 4.79. A negative circle word and a negative M each reverse the turn, so together they
    // run counter-clockwise again.
    ASSERT_EQ(run.StatementCells(tps::kCodeGoOn, c.operands), 0) << c.radius;
    const Record circle = ClRecords(run.ClWords()).back();
    ASSERT_EQ(circle.size(), 9u);
    // Field 5 is the signed radius, negative for a clockwise arc. It is 10, the distance from the
    // start to the centre, and not the 3 given with the circle. Field 7 is the Y of the end.
    EXPECT_EQ(circle[5], c.radius);
    EXPECT_NEAR(circle[7], c.endY, 1e-9) << c.radius;
  }
  // A drive modifier makes it a straight move.
  TpsRun run;
  run.Statement(tps::kCodeFrom, {Num(10), Num(0), Num(0)});
  ASSERT_EQ(run.StatementCells(tps::kCodeGoOn, GotoPoint(0, 10) + GotoCircle(0, 0, 3) + std::vector{Word(tps::kWordOn)}), 0);
  run.Statement(tps::kCodeStop);
  // Index 2 is the first record after PARTNO and FROM. Its code differs from the 15000 family used
  // for arcs, which shows that the same end was reached by a straight move.
  EXPECT_EQ(ClRecords(run.ClWords())[2][1], 5005.03);
}

TEST(TpsGoTo, OperandRules) {
  {
    TpsRun run;  // a run of plain numbers replaces the code before it: GOTO P1, 5 is GOTO 5
    ASSERT_EQ(Go(run, 1, 2, tps::kCodeGoOn, GotoPoint(7, 8) + std::vector{Num(5)}), 0);
    // A single number replaces X alone, so Y keeps the 2 of the start and nothing of P1 is left.
    ExpectGotoAt(5, 2, "GOTO 5");
  }
  {
    TpsRun run;
    ASSERT_EQ(Go(run, 1, 2, tps::kCodeGoOn, {Word(tps::kZ, 5)}), 0);
    ExpectGotoAt(1, 2, "vertical");
    EXPECT_EQ(Tps().Current.Z.Get(), 5);
  }
  {
    TpsRun run;
    // Two lines are a valid form, as the last block shows, and the third is what gets refused. The
    // run can be reused after an error because Go begins with a new FROM.
    EXPECT_EQ(Go(run, 0, 0, tps::kCodeGoTo, GotoLine(1, 0, -1) + GotoLine(0, 1, -1) + GotoLine(1, 1, 0)), err::tps::BadOperand)
        << "a third line";
    EXPECT_EQ(Go(run, 0, 0, tps::kCodeGoTo, GotoCircle(5, 0, 1) + GotoCircle(9, 0, 1) + GotoCircle(0, 9, 1)), err::tps::BadOperand);
    // A repeated X, like the two points below, is reported as NoVariant and not as BadOperand.
    EXPECT_EQ(Go(run, 0, 0, tps::kCodeGoTo, {Word(tps::kX, 1), Word(tps::kX, 2)}), err::tps::NoVariant);
    EXPECT_EQ(Go(run, 0, 0, tps::kCodeGoTo, {Word(tps::kWordHeight)}), err::tps::BadOperand);  // a word of MTEXT
    EXPECT_EQ(Go(run, 0, 0, tps::kCodeGoTo, GotoPoint(3, 3) + GotoPoint(4, 4)), err::tps::NoVariant);
  }
  {
    TpsRun run;  // an undefined point is refused before anything
    // X and Y are usable here; the Z of 1e37 alone makes the point undefined.
    EXPECT_EQ(Go(run, 0, 0, tps::kCodeGoTo, {Element(tps::kPoint), Num(1), Num(2), Num(1e37)}), err::tps::PointUndefined);
    ExpectGotoAt(0, 0, "undefined point");
  }
  {
    TpsRun run;  // two lines: to the check line along the drive line
    // The first line is the check element and the second the drive. -0.6x + 0.8y = 0 has a unit
    // normal and passes through the start, and at x = 10 it gives y = 7.5.
    ASSERT_EQ(Go(run, 0, 0, tps::kCodeGoOn, GotoLine(1, 0, -10) + GotoLine(-0.6, 0.8, 0)), 0);
    ExpectGotoAt(10, 7.5, "along y = 0.75 x");
  }
}

}  // namespace
}  // namespace kv
