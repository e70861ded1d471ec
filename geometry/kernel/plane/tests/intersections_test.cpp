/*
 * Checks the intersection and nearest-point routines against small cases worked by hand. Results
 * come back through reference arguments, while the outcome of a construction is left in the global
 * GeoState, with ErrorByte raised as well for parallel lines. The tests therefore seed the outputs
 * with 9, and often GeoState with a meaningless number, so that a value left alone can be told
 * from one written. Which of two crossings is returned depends on the direction of the line, or on
 * the line from the first centre to the second, so the order of operands matters throughout.
 */
#include "geometry/kernel/plane/intersections.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/error_byte.h"
#include "core/plane_geometry.h"

namespace kv {
namespace {

// Rounds to a 40-bit significand. Between 8 and 16 neighbouring values lie about 1.5e-11 apart,
// which is why results built from irrational inputs are compared within 1e-9.
Real48 R(double v) { return Real48Encode(v); }

// A row that expects a failure has 9, 9 as its x, y: the seeds, which the call must leave alone.
struct LineCircleCase {
  const char* what;
  double a, b, c, xc, yc, r;
  int side;
  int16_t state;
  double x, y;
};

// The line a*x + b*y + c = 0 runs along (b, -a), and side +1 is the crossing met first. For (-1,
// 0, 3) that is upwards along x = 3, so the circle of radius 2 about (3, 4) is met at y = 2 and
// then at y = 6. A near touch yields the foot on the line, y = 1.000005, and not the circle's own
// y = 1.
TEST(Intersections, LineCircleTable) {
  const double h = std::sqrt(0.5);
  const LineCircleCase cases[] = {
      {"y=0 first", 0, 1, 0, 0, 0, 1, +1, kGeoOk, -1, 0},
      {"y=0 second", 0, 1, 0, 0, 0, 1, -1, kGeoOk, 1, 0},
      {"tangent y=1 +", 0, 1, -1, 0, 0, 1, +1, kGeoOk, 0, 1},
      {"tangent y=1 -", 0, 1, -1, 0, 0, 1, -1, kGeoOk, 0, 1},
      {"tangent within 1e-5", 0, 1, -1.000005, 0, 0, 1, +1, kGeoOk, 0, 1.000005},
      {"y=1.00002 misses", 0, 1, -1.00002, 0, 0, 1, +1, kGeoLineMissesCircle, 9, 9},
      {"negative radius", 0, 1, 0, 0, 0, -1, +1, kGeoOk, -1, 0},
      {"x=3 upward, first", -1, 0, 3, 3, 4, 2, +1, kGeoOk, 3, 2},
      {"x=3 upward, second", -1, 0, 3, 3, 4, 2, -1, kGeoOk, 3, 6},
      {"diagonal", -h, h, 0, 0, 0, 2, -1, kGeoOk, std::sqrt(2.0), std::sqrt(2.0)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double x = 9, y = 9;
    // A stale state, so that a successful call has to store kGeoOk itself.
    GeoState = 123;
    LineCircleIntersect(R(c.a), R(c.b), R(c.c), R(c.xc), R(c.yc), R(c.r), c.side, x, y);
    EXPECT_EQ(GeoState, c.state);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }
}

TEST(Intersections, LineCircleSideFollowsLineDirection) {
  // Line built from P1 to P2: +1 gives the crossing at P1's end, -1 the one further along.
  double a, b, c;
  LineThroughPoints(R(5), R(1), R(-5), R(1), a, b, c);
  double x, y;
  LineCircleIntersect(R(a), R(b), R(c), R(0), R(0), R(2), +1, x, y);
  EXPECT_NEAR(x, std::sqrt(3.0), 1e-9);
  LineCircleIntersect(R(a), R(b), R(c), R(0), R(0), R(2), -1, x, y);
  EXPECT_NEAR(x, -std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(y, 1, 1e-9);
}

struct CircleCase {
  const char* what;
  double x1, y1, r1, x2, y2, r2;
  int side;
  int16_t state;
  double x, y;
};

// Side +1 is the crossing left of the way from the first centre to the second. In the last row
// that way is up: half the distance is 4, the half chord is sqrt(25 - 16) = 3, and left is -x,
// giving (-3, 4). The sign of a radius plays no part.
TEST(Intersections, CircleCircleTable) {
  const CircleCase cases[] = {
      {"touch outside +", 0, 0, 1, 2, 0, 1, +1, kGeoOk, 1, 0},
      {"touch outside -", 0, 0, 1, 2, 0, 1, -1, kGeoOk, 1, 0},
      {"apart", 0, 0, 1, 2.1, 0, 1, +1, kGeoCirclesApart, 9, 9},
      {"nested", 0, 0, 3, 0.5, 0, 1, +1, kGeoCirclesApart, 9, 9},
      {"concentric", 1, 1, 1, 1, 1, 2, +1, kGeoConcentric, 9, 9},
      {"touch inside", 0, 0, 2, 1, 0, 1, -1, kGeoOk, 2, 0},
      {"cross left", 0, 0, 5, 8, 0, 5, +1, kGeoOk, 4, 3},
      {"cross right", 0, 0, 5, 8, 0, 5, -1, kGeoOk, 4, -3},
      {"signed radii", 0, 0, -5, 0, 8, -5, +1, kGeoOk, -3, 4},  // left of the upward direction
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double x = 9, y = 9;
    GeoState = 123;
    CircleCircleIntersect(R(c.x1), R(c.y1), R(c.r1), R(c.x2), R(c.y2), R(c.r2), c.side, x, y);
    EXPECT_EQ(GeoState, c.state);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }
}

TEST(Intersections, CircleCircleLastStepFailure) {
  // Touching circles far from the origin: the radical line, rounded to 6-byte reals, lies
  // further from the first centre than its radius and the last step fails.
  double x = 9, y = 9;
  // Near 1e8 a 6-byte real steps by 2^-13, about 0.00012, and near 2e8 by 2^-12. The second centre
  // is chosen on that grid, 1.19995117 being 9830/8192, so encoding does not move it. The centres
  // are then about 2.0000488 apart, the sum of the radii.
  CircleCircleIntersect(R(1e8), R(2e8), R(1), R(100000001.19995117), R(200000001.60009766),
                        R(1.0000488305091277), +1, x, y);
  EXPECT_EQ(GeoState, kGeoPointsCoincide);
  EXPECT_EQ(x, 9);
  EXPECT_EQ(y, 9);
  // The same pair near the origin touches.
  CircleCircleIntersect(R(0), R(0), R(1), R(1.2), R(1.6), R(1), +1, x, y);
  EXPECT_EQ(GeoState, kGeoOk);
  EXPECT_NEAR(x, 0.6, 1e-9);
  EXPECT_NEAR(y, 0.8, 1e-9);
}

TEST(Intersections, LinesIntersect) {
  double x = 9, y = 9;
  LinesIntersect(0, 0, 2, 2, 0, 2, 2, 0, x, y);
  EXPECT_EQ(GeoState, kGeoOk);
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 1, 1e-12);

  // Seeded again because the crossing above wrote 1, 1; the coincident case below relies on these
  // same values.
  x = 9, y = 9;
  LinesIntersect(0, 0, 1, 0, 0, 1, 5, 1, x, y);
  EXPECT_EQ(GeoState, kGeoParallel);
  EXPECT_EQ(ErrorByte, 1);
  EXPECT_EQ(x, 9);
  EXPECT_EQ(y, 9);

  // The second pair of points is only 0.001 apart, which already counts as coincident here.
  LinesIntersect(0, 0, 1, 0, 3, 3, 3.001, 3, x, y);
  EXPECT_EQ(GeoState, kGeoPointsCoincide);
  EXPECT_EQ(x, 9);
  // The parallel case left this global at 1; it is cleared so that later tests do not inherit it.
  ErrorByte = 0;
}

struct SweepCase {
  const char* what;
  double xs, ys, xe, ye, r, xq, yq;
  bool expected;
};

// Expected answers follow from the side of the chord: a counter-clockwise arc lies to the right of
// the chord from start to end, a clockwise one to its left. The point (1.000005, 0) is just on the
// wrong side for its clockwise arc and counts only because it is within tolerance of the start.
TEST(Intersections, PointInArcSweepTable) {
  const SweepCase cases[] = {
      {"ccw quarter, inside", 1, 0, 0, 1, 1, 0.7071, 0.7071, true},
      {"ccw quarter, outside", 1, 0, 0, 1, 1, -1, 0, false},
      {"cw quarter, inside swaps", 1, 0, 0, 1, -1, 0.7071, 0.7071, false},
      {"cw quarter, outside swaps", 1, 0, 0, 1, -1, -1, 0, true},
      {"zero radius is clockwise", 1, 0, 0, 1, 0, -1, 0, true},
      {"three quarters, far side", 1, 0, 0, -1, 1, -1, 0, true},
      {"three quarters, gap", 1, 0, 0, -1, 1, 0.7071, -0.7071, false},
      {"full circle", 1, 0, 1.000001, 0, 1, 0.7071, -0.7071, true},
      {"at the start", 1, 0, 0, 1, -1, 1.000005, 0, true},
      {"at the end", 1, 0, 0, 1, -1, 0, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The arcs lie about (0, 0), yet the centre passed is (123, -45): the answer must not depend
    // on it.
    EXPECT_EQ(PointInArcSweep(R(c.xs), R(c.ys), R(c.xe), R(c.ye), R(123), R(-45), R(c.r),
                              R(c.xq), R(c.yq)),
              c.expected);
  }
}

TEST(Intersections, SegmentArcCrossing) {
  // Unit circle, upper half counter-clockwise from (1, 0) to (-1, 0).
  auto cross = [](double x1, double y1, double x2, double y2, double* p, bool* ok) {
    // The arc goes in as centre, start, end and signed radius.
    SegmentArcCrossing(R(x1), R(y1), R(x2), R(y2), R(0), R(0), R(1), R(0), R(-1), R(0), R(1),
                       p[0], p[1], p[2], p[3], ok[0], ok[1]);
  };
  double p[4] = {9, 9, 9, 9};
  bool ok[2] = {true, true};
  // Both crossings of the whole line are written, even the one behind the segment's start; only
  // the flags tell which count.
  cross(0, 0.5, 3, 0.5, p, ok);  // starts inside: only the crossing on the segment counts
  EXPECT_NEAR(p[0], -std::sqrt(0.75), 1e-9);
  EXPECT_NEAR(p[2], std::sqrt(0.75), 1e-9);
  EXPECT_FALSE(ok[0]);
  EXPECT_TRUE(ok[1]);

  cross(-3, 0.5, 3, 0.5, p, ok);
  EXPECT_TRUE(ok[0]);
  EXPECT_TRUE(ok[1]);

  // GeoState speaks for line and circle, the flags for segment and arc, so kGeoOk with both flags
  // false is a valid outcome.
  cross(-3, -0.5, 3, -0.5, p, ok);  // crosses the circle only where the arc is not
  EXPECT_EQ(GeoState, kGeoOk);
  EXPECT_FALSE(ok[0]);
  EXPECT_FALSE(ok[1]);

  p[0] = p[2] = 9;
  cross(-3, 2, 3, 2, p, ok);  // misses the circle
  EXPECT_EQ(GeoState, kGeoLineMissesCircle);
  EXPECT_FALSE(ok[0]);
  EXPECT_FALSE(ok[1]);
  EXPECT_EQ(p[0], 9);
  EXPECT_EQ(p[2], 9);

  // The miss above cleared the flags, so they are raised again to show that this failure clears
  // them too.
  ok[0] = ok[1] = true;
  cross(0.5, 0.5, 0.5, 0.501, p, ok);  // coincident end points
  EXPECT_EQ(GeoState, kGeoPointsCoincide);
  EXPECT_FALSE(ok[0]);
  EXPECT_FALSE(ok[1]);
}

TEST(Intersections, ArcArcIntersect) {
  // Circles of radius 5 at (0, 0) and (8, 0) cross at (4, 3) (left of the centre line) and
  // (4, -3). Arc 1: upper half counter-clockwise; arc 2: its left half, counter-clockwise
  // from the top.
  double p[4] = {9, 9, 9, 9};
  bool ok1 = true, ok2 = true;
  // (4, 3) is on both arcs. Each flag belongs to a crossing, not to an arc.
  ArcArcIntersect(R(0), R(0), R(5), R(0), R(-5), R(0), R(5), R(8), R(0), R(8), R(5), R(8),
                  R(-5), R(5), p[0], p[1], p[2], p[3], ok1, ok2);
  EXPECT_NEAR(p[0], 4, 1e-9);
  EXPECT_NEAR(p[1], 3, 1e-9);
  EXPECT_NEAR(p[3], -3, 1e-9);
  EXPECT_TRUE(ok1);
  EXPECT_FALSE(ok2);  // on arc 2 but not on arc 1

  ok1 = ok2 = true;
  p[0] = 9;
  ArcArcIntersect(R(0), R(0), R(1), R(0), R(-1), R(0), R(1), R(3), R(0), R(4), R(0), R(2),
                  R(0), R(1), p[0], p[1], p[2], p[3], ok1, ok2);
  EXPECT_EQ(GeoState, kGeoCirclesApart);
  EXPECT_FALSE(ok1);
  EXPECT_FALSE(ok2);
  EXPECT_EQ(p[0], 9);
}

struct NearestCase {
  const char* what;
  double xp, yp;
  double x, y, dist;
};

// A foot outside the segment gives way to the nearer end: (7, 4) has its foot at (7, 0), so the
// answer is (4, 0) at hypot(3, 4) = 5.
TEST(Intersections, SegmentNearestPointTable) {
  const NearestCase cases[] = {
      {"foot inside", 2, 3, 2, 0, 3},
      {"beyond the end", 7, 4, 4, 0, 5},
      {"before the start", -3, -4, 0, 0, 5},
      {"on the segment", 1, 0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double x, y, dist;
    SegmentNearestPoint(R(0), R(0), R(4), R(0), R(c.xp), R(c.yp), x, y, dist);
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(y, c.y, 1e-12);
    EXPECT_NEAR(dist, c.dist, 1e-12);
  }
  // A tie goes to the second end.
  double x, y, dist;
  SegmentNearestPoint(R(0), R(0), R(4), R(0), R(2), R(5), x, y, dist);
  EXPECT_NEAR(x, 2, 1e-12);
  // Too short for a line: the foot is the first end, which lies on the segment.
  GeoState = 55;
  // Ends this close make LinesIntersect and SegmentArcCrossing report kGeoPointsCoincide, but here
  // the state must end as kGeoOk.
  SegmentNearestPoint(R(0), R(0), R(0.001), R(0), R(0.0005), R(5), x, y, dist);
  EXPECT_EQ(x, 0);
  EXPECT_NEAR(dist, std::hypot(0.0005, 5.0), 1e-12);
  EXPECT_EQ(GeoState, kGeoOk);
}

// When the circle's nearest point is off the arc, the nearer end is taken: (2.5, -3) is hypot(0.5,
// 4) from the start and hypot(3.5, 4) from the end.
TEST(Intersections, ArcNearestPointTable) {
  // Upper half of the circle of radius 2 about (1, 1), counter-clockwise from (3, 1).
  const NearestCase cases[] = {
      {"outside above", 1, 5, 1, 3, 2},
      {"inside", 1, 2, 1, 3, 1},
      {"below, nearer the start", 2.5, -3, 3, 1, std::hypot(0.5, 4)},
      {"below, nearer the end", -0.5, -3, -1, 1, std::hypot(0.5, 4)},
      {"on the chord line", 5, 1, 3, 1, 2},
      {"at the centre", 1, 1, 3, 1, 2},  // angle 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    double x, y, dist;
    ArcNearestPoint(R(1), R(1), R(3), R(1), R(-1), R(1), R(2), R(c.xp), R(c.yp), x, y, dist);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
    EXPECT_NEAR(dist, c.dist, 1e-9);
  }
  // A negative radius is the lower half, clockwise; the magnitude is the radius.
  double x, y, dist;
  // From (1, -4) the lowest point (1, -1) is 3 away, and it is on the arc only because the sign
  // reverses the sweep.
  ArcNearestPoint(R(1), R(1), R(3), R(1), R(-1), R(1), R(-2), R(1), R(-4), x, y, dist);
  EXPECT_NEAR(y, -1, 1e-9);
  EXPECT_NEAR(dist, 3, 1e-9);
}

}  // namespace
}  // namespace kv
