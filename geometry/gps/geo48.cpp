/*
 * Works out plane geometry on shared global registers: operands come from GpsX, GpsY, GpsR,
 * GpsLine and GpsSide, results go to GpsRes and failures to ErrorByte. Crossings and tangents are
 * computed by the plane kernel under the number policies set here, while the length and membership
 * tests on elements are done directly. Harder cases are reduced to simpler ones by rewriting
 * registers: two crossing circles become a line and a circle, and a circle touching two others
 * becomes a crossing of two resized circles. Callers must therefore save results and operands they
 * still need before the next operation.
 */
#include "errors/gps.h"
#include "geometry/gps/geo48.h"

#include <cmath>
#include <numbers>

#include "core/error_byte.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "geometry/kernel/plane/crossings.h"
#include "geometry/kernel/plane/lines.h"
#include "geometry/kernel/plane/tangent_circles.h"

namespace kv {

namespace {

constexpr double kGeo48Eps = 1e-5;
constexpr double kGeo48TwoPi = 2 * std::numbers::pi;

// The processor's numbers: doubles held as 6-byte reals where it stores them, 1e-5.
constexpr plane::TNumberPolicy kGeo48Held{kGeo48Eps, true, false};
// Its common tangent takes a squared gap as nil only when strictly within 1e-5.
constexpr plane::TNumberPolicy kHeldStrict{kGeo48Eps, true, true};

plane::TLine<double> Line(const TGpsLine& l) { return {l.A, l.B, l.C}; }

bool Cross(const plane::TLine<double>& l1, const plane::TLine<double>& l2, double parallelTol) {
  plane::TPoint<double> at;
  if (!plane::CrossLines(l1, l2, parallelTol, kGeo48Held, at)) return false;
  GpsRes[1] = at.x;
  GpsRes[2] = at.y;
  return true;
}

void Fail(uint8_t code) { ErrorByte = code; }

}  // namespace

int32_t Geo48SignTol(double value) {
  const double v = Through48(value);
  return v < -kGeo48Eps ? -1 : v > kGeo48Eps ? 1 : 0;
}

void Geo48AngleSinCos(double angle, double& sine, double& cosine) {
  auto snap = [](double v) {
    const double m = std::fabs(v);
    if (m > 0.999999) return static_cast<double>(Geo48SignTol(v));
    return m < 1e-6 ? 0.0 : v;
  };
  cosine = snap(std::cos(angle));
  sine = snap(std::sin(angle));
}

// Expects (a, b) to be a unit normal, with the line running along (b, -a). With GpsPositiv set,
// (0.6, -0.8, 2) becomes (-0.6, 0.8, -2) and the result is true; snapping alone is not reported.
bool Geo48NormalizeLine(double& a, double& b, double& c) {
  if (std::fabs(a) >= 1) {
    a = Geo48SignTol(a);
    b = 0;
  }
  if (std::fabs(b) >= 1) {
    b = Geo48SignTol(b);
    a = 0;
  }
  if (!GpsPositiv) return false;
  // Within 1e-5 of zero b no longer tells the direction, so the sign of a decides: (1, 0, -3)
  // becomes (-1, 0, 3), the line x = 3 running upwards.
  if (b < -kGeo48Eps || (std::fabs(b) <= kGeo48Eps && a > 0)) {
    a = -a;
    b = -b;
    c = -c;
    return true;
  }
  return false;
}

void Geo48CrossLines() {
  if (!Cross(Line(GpsLine[1]), Line(GpsLine[2]), 1e-7)) Fail(err::gps::LinesParallel);
}

void Geo48CrossLineCircle() {
  const double r = GpsR[1];
  plane::TPoint<double> at;
  if (!plane::CrossLineCircleSide(Line(GpsLine[1]), {{GpsX[1], GpsY[1]}, r}, GpsSide, kGeo48Held, at))
    return Fail(r != 0 ? err::gps::LineMissesCircle : err::gps::LineMissesPoint);
  GpsRes[1] = at.x;
  GpsRes[2] = at.y;
}

// ErrorByte must be 0 on entry, because the checks below take a nonzero value for a failure of
// this crossing.
void Geo48CrossCircles() {
  plane::TLine<double> radical;
  switch (plane::RadicalLine<double>({{GpsX[1], GpsY[1]}, GpsR[1]}, {{GpsX[2], GpsY[2]}, GpsR[2]},
                                     kGeo48Held, radical)) {
    case plane::TCircleMeeting::SameCentre:
      Fail(err::gps::CentresCoincide);
      break;
    case plane::TCircleMeeting::Apart:
      Fail(err::gps::CirclesApart);
      break;
    case plane::TCircleMeeting::Meet:
      // The crossings lie on the radical line, so it goes where Geo48CrossLineCircle reads its
      // line; circle 1 is still in its registers and GpsSide picks the point.
      GpsLine[1] = TGpsLine{radical.a, radical.b, radical.c};
      Geo48CrossLineCircle();
      // The helper reports a line missing a circle, but the caller gave two circles, so the code
      // is replaced.
      if (ErrorByte != 0) Fail(err::gps::CirclesApart);
      break;
  }
  // Comes last so that a circle of radius 0, which is a point, overrides the codes set above, the
  // one for coinciding centres included.
  if (ErrorByte != 0 && (GpsR[1] == 0 || GpsR[2] == 0)) Fail(err::gps::CircleMissesPoint);
}

double Geo48LengthAlongElement(const TGpsElement& e, const TGpsElement& f) {
  const int kind = std::abs(e.Kind);
  if (kind == 2) {
    const double dx = Through48(f.X - e.X), dy = Through48(f.Y - e.Y);
    if (std::fabs(dx) < kGeo48Eps) return Through48(std::fabs(dy));
    if (std::fabs(dy) < kGeo48Eps) return Through48(std::fabs(dx));
    return Through48(std::sqrt(dx * dx + dy * dy));
  }
  if (kind != 3) return 0;
  GpsRes[1] = Geo48DirectionAngle2Pi(e.X, e.Y, e.P1, e.P2);
  GpsRes[2] = Geo48DirectionAngle2Pi(f.X, f.Y, e.P1, e.P2);
  // Shifts one angle by a full turn so that the sweep follows the arc's direction.
  // Counter-clockwise from 3π/2 to π/2, the start becomes -π/2 and the sweep π; with radius 10 the
  // length is 31.416.
  if (e.Kind > 0) {
    if (GpsRes[2] < GpsRes[1]) GpsRes[1] -= kGeo48TwoPi;
  } else if (GpsRes[2] > GpsRes[1]) {
    GpsRes[2] -= kGeo48TwoPi;
  }
  GpsRes[3] = GpsRes[2] - GpsRes[1];
  // Start and end at the same angle mean a whole turn, not an empty arc, so an arc sweeping less
  // than 1e-5 radians also counts as a full circle.
  if (std::fabs(GpsRes[3]) < kGeo48Eps) GpsRes[3] = Geo48SignTol(e.P3) * kGeo48TwoPi;  // a full circle
  return Through48(std::fabs(e.P3 * GpsRes[3]));
}

// Needs a unit normal in GpsLine[1]. Both sums are stored before x is overwritten, since each new
// coordinate depends on both old ones. For the line (1, 0, -3) and the point (5, 4) they are -1
// and -4, which gives (1, 4).
void Geo48ReflectPoint(double& x, double& y) {
  const TGpsLine& l = GpsLine[1];
  GpsRes[1] = l.A * x + l.B * y + 2 * l.C;
  GpsRes[2] = l.B * x - l.A * y;
  x = l.B * GpsRes[2] - l.A * GpsRes[1];
  y = -l.B * GpsRes[1] - l.A * GpsRes[2];
}

void Geo48LineThroughPoints(double x1, double y1, double x2, double y2) {
  plane::TLine<double> l;
  if (!plane::LineThroughPoints<double>({x1, y1}, {x2, y2}, kGeo48Held, l))
    return Fail(err::gps::PointsCoincide);
  GpsRes[1] = l.a;
  GpsRes[2] = l.b;
  GpsRes[3] = l.c;
}

void Geo48TangentTwoCircles() {
  plane::TLine<double> l;
  if (!plane::CommonTangent<double>({{GpsX[1], GpsY[1]}, GpsR[1]}, {{GpsX[2], GpsY[2]}, GpsR[2]},
                                    kHeldStrict, l))
    return Fail(err::gps::NoTangent);
  GpsRes[1] = l.a;
  GpsRes[2] = l.b;
  GpsRes[3] = l.c;
}

void Geo48CrossOffsetLines() {
  const double r = GpsR[1];
  plane::TPoint<double> at;
  if (!plane::CentreByLines(Line(GpsLine[1]), Line(GpsLine[2]), r, kGeo48Eps, kGeo48Held, at))
    return Fail(err::gps::LinesParallel);
  GpsRes[1] = at.x;
  GpsRes[2] = at.y;
  GpsRes[3] = r;
}

void Geo48TangentCircleLineCircle(int32_t mode) {
  const double r = GpsR[2];
  GpsSide = plane::LineCircleTangentSide(GpsSide, mode, GpsPositiv, Line(GpsLine[1]));
  plane::TPoint<double> at;
  if (!plane::CentreByLineAndCircle(Line(GpsLine[1]), {{GpsX[1], GpsY[1]}, GpsR[1]}, r, GpsSide,
                                    kGeo48Held, at))
    return Fail(err::gps::NoTangent);
  GpsRes[1] = at.x;
  GpsRes[2] = at.y;
  GpsRes[3] = r;
}

// The wanted centre is |R1 - r| from centre 1 and |R2 - r| from centre 2, so it is a crossing of
// circles with those radii. For two points (0, 0) and (6, 0) and r = 5 the radii are -5 and -5,
// and GpsSide +1 gives (3, 4). GpsLine[1] is left holding the radical line.
void Geo48TangentCircleTwoCircles() {
  const double r = GpsR[3];
  const double dx = GpsX[2] - GpsX[1], dy = GpsY[2] - GpsY[1];
  if (Through48(std::sqrt(dx * dx + dy * dy)) <= kGeo48Eps) return Fail(err::gps::CentresCoincide);
  const double r1 = GpsR[1], r2 = GpsR[2];
  GpsR[1] = r1 - r;
  GpsR[2] = r2 - r;
  const uint8_t before = ErrorByte;
  Geo48CrossCircles();
  if (ErrorByte != before) Fail(err::gps::NoTangent);
  else GpsRes[3] = r;
  // The caller's radii are put back on success and on failure alike; only the early return above
  // skips this, and it comes before they change.
  GpsR[1] = r1;
  GpsR[2] = r2;
}

// Check ErrorByte before using e: when the points coincide, its coefficients are copied from
// whatever GpsRes held before.
void Geo48MakeLineElement(TGpsElement& e, double x2, double y2) {
  Geo48LineThroughPoints(e.X, e.Y, x2, y2);
  e.P1 = GpsRes[1];
  e.P2 = GpsRes[2];
  e.P3 = GpsRes[3];
  e.Kind = 2;
}

// Compares along one axis only, x unless the segment is vertical, so the point must already be
// known to lie on the line: (2, 9) passes for the segment from (0, 0) to (4, 0).
bool Geo48PointInSegment(double x1, double y1, double x2, double y2) {
  x1 = Through48(x1);
  y1 = Through48(y1);
  x2 = Through48(x2);
  y2 = Through48(y2);
  const double px = GpsRes[1], py = GpsRes[2];
  auto between = [](double v, double a, double b) { return a <= b ? a <= v && v <= b : b <= v && v <= a; };
  if (std::fabs(x2 - x1) > kGeo48Eps) {
    if (between(px, x1, x2)) return true;
  } else if (std::fabs(y2 - y1) > kGeo48Eps) {
    if (between(py, y1, y2)) return true;
  }
  // The range test above is exact; this adds the 1e-5 margin at both ends and is the only test for
  // a segment shorter than that in x and y.
  return (std::fabs(px - x1) <= kGeo48Eps && std::fabs(py - y1) <= kGeo48Eps) ||
         (std::fabs(px - x2) <= kGeo48Eps && std::fabs(py - y2) <= kGeo48Eps);
}

bool Geo48PointInArc(int32_t dir, double x1, double y1, double x2, double y2, double px, double py) {
  x1 = Through48(x1);
  y1 = Through48(y1);
  x2 = Through48(x2);
  y2 = Through48(y2);
  px = Through48(px);
  py = Through48(py);
  if (std::fabs(px - x1) < kGeo48Eps && std::fabs(py - y1) < kGeo48Eps) return true;
  if (std::fabs(px - x2) < kGeo48Eps && std::fabs(py - y2) < kGeo48Eps) return true;
  // A counter-clockwise arc lies to the right of its chord. From (1, 0) to (0, 1) about the
  // origin, (0.707, 0.707) gives -0.414 and is on the arc, while (-1, 0) gives 2 and is not.
  // Coinciding ends make the product 0, so a full circle accepts every point.
  return dir * ((x2 - x1) * (py - y1) - (px - x1) * (y2 - y1)) <= 1e-10;
}

bool Geo48PointOnElement(const TGpsElement& e, const TGpsElement& f) {
  const double x = GpsX[1], y = GpsY[1];
  const int kind = std::abs(e.Kind);
  if (kind == 2) {
    if (std::fabs(e.P1 * x + e.P2 * y + e.P3) >= kGeo48Eps) return false;
    return Geo48PointInSegment(e.X, e.Y, f.X, f.Y);
  }
  if (kind == 3) {
    const double dx = e.P1 - x, dy = e.P2 - y;
    // Compares squares, so the allowed distance from the circle shrinks as the radius grows: about
    // 5e-9 at radius 10.
    if (std::fabs(dx * dx + dy * dy - e.P3 * e.P3) >= 1e-7) return false;
    return Geo48PointInArc(e.Kind > 0 ? 1 : -1, e.X, e.Y, f.X, f.Y, GpsRes[1], GpsRes[2]);
  }
  return false;
}

}  // namespace kv
