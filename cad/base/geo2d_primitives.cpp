/*
 * Builds lines, crossings, tangents and circle centres, and tests points and contour elements
 * against each other. The block routines take operands from Geo2dCoreBlock, call the explicit
 * forms or the plane kernel, and leave results in RX, RY, RV or a code in Error. Element tests
 * need a record and the one after it, because a record holds only its own start point. The signs
 * of Kind, of radii and of line normals carry the direction of travel or the side, so they have to
 * be kept through each step.
 */
#include "cad/base/geo2d_primitives.h"

#include <cmath>
#include <numbers>

#include "cad/base/geo2d_block.h"
#include "core/plane_geometry.h"
#include "geometry/kernel/plane/crossings.h"
#include "geometry/kernel/plane/lines.h"
#include "geometry/kernel/plane/tangent_circles.h"

namespace kv::cad {
namespace {

constexpr double kPrimitivesTol = 1e-5;

bool Check(int16_t code) { return code == 0 || Geo2dFail(code); }

// The processor's numbers: doubles, 1e-5.
constexpr plane::TNumberPolicy kPolicy{kPrimitivesTol, false, false};

plane::TLine<double> Line(const double* l) { return {l[0], l[1], l[2]}; }

// x and y are written only when the lines cross; on kGeo2dParallel they keep their values.
int16_t CrossAt(const plane::TLine<double>& l1, const plane::TLine<double>& l2, double parallelTol,
                double& x, double& y) {
  plane::TPoint<double> at;
  if (!plane::CrossLines(l1, l2, parallelTol, kPolicy, at)) return kGeo2dParallel;
  x = at.x;
  y = at.y;
  return 0;
}

}  // namespace

int16_t Geo2dLineThroughPointsAt(double x1, double y1, double x2, double y2, double* line) {
  plane::TLine<double> l;
  if (!plane::LineThroughPoints<double>({x1, y1}, {x2, y2}, kPolicy, l)) return kGeo2dCoincident;
  line[0] = l.a;
  line[1] = l.b;
  line[2] = l.c;
  return 0;
}

int16_t Geo2dCrossLinesAt(const double* l1, const double* l2, double& x, double& y) {
  return CrossAt(Line(l1), Line(l2), 1e-7, x, y);
}

int16_t Geo2dCrossLineCircleAt(const double* line, double cx, double cy, double r, int side,
                               double& x, double& y) {
  plane::TPoint<double> at;
  // The kernel reports only that it failed, so the radius picks the code: a circle of radius 0 is
  // a point, and failure then means that the point is off the line.
  if (!plane::CrossLineCircleSide(Line(line), {{cx, cy}, r}, side, kPolicy, at))
    return r != 0 ? kGeo2dLineMissesCircle : kGeo2dPointOffLine;
  x = at.x;
  y = at.y;
  return 0;
}

int16_t Geo2dCrossCirclesAt(double x1, double y1, double r1, double x2, double y2, double r2,
                            int side, double& x, double& y, double* radical) {
  int16_t code = 0;
  plane::TLine<double> line;
  // Common points lie on the radical line, so the task becomes that line with circle 1. Radii 5 at
  // (0, 0) and (6, 0) give the line x = 3, and the side picks between (3, 4) and (3, -4).
  switch (plane::RadicalLine<double>({{x1, y1}, r1}, {{x2, y2}, r2}, kPolicy, line)) {
    case plane::TCircleMeeting::SameCentre:
      code = kGeo2dConcentric;
      break;
    case plane::TCircleMeeting::Apart:
      code = kGeo2dCirclesApart;
      break;
    case plane::TCircleMeeting::Meet: {
      const double l[3] = {line.a, line.b, line.c};
      // Stored before the crossing is tried, so the caller's line is overwritten even if that step
      // then fails.
      if (radical)
        for (int i = 0; i < 3; ++i) radical[i] = l[i];
      if (Geo2dCrossLineCircleAt(l, x1, y1, r1, side, x, y) != 0) code = kGeo2dCirclesApart;
      break;
    }
  }
  // A radius of 0 makes one operand a point, so whichever failure came up is reported as a point
  // not on the circle.
  if (code != 0 && (r1 == 0 || r2 == 0)) code = kGeo2dNotOnCircle;
  return code;
}

void Geo2dMirrorPointIn(const double* line, double& x, double& y) {
  const double a = line[0], b = line[1], c = line[2];
  // This is x - 2a(ax + by + c) with 1 - 2a*a written as b*b - a*a, which holds only for a unit
  // normal. Line (1, 0, -1), that is x = 1, takes (3, 2) to (-1, 2).
  const double mx = x * (b * b - a * a) - 2 * a * b * y - 2 * a * c;
  const double my = y * (a * a - b * b) - 2 * a * b * x - 2 * b * c;
  x = mx;
  y = my;
}

bool Geo2dLineThroughPoints(double x1, double y1, double x2, double y2) {
  double line[3];
  if (!Check(Geo2dLineThroughPointsAt(x1, y1, x2, y2, line))) return false;
  Geo2dCoreBlock.RX = line[0];
  Geo2dCoreBlock.RY = line[1];
  Geo2dCoreBlock.RV = line[2];
  return true;
}

bool Geo2dCrossLines() { return Check(Geo2dCrossLinesAt(Geo2dCoreBlock.L[0], Geo2dCoreBlock.L[1], Geo2dCoreBlock.RX, Geo2dCoreBlock.RY)); }

bool Geo2dCrossLineCircle() {
  return Check(
      Geo2dCrossLineCircleAt(Geo2dCoreBlock.L[0], Geo2dCoreBlock.X[0], Geo2dCoreBlock.Y[0], Geo2dCoreBlock.R[0], Geo2dCoreBlock.Side, Geo2dCoreBlock.RX, Geo2dCoreBlock.RY));
}

bool Geo2dCrossCircles() {
  auto& b = Geo2dCoreBlock;
  return Check(Geo2dCrossCirclesAt(b.X[0], b.Y[0], b.R[0], b.X[1], b.Y[1], b.R[1], b.Side, b.RX,
                                   b.RY, b.L[0]));
}

void Geo2dMirrorPoint(double& x, double& y) { Geo2dMirrorPointIn(Geo2dCoreBlock.L[0], x, y); }

bool Geo2dCommonTangent() {
  auto& b = Geo2dCoreBlock;
  plane::TLine<double> l;
  if (!plane::CommonTangent<double>({{b.X[0], b.Y[0]}, b.R[0]}, {{b.X[1], b.Y[1]}, b.R[1]}, kPolicy,
                                    l))
    return Geo2dFail(kGeo2dNoSolution);
  b.RX = l.a;
  b.RY = l.b;
  b.RV = l.c;
  return true;
}

bool Geo2dCircleTwoLines() {
  auto& b = Geo2dCoreBlock;
  const double r = b.R[0];
  plane::TPoint<double> at;
  if (!plane::CentreByLines(Line(b.L[0]), Line(b.L[1]), r, kPrimitivesTol, kPolicy, at))
    return Geo2dFail(kGeo2dParallel);
  b.RX = at.x;
  b.RY = at.y;
  b.RV = r;
  return true;
}

bool Geo2dCircleLineRadius(int flip) {
  auto& b = Geo2dCoreBlock;
  const int side = plane::LineCircleTangentSide(b.Side, flip, Geo2dNormaliseLines, Line(b.L[0]));
  plane::TPoint<double> at;
  if (!plane::CentreByLineAndCircle(Line(b.L[0]), {{b.X[0], b.Y[0]}, b.R[0]}, b.R[1], side, kPolicy, at))
    return Geo2dFail(kGeo2dNoSolution);
  b.RX = at.x;
  b.RY = at.y;
  b.RV = b.R[1];
  return true;
}

bool Geo2dCircleCirclesRadius() {
  auto& b = Geo2dCoreBlock;
  // Tested first so that a shared centre gives kGeo2dConcentric; whatever fails below is
  // kGeo2dNoSolution.
  if (std::hypot(b.X[1] - b.X[0], b.Y[1] - b.Y[0]) <= kPrimitivesTol) return Geo2dFail(kGeo2dConcentric);
  plane::TPoint<double> at;
  if (plane::CentreByCircles({{b.X[0], b.Y[0]}, b.R[0]}, {{b.X[1], b.Y[1]}, b.R[1]}, b.R[2], b.Side, kPolicy,
                             at) != plane::TCircleMeeting::Meet)
    return Geo2dFail(kGeo2dNoSolution);
  b.RX = at.x;
  b.RY = at.y;
  b.RV = b.R[2];
  return true;
}

double Geo2dPointAngle(double x, double y, double x0, double y0) {
  const double dx = x - x0, dy = y - y0;
  if (std::fabs(dx) + std::fabs(dy) <= kPrimitivesTol) return 0;
  if (std::fabs(dy) < kPrimitivesTol) return dx >= 0 ? 0 : std::numbers::pi;
  if (std::fabs(dx) < kPrimitivesTol) return dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  // atan covers only the right half plane, so pi is added on the left: (-1, -1) seen from the
  // origin gives pi/4 + pi = 5pi/4, while (1, -1) gives -pi/4.
  double t = std::atan(dy / dx);
  if (dx < 0) t += std::numbers::pi;
  return t;
}

// The end with the smaller coordinate is in and the other is out, whichever way the segment runs:
// for x between 0 and 10, 0 is in and 10 is not. Two segments that run on in the same direction
// therefore do not both claim their shared node. Only x is compared, unless the segment is
// vertical within 1e-5; then y is.
bool Geo2dInSpan(double xa, double ya, double xb, double yb, double x, double y) {
  if (std::fabs(xa - xb) <= kPrimitivesTol) {
    if (std::fabs(ya - yb) <= kPrimitivesTol)
      return (std::fabs(x - xa) <= kPrimitivesTol && std::fabs(y - ya) <= kPrimitivesTol) ||
             (std::fabs(x - xb) <= kPrimitivesTol && std::fabs(y - yb) <= kPrimitivesTol);
    return (ya <= y) != (yb <= y);
  }
  return (xa <= x) != (xb <= x);
}

bool Geo2dOnSegment(double xa, double ya, double xb, double yb) {
  return Geo2dInSpan(xa, ya, xb, yb, Geo2dCoreBlock.RX, Geo2dCoreBlock.RY);
}

bool Geo2dOnArc(int dir, double xs, double ys, double xe, double ye, double x, double y) {
  if ((std::fabs(x - xs) <= kPrimitivesTol && std::fabs(y - ys) <= kPrimitivesTol) ||
      (std::fabs(x - xe) <= kPrimitivesTol && std::fabs(y - ye) <= kPrimitivesTol))
    return true;
  // The sign tells the side of the chord, and a counter-clockwise arc lies to the right of its
  // chord, where cross is negative. With S (1, 0) and E (0, 1) about the origin, (0.707, 0.707)
  // gives -0.414 and is on the arc; (-1, 0) gives 2 and is off. If S equals E the product is 0, so
  // the whole circle passes.
  const double cross = (xe - xs) * (y - ys) - (ye - ys) * (x - xs);
  return dir * cross <= kPrimitivesTol;
}

bool Geo2dOnElementAt(const TGeo2dContourElem& r, const TGeo2dContourElem& next, double x,
                      double y) {
  switch (std::abs(r.Kind)) {
    case kGeo2dLineElem:
      return std::fabs(r.A * x + r.B * y + r.C) < kPrimitivesTol && Geo2dInSpan(r.X, r.Y, next.X, next.Y, x, y);
    case kGeo2dArcElem: {
      const double dx = x - r.A, dy = y - r.B;
      // The 1e-10 bounds a difference of squares, not a distance.
      return std::fabs(dx * dx + dy * dy - r.C * r.C) < 1e-10 &&
             Geo2dOnArc(r.Kind > 0 ? 1 : -1, r.X, r.Y, next.X, next.Y, x, y);
    }
    default:
      return false;
  }
}

bool Geo2dOnElement(const TGeo2dContourElem& r, const TGeo2dContourElem& next) {
  return Geo2dOnElementAt(r, next, Geo2dCoreBlock.X[0], Geo2dCoreBlock.Y[0]);
}

double Geo2dElementLength(const TGeo2dContourElem& r, const TGeo2dContourElem& next) {
  if (std::abs(r.Kind) == kGeo2dLineElem) {
    const double dx = std::fabs(next.X - r.X), dy = std::fabs(next.Y - r.Y);
    if (dx < kPrimitivesTol) return dy;
    if (dy < kPrimitivesTol) return dx;
    return std::sqrt(dx * dx + dy * dy);
  }
  if (std::abs(r.Kind) != kGeo2dArcElem) return 0;
  double start = GpsPolarAngle(Real48Encode(r.Y - r.B), Real48Encode(r.X - r.A));
  double end = GpsPolarAngle(Real48Encode(next.Y - r.B), Real48Encode(next.X - r.A));
  // One angle is shifted by a turn so that the sweep gets the sign of the travel:
  // counter-clockwise from 3pi/2 to pi/2, start becomes -pi/2 and the sweep is pi.
  if (r.Kind > 0) {
    if (end < start) start -= 2 * std::numbers::pi;
  } else if (end > start) {
    end -= 2 * std::numbers::pi;
  }
  double sweep = end - start;
  // Coinciding ends mean a full circle, not an empty arc: radius 10 gives about 62.83.
  if (std::fabs(sweep) < kPrimitivesTol) sweep = r.Kind > 0 ? 2 * std::numbers::pi : -2 * std::numbers::pi;
  return std::fabs(r.C * sweep);
}

bool Geo2dLineElement(TGeo2dContourElem& r, double x, double y) {
  double line[3];
  if (!Check(Geo2dLineThroughPointsAt(r.X, r.Y, x, y, line))) return false;
  // Nearly horizontal or vertical lines get exact 0 and 1 or -1 here; the line[1] == 0 test below
  // relies on it.
  for (int i = 0; i < 2; ++i) {
    if (std::fabs(line[i]) < kPrimitivesTol) line[i] = 0;
    if (std::fabs(line[i]) > 0.999999999) line[i] = line[i] < 0 ? -1 : 1;
  }
  // Travel runs along (B, -A), so Kind is negative for leftward or straight downward travel: from
  // (0, 0) to (-5, 0) B is -1. The coefficients keep the travel direction and are not made
  // canonical.
  r.Kind = (line[1] < 0 || (line[1] == 0 && line[0] > 0)) ? -kGeo2dLineElem : kGeo2dLineElem;
  r.A = line[0];
  r.B = line[1];
  r.C = line[2];
  return true;
}

bool Geo2dLineNormalise(double& a, double& b, double& c) {
  // Rounding can push a unit component just past 1. It is cut back and the other one zeroed even
  // while normalising is off, and this alone does not return true.
  if (std::fabs(a) > 1) {
    a = a < 0 ? -1 : 1;
    b = 0;
  } else if (std::fabs(b) > 1) {
    b = b < 0 ? -1 : 1;
    a = 0;
  }
  if (Geo2dNormaliseLines && (b < -kPrimitivesTol || (std::fabs(b) <= kPrimitivesTol && a > 0))) {
    a = -a;
    b = -b;
    c = -c;
    return true;
  }
  return false;
}

bool Geo2dWithinElement(const TGeo2dContourElem& e, const TGeo2dContourElem& next, double x,
                        double y) {
  if (std::abs(e.Kind) == kGeo2dArcElem)
    return Geo2dOnArc(e.Kind > 0 ? 1 : -1, e.X, e.Y, next.X, next.Y, x, y);
  // The longer axis is tested, since the x span of a steep segment may be almost nothing.
  const bool alongX = std::fabs(next.X - e.X) >= std::fabs(next.Y - e.Y);
  return alongX ? GpsBetweenE5(e.X, next.X, x) : GpsBetweenE5(e.Y, next.Y, y);
}

bool Geo2dElementsCross(const TGeo2dContourElem& a, const TGeo2dContourElem& an,
                        const TGeo2dContourElem& b, const TGeo2dContourElem& bn, double& x,
                        double& y) {
  const bool lineA = std::abs(a.Kind) == kGeo2dLineElem, lineB = std::abs(b.Kind) == kGeo2dLineElem;
  const bool arcA = std::abs(a.Kind) == kGeo2dArcElem, arcB = std::abs(b.Kind) == kGeo2dArcElem;
  auto onBoth = [&](double px, double py) {
    return Geo2dWithinElement(a, an, px, py) && Geo2dWithinElement(b, bn, px, py);
  };
  if (lineA && lineB) {
    const double la[3] = {a.A, a.B, a.C}, lb[3] = {b.A, b.B, b.C};
    double px, py;
    if (Geo2dCrossLinesAt(la, lb, px, py) != 0 || !onBoth(px, py)) return false;
    x = px;
    y = py;
    return true;
  }
  if ((lineA && arcB) || (arcA && lineB)) {
    const TGeo2dContourElem& ln = lineA ? a : b;
    const TGeo2dContourElem& arc = lineA ? b : a;
    const double l[3] = {ln.A, ln.B, ln.C};
    // Side +1 is tried first, so it wins when both crossings lie on both elements. The locals px,
    // py keep x, y untouched when neither does.
    for (int side : {1, -1}) {
      double px, py;
      if (Geo2dCrossLineCircleAt(l, arc.A, arc.B, arc.C, side, px, py) == 0 && onBoth(px, py)) {
        x = px;
        y = py;
        return true;
      }
    }
    return false;
  }
  if (arcA && arcB) {
    for (int side : {1, -1}) {
      double px, py;
      if (Geo2dCrossCirclesAt(a.A, a.B, a.C, b.A, b.B, b.C, side, px, py) == 0 && onBoth(px, py)) {
        x = px;
        y = py;
        return true;
      }
    }
  }
  return false;
}

void Geo2dElementDirection(const TGeo2dContourElem& r, double x, double y, double& dx,
                           double& dy) {
  if (std::abs(r.Kind) == kGeo2dArcElem) {
    // Counter-clockwise travel turns the radius vector left.
    const double rx = x - r.A, ry = y - r.B;
    // The centre itself has no tangent and gives (0, 0) instead of a division by zero. At (1, 0)
    // on a counter-clockwise circle about the origin the direction is (0, 1).
    const double len = std::hypot(rx, ry);
    const double s = r.Kind > 0 ? 1.0 : -1.0;
    dx = len > 0 ? -s * ry / len : 0;
    dy = len > 0 ? s * rx / len : 0;
    return;
  }
  dx = r.B;
  dy = -r.A;
}

bool Geo2dSameElement(const TGeo2dContourElem& a, const TGeo2dContourElem& b) {
  // Signed kinds are compared, so the same line travelled the other way differs. Start points are
  // not compared: two separate segments of one line count as the same element.
  if (a.Kind != b.Kind) return false;
  const int kind = std::abs(a.Kind);
  if (kind != kGeo2dLineElem && kind != kGeo2dArcElem) return false;
  return std::fabs(a.A - b.A) < kPrimitivesTol && std::fabs(a.B - b.B) < kPrimitivesTol && std::fabs(a.C - b.C) < kPrimitivesTol;
}

TGeo2dContourElem Geo2dNodeRecord(double x, double y) {
  TGeo2dContourElem r{};
  r.Kind = kGeo2dNode;
  r.X = x;
  r.Y = y;
  return r;
}

TGeo2dContourElem Geo2dArcRecord(double x, double y, double cx, double cy, double r) {
  TGeo2dContourElem e{};
  // The sign of the radius sets the direction and also stays in C; radius 0 counts as
  // counter-clockwise.
  e.Kind = r < 0 ? -kGeo2dArcElem : kGeo2dArcElem;
  e.X = x;
  e.Y = y;
  e.A = cx;
  e.B = cy;
  e.C = r;
  return e;
}

}  // namespace kv::cad
