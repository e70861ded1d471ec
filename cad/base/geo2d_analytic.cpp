#include "cad/base/geo2d_analytic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/base/geo2d_tables.h"
#include "core/plane_geometry.h"
#include "core/real48.h"
#include "geometry/kernel/plane/crossings.h"

namespace kv::cad {

int32_t Geo2dError = 0;

namespace {

constexpr double kAnalyticTol = 1e-5;

// The snaps' crossings: a line touches a circle while its gap is below 1e-5.
constexpr plane::TNumberPolicy kStrict{kAnalyticTol, false, true};
// Two circles' radical line is made of values kept as 6-byte reals.
constexpr plane::TNumberPolicy kHeldStrict{kAnalyticTol, true, true};

void Solve(double tol, double& x, double& y, double a1, double b1, double c1, double a2, double b2,
           double c2) {
  Geo2dError = 0;
  if (!Solve2x2RWithin(a1, b1, c1, a2, b2, c2, tol, x, y)) Geo2dError = 1;
}

// The chord's perpendicular bisector, from its unit-normal line.
void Bisector(double a, double b, double x1, double y1, double x2, double y2, double* l) {
  const double mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
  l[0] = b;
  l[1] = -a;
  l[2] = -(b * mx - a * my);
}

}  // namespace

void Geo2dSolve2x2R5(double& x, double& y, double a1, double b1, double c1, double a2, double b2,
                     double c2) {
  Solve(1e-5, x, y, a1, b1, c1, a2, b2, c2);
}

void Geo2dSolve2x2R4(double& x, double& y, double a1, double b1, double c1, double a2, double b2,
                     double c2) {
  Solve(1e-4, x, y, a1, b1, c1, a2, b2, c2);
}

void Geo2dLineByPoints(double& a, double& b, double& c, double x1, double y1, double x2, double y2) {
  Geo2dError = 0;
  const double dx = x2 - x1, dy = y2 - y1;
  const double q = dx * dx + dy * dy;
  if (q < 1e-5) {
    Geo2dError = 7;
    return;
  }
  const double len = std::sqrt(q);
  a = -dy / len;
  b = dx / len;
  c = -(x1 * a + y1 * b);
}

void Geo2dLineCanonical(double& a, double& b, double& c, double a0, double b0, double c0) {
  a = a0;
  b = b0;
  c = c0;
  if (std::fabs(a) > 1) {
    a = SignE5(a);
    b = 0;
  }
  if (std::fabs(b) > 1) {
    b = SignE5(b);
    a = 0;
  }
  if (b < -kAnalyticTol || (std::fabs(b) <= kAnalyticTol && a > 0)) {
    a = -a;
    b = -b;
    c = -c;
  }
}

bool Geo2dSameLine(double a1, double b1, double c1, double a2, double b2, double c2) {
  Geo2dLineCanonical(a1, b1, c1, a1, b1, c1);
  Geo2dLineCanonical(a2, b2, c2, a2, b2, c2);
  return std::fabs(a1 * b2 - a2 * b1) < kAnalyticTol && std::fabs(c1 - c2) < kAnalyticTol;
}


void Geo2dCrossTwoPointLines(double& x, double& y, double x1, double y1, double x2, double y2,
                             double x3, double y3, double x4, double y4) {
  x = 0;
  y = 0;
  double a1, b1, c1, a2, b2, c2;
  Geo2dLineByPoints(a1, b1, c1, x1, y1, x2, y2);
  if (Geo2dError) return;
  Geo2dLineByPoints(a2, b2, c2, x3, y3, x4, y4);
  if (Geo2dError) return;
  Geo2dSolve2x2R5(x, y, a1, b1, c1, a2, b2, c2);
}

double Geo2dParallelLinesDistance(double a1, double b1, double c1, double a2, double b2, double c2) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Geo2dSolve2x2R4(x1, y1, -b1, a1, 0, a1, b1, c1);
  if (Geo2dError) return 0;
  Geo2dSolve2x2R4(x2, y2, -b1, a1, 0, a2, b2, c2);
  if (Geo2dError) return 0;
  return Geo2dDistance(x1, y1, x2, y2);
}

