// The plane-geometry kit: angles, sweeps, intersections with their errors, element tests,
// carriers, the corner angle and the distance of a point from a contour with its side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/nc/tps_geometry.h"
#include "geometry/nc/tps_state.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

// Checks plane-geometry functions that pass most of their operands and results through shared
// registers. Lines and circles are loaded into numbered slots of Tps().Reg, a function is called,
// and its answer is read from the same registers, while a failure appears in the global ErrorByte.
// SetUp therefore resets both, and loops over failing cases clear ErrorByte again so that one case
// does not inherit the error of another. The contour distance tests also need the element store,
// which has to be created before elements are written and closed afterwards.
class TpsGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    TpsResetState();
    ErrorByte = 0;
  }
  void TearDown() override { ErrorByte = 0; }
  // Slot 2 of K holds the centre of circle 2 as well as the intersection point, so a successful
  // intersection overwrites what TpsSetCircle(2, ...) put there.
  static double P2x() { return Tps().Reg.K[2].X; }
  static double P2y() { return Tps().Reg.K[2].Y; }
};

// Builds the record of a line from (x, y) towards (tx, ty) as a*x + b*y + c = 0 with a unit normal
// pointing to the left of travel. From (10, 0) to (10, 10) it gives a = -1, b = 0, c = 10, which
// is positive for x < 10. The two points must differ, or the division by d fails. The record keeps
// no end point; that is the start of the next element.
TGpsElement GeometryLine(double x, double y, double tx, double ty) {
  const double d = std::hypot(tx - x, ty - y);
  const double a = -(ty - y) / d, b = (tx - x) / d;
  return {2, 0, x, y, a, b, -(a * x + b * y)};
}
// The sign of r carries the direction: positive runs counter-clockwise, negative clockwise. As
// with a line, the end comes from the element that follows.
TGpsElement GeometryArc(double x, double y, double cx, double cy, double r) { return {3, 0, x, y, cx, cy, r}; }
// Closes a run and supplies the end point of the last line or arc.
TGpsElement GeometryEnd(double x, double y) { return {1, 0, x, y, 0, 0, 0}; }

