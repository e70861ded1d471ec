#include "geometry/kernel/plane/lines.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/real48.h"

namespace kv::plane {
namespace {

constexpr TNumberPolicy kLinesPlain{1e-5, false, false};

TEST(PlaneLines, ThroughTwoPoints) {
  struct Case {
    const char* what;
    TPoint<double> p1, p2;
    bool made;
    TLine<double> line;
  } const cases[] = {
      {"upwards", {3, 0}, {3, 5}, true, {-1, 0, 3}},
      {"downwards", {3, 5}, {3, 0}, true, {1, 0, -3}},
      {"towards -x, nearly level", {5, 1}, {-5, 1.000001}, true, {0, -1, 1}},
      {"diagonal", {0, 0}, {1, 1}, true, {-std::sqrt(0.5), std::sqrt(0.5), 0}},
      {"coincident within tol", {1, 1}, {1.000001, 0.999999}, false, {7, 7, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TLine<double> l{7, 7, 7};
    ASSERT_EQ(LineThroughPoints(c.p1, c.p2, kLinesPlain, l), c.made);
    EXPECT_NEAR(l.a, c.line.a, 1e-12);
    EXPECT_NEAR(l.b, c.line.b, 1e-12);
    EXPECT_NEAR(l.c, c.line.c, 1e-12);
  }
  // Held: the points and the length as 6-byte reals.
  TLine<double> held, plain;
  ASSERT_TRUE(LineThroughPoints<double>({0.1, 0.2}, {1.0 / 3, 2}, TNumberPolicy{1e-5, true, false}, held));
  ASSERT_TRUE(LineThroughPoints<double>({0.1, 0.2}, {1.0 / 3, 2}, kLinesPlain, plain));
  EXPECT_NE(held.a, plain.a);
  EXPECT_NEAR(held.a, plain.a, 1e-11);
}

TEST(PlaneLines, CommonTangentOfTwoCircles) {
  // Circles of radius 1 about (0, 0) and (4, 0): the signed distances pick the tangent.
  TLine<double> l;
  ASSERT_TRUE(CommonTangent<double>({{0, 0}, 1}, {{4, 0}, 1}, kLinesPlain, l));
  EXPECT_NEAR(l.a, 0, 1e-12);
  EXPECT_NEAR(l.b, 1, 1e-12);
  EXPECT_NEAR(l.c, 1, 1e-12);  // y = -1, both centres 1 to its left
  ASSERT_TRUE(CommonTangent<double>({{0, 0}, 1}, {{4, 0}, -1}, kLinesPlain, l));
  EXPECT_NEAR(l.a * 0 + l.b * 0 + l.c, 1, 1e-12);
  EXPECT_NEAR(l.a * 4 + l.b * 0 + l.c, -1, 1e-12);
  // Same centre, and one circle inside the other: none.
  EXPECT_FALSE(CommonTangent<double>({{0, 0}, 1}, {{0, 0}, 2}, kLinesPlain, l));
  EXPECT_FALSE(CommonTangent<double>({{0, 0}, 1}, {{0.5, 0}, 3}, kLinesPlain, l));
}

TEST(PlaneLines, CommonTangentGapOfExactlyTol) {
  // d^2 - dr^2 = 5 - 6.25, exactly -tol: nil for the callers whose "within" includes tol (the
  // line through the point touching the circle), still short of it for the strict ones.
  const TCircle<double> point{{0, 0}, 0}, circle{{1, 2}, 2.5};
  TLine<double> l;
  ASSERT_TRUE(CommonTangent(point, circle, TNumberPolicy{1.25, false, false}, l));
  EXPECT_NEAR(l.c, 0, 1e-12);
  EXPECT_FALSE(CommonTangent(point, circle, TNumberPolicy{1.25, false, true}, l));
}

}  // namespace
}  // namespace kv::plane
