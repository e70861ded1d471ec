#include "geometry/kernel/plane/tangent_circles.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/real48.h"

namespace kv::plane {
namespace {

TEST(TangentCircles, RadiusRootsOfTheQuadratic) {
  struct Case {
    const char* what;
    double h, g, f;
    int count;
    double t0, t1;
  } const cases[] = {
      {"two roots, + first", 1, -3, 5, 2, 5, 1},  // t^2 - 6t + 5
      {"double root within 1e-5", 1, -1, 1 - 4e-6, 2, 1, 1},
      {"no root", 1, 0, 1, 0, 0, 0},
      {"slightly negative discriminant is none either", 1, 0, 0.2, 0, 0, 0},
      {"linear", 0, 2, -8, 1, 2, 0},
      {"nothing to solve", 0, 0, 3, 0, 0, 0},
      // A quadratic term that is noise against a huge discriminant: the linear root.
      {"noise quadratic", 1e-9, 1, -4, 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double t[2] = {-99, -99};
    ASSERT_EQ(TangentRadiusRoots(c.h, c.g, c.f, TNumberPolicy{}, t), c.count);
    if (c.count >= 1) {
      EXPECT_NEAR(t[0], c.t0, 1e-12);
    }
    if (c.count == 2) {
      EXPECT_NEAR(t[1], c.t1, 1e-12);
    }
  }
}

TEST(TangentCircles, HeldDiscriminantIsTheSixByteRealOne) {
  // t^2 - 2t + (1 - 1/3): discriminant 1/3, held to 40 bits for the processor that stores it.
  double plain[2], held[2];
  ASSERT_EQ(TangentRadiusRoots(1, -1, 1 - 1.0 / 3, TNumberPolicy{1e-5, false, false}, plain), 2);
  ASSERT_EQ(TangentRadiusRoots(1, -1, 1 - 1.0 / 3, TNumberPolicy{1e-5, true, false}, held), 2);
  EXPECT_EQ(held[0], 1 + std::sqrt(Through48(1 - (1 - 1.0 / 3))));
  EXPECT_NE(held[0], plain[0]);
  EXPECT_NEAR(held[0], plain[0], 1e-11);
}

TEST(TangentCircles, EquationsCentreAndRadiusQuadratic) {
  // The circles on the positive side of y = 0, through (1, 1) and outside the circle of
  // radius 1 about (0, 3): the unit circle about (0, 1) and one of radius 17/9.
  const TTangentNumbers plain{};
  const TCircle<double> pivot{{1, 1}, 0};
  const TTangentEquation line = TangentEquation({true, {0, 1, 0}, {}}, pivot, plain);
  const TTangentEquation circle = TangentEquation({false, {}, {{0, 3}, -1}}, pivot, plain);
  struct Row {
    const char* what;
    TTangentEquation got, want;
  } const rows[] = {
      {"a line is its own equation", line, {0, 1, 0, 1}},
      {"a circle less the pivot", circle, {2, -4, 6, 2}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(r.got.u, r.want.u);
    EXPECT_EQ(r.got.v, r.want.v);
    EXPECT_EQ(r.got.w, r.want.w);
    EXPECT_EQ(r.got.k, r.want.k);
  }
  const TCentreOfRadius centre = CentreOfRadius(line, circle, plain);
  EXPECT_EQ(centre.d, -2);
  const TRadiusQuadratic q = PivotQuadratic(centre, pivot, plain);
  EXPECT_EQ(q.h, 36);
  EXPECT_EQ(q.g, -52);
  EXPECT_EQ(q.f, 68);
  double t[2];
  ASSERT_EQ(TangentRadiusRoots(q.h, q.g, q.f, plain.policy, t), 2);
  const TTangentObject objects[3] = {{true, {0, 1, 0}, {}}, {false, {}, pivot}, {false, {}, {{0, 3}, -1}}};
  for (double r : t) {
    const TPoint<double> at = centre.At(r);
    SCOPED_TRACE(r);
    EXPECT_TRUE(TouchesAll({at, r}, objects, 1e-9));
  }
  EXPECT_NEAR(t[0], 17.0 / 9, 1e-12);
  EXPECT_NEAR(centre.At(t[1]).x, 0, 1e-12);
  EXPECT_NEAR(centre.At(t[1]).y, 1, 1e-12);
}

TEST(TangentCircles, SolverNumbersAreHeldAndSettled) {
  const TTangentNumbers plain{}, held{{1e-5, true, false}, 1e-7};
  EXPECT_EQ(plain(1e-9), 1e-9);
  EXPECT_EQ(held(1e-9), 0);
  EXPECT_EQ(held(-9e-8), 0);
  EXPECT_EQ(held(1.0 / 3), Through48(1.0 / 3));
  // Every coefficient of an equation is held.
  const TTangentEquation e = TangentEquation({false, {}, {{1.0 / 3, 0}, 0}}, {{0, 0}, 0}, held);
  EXPECT_EQ(e.u, Through48(-2.0 / 3));
  EXPECT_EQ(e.w, Through48((1.0 / 3) * (1.0 / 3)));
}

TEST(TangentCircles, SideByOperandOrder) {
  const TLine<double> normal{0, 1, 0}, reversed{0, -1, 0}, downwards{1, 0, 0};
  struct Case {
    const char* what;
    int order;
    bool normalised;
    TLine<double> line;
    int side;  // for +1
  } const cases[] = {
      {"order 0 keeps it", 0, false, reversed, 1},
      {"order 2 turns it", 2, true, normal, -1},
      {"order -1, normalised and in its normal direction", -1, true, normal, 1},
      {"order -1, lines not normalised", -1, false, normal, -1},
      {"order -1, against the normal direction", -1, true, reversed, -1},
      {"order -1, b = 0 with a > 0 is against it", -1, true, downwards, -1},
      {"order -2 turns it twice", -2, false, normal, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineCircleTangentSide(1, c.order, c.normalised, c.line), c.side);
    EXPECT_EQ(LineCircleTangentSide(-1, c.order, c.normalised, c.line), -c.side);
  }
}

TEST(TangentCircles, CentresOfCirclesOfAGivenRadius) {
  const TNumberPolicy plain{1e-5, false, false};
  // Radius 1 on the positive side of y = 0 and outside the circle of radius 2 about (0, 3)
  // (given negated): centres at (+-sqrt(5), 1), for side +1 the one met first along the line's
  // direction (+x).
  TPoint<double> at;
  ASSERT_TRUE(CentreByLineAndCircle({0, 1, 0}, {{0, 3}, -2}, 1, 1, plain, at));
  EXPECT_NEAR(at.x, -std::sqrt(5.0), 1e-12);
  EXPECT_NEAR(at.y, 1, 1e-12);
  ASSERT_TRUE(CentreByLineAndCircle({0, 1, 0}, {{0, 3}, -2}, 1, -1, plain, at));
  EXPECT_NEAR(at.x, std::sqrt(5.0), 1e-12);
  at = {7, 7};
  EXPECT_FALSE(CentreByLineAndCircle({0, 1, 0}, {{0, 9}, -1}, 1, 1, plain, at)) << "too far";
  EXPECT_EQ(at.x, 7);
  // Radius 1 touching the circles of radius 1 about (-2, 0) and (2, 0) from outside: (0, 0)
  // within tol, a touch of both.
  ASSERT_EQ(CentreByCircles({{-2, 0}, -1}, {{2, 0}, -1}, 1, 1, plain, at), TCircleMeeting::Meet);
  EXPECT_NEAR(at.x, 0, 1e-12);
  EXPECT_NEAR(at.y, 0, 1e-12);
  EXPECT_EQ(CentreByCircles({{-5, 0}, -1}, {{5, 0}, -1}, 1, 1, plain, at), TCircleMeeting::Apart);
  EXPECT_EQ(CentreByCircles({{0, 0}, -1}, {{0, 0}, -2}, 1, 1, plain, at), TCircleMeeting::SameCentre);
  // Radius 2 in the corner left of y = 0 (towards +x) and of x = 0 (towards -y).
  ASSERT_TRUE(CentreByLines({0, 1, 0}, {1, 0, 0}, 2, 1e-7, plain, at));
  EXPECT_EQ(at.x, 2);
  EXPECT_EQ(at.y, 2);
  EXPECT_FALSE(CentreByLines({0, 1, 0}, {0, -1, 3}, 2, 1e-7, plain, at)) << "parallel";
  // Held: the moved lines' distances as 6-byte reals.
  ASSERT_TRUE(CentreByLines({0, 1, 0}, {1, 0, 0}, 1.0 / 3, 1e-7, TNumberPolicy{1e-5, true, false}, at));
  EXPECT_EQ(at.y, -Through48(-1.0 / 3));
}

TEST(TangentCircles, TouchesAllOfLinesPointsAndCircles) {
  // The unit circle about (0, 1): on the positive side of y = 0, through (1, 1), inside the
  // circle of radius 3 about (0, 0) and outside the one of radius 1 about (0, 3).
  const TTangentObject objects[3] = {
      {true, {0, 1, 0}, {}},
      {false, {}, {{1, 1}, 0}},
      {false, {}, {{0, 3}, -1}},
  };
  EXPECT_TRUE(TouchesAll({{0, 1}, 1}, objects, 0.01));
  EXPECT_TRUE(TouchesAll({{0.005, 1}, 1}, objects, 0.01));
  EXPECT_FALSE(TouchesAll({{0, 1.02}, 1}, objects, 0.01));
  // The circle of radius 3 about (0, 0) holds it 1 from its centre, not the |1 - 3| of a touch;
  // the one about (0, -1) touches it from inside.
  TTangentObject inside[3] = {objects[0], objects[1], {false, {}, {{0, 0}, 3}}};
  EXPECT_FALSE(TouchesAll({{0, 1}, 1}, inside, 0.01));
  inside[2].circle.centre = {0, -1};
  EXPECT_TRUE(TouchesAll({{0, 1}, 1}, inside, 0.01));
  // A radius of 0 or below touches nothing.
  EXPECT_FALSE(TouchesAll({{0, 0}, 0}, objects, 0.01));
}

}  // namespace
}  // namespace kv::plane
