#include "geometry/kernel/plane/crossings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/real48.h"

namespace kv::plane {
namespace {

constexpr TNumberPolicy kCrossPlain{1e-5, false, false};

TEST(PlaneCrossings, LineCircleOrderFollowsTheLineDirection) {
  // The line y = 1 running towards -x (direction (b, -a) = (-1, 0)).
  const TLine<double> line{0, -1, 1};
  TPoint<double> p[2];
  ASSERT_EQ(CrossLineCircle<double>(line, {{0, 0}, 2}, kCrossPlain, p), 2);
  EXPECT_NEAR(p[0].x, std::sqrt(3.0), 1e-12);  // met first
  EXPECT_NEAR(p[1].x, -std::sqrt(3.0), 1e-12);
  EXPECT_NEAR(p[0].y, 1, 1e-12);
  TPoint<double> at;
  ASSERT_TRUE(CrossLineCircleSide<double>(line, {{0, 0}, 2}, -1, kCrossPlain, at));
  EXPECT_EQ(at.x, p[1].x);
  EXPECT_EQ(at.y, p[1].y);
  // A negative radius is the same circle.
  ASSERT_TRUE(CrossLineCircleSide<double>(line, {{0, 0}, -2}, +1, kCrossPlain, at));
  EXPECT_EQ(at.x, p[0].x);
}

TEST(PlaneCrossings, LineCircleTouchAndMissWithinTheTolerance) {
  struct Case {
    const char* what;
    double c;
    int count;
  } const cases[] = {
      {"touch", -1, 1},
      {"touch within tol", -1.000005, 1},
      {"miss beyond tol", -1.00002, 0},
      {"secant", -0.5, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TPoint<double> p[2]{{9, 9}, {9, 9}};
    EXPECT_EQ(CrossLineCircle<double>({0, 1, k.c}, {{0, 0}, 1}, kCrossPlain, p), k.count);
    if (k.count == 1) {
      EXPECT_EQ(p[0].x, 0);  // the foot of the perpendicular
      EXPECT_EQ(p[0].y, -k.c);
    }
    if (k.count == 0) {
      EXPECT_EQ(p[0].x, 9);  // untouched
    }
  }
}

TEST(PlaneCrossings, StrictToleranceMakesAGapOfExactlyTolASecant) {
  // Gap |r| - |d| = 1 - 0.5 exactly the tolerance 0.5: a touch for the callers whose
  // "within" includes it, two crossings for the strict ones (the 6-byte-real facade).
  const TLine<double> line{0, 1, -0.5};
  const TCircle<double> circle{{0, 0}, 1};
  TPoint<double> p[2];
  EXPECT_EQ(CrossLineCircle(line, circle, TNumberPolicy{0.5, false, false}, p), 1);
  EXPECT_EQ(CrossLineCircle(line, circle, TNumberPolicy{0.5, false, true}, p), 2);
  // The same rule for the same-centre test of two circles 0.5 apart.
  EXPECT_EQ(CrossCircles<double>(circle, {{0.5, 0}, 1}, TNumberPolicy{0.5, false, false}, p), -1);
  EXPECT_EQ(CrossCircles<double>(circle, {{0.5, 0}, 1}, TNumberPolicy{0.5, false, true}, p), 2);
}

TEST(PlaneCrossings, HeldValuesAreRoundedToSixByteReals) {
  const double third = 1.0 / 3;
  EXPECT_EQ(Held(third, TNumberPolicy{1e-5, true, false}), Through48(third));
  EXPECT_NE(Held(third, TNumberPolicy{1e-5, true, false}), third);
  EXPECT_EQ(Held(third, kCrossPlain), third);
  // A crossing held so lies on the 40-bit grid of its half chord.
  const TLine<double> line{0, 1, -third};
  TPoint<double> held[2], plain[2];
  ASSERT_EQ(CrossLineCircle<double>(line, {{0, 0}, 1}, TNumberPolicy{1e-5, true, false}, held), 2);
  ASSERT_EQ(CrossLineCircle<double>(line, {{0, 0}, 1}, kCrossPlain, plain), 2);
  const double d = Through48(third);
  EXPECT_EQ(held[1].x, Through48(std::sqrt(1 - d * d)));
  EXPECT_NE(held[1].x, plain[1].x);
  EXPECT_NEAR(held[1].x, plain[1].x, 1e-11);
}

TEST(PlaneCrossings, CirclesMeetLeftOfTheCentreLineFirst) {
  TPoint<long double> p[2];
  const TNumberPolicy policy{1e-9, false, false};
  ASSERT_EQ(CrossCircles<long double>({{0, 0}, 5}, {{8, 0}, 5}, policy, p), 2);
  EXPECT_NEAR(static_cast<double>(p[0].x), 4, 1e-12);
  EXPECT_NEAR(static_cast<double>(p[0].y), 3, 1e-12);
  EXPECT_NEAR(static_cast<double>(p[1].y), -3, 1e-12);
  EXPECT_EQ(CrossCircles<long double>({{0, 0}, 1}, {{5, 0}, 1}, policy, p), 0);    // apart
  EXPECT_EQ(CrossCircles<long double>({{0, 0}, 5}, {{0.5, 0}, 1}, policy, p), 0);  // nested
  EXPECT_EQ(CrossCircles<long double>({{0, 0}, 1}, {{2, 0}, 1}, policy, p), 1);    // touch
  EXPECT_NEAR(static_cast<double>(p[0].x), 1, 1e-12);
  TLine<long double> radical;
  ASSERT_EQ(RadicalLine<long double>({{0, 0}, 5}, {{8, 0}, 5}, policy, radical), TCircleMeeting::Meet);
  EXPECT_EQ(radical.a, 1);
  EXPECT_EQ(radical.c, -4);
}

TEST(PlaneCrossings, TheEditorsRadicalLineHoldsItsNormalAndTakesTheRadiiAsGiven) {
  const TNumberPolicy held{1e-5, true, true};
  const auto H = [](double v) { return Through48(v); };
  // A clockwise first circle: the same line within rounding, made of different held values.
  const TCircle<double> c1{{0, 0}, -1.1}, c2{{1, 0}, 0.9};
  TLine<double> magnitudes, given;
  ASSERT_EQ(RadicalLine(c1, c2, held, magnitudes), TCircleMeeting::Meet);
  ASSERT_EQ(RadicalLine(c1, c2, held, given, TRadicalForm::Signed), TCircleMeeting::Meet);
  EXPECT_EQ(magnitudes.c, -H(0.5) + H((H(0.9) - H(1.1)) / 1) * (H(1.1) + H(0.9)) / 2);
  EXPECT_EQ(given.c, -H(0.5) + H((0.9 - -1.1) / 1) * (-1.1 + 0.9) / 2);
  EXPECT_NE(given.c, magnitudes.c);
  EXPECT_NEAR(given.c, -0.7, 1e-12);
  EXPECT_NEAR(magnitudes.c, -0.7, 1e-12);
  // A normal of no 40-bit value: held by the editor's form only.
  const TCircle<double> c3{{1, 2}, 2};
  ASSERT_EQ(RadicalLine(c1, c3, held, magnitudes), TCircleMeeting::Meet);
  ASSERT_EQ(RadicalLine(c1, c3, held, given, TRadicalForm::Signed), TCircleMeeting::Meet);
  const double d = H(std::sqrt(5.0));
  EXPECT_EQ(magnitudes.a, 1 / d);
  EXPECT_EQ(given.a, H(1 / d));
  EXPECT_NE(given.a, magnitudes.a);
  // Both forms meet, part and nest alike; the crossing of a side is the same point.
  TPoint<double> m, g;
  TLine<double> line;
  ASSERT_EQ(CrossCirclesSide(c1, c3, 1, held, m, line), TCircleMeeting::Meet);
  ASSERT_TRUE(CrossLineCircleSide(given, c1, 1, held, g));
  EXPECT_NEAR(g.x, m.x, 1e-9);
  EXPECT_NEAR(g.y, m.y, 1e-9);
  EXPECT_EQ(RadicalLine<double>(c1, {{5, 0}, 1}, held, given, TRadicalForm::Signed), TCircleMeeting::Apart);
  EXPECT_EQ(RadicalLine<double>(c1, {{0.1, 0}, 3}, held, given, TRadicalForm::Signed), TCircleMeeting::Apart);
  EXPECT_EQ(RadicalLine<double>(c1, {{0, 0}, 3}, held, given, TRadicalForm::Signed), TCircleMeeting::SameCentre);
  EXPECT_EQ(RadicalLine<double>(c1, {{2.1, 0}, -1}, held, given, TRadicalForm::Signed), TCircleMeeting::Meet);
}

TEST(PlaneCrossings, LinesCrossUnlessParallelWithinTheirTolerance) {
  TPoint<double> at{9, 9};
  const double h = std::sqrt(0.5);
  ASSERT_TRUE(CrossLines<double>({-h, h, 0}, {h, h, -std::sqrt(2.0)}, 1e-7, kCrossPlain, at));
  EXPECT_NEAR(at.x, 1, 1e-12);
  EXPECT_NEAR(at.y, 1, 1e-12);
  // Lines 1e-6 from parallel: crossing for a tolerance of 1e-7, parallel for 1e-5.
  const TLine<double> l1{0, 1, 0}, l2{1e-6, 1, -1};
  EXPECT_TRUE(CrossLines(l1, l2, 1e-7, kCrossPlain, at));
  at = {9, 9};
  EXPECT_FALSE(CrossLines(l1, l2, 1e-5, kCrossPlain, at));
  EXPECT_EQ(at.x, 9);
}

}  // namespace
}  // namespace kv::plane