bool Geo2dLineIsAxial(double a, double b) {
  return (std::fabs(b) < kAnalyticTol && 1 - std::fabs(a) < kAnalyticTol) ||
         (1 - std::fabs(b) < kAnalyticTol && std::fabs(a) < kAnalyticTol);
}


bool Geo2dSamePoint(double x1, double y1, double x2, double y2) {
  return std::fabs(x1 - x2) < kAnalyticTol && std::fabs(y1 - y2) < kAnalyticTol;
}

bool Geo2dPointsDiffer(double x1, double y1, double x2, double y2) {
  return !(std::fabs(x1 - x2) <= kAnalyticTol && std::fabs(y1 - y2) <= kAnalyticTol);
}

void Geo2dNearerPoint(double& x, double& y, double rx, double ry, double x1, double y1, double x2,
                      double y2) {
  if (Geo2dDistance(rx, ry, x2, y2) > Geo2dDistance(rx, ry, x1, y1)) {
    x = x1;
    y = y1;
  } else {
    x = x2;
    y = y2;
  }
}



void Geo2dSinCos(double& s, double& c, double angle) {
  auto snap = [](double v) {
    if (std::fabs(v) > 0.999999) return static_cast<double>(SignE5(v));
    if (std::fabs(v) < 1e-6) return 0.0;
    return v;
  };
  c = snap(std::cos(angle));
  s = snap(std::sin(angle));
}

double Geo2dVectorAngleDeg(double x1, double y1, double x2, double y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  const double len = std::sqrt(dx * dx + dy * dy);
  if (len <= 1e-4) return 0;
  const double r = std::acos(std::min(std::fabs(dx) / len, 1.0)) * 180 / std::numbers::pi;
  double a;
  if (dx < 0 && dy < 0)
    a = 180 + r;
  else if (dx < 0)
    a = 180 - r;
  else if (dy <= 0)
    a = 360 - r;
  else
    a = r;
  return std::fabs(a - 360) < 1e-4 ? 0 : a;
}

double Geo2dLineAngle(double a, double b, double) {
  if (std::fabs(b) < 1e-7) return -SignE5(a) * std::numbers::pi / 2;
  const double t = std::atan(-a / b);
  if (b < 0) return t > 0 ? t - std::numbers::pi : t + std::numbers::pi;
  return t;
}

double Geo2dLineAngleDeg(int32_t n) {
  if (!KigiLineTable || n < 0 || n > KigiLineTable->Last) return 0;
  const auto* e = static_cast<const TGeo2dElementEntry*>(KigiLineTable->ItemPtr(n));
  const double a = e->V[0], b = e->V[1];
  if (std::fabs(b) < 1e-7) return -90.0 * SignE5(a);
  const double t = std::atan(-a / b) * 180 / std::numbers::pi;
  if (b < 0) return t > 0 ? t - 180 : t + 180;
  return t;
}

int32_t Geo2dArcTurnDirection(double cx, double cy, double xs, double ys, double xe, double ye) {
  const double gs = Geo2dVectorAngleDeg(cx, cy, xs, ys), ge = Geo2dVectorAngleDeg(cx, cy, xe, ye);
  if ((gs > ge && std::fabs(ge - gs) < 180) || (gs < ge && std::fabs(ge - gs) > 180)) return -1;
  return 1;
}

void Geo2dPointOnCircle(double& x, double& y, double cx, double cy, double r, double angle) {
  x = cx + r * std::cos(angle);
  y = cy + r * std::sin(angle);
}

