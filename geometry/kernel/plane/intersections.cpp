/*
 * Computes crossings and nearest points in extended precision from 6-byte reals and returns them
 * as doubles. Two circles are first reduced to their radical line, which then takes the same path
 * as any line crossed with a circle. The segment and arc crossings try side +1, then -1, and test
 * each point against the bounds of both elements. Results are reported through the shared
 * GeoState, which a later call may overwrite, so it is read right after the call it belongs to.
 * The nearest-point functions project first and fall back to the closer end when the projection
 * lies outside the element.
 */
#include "geometry/kernel/plane/intersections.h"

#include <cmath>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "geometry/kernel/plane/crossings.h"

namespace kv {

namespace {

using Ext = long double;

Ext Val(Real48 r) { return Real48Decode(r); }
Real48 Store(Ext v) { return Real48EncodeExt(v); }

Ext Hypot(Ext dx, Ext dy) { return std::sqrt(dx * dx + dy * dy); }

// Extended precision, nothing held as 6-byte reals, and within 1e-5 meaning strictly closer.
constexpr plane::TNumberPolicy kPolicy{1e-5, false, true};

// The radius keeps its sign; the kernel takes its magnitude, so an arc's direction does not change
// which circle is crossed.
plane::TCircle<Ext> Circle(Real48 xc, Real48 yc, Real48 r) { return {{Val(xc), Val(yc)}, Val(r)}; }

// Dir * cross of chord and (q - s): positive on the arc's side of the chord.
Ext ArcSide(Real48 xs, Real48 ys, Real48 xe, Real48 ye, Real48 r, Ext xq, Ext yq) {
  // A counter-clockwise arc bulges to the right of its chord, where the cross product is negative,
  // hence -1. From (1,0) to (0,1) about the origin with r = 1, the point (0.707,0.707) gives a
  // cross of -0.414 and so a result of +0.414, on the arc.
  const Ext dir = Val(r) > 0 ? -1 : 1;
  return dir * ((Val(xe) - Val(xs)) * (yq - Val(ys)) - (Val(ye) - Val(ys)) * (xq - Val(xs)));
}

}  // namespace

void LineCircleIntersect(Real48 a, Real48 b, Real48 c, Real48 xc, Real48 yc, Real48 r,
                         int32_t side, double& x, double& y) {
  // Set on entry, so a failure left by an earlier call cannot be taken for this one's.
  GeoState = kGeoOk;
  plane::TPoint<Ext> at;
  if (!plane::CrossLineCircleSide<Ext>({Val(a), Val(b), Val(c)}, Circle(xc, yc, r), side,
                                       kPolicy, at)) {
    GeoState = kGeoLineMissesCircle;
    return;
  }
  x = static_cast<double>(at.x);
  y = static_cast<double>(at.y);
}

void CircleCircleIntersect(Real48 xc1, Real48 yc1, Real48 r1, Real48 xc2, Real48 yc2,
                           Real48 r2, int32_t side, double& x, double& y) {
  plane::TLine<Ext> radical;
  switch (plane::RadicalLine(Circle(xc1, yc1, r1), Circle(xc2, yc2, r2), kPolicy, radical)) {
    case plane::TCircleMeeting::SameCentre:
      GeoState = kGeoConcentric;
      return;
    case plane::TCircleMeeting::Apart:
      GeoState = kGeoCirclesApart;
      return;
    case plane::TCircleMeeting::Meet:
      break;
  }
  // The radical line is held as 6-byte reals before the last step.
  LineCircleIntersect(Store(radical.a), Store(radical.b), Store(radical.c), xc1, yc1, r1, side,
                      x, y);
  // LineCircleIntersect has set GeoState afresh, so its miss is replaced here; otherwise a caller
  // would read a line's failure for a pair of circles.
  if (GeoState != kGeoOk) GeoState = kGeoPointsCoincide;
}

void LinesIntersect(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                    double y4, double& x, double& y) {
  double a1, b1, c1, a2, b2, c2;
  LineThroughPoints(Real48Encode(x1), Real48Encode(y1), Real48Encode(x2), Real48Encode(y2), a1,
                    b1, c1);
  // Tested after each line is built, so that Solve2x2D only gets equations made from two distinct
  // points.
  if (GeoState == kGeoPointsCoincide) return;
  LineThroughPoints(Real48Encode(x3), Real48Encode(y3), Real48Encode(x4), Real48Encode(y4), a2,
                    b2, c2);
  if (GeoState == kGeoPointsCoincide) return;
  Solve2x2D(a1, b1, c1, a2, b2, c2, x, y);
  // The solver reports parallel lines in ErrorByte; this carries the result over to GeoState,
  // where callers of this module look.
  if (ErrorByte == kSolveParallel) GeoState = kGeoParallel;
}

bool PointInArcSweep(Real48 xs, Real48 ys, Real48 xe, Real48 ye, Real48 /*xc*/, Real48 /*yc*/,
                     Real48 r, Real48 xq, Real48 yq) {
  auto same = [](Real48 ax, Real48 ay, Real48 bx, Real48 by) {
    return std::fabs(Val(ax) - Val(bx)) <= 1e-5 && std::fabs(Val(ay) - Val(by)) <= 1e-5;
  };
  // Coincident ends are taken as a full circle, which accepts every point. A point within 1e-5 of
  // an end in both x and y also counts, since the strict chord test below could turn it away.
  if (same(xs, ys, xe, ye) || same(xq, yq, xs, ys) || same(xq, yq, xe, ye)) return true;
  return ArcSide(xs, ys, xe, ye, r, Val(xq), Val(yq)) > 0;
}

void SegmentArcCrossing(Real48 xs1, Real48 ys1, Real48 xs2, Real48 ys2, Real48 xc, Real48 yc,
                        Real48 xs, Real48 ys, Real48 xe, Real48 ye, Real48 r, double& x1,
                        double& y1, double& x2, double& y2, bool& ok1, bool& ok2) {
  ok1 = false;
  ok2 = false;
  double a, b, c;
  LineThroughPoints(xs1, ys1, xs2, ys2, a, b, c);
  if (GeoState == kGeoPointsCoincide) return;
  const Real48 ra = Real48Encode(a), rb = Real48Encode(b), rc = Real48Encode(c);
  // The crossing is rounded to 6-byte reals before testing, like the ends it is compared with.
  // When the test fails, the coordinates stay written and only the flag tells that the point is
  // off the segment or the arc.
  auto accepted = [&](double px, double py) {
    const Real48 qx = Real48Encode(px), qy = Real48Encode(py);
    return PointOnSegmentR(xs1, ys1, xs2, ys2, qx, qy) &&
           PointInArcSweep(xs, ys, xe, ye, xc, yc, r, qx, qy);
  };
  LineCircleIntersect(ra, rb, rc, xc, yc, r, +1, x1, y1);
  if (GeoState == kGeoOk) ok1 = accepted(x1, y1);
  // A miss on one side is a miss on both, but the second try runs as well.
  LineCircleIntersect(ra, rb, rc, xc, yc, r, -1, x2, y2);
  if (GeoState != kGeoOk) return;
  ok2 = accepted(x2, y2);
}

void ArcArcIntersect(Real48 xc1, Real48 yc1, Real48 xs1, Real48 ys1, Real48 xe1, Real48 ye1,
                     Real48 r1, Real48 xc2, Real48 yc2, Real48 xs2, Real48 ys2, Real48 xe2,
                     Real48 ye2, Real48 r2, double& x1, double& y1, double& x2, double& y2,
                     bool& ok1, bool& ok2) {
  ok1 = false;
  ok2 = false;
  // Both circles' crossings must lie within both sweeps. Where the circles merely touch, each side
  // yields the same foot point, so both flags can be true for one point.
  auto accepted = [&](double px, double py) {
    const Real48 qx = Real48Encode(px), qy = Real48Encode(py);
    return PointInArcSweep(xs1, ys1, xe1, ye1, xc1, yc1, r1, qx, qy) &&
           PointInArcSweep(xs2, ys2, xe2, ye2, xc2, yc2, r2, qx, qy);
  };
  CircleCircleIntersect(xc1, yc1, r1, xc2, yc2, r2, +1, x1, y1);
  if (GeoState != kGeoOk) return;
  ok1 = accepted(x1, y1);
  CircleCircleIntersect(xc1, yc1, r1, xc2, yc2, r2, -1, x2, y2);
  if (GeoState != kGeoOk) return;
  ok2 = accepted(x2, y2);
}

void SegmentNearestPoint(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48 xp, Real48 yp,
                         double& x, double& y, double& dist) {
  PerpendicularFoot(x1, y1, x2, y2, xp, yp, x, y);
  const Ext px = Val(xp), py = Val(yp);
  // The foot counts only if it falls on the segment itself, not on its extension; otherwise x and
  // y are overwritten with an end below.
  if (PointOnSegmentR(x1, y1, x2, y2, Real48Encode(x), Real48Encode(y))) {
    dist = static_cast<double>(Hypot(px - x, py - y));
    return;
  }
  const Ext d1 = Hypot(px - Val(x1), py - Val(y1));
  const Ext d2 = Hypot(px - Val(x2), py - Val(y2));
  // On a tie the second end is chosen.
  if (d1 < d2) {
    x = Real48Decode(x1);
    y = Real48Decode(y1);
    dist = static_cast<double>(d1);
  } else {
    x = Real48Decode(x2);
    y = Real48Decode(y2);
    dist = static_cast<double>(d2);
  }
}

void ArcNearestPoint(Real48 xc, Real48 yc, Real48 xs, Real48 ys, Real48 xe, Real48 ye, Real48 r,
                     Real48 xp, Real48 yp, double& x, double& y, double& dist) {
  double d = 0, angle = 0;
  SegmentPolarD(xc, yc, xp, yp, d, angle);
  // The sign only gives the arc's direction, so the magnitude is used to place the projected
  // point.
  const Ext radius = std::fabs(Val(r));
  PolarPointD(xc, yc, Store(radius), Real48Encode(angle), x, y);
  // Here zero is accepted too: with identical start and end the chord has no length, ArcSide is 0
  // for any point, and the whole circle qualifies. The distance is then the radial gap, so a point
  // 3 from the centre of a radius 5 arc is 2 away.
  if (ArcSide(xs, ys, xe, ye, r, x, y) >= 0) {
    dist = static_cast<double>(std::fabs(radius - d));
    return;
  }
  const Ext px = Val(xp), py = Val(yp);
  const Ext d1 = Hypot(Val(xs) - px, Val(ys) - py);
  const Ext d2 = Hypot(Val(xe) - px, Val(ye) - py);
  if (d1 < d2) {
    x = Real48Decode(xs);
    y = Real48Decode(ys);
    dist = static_cast<double>(d1);
  } else {
    x = Real48Decode(xe);
    y = Real48Decode(ye);
    dist = static_cast<double>(d2);
  }
}

}  // namespace kv