TEST_F(TpsGeometry, DirectionsAndSweeps) {
  struct Case {
    double tx, ty, expected;
  } directions[] = {{0, 1, std::numbers::pi / 2}, {0, -1, 3 * std::numbers::pi / 2}, {-1, 0, std::numbers::pi}, {1, -1, 7 * std::numbers::pi / 4}, {5e-6, 0, 9}};
  for (const Case& c : directions) {
    // 9 lies outside a full turn of about 6.28, so it shows when the function leaves the angle
    // alone, as it does for a target only 5e-6 away.
    double angle = 9;
    TpsDirectionAngle(angle, c.tx, c.ty, 0, 0);
    EXPECT_NEAR(angle, c.expected, 1e-12) << c.tx << " " << c.ty;
  }
  struct Sweep {
    double r, expected;
  } sweeps[] = {{1, std::numbers::pi / 2}, {-1, 3 * std::numbers::pi / 2}, {0, 0}};
  for (const Sweep& s : sweeps) {
    double sweep = 7;
    // From (1, 0) to (0, 1) about the origin: a quarter turn for r = 1, the remaining three
    // quarters for r = -1. The clockwise sweep is also returned as a positive angle.
    TpsArcSweep(sweep, 0, 0, s.r, 1, 0, 0, 1);
    EXPECT_NEAR(sweep, s.expected, 1e-12) << s.r;
  }
  double full = 7;
  TpsArcSweep(full, 0, 0, 2, 2, 0, 2, 0);
  EXPECT_EQ(full, 0) << "a full circle sweeps 0";
  // The arguments are the normal (a, b) and the direction is (b, -a). A line pointing down gives
  // -π/2 here, whereas TpsDirectionAngle gives 3π/2 for the same heading.
  EXPECT_NEAR(TpsLineDirection(0, 1), 0, 1e-12);
  EXPECT_NEAR(TpsLineDirection(1, 0), -std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(TpsLineDirection(0, -1), std::numbers::pi, 1e-12);
  EXPECT_EQ(TpsSign(1e-5), 0);
  EXPECT_EQ(TpsSign(-1.1e-5), -1);
}

TEST_F(TpsGeometry, LineAndCircleBySelectorWithTouchAndMiss) {
  struct Case {
    double c, r;
    int root;
    double x, y;
    int error;
  } cases[] = {
      {0, 1, 1, -1, 0, 0},
      {0, 1, -1, 1, 0, 0},
      {-(1 + 5e-6), 1, 1, 0, 1 + 5e-6, 0},  // touching within ε: the foot of the perpendicular
      {-1.1, 1, 1, 42, 42, err::tps::LineMissesCircle},
      {-1.1, 0, 1, 42, 42, err::tps::LineMissesPoint},
  };
  for (const Case& c : cases) {
    ErrorByte = 0;
    // The line is y = -c. With c = 0 it cuts the unit circle at (-1, 0) for root 1 and (1, 0) for
    // root -1; with c = -1.1 it passes above. A circle of radius 0 is treated as a point and has
    // its own error.
    TpsSetLine(1, 0, 1, c.c);
    TpsSetCircle(1, 0, 0, c.r);
    // (42, 42) marks the result slot, so a miss can be seen to leave it untouched.
    TpsSetCircle(2, 42, 42, 0);
    Tps().Reg.Root = c.root;
    TpsIntersectLineCircle();
    EXPECT_EQ(ErrorByte, c.error) << c.c << " " << c.r;
    EXPECT_NEAR(P2x(), c.x, 1e-11) << c.c;
    EXPECT_NEAR(P2y(), c.y, 1e-11) << c.c;
  }
}

TEST_F(TpsGeometry, LinesAndCirclesIntersectOrSayWhyNot) {
  TpsSetLine(1, 1, 0, -3);  // x = 3
  TpsSetLine(2, 0, 1, -4);  // y = 4
  TpsIntersectLines();
  EXPECT_EQ(ErrorByte, 0);
  EXPECT_NEAR(P2x(), 3, 1e-11);
  EXPECT_NEAR(P2y(), 4, 1e-11);
  TpsSetLine(1, 0, 1, 7);
  TpsIntersectLines();
  EXPECT_EQ(ErrorByte, err::tps::LinesParallel);
  EXPECT_NEAR(P2x(), 3, 1e-11) << "P2 unchanged";

  struct Case {
    double x2, r1, r2;
    int error;
  } circles[] = {{0, 1, 2, err::tps::CirclesConcentric}, {5, 1, 1, err::tps::CirclesApart}, {5, 0, 1, 19}, {1, 1, 1, 0}};
  // The crossing pair must stay last in the table, because the checks after the loop read the
  // point it leaves in the registers.
  for (const Case& c : circles) {
    ErrorByte = 0;
    TpsSetCircle(1, 0, 0, c.r1);
    TpsSetCircle(2, c.x2, 0, c.r2);
    Tps().Reg.Root = 1;
    TpsIntersectCircles();
    EXPECT_EQ(ErrorByte, c.error) << c.x2 << " " << c.r1;
  }
  // Unit circles at 0 and 1 meet at (0.5, ±√0.75).
  EXPECT_NEAR(P2x(), 0.5, 1e-11);
  // The absolute value accepts either of the two crossings, so this does not pin down which one
  // root 1 selects.
  EXPECT_NEAR(std::abs(P2y()), std::sqrt(0.75), 1e-11);
  TpsSetLineThroughPoints(1, 1, 1 + 1e-6, 1);
  EXPECT_EQ(ErrorByte, err::tps::PointsCoincide);
}

TEST_F(TpsGeometry, CarriersSegmentsAndArcs) {
  const TGpsElement l = GeometryLine(0, 0, 10, 5);
  TGpsElement reversed = l;
  // Negating all three coefficients describes the same line run backwards.
  reversed.P1 = -l.P1, reversed.P2 = -l.P2, reversed.P3 = -l.P3;
  EXPECT_TRUE(TpsSameCarrier(l, reversed));
  EXPECT_TRUE(TpsSameCarrier(GeometryArc(1, 0, 0, 0, 1), GeometryArc(0, 1, 0, 0, -1)));
  EXPECT_FALSE(TpsSameCarrier(l, GeometryLine(0, 1, 10, 6)));
  EXPECT_FALSE(TpsSameCarrier(l, GeometryArc(1, 0, 0, 0, 1)));
  // A range test on the dominant axis, not a collinearity test.
  EXPECT_TRUE(TpsWithinSegment(0, 0, 10, 5, 4, 100));
  // (11, 5.5) is on the carrier but past x = 10, the end on the longer axis.
  EXPECT_FALSE(TpsWithinSegment(0, 0, 10, 5, 11, 5.5));
  EXPECT_FALSE(TpsWithinSegment(1, 1, 1, 1, 1.1, 1));
  // The counter-clockwise quarter from (1, 0) to (0, 1) holds (√½, √½), not (-1, 0).
  const TGpsElement quarter = GeometryArc(1, 0, 0, 0, 1);
  // The point under test is passed as the centre of circle 2; the arguments after the element are
  // the arc's end point.
  TpsSetCircle(2, std::sqrt(0.5), std::sqrt(0.5), 0);
  EXPECT_TRUE(TpsPointOnArc(quarter, 0, 1));
  TpsSetCircle(2, -1, 0, 0);
  EXPECT_FALSE(TpsPointOnArc(quarter, 0, 1));
  EXPECT_TRUE(TpsPointOnArc(GeometryArc(1, 0, 0, 0, -1), 0, 1)) << "the clockwise arc takes the other side";
}

TEST_F(TpsGeometry, CornerAngleAndDivergence) {
  struct Case {
    double ux, uy, vx, vy, side, angle;
    bool diverging;
  } cases[] = {
      {1, 0, 0, 1, 1, std::numbers::pi / 2, true},    // a left turn towards the left side
      {1, 0, 0, 1, -1, 3 * std::numbers::pi / 2, false},
      {1, 0, 1, 0, 1, 0, false},         // straight on
      {1, 0, -1, 0, 1, std::numbers::pi, false},      // back
  };
  for (const Case& c : cases) {
    // The angle is measured according to the side: the same left turn gives π/2 for side 1 and 2π
    // - π/2 = 3π/2 for side -1. Neither 0 nor π counts as diverging.
    TpsCornerAngle(c.ux, c.uy, c.vx, c.vy, c.side);
    EXPECT_NEAR(Tps().Reg.CornerAngle, c.angle, 1e-12) << c.vx << " " << c.vy << " " << c.side;
    EXPECT_EQ(Tps().Reg.Diverging, c.diverging) << c.vx << " " << c.vy << " " << c.side;
  }
}

TEST_F(TpsGeometry, ContourDistanceWithSide) {
  GpsCreateStore();
  // A segment (0, 0)-(10, 0), then a contour that turns left up to (10, 10).
  const TGpsElement elements[] = {GeometryLine(0, 0, 10, 0), GeometryEnd(10, 0), GeometryLine(0, 0, 10, 0), GeometryLine(10, 0, 10, 10), GeometryEnd(10, 10)};
  ASSERT_TRUE(GpsWriteElements(elements, 1, 5));
  struct Case {
    int first, last;
    double x, y, distance;
    int side;
  } cases[] = {
      {1, 2, 5, 1, 1, 1},   {1, 2, 5, -1, 1, -1}, {1, 2, 12, 0, 2, 0}, {1, 2, -3, 4, 5, 1},
      {3, 5, 5, 5, 5, 1},   {3, 5, 12, -2, std::sqrt(8), -1},  // beyond the outer corner: its vertex
  };
  for (const Case& c : cases) {
    // Beyond an end the distance goes to the end point: (-3, 4) is hypot(3, 4) = 5 from (0, 0).
    // Side is 1 on the left, -1 on the right and 0 on the extended line, as at (12, 0).
    TpsContourDistance(c.first, c.last, c.x, c.y);
    EXPECT_EQ(ErrorByte, 0);
    EXPECT_NEAR(Tps().Reg.Distance, c.distance, 1e-9) << c.x << " " << c.y;
    EXPECT_EQ(Tps().Reg.Side, c.side) << c.x << " " << c.y;
  }
  GpsCloseStore();
}

// Over a long zigzag the search passes over elements that cannot be nearer; the distance must
// still be that of the nearest segment.
TEST_F(TpsGeometry, ContourDistanceOverManySegmentsIsTheNearestOne) {
  GpsCreateStore();
  std::vector<TGpsElement> elements;
  std::vector<std::pair<double, double>> v;
  // x grows by 1 per vertex, so no two neighbours coincide and GeometryLine never divides by zero.
  for (int i = 0; i <= 600; ++i) v.push_back({i * 1.0, (i % 2) * 3.0 + 20 * std::sin(i * 0.05)});
  for (size_t i = 0; i + 1 < v.size(); ++i) elements.push_back(GeometryLine(v[i].first, v[i].second, v[i + 1].first, v[i + 1].second));
  elements.push_back(GeometryEnd(v.back().first, v.back().second));
  ASSERT_TRUE(GpsWriteElements(elements.data(), 1, static_cast<int32_t>(elements.size())));
  for (int k = 0; k < 200; ++k) {
    // The query points run from x = -5 to 611.9, past both ends of the zigzag, and from y = -30 to
    // 29.
    const double qx = -5 + k * 3.1, qy = -30 + (k * 37 % 60);
    double best = 1e300;
    for (size_t i = 0; i + 1 < v.size(); ++i) {
      const double dx = v[i + 1].first - v[i].first, dy = v[i + 1].second - v[i].second;
      // Reference answer by brute force: t is the foot of the perpendicular along the segment,
      // clamped to 0..1 so that beyond an end the vertex counts.
      const double t = std::clamp(((qx - v[i].first) * dx + (qy - v[i].second) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      best = std::min(best, std::hypot(qx - v[i].first - t * dx, qy - v[i].second - t * dy));
    }
    TpsContourDistance(1, static_cast<int32_t>(elements.size()), qx, qy);
    EXPECT_NEAR(Tps().Reg.Distance, best, 1e-6) << qx << " " << qy;
  }
  GpsCloseStore();
}

}  // namespace
}  // namespace kv
