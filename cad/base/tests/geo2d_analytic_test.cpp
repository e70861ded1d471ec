/*
 * Checks plane geometry on lines, circles, arcs and boxes against values worked out by hand. A
 * line is A*x + B*y + C = 0 with a unit normal (A, B), and it runs along (B, -A), so negating all
 * three coefficients keeps the place and reverses the direction. Results come back through
 * reference arguments, while failures are reported in the shared Geo2dError, which has to be read
 * before another call replaces it. Only the table entry test needs the fixture; the others pass
 * plain numbers.
 */
#include "cad/base/geo2d_analytic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/base/tests/geo2d_fixture.h"

namespace kv::cad {
namespace {

TEST(Geo2dAnalytic, LinesThroughPointsAndTheirForms) {
  double a = 9, b = 9, c = 9;
  // The 9s are sentinels, so zeros in the result prove that the outputs were written.
  Geo2dLineByPoints(a, b, c, 0, 0, 10, 0);
  EXPECT_EQ(Geo2dError, 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(c, 0);
  // The test is on the squared length: 2e-6 is below 1e-5.
  Geo2dLineByPoints(a, b, c, 0, 0, 0.001, 0.001);
  EXPECT_EQ(Geo2dError, 7);
  // B keeps the 1 of the previous call; a line through these points would have given about 0.707.
  EXPECT_EQ(b, 1);
  // x = 3 written with the opposite sign: the canonical form picks one of the two equivalent
  // triples.
  Geo2dLineCanonical(a, b, c, 1, 0, -3);
  EXPECT_EQ(a, -1);
  EXPECT_EQ(c, 3);
  Geo2dLineCanonical(a, b, c, 1.0000001, 0.2, 1);  // |A| > 1: A becomes its sign, B 0
  EXPECT_EQ(a, -1);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(Geo2dSameLine(0, 1, -2, 0, -1, 2));
  EXPECT_FALSE(Geo2dSameLine(0, 1, -2, 0, 1, 2));
  EXPECT_TRUE(Geo2dLineIsAxial(-1, 5e-6));
  EXPECT_FALSE(Geo2dLineIsAxial(0.6, 0.8));
  double x, y;
  Geo2dProjectPointOnLine(x, y, 0, 1, -2, 5, 7);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 2);
}

TEST(Geo2dAnalytic, CrossingsOfTwoPointLinesAndParallelDistances) {
  double x = 5, y = 5;
  Geo2dCrossTwoPointLines(x, y, 0, 0, 10, 10, 0, 10, 10, 0);
  EXPECT_EQ(Geo2dError, 0);
  EXPECT_NEAR(x, 5, 1e-12);
  EXPECT_NEAR(y, 5, 1e-12);
  // Parallel lines set both outputs to 0, so the old crossing can't be mistaken for a result.
  Geo2dCrossTwoPointLines(x, y, 0, 0, 10, 0, 0, 1, 10, 1);
  EXPECT_EQ(Geo2dError, 1);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // The first line's two points coincide, which is reported as 7 and not as parallel.
  Geo2dCrossTwoPointLines(x, y, 0, 0, 0, 0, 0, 1, 10, 1);
  EXPECT_EQ(Geo2dError, 7);
  EXPECT_NEAR(Geo2dParallelLinesDistance(0, 1, -2, 0, 1, 3), 5, 1e-12);
  EXPECT_EQ(Geo2dError, 0);
  // The second line along the first one's normal: no crossing to measure.
  EXPECT_EQ(Geo2dParallelLinesDistance(0, 1, -2, 1, 0, 3), 0);
  EXPECT_EQ(Geo2dError, 1);
  // The two tolerances of the solver.
  Geo2dSolve2x2R5(x, y, 1, 1, -3, 2, 2.00005, 0);
  EXPECT_EQ(Geo2dError, 0);
  Geo2dSolve2x2R4(x, y, 1, 1, -3, 2, 2.00005, 0);
  EXPECT_EQ(Geo2dError, 1);
}

TEST(Geo2dAnalytic, PointsAndSegments) {
  EXPECT_TRUE(Geo2dSamePoint(1, 1, 1 + 9e-6, 1));
  // Exactly 1e-5 apart: neither the same nor different.
  EXPECT_FALSE(Geo2dSamePoint(0, 0, 0, 1e-5));
  EXPECT_FALSE(Geo2dPointsDiffer(0, 0, 0, 1e-5));
  EXPECT_TRUE(Geo2dPointsDiffer(1, 1, 1, 1 + 2e-5));
  double x, y;
  Geo2dNearerPoint(x, y, 0, 0, 1, 0, 0, 1);  // equally near: the second
  EXPECT_EQ(y, 1);
  Geo2dNearerPoint(x, y, 0, 0, 1, 0, 0, 2);
  EXPECT_EQ(x, 1);
  // Only the position along the segment counts: (10, 4) is 4 away from it, yet its foot is the end
  // point, which is included.
  EXPECT_TRUE(Geo2dInSegmentSpan(0, 0, 10, 0, 10, 4));
  EXPECT_TRUE(Geo2dInSegmentSpan(0, 0, 10, 0, 10 + 9e-6, 4));
  EXPECT_FALSE(Geo2dInSegmentSpan(3, 3, 3, 3, 3, 3));  // a null segment
  EXPECT_TRUE(Geo2dInSegmentSpan(3, 0, 3, 5, 8, 2));
  EXPECT_NEAR(Geo2dPointSegmentDistance(5, 3, 0, 0, 10, 0, 0, 1, 0), 3, 1e-12);
  // The foot is past the end, so the distance runs to (10, 0), although the point lies on the line
  // itself.
  EXPECT_NEAR(Geo2dPointSegmentDistance(12, 0, 0, 0, 10, 0, 0, 1, 0), 2, 1e-12);
  EXPECT_EQ(Geo2dDistance(0, 0, 3, 4), 5);
}

TEST(Geo2dAnalytic, Angles) {
  // Angles start at 0 and stay below 360. A vector as short as (5e-5, 5e-5) gives 0 instead of 45,
  // and one just under the x axis gives 0 instead of nearly 360.
  const struct {
    double x, y, deg;
  } cases[] = {{1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {0, -1, 270}, {5e-5, 5e-5, 0}, {1, -1e-6, 0}, {-1, -1, 225}};
  for (const auto& c : cases) EXPECT_NEAR(Geo2dVectorAngleDeg(0, 0, c.x, c.y), c.deg, 1e-9) << c.x << "," << c.y;
  double s, co;
  // Exact comparison on purpose: std::cos of this double is about 6e-17, so tiny values must be
  // snapped to 0.
  Geo2dSinCos(s, co, std::numbers::pi / 2);
  EXPECT_EQ(s, 1);
  EXPECT_EQ(co, 0);
  Geo2dSinCos(s, co, std::numbers::pi / 4);
  EXPECT_NEAR(s, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(Geo2dLineAngle(0, 1, 0), 0, 1e-15);
  EXPECT_NEAR(Geo2dLineAngle(1, 0, 0), -std::numbers::pi / 2, 1e-15);
  // The direction is (-1, 0). A bare atan2(-A, B) would see a negative zero and return -pi, so the
  // sign of zero matters here.
  EXPECT_NEAR(Geo2dLineAngle(0, -1, 0), std::numbers::pi, 1e-15);
  EXPECT_NEAR(Geo2dLineAngle(-1, -1e-3, 0), std::numbers::pi / 2 + 1e-3, 1e-6);
  EXPECT_EQ(Geo2dArcTurnDirection(0, 0, 1, 0, 0, 1), 1);
  EXPECT_EQ(Geo2dArcTurnDirection(0, 0, 0, 1, 1, 0), -1);
  // A half turn has no shorter way and counts as counter-clockwise.
  EXPECT_EQ(Geo2dArcTurnDirection(0, 0, 1, 0, -1, 0), 1);
  EXPECT_EQ(Geo2dArcTurnDirection(0, 0, 0, -1, 1, 0), 1);   // 270 -> 0 the short way
}

TEST_F(Geo2dTest, LineAngleOfATableEntry) {
  PutLine(11, 0, -1, 5);
  PutLine(12, 1, 0, 0);
  EXPECT_NEAR(Geo2dLineAngleDeg(11), 180, 1e-12);
  EXPECT_NEAR(Geo2dLineAngleDeg(12), -90, 1e-12);
  // A number with no line stored gives 0, the same value as a line along +x.
  EXPECT_EQ(Geo2dLineAngleDeg(500), 0);
}

TEST(Geo2dAnalytic, CrossingsWithCircles) {
  double x = 0, y = 0;
  // Side 1 is the crossing met first when travelling along the line, here towards +x.
  Geo2dLineCircleCross(x, y, 1, 0, 1, 0, 0, 0, 5);
  EXPECT_NEAR(x, -5, 1e-12);
  Geo2dLineCircleCross(x, y, -1, 0, 1, 0, 0, 0, 5);
  EXPECT_NEAR(x, 5, 1e-12);
  // y = 5 touches the circle, so both sides must give the one contact point without an error.
  for (int side : {1, -1}) {
    Geo2dLineCircleCross(x, y, side, 0, 1, -5, 0, 0, 5);
    EXPECT_EQ(Geo2dError, 0);
    EXPECT_NEAR(x, 0, 1e-12);
    EXPECT_NEAR(y, 5, 1e-12);
  }
  x = 7;
  // y = 6 misses the circle; unlike the parallel line case, the output keeps its old value.
  Geo2dLineCircleCross(x, y, 1, 0, 1, -6, 0, 0, 5);
  EXPECT_EQ(Geo2dError, 2);
  EXPECT_EQ(x, 7);

  // The centres are 8 apart, so the crossings lie at x = 4, sqrt(25 - 16) = 3 off the centre line.
  // Side 1 is to the left when looking from the first centre to the second.
  Geo2dCircleCircleCross(x, y, 1, 0, 0, 5, 8, 0, 5);
  EXPECT_EQ(Geo2dError, 0);
  EXPECT_NEAR(x, 4, 1e-9);
  EXPECT_NEAR(y, 3, 1e-9);
  Geo2dCircleCircleCross(x, y, -1, 0, 0, 5, 8, 0, 5);
  EXPECT_NEAR(y, -3, 1e-9);
  Geo2dCircleCircleCross(x, y, 1, 0, 0, 5, 0, 0, 3);
  EXPECT_EQ(Geo2dError, 10);
  Geo2dCircleCircleCross(x, y, 1, 0, 0, 1, 5, 0, 1);
  EXPECT_EQ(Geo2dError, 5);
  // Clockwise radii and 6-byte-real roundings give these crossings to the last bit.
  Geo2dCircleCircleCross(x, y, 1, 0, 0, -1.1, 1, 2, 2);
  // Hexadecimal literals with EXPECT_EQ catch even a reordered operation, which a tolerance would
  // hide.
  EXPECT_EQ(x, -0x1.50e500d282d18p-1);
  EXPECT_EQ(y, 0x1.c353c8175477dp-1);
  Geo2dCircleCircleCross(x, y, -1, 0, 0, -1.1, 1, 2, 2);
  EXPECT_EQ(x, 0x1.199969e215d53p+0);
  EXPECT_EQ(y, 0x1.47ddcbfd39ep-9);
  Geo2dCircleCircleCross(x, y, 1, 0.3, 0.1, 1.0 / 3, -0.2, 0.4, -0.7);
  EXPECT_EQ(x, 0x1.437eb79ad901ep-3);
  EXPECT_EQ(y, -0x1.9cc84d0b3821cp-3);
  Geo2dCircleCircleCross(x, y, -1, 0.3, 0.1, 1.0 / 3, -0.2, 0.4, -0.7);
  EXPECT_EQ(x, 0x1.ff36efd38c35fp-2);
  EXPECT_EQ(y, 0x1.780dd02f4454ap-2);

  // Nearest of the two crossings; equally near gives side +1.
  Geo2dLineCircleCrossNearest(x, y, 0, 0, 5, 0, 1, 0, 4, 1);
  EXPECT_NEAR(x, 5, 1e-12);
  int32_t side = 0;
  EXPECT_TRUE(Geo2dLineCircleCrossNearestSide(x, y, side, 0, 1, 0, 0, 0, 5, -4, 1));
  EXPECT_EQ(side, 1);
  EXPECT_NEAR(x, -5, 1e-12);
  EXPECT_TRUE(Geo2dLineCircleCrossNearestSide(x, y, side, 0, 1, 0, 0, 0, 5, 0, 1));
  EXPECT_EQ(side, 1);
  EXPECT_FALSE(Geo2dLineCircleCrossNearestSide(x, y, side, 0, 1, -9, 0, 0, 5, 0, 1));
  EXPECT_TRUE(Geo2dCircleCircleCrossNearestSide(x, y, side, 0, 0, 5, 8, 0, 5, 4, -2));
  EXPECT_EQ(side, -1);
  EXPECT_NEAR(y, -3, 1e-9);
  Geo2dCircleCircleCrossNearest(x, y, 0, 0, 5, 8, 0, 5, 4, 10);
  EXPECT_NEAR(y, 3, 1e-9);

  Geo2dNearestPointOnCircle(x, y, 1, 1, 2, 1, 9);
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 3, 1e-12);
  x = 8;
  // The centre is equally far from the whole circle, so no point is chosen and x stays 8.
  Geo2dNearestPointOnCircle(x, y, 1, 1, 2, 1, 1);
  EXPECT_EQ(Geo2dError, 7);
  EXPECT_EQ(x, 8);
}

TEST(Geo2dAnalytic, ArcsFromPoints) {
  double cx, cy, r;
  // From (0, 0) along y = 0 to (2, 2): centre (0, 2), turning left.
  Geo2dArcTangentAtStart(cx, cy, r, 0, 0, 2, 2, 0, 1, 0);
  EXPECT_EQ(Geo2dError, 0);
  EXPECT_NEAR(cx, 0, 1e-12);
  EXPECT_NEAR(cy, 2, 1e-12);
  EXPECT_NEAR(r, 2, 1e-12);
  Geo2dArcTangentAtStart(cx, cy, r, 0, 0, 2, 0, 0, 1, 0);  // straight ahead: no centre
  EXPECT_EQ(Geo2dError, 1);
  // Through (0, 0) and (4, 0) with the centre on y = x.
  Geo2dArcCentreOnLine(1, cx, cy, 0, 0, 4, 0, -std::sqrt(0.5), std::sqrt(0.5), 0, r);
  EXPECT_EQ(Geo2dError, 0);
  EXPECT_NEAR(cx, 2, 1e-12);
  EXPECT_NEAR(cy, 2, 1e-12);
  EXPECT_NEAR(std::fabs(r), std::sqrt(8.0), 1e-12);
  double r2;
  // The first argument changes only the sign of the radius, which carries the sense of the arc.
  Geo2dArcCentreOnLine(-1, cx, cy, 0, 0, 4, 0, -std::sqrt(0.5), std::sqrt(0.5), 0, r2);
  EXPECT_EQ(r2, -r);
  // Distance to the arc: on it radially, off it to the nearer end.
  EXPECT_NEAR(Geo2dPointArcDistance(2, 2, 0, 0, 1, 0, 0, 1, 1), std::sqrt(8.0) - 1, 1e-12);
  // At 270 degrees the point is outside the quarter arc, so the nearer end (1, 0) counts: sqrt(1 +
  // 9).
  EXPECT_NEAR(Geo2dPointArcDistance(0, -3, 0, 0, 1, 0, 0, 1, 1), std::sqrt(10.0), 1e-12);
  // Clockwise, the same ends span the other three quarters, which include 270 degrees, so the
  // distance is radial: 3 - 1.
  EXPECT_NEAR(Geo2dPointArcDistance(0, -3, 0, 0, 1, 0, 0, 1, -1), 2, 1e-12);
}

TEST(Geo2dAnalytic, RectanglePoints) {
  double p[18];
  Geo2dBoxPoints(p, 0, 0, 4, 2, 0);
  // Pairs of x and y: four corners counter-clockwise, the midpoints of the sides in the same
  // order, then the centre.
  const double want[18] = {0, 0, 4, 0, 4, 2, 0, 2, 2, 0, 4, 1, 2, 2, 0, 1, 2, 1};
  for (int i = 0; i < 18; ++i) EXPECT_NEAR(p[i], want[i], 1e-15) << i;
  // The box turns about its first corner: the width of 4 now points up to (1, 5), and the height
  // of 2 points left to x = -1.
  Geo2dBoxPoints(p, 1, 1, 4, 2, std::numbers::pi / 2);
  EXPECT_NEAR(p[2], 1, 1e-15);
  EXPECT_NEAR(p[3], 5, 1e-15);
  EXPECT_NEAR(p[4], -1, 1e-15);
}

}  // namespace
}  // namespace kv::cad