void Geo2dPointOnCircleDeg(double& x, double& y, double cx, double cy, double r, double angle) {
  Geo2dPointOnCircle(x, y, cx, cy, r, angle * std::numbers::pi / 180);
}

void Geo2dLineCircleCross(double& x, double& y, int32_t side, double a, double b, double c,
                          double cx, double cy, double r) {
  Geo2dError = 0;
  plane::TPoint<double> at;
  if (!plane::CrossLineCircleSide<double>({a, b, c}, {{cx, cy}, r}, side, kStrict, at)) {
    Geo2dError = 2;
    return;
  }
  x = at.x;
  y = at.y;
}

void Geo2dCircleCircleCross(double& x, double& y, int32_t side, double x1, double y1, double r1,
                            double x2, double y2, double r2) {
  Geo2dError = 0;
  const plane::TCircle<double> first{{x1, y1}, r1};
  plane::TLine<double> radical;
  switch (plane::RadicalLine<double>(first, {{x2, y2}, r2}, kHeldStrict, radical, plane::TRadicalForm::Signed)) {
    case plane::TCircleMeeting::SameCentre:
      Geo2dError = 10;
      return;
    case plane::TCircleMeeting::Apart:
      Geo2dError = 5;
      return;
    case plane::TCircleMeeting::Meet:
      break;
  }
  plane::TPoint<double> at;
  if (!plane::CrossLineCircleSide<double>(radical, first, side, kStrict, at)) {
    Geo2dError = 7;
    return;
  }
  x = at.x;
  y = at.y;
}

namespace {

// The two crossings (side -1, then +1) and which is nearer to P; false when either fails.
template <typename Cross>
bool BothCrossings(Cross cross, double px, double py, double& x, double& y, int32_t& side,
                   bool needBoth) {
  double xm = 0, ym = 0, xp = 0, yp = 0;
  cross(xm, ym, -1);
  if (Geo2dError) return false;
  cross(xp, yp, 1);
  if (Geo2dError) {
    if (needBoth) return false;
    Geo2dError = 0;
    x = xm;
    y = ym;
    side = -1;
    return true;
  }
  if (Geo2dDistance(px, py, xp, yp) > Geo2dDistance(px, py, xm, ym)) {
    x = xm;
    y = ym;
    side = -1;
  } else {
    x = xp;
    y = yp;
    side = 1;
  }
  return true;
}

}  // namespace

void Geo2dLineCircleCrossNearest(double& x, double& y, double cx, double cy, double r, double a,
                                 double b, double c, double px, double py) {
  int32_t side;
  BothCrossings([&](double& ox, double& oy, int s) { Geo2dLineCircleCross(ox, oy, s, a, b, c, cx, cy, r); },
                px, py, x, y, side, false);
}

void Geo2dCircleCircleCrossNearest(double& x, double& y, double x1, double y1, double r1,
                                   double x2, double y2, double r2, double px, double py) {
  int32_t side;
  BothCrossings(
      [&](double& ox, double& oy, int s) { Geo2dCircleCircleCross(ox, oy, s, x1, y1, r1, x2, y2, r2); },
      px, py, x, y, side, false);
}

bool Geo2dLineCircleCrossNearestSide(double& x, double& y, int32_t& side, double a, double b,
                                     double c, double cx, double cy, double r, double px, double py) {
  return BothCrossings(
      [&](double& ox, double& oy, int s) { Geo2dLineCircleCross(ox, oy, s, a, b, c, cx, cy, r); },
      px, py, x, y, side, true);
}

bool Geo2dCircleCircleCrossNearestSide(double& x, double& y, int32_t& side, double x1, double y1,
                                       double r1, double x2, double y2, double r2, double px,
                                       double py) {
  return BothCrossings(
      [&](double& ox, double& oy, int s) { Geo2dCircleCircleCross(ox, oy, s, x1, y1, r1, x2, y2, r2); },
      px, py, x, y, side, true);
}

