/*
 * Computes directions, tangents, intersections and corner angles for contour elements, partly
 * through the shared registers in Tps().Reg. Intersections read lines from L and circles from K
 * and leave their point, P2, in the centre of K2, so a circle held there is lost. For two
 * elements, each root is solved in turn and sorted into a nearest point (NX, NY) and another (FX,
 * FY). Failures go to ErrorByte, which callers check before using the point.
 */
#include "geometry/nc/tps_geometry.h"

#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/kernel/plane/crossings.h"
#include "geometry/nc/tps_state.h"

namespace kv {

namespace {

constexpr double kUndefinedDistance = 1e37;
// Two circles that do not meet while one of them is a point.
constexpr uint8_t kPointCircleMissed = 19;
// A line touches a circle within kTpsEpsilon; the registers hold doubles.
constexpr plane::TNumberPolicy kTpsPolicy{kTpsEpsilon, false, false};

TTpsRegisters& GeometryReg() { return Tps().Reg; }

// The sign of Kind is ignored. P1, P2, P3 hold A, B, C of a line Ax + By + C = 0, or the centre
// and signed radius of an arc. X, Y is the start; the end is the start of the following element.
bool GeometryIsLine(const TGpsElement& e) { return std::abs(e.Kind) == 2; }
bool GeometryIsArc(const TGpsElement& e) { return std::abs(e.Kind) == 3; }

// P2: K2's centre.
void SetP2(double x, double y) {
  GeometryReg().K[2].X = x;
  GeometryReg().K[2].Y = y;
}

}  // namespace

int TpsSign(double v) { return v < -kTpsEpsilon ? -1 : v > kTpsEpsilon ? 1 : 0; }

void TpsDirectionAngle(double& angle, double tx, double ty, double fx, double fy) {
  const double dx = tx - fx, dy = ty - fy;
  if (std::sqrt(dx * dx + dy * dy) <= kTpsEpsilon) return;
  if (dx != 0) {
    // atan covers only the right half-plane, so π is added for dx < 0 and a negative result is
    // turned once. (1, -1) gives -π/4, then 7π/4; (-1, 1) gives -π/4, then 3π/4.
    double a = std::atan(dy / dx);
    if (dx < 0) a += std::numbers::pi;
    if (a < 0) a += 2 * std::numbers::pi;
    angle = a;
  } else {
    angle = dy > 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  }
}

// The result is not brought into [0, 2π): the normal (1, 0) gives -π/2.
double TpsLineDirection(double a, double b) {
  if (std::abs(b) > kTpsEpsilon) {
    double d = std::atan(-a / b);
    if (b < 0) d += std::numbers::pi;
    return d;
  }
  return a > 0 ? -std::numbers::pi / 2 : std::numbers::pi / 2;
}

// Values beyond ±1 from rounding give 0 or π: above 1 is clamped, and below -1 the root is held at
// 0. Near 0 the quotient would blow up, so π/2 is returned directly. For -0.5, atan gives -π/3 and
// adding π makes 2π/3.
double TpsArcCos(double v) {
  if (v > 1) v = 1;
  if (std::abs(v) < kTpsEpsilon) return std::numbers::pi / 2;
  double a = std::atan(std::sqrt(std::max(0.0, 1 - v * v)) / v);
  if (v < 0) a += std::numbers::pi;
  return a;
}

void TpsArcSweep(double& sweep, double cx, double cy, double r, double x1, double y1, double x2, double y2) {
  sweep = 0;
  if (std::abs(r) < kTpsEpsilon) return;
  const double s = r > 0 ? 1 : -1;
  const double ar = std::abs(r);
  double c1 = (x1 - cx) / ar;
  if (std::abs(c1) > 1) c1 = TpsSign(c1);
  double c2 = (x2 - cx) / ar;
  if (std::abs(c2) > 1) c2 = TpsSign(c2);
  const double t1 = TpsArcCos(c1), t2 = TpsArcCos(c2);
  // The arc cosine knows only the upper half, so points below the centre take 2π minus it.
  const double p1 = y1 >= cy ? t1 : 2 * std::numbers::pi - t1;
  const double p2 = y2 >= cy ? t2 : 2 * std::numbers::pi - t2;
  // The sign of r makes a clockwise sweep positive. About the origin from (0, 1) to (1, 0), r = -1
  // gives π/2 and r = 1 gives 3π/2. Equal ends give 0, not a full turn.
  sweep = (p2 - p1) * s;
  if (sweep < 0) sweep += 2 * std::numbers::pi;
}

double TpsDistanceSquared(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  return dx * dx + dy * dy;
}

// L1 must have a unit normal. Both t and u are taken before x is overwritten. For the line x = 3
// (A = 1, B = 0, C = -3) and the point (5, 2), t = -1 and u = -2, which gives (1, 2).
void TpsMirrorPoint(double& x, double& y) {
  const double a = GeometryReg().L[1].A, b = GeometryReg().L[1].B, c = GeometryReg().L[1].C;
  const double t = a * x + b * y + 2 * c;
  const double u = b * x - a * y;
  x = b * u - a * t;
  y = -b * t - a * u;
}

namespace {

bool GeometryCoincide(double ax, double ay, double px, double py) {
  return std::abs(px - ax) < kTpsEpsilon && std::abs(py - ay) < kTpsEpsilon;
}

bool CoincideInclusive(double ax, double ay, double px, double py) {
  return std::abs(px - ax) <= kTpsEpsilon && std::abs(py - ay) <= kTpsEpsilon;
}

bool GeometryBetween(double v, double a, double b) { return (v >= a && v <= b) || (v >= b && v <= a); }

}  // namespace

// Compares the side of P with the chord A to B by a cross product; the ends themselves always
// pass. For a counter-clockwise arc, side 1, from (1, 0) to (0, 1) about the origin, (0.7, 0.7)
// gives -0.4 and passes, while (-1, 0) gives 2 and fails.
bool TpsNotLeftOf(int side, double ax, double ay, double bx, double by, double px, double py) {
  if (GeometryCoincide(ax, ay, px, py) || GeometryCoincide(bx, by, px, py)) return true;
  return side * ((bx - ax) * (py - ay) - (px - ax) * (by - ay)) <= kTpsEpsilon;
}

// Compares one coordinate only, so the point must already be known to lie on the line. y is used
// when the segment is nearly vertical, and a segment that is nearly a point falls back to matching
// its ends.
bool TpsWithinSegment(double ax, double ay, double bx, double by, double px, double py) {
  if (std::abs(ax - bx) > kTpsEpsilon) return GeometryBetween(px, ax, bx);
  if (std::abs(ay - by) > kTpsEpsilon) return GeometryBetween(py, ay, by);
  return CoincideInclusive(ax, ay, px, py) || CoincideInclusive(bx, by, px, py);
}

// The tangent is not normalised, and other kinds leave tx and ty unchanged. On an arc the radius
// vector is turned a quarter in the arc's direction: centre (0, 0), P3 = 5 and the point (5, 0)
// give (0, 5), and P3 = -5 gives (0, -5).
void TpsTangentAtPoint(const TGpsElement& e, double& tx, double& ty, double px, double py) {
  if (GeometryIsLine(e)) {
    tx = px - e.X;
    ty = py - e.Y;
  } else if (GeometryIsArc(e)) {
    const int s = TpsSign(e.P3);
    tx = s * (e.P2 - py);
    ty = s * (px - e.P1);
  }
}

void TpsTangentAtStart(const TGpsElement& e, double& tx, double& ty, double ex, double ey) {
  if (GeometryIsLine(e)) {
    tx = ex - e.X;
    ty = ey - e.Y;
  } else if (GeometryIsArc(e)) {
    const int s = TpsSign(e.P3);
    tx = s * (e.P2 - e.Y);
    ty = s * (e.X - e.P1);
  }
}

// The start of next serves as the end of e, so the two must be consecutive.
void TpsTangentAtEnd(const TGpsElement& e, const TGpsElement& next, double& tx, double& ty) {
  if (GeometryIsLine(e)) {
    tx = next.X - e.X;
    ty = next.Y - e.Y;
  } else if (GeometryIsArc(e)) {
    const int s = TpsSign(e.P3);
    tx = s * (e.P2 - next.Y);
    ty = s * (next.X - e.P1);
  }
}

// Direction is disregarded: arcs compare absolute radii, and lines also match when all three
// coefficients are negated, as (1, 0, -3) and (-1, 0, 3).
bool TpsSameCarrier(const TGpsElement& a, const TGpsElement& b) {
  auto near = [](double u, double v) { return std::abs(u - v) < kTpsEpsilon; };
  if (GeometryIsArc(a) && GeometryIsArc(b))
    return near(a.P1, b.P1) && near(a.P2, b.P2) && near(std::abs(a.P3), std::abs(b.P3));
  if (!GeometryIsLine(a) || !GeometryIsLine(b)) return false;
  if (near(a.P1, b.P1) && near(a.P2, b.P2) && near(a.P3, b.P3)) return true;
  const double ca[] = {a.P1, a.P2, a.P3}, cb[] = {b.P1, b.P2, b.P3};
  for (int i = 0; i < 3; ++i)
    if (!near(std::abs(ca[i]), std::abs(cb[i])) || TpsSign(ca[i]) != -TpsSign(cb[i])) return false;
  return true;
}

void TpsSetLine(int k, double a, double b, double c) { GeometryReg().L[k] = {a, b, c}; }

void TpsSetCircle(int k, double x, double y, double r) { GeometryReg().K[k] = {x, y, r}; }

void TpsSetLineThroughPoints(double x1, double y1, double x2, double y2) {
  const double d2 = TpsDistanceSquared(x1, y1, x2, y2);
  if (d2 <= kTpsEpsilon * kTpsEpsilon) {
    ErrorByte = err::tps::PointsCoincide;
    return;
  }
  const double d = std::sqrt(d2);
  // The unit normal points to the left of travel, so A·x + B·y + C is a signed distance. From (0,
  // 2) to (4, 2) it gives A = 0, B = 1, C = -2.
  const double a = -(y2 - y1) / d, b = (x2 - x1) / d;
  TpsSetLine(1, a, b, -(a * x1 + b * y1));
}

void TpsSetLineThroughPointAtAngle(double x, double y, double theta) {
  const double a = -std::sin(theta), b = std::cos(theta);
  TpsSetLine(1, a, b, -(a * x + b * y));
}

void TpsSetLineAtAngle(double theta) {
  const TTpsState& s = Tps();
  TpsSetLineThroughPointAtAngle(s.Current.X.Get(), s.Current.Y.Get(), theta);
}

void TpsIntersectLines() {
  const TTpsLineRegister& l1 = GeometryReg().L[1];
  const TTpsLineRegister& l2 = GeometryReg().L[2];
  plane::TPoint<double> at;
  if (!plane::CrossLines<double>({l1.A, l1.B, l1.C}, {l2.A, l2.B, l2.C}, kTpsEpsilon / 100, kTpsPolicy, at)) {
    ErrorByte = err::tps::LinesParallel;
    return;
  }
  SetP2(at.x, at.y);
}

void TpsIntersectLineCircle() {
  const TTpsLineRegister& l = GeometryReg().L[1];
  const TTpsCircleRegister& k = GeometryReg().K[1];
  plane::TPoint<double> at;
  // Root, 1 or -1, selects which of the two crossings is wanted.
  const int side = GeometryReg().Root;
  if (!plane::CrossLineCircleSide<double>({l.A, l.B, l.C}, {{k.X, k.Y}, k.R}, side, kTpsPolicy, at)) {
    ErrorByte = k.R == 0 ? err::tps::LineMissesPoint : err::tps::LineMissesCircle;
    return;
  }
  SetP2(at.x, at.y);
}

void TpsIntersectCircles() {
  TTpsRegisters& g = GeometryReg();
  const double x1 = g.K[1].X, y1 = g.K[1].Y, x2 = g.K[2].X, y2 = g.K[2].Y;
  const double rawR1 = g.K[1].R, rawR2 = g.K[2].R;
  const double r1 = std::abs(rawR1), r2 = std::abs(rawR2);
  const double d = Distance2D(x1, y1, x2, y2);
  // An earlier error is put aside so that the checks below see only their own, and is restored on
  // success.
  const uint8_t before = ErrorByte;
  ErrorByte = 0;
  if (d <= kTpsEpsilon) {
    ErrorByte = err::tps::CirclesConcentric;
  } else if (d - (r1 + r2) > kTpsEpsilon || d - std::abs(r1 - r2) < -kTpsEpsilon) {
    ErrorByte = err::tps::CirclesApart;
  } else {
    const double a = (x2 - x1) / d, b = (y2 - y1) / d;
    const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    // L1 becomes the line through both crossings, which reduces the task to a line and K1. For K1
    // at (0, 0) with radius 4 and K2 at (5, 0) with radius 3, C = -2.5 - 0.7, so x = 3.2 and y =
    // ±2.4.
    TpsSetLine(1, a, b, -a * mx - b * my + (r2 + r1) * (r2 - r1) / (2 * d));
    TpsIntersectLineCircle();
    if (ErrorByte != 0) ErrorByte = err::tps::CirclesApart;
  }
  if (ErrorByte != 0 && (rawR1 == 0 || rawR2 == 0)) ErrorByte = kPointCircleMissed;
  if (ErrorByte == 0) ErrorByte = before;
}

// Needs NearestDistance preset to a huge value and root 1 offered first, which fills both points.
// If root 1 lies at distance 3, a second root at 1 takes N and leaves the first in F, while one at
// 7 goes to F.
void TpsKeepNearest(double px, double py) {
  TTpsRegisters& g = GeometryReg();
  const double x = g.K[2].X, y = g.K[2].Y;
  const double d = Distance2D(px, py, x, y);
  if (g.Root == 1) g.FX = x, g.FY = y;
  if (g.NearestDistance > d) {
    g.NearestDistance = d;
    g.NX = x;
    g.NY = y;
  } else {
    g.FX = x;
    g.FY = y;
  }
}

namespace {

void LoadLine(int k, const TGpsElement& e) { TpsSetLine(k, e.P1, e.P2, e.P3); }
void LoadCircle(int k, const TGpsElement& e) { TpsSetCircle(k, e.P1, e.P2, e.P3); }

// The two roots of L1 or K1 with an arc, each offered to the nearest search.
void TwoRoots(const TGpsElement& a, const TGpsElement& b, double px, double py,
              void (*load)(const TGpsElement&, const TGpsElement&), void (*intersect)()) {
  TTpsRegisters& g = GeometryReg();
  load(a, b);
  g.Root = 1;
  intersect();
  if (ErrorByte != 0) return;
  TpsKeepNearest(px, py);
  // The first solution overwrote the centre of K2, and for two circles L1 as well, so the operands
  // are loaded again.
  load(a, b);
  g.Root = -1;
  intersect();
  TpsKeepNearest(px, py);
}

}  // namespace

void TpsIntersectWithArc(const TGpsElement& a, const TGpsElement& b, double px, double py) {
  GeometryReg().NearestDistance = kUndefinedDistance;
  ErrorByte = 0;
  if (GeometryIsLine(a)) {
    TwoRoots(a, b, px, py, [](const TGpsElement& l, const TGpsElement& c) { LoadLine(1, l), LoadCircle(1, c); },
             TpsIntersectLineCircle);
  } else if (GeometryIsArc(a)) {
    TwoRoots(a, b, px, py, [](const TGpsElement& c1, const TGpsElement& c2) { LoadCircle(1, c1), LoadCircle(2, c2); },
             TpsIntersectCircles);
  }
}

void TpsIntersectWithLine(const TGpsElement& a, const TGpsElement& b, double px, double py) {
  TTpsRegisters& g = GeometryReg();
  g.NearestDistance = kUndefinedDistance;
  ErrorByte = 0;
  if (GeometryIsLine(a)) {
    LoadLine(1, a);
    LoadLine(2, b);
    TpsIntersectLines();
    if (ErrorByte == 0) {
      // Two lines have a single crossing, so it is both the nearest and the other point, and px,
      // py play no part.
      g.NX = g.FX = g.K[2].X;
      g.NY = g.FY = g.K[2].Y;
    }
  } else if (GeometryIsArc(a)) {
    TwoRoots(a, b, px, py, [](const TGpsElement& c, const TGpsElement& l) { LoadCircle(1, c), LoadLine(1, l); },
             TpsIntersectLineCircle);
  }
}

// Tests P2, so an intersection must have been solved just before. The point must lie at the radius
// and on the arc's side of the chord. When start and end coincide the chord vanishes and the whole
// circle passes.
bool TpsPointOnArc(const TGpsElement& e, double ex, double ey) {
  const double x = GeometryReg().K[2].X, y = GeometryReg().K[2].Y;
  return std::abs(std::abs(e.P3) - Distance2D(e.P1, e.P2, x, y)) < kTpsEpsilon &&
         TpsNotLeftOf(TpsSign(e.P3), e.X, e.Y, ex, ey, x, y);
}

bool TpsPointOnLine(const TGpsElement& e, double ex, double ey) {
  const double x = GeometryReg().K[2].X, y = GeometryReg().K[2].Y;
  // The first test is a distance only because the element's normal has unit length.
  return std::abs(e.P1 * x + e.P2 * y + e.P3) < kTpsEpsilon && TpsWithinSegment(e.X, e.Y, ex, ey, x, y);
}

bool TpsSlotPointOnArc(int slot) {
  if (slot != 1 && slot != 2) return false;
  // The slot must point to two consecutive elements, as the second supplies the end point.
  const TGpsElement* s = GeometryReg().Slot[slot];
  return TpsPointOnArc(s[0], s[1].X, s[1].Y);
}

bool TpsSlotPointOnLine(int slot) {
  if (slot != 1 && slot != 2) return false;
  const TGpsElement* s = GeometryReg().Slot[slot];
  return TpsPointOnLine(s[0], s[1].X, s[1].Y);
}

void TpsCornerAngle(double ux, double uy, double vx, double vy, double side) {
  TTpsRegisters& g = GeometryReg();
  const double cross = ux * vy - vx * uy;
  bool diverging = TpsSign(side) * cross > 0;
  double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
  if (lu == 0) lu = 1;
  if (lv == 0) lv = 1;
  const double c = (ux * vx + uy * vy) / (lu * lv), sn = cross / (lu * lv);
  // If either vector is zero, c and sn are 0 and theta keeps the previous CornerAngle.
  double theta = g.CornerAngle;
  TpsDirectionAngle(theta, c, sn, 0, 0);
  if (std::abs(theta) < kTpsEpsilon) {
    g.Diverging = false;
    g.CornerAngle = 0;
    return;
  }
  if (std::abs(std::abs(theta) - std::numbers::pi) < kTpsEpsilon) {
    g.Diverging = false;
    g.CornerAngle = std::numbers::pi;
    return;
  }
  // theta is the turn from u to v. From (1, 0) to (0, 1) it is π/2: side 1 diverges and gives π/2,
  // while side -1 gives -π/2 + 2π = 3π/2. For a turn to (0, -1) the two sides swap results.
  double angle = std::numbers::pi - theta;
  if (std::numbers::pi - std::abs(angle) < kTpsEpsilon) {
    diverging = false;
    if (side < 0) angle = std::abs(angle);
  }
  if (diverging) {
    angle = std::abs(angle);
  } else {
    if (side < 0) angle = -angle;
    angle = std::abs(angle + 2 * std::numbers::pi);
  }
  g.Diverging = diverging;
  g.CornerAngle = angle;
}

}  // namespace kv
