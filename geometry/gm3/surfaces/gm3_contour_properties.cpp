#include "geometry/gm3/surfaces/gm3_contour_properties.h"

#include <cmath>
#include <numbers>

#include "core/real48.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Green's theorem sums over the boundary: Area2 = the integral of x dy - y dx, X2 that of x^2 dy
// (twice the first moment in x), Y2 that of -y^2 dx, X3 that of x^3 dy (three times the
// second moment in x), Y3 that of -y^3 dx.
struct TBoundarySums {
  double Area2 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;

  void Line(double x0, double y0, double x1, double y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    Area2 += x0 * dy - y0 * dx;
    X2 += dy * (x0 * x0 + x0 * dx + dx * dx / 3);
    Y2 -= dx * (y0 * y0 + y0 * dy + dy * dy / 3);
    X3 += dy * (x0 * x0 * x0 + 1.5 * x0 * x0 * dx + x0 * dx * dx + dx * dx * dx / 4);
    Y3 -= dx * (y0 * y0 * y0 + 1.5 * y0 * y0 * dy + y0 * dy * dy + dy * dy * dy / 4);
  }

  // The arc about (cx, cy) of radius r from angle a through the signed sweep s.
  void Arc(double cx, double cy, double r, double a, double s) {
    const double b = a + s;
    // Integrals over [a, b] of the powers of cos and sin.
    const auto c1 = [](double t) { return std::sin(t); };
    const auto c2 = [](double t) { return t / 2 + std::sin(2 * t) / 4; };
    const auto c3 = [](double t) { const double v = std::sin(t); return v - v * v * v / 3; };
    const auto c4 = [](double t) { return 3 * t / 8 + std::sin(2 * t) / 4 + std::sin(4 * t) / 32; };
    const auto s1 = [](double t) { return -std::cos(t); };
    const auto s2 = [](double t) { return t / 2 - std::sin(2 * t) / 4; };
    const auto s3 = [](double t) { const double v = std::cos(t); return -v + v * v * v / 3; };
    const auto s4 = [](double t) { return 3 * t / 8 - std::sin(2 * t) / 4 + std::sin(4 * t) / 32; };
    const auto I = [&](auto f) { return f(b) - f(a); };
    const double C1 = I(c1), C2 = I(c2), C3 = I(c3), C4 = I(c4);
    const double S1 = I(s1), S2 = I(s2), S3 = I(s3), S4 = I(s4);
    // x = cx + r cos, dy = r cos dt; y = cy + r sin, -dx = r sin dt.
    Area2 += r * (cx * C1 + cy * S1 + r * s);
    X2 += r * (cx * cx * C1 + 2 * cx * r * C2 + r * r * C3);
    Y2 += r * (cy * cy * S1 + 2 * cy * r * S2 + r * r * S3);
    X3 += r * (cx * cx * cx * C1 + 3 * cx * cx * r * C2 + 3 * cx * r * r * C3 + r * r * r * C4);
    Y3 += r * (cy * cy * cy * S1 + 3 * cy * cy * r * S2 + 3 * cy * r * r * S3 + r * r * r * S4);
  }
};

double AngleOf(double x, double y) {
  double a = std::atan2(y, x);
  if (a < 0) a += kTwoPi;
  return a;
}

// The sums of contour first..last with every point p taken as R (p - o), R the turn by the
// angle whose cosine and sine are (cs, sn).
TBoundarySums Sums(int32_t first, int32_t last, double ox, double oy, double cs = 1, double sn = 0) {
  const auto move = [&](double x, double y, double& u, double& v) {
    x -= ox, y -= oy;
    u = cs * x - sn * y;
    v = sn * x + cs * y;
  };
  TBoundarySums sums;
  TGpsElement e{}, next{};
  if (!GpsReadElement(e, first)) return sums;
  for (int32_t i = first; i < last; ++i, e = next) {
    if (!GpsReadElement(next, i + 1)) break;
    double x0, y0, x1, y1;
    move(e.X, e.Y, x0, y0);
    move(next.X, next.Y, x1, y1);
    const int kind = std::abs(e.Kind);
    if (kind == 3) {
      double cx, cy;
      move(e.P1, e.P2, cx, cy);
      const double a = AngleOf(x0 - cx, y0 - cy), b = AngleOf(x1 - cx, y1 - cy);
      double s = e.Kind > 0 ? b - a : a - b;
      if (s < 0) s += kTwoPi;
      if (s == 0) s = kTwoPi;  // an arc back to its start is a full circle
      sums.Arc(cx, cy, std::fabs(e.P3), a, e.Kind > 0 ? s : -s);
    } else if (kind == 2) {
      sums.Line(x0, y0, x1, y1);
    }
  }
  return sums;
}

}  // namespace

bool Gm3ContourIsClosed(int32_t first, int32_t last) {
  TGpsElement start{}, end{};
  if (!GpsReadElement(start, first) || !GpsReadElement(end, last)) return false;
  return std::fabs(start.X - end.X) <= 1e-5 && std::fabs(start.Y - end.Y) <= 1e-5;
}

double Gm3ContourArea(int32_t first, int32_t last) { return Sums(first, last, 0, 0).Area2 / 2; }

void Gm3ContourInertia(int32_t first, int32_t last, double& jx, double& jy, double px, double py) {
  const TBoundarySums s = Sums(first, last, px, py);
  jx = s.Y3 / 3;
  jy = s.X3 / 3;
}

void Gm3ContourCentroid(int32_t first, int32_t last, double& x, double& y, double px, double py) {
  const TBoundarySums s = Sums(first, last, 0, 0);
  const double area = Through48(s.Area2 / 2);
  x = s.X2, y = s.Y2;
  if (area != 0) x /= 2 * area, y /= 2 * area;
  x -= px, y -= py;
}

void Gm3ContourAxisInertia(int32_t first, int32_t last, double& j, double a, double b, double) {
  double cx = 0, cy = 0;
  Gm3ContourCentroid(first, last, cx, cy, 0, 0);
  // Turned so that the second axis runs along the normal (a, b): the first along the line.
  const double l = std::hypot(a, b);
  const double cs = l > 0 ? b / l : 1, sn = l > 0 ? a / l : 0;
  const TBoundarySums s = Sums(first, last, cx, cy, cs, sn);
  j = s.Y3 / 3;
}

}  // namespace kv
