#include "geometry/kernel/tangent_circles.h"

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