void Geo2dNearestPointOnCircle(double& x, double& y, double cx, double cy, double r, double px,
                               double py) {
  double a, b, c;
  Geo2dLineByPoints(a, b, c, cx, cy, px, py);
  if (Geo2dError) return;
  Geo2dLineCircleCrossNearest(x, y, cx, cy, r, a, b, c, px, py);
}

namespace {

// The crossing of the line (a, b, c) with the perpendicular bisector of P1 P2 (errors 7, 1).
bool CentreOnBisector(double x1, double y1, double x2, double y2, double a, double b, double c,
                      double& cx, double& cy) {
  Geo2dError = 0;
  double ca, cb, cc;
  Geo2dLineByPoints(ca, cb, cc, x1, y1, x2, y2);
  if (Geo2dError) return false;
  double bis[3];
  Bisector(ca, cb, x1, y1, x2, y2, bis);
  Geo2dSolve2x2R4(cx, cy, a, b, c, bis[0], bis[1], bis[2]);
  return Geo2dError == 0;
}

}  // namespace

void Geo2dArcTangentAtStart(double& cx, double& cy, double& r, double x1, double y1, double x2,
                            double y2, double a, double b, double c) {
  // The centre lies on the normal at P1.
  double ox = 0, oy = 0;
  if (!CentreOnBisector(x1, y1, x2, y2, -b, a, b * x1 - a * y1, ox, oy)) return;
  cx = ox;
  cy = oy;
  r = SignE5(a * ox + b * oy + c) * Geo2dDistance(ox, oy, x2, y2);
}

void Geo2dArcCentreOnLine(int32_t flag, double& cx, double& cy, double x1, double y1, double x2,
                          double y2, double a, double b, double c, double& r) {
  double ox = 0, oy = 0;
  if (!CentreOnBisector(x1, y1, x2, y2, a, b, c, ox, oy)) return;
  cx = ox;
  cy = oy;
  r = flag * SignE5(a * (y2 - y1) - b * (x2 - x1)) * Geo2dDistance(ox, oy, x2, y2);
}

double Geo2dPointArcDistance(double px, double py, double cx, double cy, double xs, double ys,
                             double xe, double ye, double r) {
  // The circle's point towards P (at angle 0 for P at the centre), without the trigonometry.
  const double dx = px - cx, dy = py - cy;
  const double len = std::sqrt(dx * dx + dy * dy);
  const double ar = std::fabs(r);
  const double qx = len <= 1e-4 ? cx + ar : cx + ar * dx / len;
  const double qy = len <= 1e-4 ? cy : cy + ar * dy / len;
  const double cross = (qy - ys) * (xe - xs) - (qx - xs) * (ye - ys);
  if (cross * (r > 0 ? -1 : 1) >= 0) return std::fabs(ar - len);
  return std::min(Geo2dDistance(px, py, xs, ys), Geo2dDistance(px, py, xe, ye));
}

void Geo2dBoxPoints(double* p, double x, double y, double length, double width, double angle) {
  double s1, c1, s2, c2;
  Geo2dSinCos(s1, c1, angle);
  Geo2dSinCos(s2, c2, angle + std::numbers::pi / 2);
  const double lx = length * c1, ly = length * s1, wx = width * c2, wy = width * s2;
  const double pts[9][2] = {
      {x, y},
      {x + lx, y + ly},
      {x + lx + wx, y + ly + wy},
      {x + wx, y + wy},
      {x + lx / 2, y + ly / 2},
      {x + lx + wx / 2, y + ly + wy / 2},
      {x + wx + lx / 2, y + wy + ly / 2},
      {x + wx / 2, y + wy / 2},
      {x + lx / 2 + wx / 2, y + ly / 2 + wy / 2},
  };
  for (int i = 0; i < 9; ++i) {
    p[2 * i] = pts[i][0];
    p[2 * i + 1] = pts[i][1];
  }
}

}  // namespace kv::cad
