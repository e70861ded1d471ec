/*
 * Computes lengths, angles, line equations, intersections and number texts for plane geometry.
 * Most routines decode 6-byte reals, work in long double and round at chosen steps through Store
 * or Stored; where that rounding happens is part of the result, so sibling routines can differ in
 * their last digits. The distance and foot routines build on the line constructors and the 2x2
 * solvers. Outcomes are partly reported in globals (GeoState, Solve2x2RParallel, ErrorByte), which
 * the next call may overwrite, so they have to be read straight after the call they belong to.
 */
#include "core/plane_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <string>

#include "core/error_byte.h"
#include "core/float_error.h"
#include "core/line_pair.h"

namespace kv {

int16_t GeoState = 0;
int32_t Solve2x2RParallel = 0;

namespace {

using Ext = long double;
constexpr Ext kPi = 3.141592653589793238462643383279502884L;

Ext Val(Real48 r) { return Real48Decode(r); }
Real48 Store(Ext v) { return Real48EncodeExt(v); }
// A value as it reads back after being stored as a 6-byte real.
Ext Stored(Ext v) { return Val(Store(v)); }

Ext CheckedSqrt(Ext v) {
  if (v < 0) throw EInvalidOp();
  return std::sqrt(v);
}

// Halves to even, whatever the rounding mode.
Ext RoundHalfEven(Ext v) {
  // std::round takes halves away from zero; an odd result from an exact half is then moved one
  // step back: 2.5 goes to 3 and then 2, 3.5 stays at 4, and -2.5 ends at -2.
  Ext r = std::round(v);
  if (std::fabs(v - std::trunc(v)) == 0.5L && std::fmod(r, 2.0L) != 0) r -= std::copysign(1.0L, v);
  return r;
}

int64_t TruncInt64(Ext v) {
  // Written as a negated range test so that NaN fails it too; converting such a value to int64_t
  // would be undefined.
  if (!(v > -0x1p63L && v < 0x1p63L)) throw EInvalidOp();
  return static_cast<int64_t>(v);
}

// Angle from |dx| / len in [0, 1] and the signs of dx and dy (shared by the double forms).
template <typename Store>
void PolarD(Ext x1, Ext y1, Ext x2, Ext y2, Store store, double& len, double& angle) {
  const double dx = static_cast<double>(x2 - x1);
  const double dy = static_cast<double>(y2 - y1);
  // The store argument decides the precision of each intermediate value: plain double for
  // SegmentPolarD, 6-byte rounding for SegmentPolarR2.
  double l = store(std::sqrt(dx * dx + dy * dy));
  if (l < 1e-6) {
    len = 0;
    angle = 0;
    return;
  }
  // Rounding can push the ratio just above 1, where ArcCosE5 would throw.
  double a = store(std::min(std::fabs(dx) / l, 1.0));
  // This is the angle to the x axis within the first quadrant; the signs then place it. For pi/4,
  // (-1, 1) gives 3pi/4, (-1, -1) gives 5pi/4 and (1, -1) gives 7pi/4.
  a = store(ArcCosE5(a));
  if (dx < 0 && dy < 0)
    a = store(a + kPi);
  else if (dx < 0)
    a = store(kPi - a);
  else if (dy < 0)
    a = store(2 * kPi - a);
  len = l;
  angle = a;
}

}  // namespace

double Geo48DirectionAngle(double x, double y, double x0, double y0) {
  const double dx = Through48(x - x0), dy = Through48(y - y0);
  if (std::fabs(dx) + std::fabs(dy) <= 1e-5) return 0;
  // The two axis cases also keep the quotient below away from a divisor near zero.
  if (std::fabs(dy) < 1e-5) return dx >= 0 ? 0 : std::numbers::pi;
  if (std::fabs(dx) <= 1e-5) return dy > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2;
  // atan covers only the right half plane, so vectors to the left are turned by pi: (-1, -1) gives
  // pi/4 + pi = 5pi/4, while (1, -1) stays at -pi/4.
  const double t = std::atan(dy / dx);
  return dx < 0 ? t + std::numbers::pi : t;
}

double Geo48DirectionAngle2Pi(double x, double y, double x0, double y0) {
  const double a = Geo48DirectionAngle(x, y, x0, y0);
  return a < 0 ? a + 2 * std::numbers::pi : a;
}

int32_t SignE5(double x) { return x < -1e-5 ? -1 : (x > 1e-5 ? 1 : 0); }

int32_t SignR48(Real48 x) {
  const double v = Real48Decode(x);
  if (std::fabs(v) < 1e-6) return 0;
  return v < 0 ? -1 : 1;
}

Real48 RealArcCos(Real48 x) {
  Ext v = Val(x);
  if (v > 1) v = 1;
  if (std::fabs(v) < 1e-5) return Store(kPi / 2);
  // For negative v atan returns a negative angle, and adding pi moves it into the second quadrant:
  // v = -0.5 gives -pi/3, then 2pi/3.
  Real48 t = Store(std::atan(CheckedSqrt(1 - v * v) / v));
  if (v < 0) t = Store(Val(t) + kPi);
  return t;
}

double ArcCosE5(double x) {
  if (std::fabs(x) < 1e-5) return static_cast<double>(kPi / 2);
  const Ext v = x;
  const Ext t = std::atan(CheckedSqrt(1 - v * v) / v);
  return static_cast<double>(t < 0 ? t + kPi : t);
}

void SegmentPolarR(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48& len, Real48& angle) {
  const Ext ex = Val(x2) - Val(x1), ey = Val(y2) - Val(y1);
  len = Store(std::sqrt(ex * ex + ey * ey));
  if (Val(len) < 1e-5) {
    len = Real48{};
    angle = Real48{};
    return;
  }
  // The length came from the unrounded differences; the ratio and the sign tests use the rounded
  // ones.
  const Ext dx = Stored(ex), dy = Stored(ey);
  angle = Store(std::fabs(dx) / Val(len));
  if (Val(angle) > 1) angle = Store(1);
  angle = RealArcCos(angle);
  if (dx < 0 && dy < 0)
    angle = Store(Val(angle) + kPi);
  else if (dx < 0)
    angle = Store(kPi - Val(angle));
  else if (dy <= 0)
    angle = Store(2 * kPi - Val(angle));
  // A segment along +x has dy = 0 and takes the last branch above, which yields 2pi; this brings
  // it back to 0.
  if (std::fabs(Val(angle) - 2 * kPi) < 1e-5) angle = Real48{};
}

void SegmentPolarD(Real48 x1, Real48 y1, Real48 x2, Real48 y2, double& len, double& angle) {
  try {
    PolarD(Val(x1), Val(y1), Val(x2), Val(y2), [](Ext v) { return static_cast<double>(v); },
           len, angle);
  } catch (const EMathError&) {
    // A fault thus looks the same to the caller as two coinciding points.
    len = 0;
    angle = 0;
  }
}

void SegmentPolarR2(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48& len, Real48& angle) {
  double l = 0, a = 0;
  try {
    PolarD(Val(x1), Val(y1), Val(x2), Val(y2),
           [](Ext v) { return static_cast<double>(Stored(v)); }, l, a);
  } catch (const EMathError&) {
    l = 0;
    a = 0;
  }
  // Both values are 6-byte reals already.
  len = Real48Encode(l);
  angle = Real48Encode(a);
}

void PolarPointR(Real48 x0, Real48 y0, Real48 r, Real48 angle, Real48& x, Real48& y) {
  // The inputs are copies, so x and y may be the very variables passed as x0 and y0.
  x = Store(Val(x0) + Val(r) * std::cos(Val(angle)));
  y = Store(Val(y0) + Val(r) * std::sin(Val(angle)));
}

void PolarPointD(Real48 x0, Real48 y0, Real48 r, Real48 angle, double& x, double& y) {
  x = static_cast<double>(Val(x0) + Val(r) * std::cos(Val(angle)));
  y = static_cast<double>(Val(y0) + Val(r) * std::sin(Val(angle)));
}

Real48 DistanceR(Real48 x1, Real48 y1, Real48 x2, Real48 y2) {
  const Ext dx = Val(x2) - Val(x1), dy = Val(y2) - Val(y1);
  return Store(std::sqrt(dx * dx + dy * dy));
}

void LineThroughPoints(Real48 x1, Real48 y1, Real48 x2, Real48 y2, double& a, double& b,
                       double& c) {
  const Ext dx = Val(x2) - Val(x1), dy = Val(y2) - Val(y1);
  const Ext q = dx * dx + dy * dy;
  if (q < 1e-5) {
    GeoState = kGeoPointsCoincide;
    return;
  }
  GeoState = kGeoOk;
  const Ext l = std::sqrt(q);
  // The normal points to the left of the direction from point 1 to point 2: (0, 0) to (3, 4) gives
  // a = -0.8, b = 0.6, c = 0.
  a = static_cast<double>(-dy / l);
  b = static_cast<double>(dx / l);
  // Uses a and b as already rounded to double, so that c fits the coefficients the caller
  // receives.
  c = static_cast<double>(-(a * Val(x1) + b * Val(y1)));
}

void LineThroughPointDir(double dx, double dy, double x, double y, double& a, double& b,
                         double& c) {
  // No scaling here: the normal is as long as (dx, dy). Direction (2, 0) through (1, 3) gives 2y -
  // 6 = 0.
  a = -dy;
  b = dx;
  c = static_cast<double>(Ext{x} * dy - Ext{y} * dx);
}

void LineNormalForm(double x, double y, double offset, double angle, double& a, double& b,
                    double& c) {
  a = static_cast<double>(-std::sin(Ext{angle}));
  b = static_cast<double>(std::cos(Ext{angle}));
  // At pi/2 the computed cosine is tiny but not zero; snapping gives a = -1 and b = 0 exactly.
  if (std::fabs(a) > 0.99999999) {
    a = SignE5(a);
    b = 0;
  }
  if (std::fabs(b) > 0.999999999) b = SignE5(b);
  // Must follow the snapping, so that the point evaluates to offset with the final a and b.
  c = static_cast<double>(offset - (Ext{a} * x + Ext{b} * y));
}

double LineDirectionAngle(double a, double b, double /*c*/) {
  if (std::fabs(b) < 1e-7) return static_cast<double>(-kPi / 2 * SignR48(Real48Encode(a)));
  Ext t = std::atan(Ext{-a} / b);
  // The direction is (b, -a), and for b < 0 atan gives its opposite. With a = 1, b = -1 the
  // direction (-1, -1) comes out as pi/4 and is turned to -3pi/4.
  if (b < 0) t = t > 0 ? t - kPi : t + kPi;
  return static_cast<double>(t);
}

void Solve2x2D(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
               double& y) {
  ErrorByte = 0;
  Ext ex, ey;
  if (!CrossLineEquations<Ext>(a1, b1, c1, a2, b2, c2, 1e-4, [](Ext v) { return v; }, ex, ey)) {
    ErrorByte = kSolveParallel;
    return;
  }
  x = static_cast<double>(ex);
  y = static_cast<double>(ey);
}

bool Solve2x2RWithin(double a1, double b1, double c1, double a2, double b2, double c2,
                     double tol, double& x, double& y) {
  Ext ex, ey;
  if (!CrossLineEquations<Ext>(a1, b1, c1, a2, b2, c2, tol, Stored, ex, ey)) return false;
  x = static_cast<double>(ex);
  y = static_cast<double>(ey);
  return true;
}

void Solve2x2R(double a1, double b1, double c1, double a2, double b2, double c2, double& x,
               double& y) {
  // Written on each call, so callers need not reset it first.
  Solve2x2RParallel = Solve2x2RWithin(a1, b1, c1, a2, b2, c2, 1e-4, x, y) ? 0 : 1;
}

double PointLineDistance(double a, double b, double c, double x, double y) {
  double a2, b2, c2;
  // The line's normal (a, b) serves as the direction of a perpendicular through the point; its
  // crossing with the line is the foot. For y - 2 = 0 and (3, 5) the foot is (3, 2) and the
  // distance 3.
  LineThroughPointDir(a, b, x, y, a2, b2, c2);
  double fx = x, fy = y;
  // The determinant of this pair is a*a + b*b, so a normal of (0.003, 0.004) gives 0.000025 and
  // counts as parallel.
  Solve2x2R(a, b, c, a2, b2, c2, fx, fy);
  if (Solve2x2RParallel) {
    // A normal too short for the solver: measure along it directly (no line at all: 0).
    const Ext n = std::sqrt(Ext{a} * a + Ext{b} * b);
    return n == 0 ? 0.0 : static_cast<double>(std::fabs(Ext{a} * x + Ext{b} * y + c) / n);
  }
  const Ext dx = Ext{x} - fx, dy = Ext{y} - fy;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

void PerpendicularFoot(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48 xp, Real48 yp,
                       double& x, double& y) {
  const double vx1 = Real48Decode(x1), vy1 = Real48Decode(y1);
  double a = 0, b = 0, c = 0;
  if (std::fabs(Val(x1) - Val(x2)) > 1e-5 || std::fabs(Val(y1) - Val(y2)) > 1e-5) {
    LineThroughPoints(x1, y1, x2, y2, a, b, c);
    // Points 0.002 apart pass the coordinate test above but not the squared-length test in
    // LineThroughPoints (0.000004 < 0.00001); they too end at the first point.
    if (GeoState != kGeoPointsCoincide) {
      // The normal has unit length, so the determinant is close to -1 and the solver does not take
      // the lines for parallel.
      const double a2 = b, b2 = -a;
      const double c2 = static_cast<double>(-(Ext{b} * Val(xp) - Ext{a} * Val(yp)));
      Solve2x2D(a, b, c, a2, b2, c2, x, y);
      return;
    }
  }
  GeoState = kGeoOk;
  x = vx1;
  y = vy1;
}

bool PointOnSegmentR(Real48 x1, Real48 y1, Real48 x2, Real48 y2, Real48 x, Real48 y) {
  Ext p1 = Val(x1), p2 = Val(x2), q = Val(x);
  // x decides unless the ends share it within the tolerance, so even a steep segment is judged by
  // x.
  if (std::fabs(p1 - p2) <= 1e-5) {
    p1 = Val(y1);
    p2 = Val(y2);
    q = Val(y);
  }
  return (std::min(p1, p2) <= q && q <= std::max(p1, p2)) || std::fabs(q - p1) <= 1e-5 ||
         std::fabs(q - p2) <= 1e-5;
}

void CollinearSegmentsSpan(Real48 xa, Real48 xb, Real48 xc, Real48 xd, Real48 ya, Real48 yb,
                           Real48 yc, Real48 yd, Real48& x1, Real48& y1, Real48& x2,
                           Real48& y2) {
  const Real48 xs[4] = {xa, xb, xc, xd}, ys[4] = {ya, yb, yc, yd};
  const Real48* key = std::fabs(Val(xa) - Val(xb)) > 0.01 ? xs : ys;
  int hi = 0, lo = 0;
  for (int i = 1; i < 4; ++i) {
    if (Val(key[i]) >= Val(key[hi])) hi = i;
    if (Val(key[i]) <= Val(key[lo])) lo = i;
  }
  x1 = xs[hi];
  y1 = ys[hi];
  x2 = xs[lo];
  y2 = ys[lo];
}

double GpsPolarAngle(Real48 dy, Real48 dx) {
  const Ext y = Val(dy), x = Val(dx);
  if (std::fabs(y) < 1e-5) return x < 0 ? static_cast<double>(kPi) : 0.0;
  if (std::fabs(x) < 1e-5) return static_cast<double>(y < 0 ? 3 * kPi / 2 : kPi / 2);
  Ext t = std::atan(y / x);
  // atan alone gives -pi/4 for both (-1, 1) and (1, -1); the sign of x tells them apart, giving
  // 3pi/4 and 7pi/4.
  if (x < 0)
    t += kPi;
  else if (t < 0)
    t += 2 * kPi;
  return static_cast<double>(t);
}

bool GpsBetweenE5(double a, double b, double r) {
  // The ends may come in either order, but they are compared as plain numbers, with no wrap at
  // 2pi.
  if (a < b) return a - 1e-5 <= r && r <= b + 1e-5;
  if (a > b) return b - 1e-5 <= r && r <= a + 1e-5;
  return false;
}

double Distance2D(double x1, double y1, double x2, double y2) {
  const Ext dx = Ext{x2} - x1, dy = Ext{y2} - y1;
  return static_cast<double>(std::sqrt(dx * dx + dy * dy));
}

void DegToDMS(Real48 angle, int16_t& d, int16_t& m, int16_t& s) {
  const Ext a = Val(angle);
  const int64_t whole = TruncInt64(a);
  // Rounding to 6 bytes before the cut lets a product a hair below a whole minute count as that
  // minute.
  Ext f = Stored((a - std::trunc(a)) * 60);
  int32_t mm = static_cast<int32_t>(std::trunc(f));  // |f| < 60
  f = Stored((f - std::trunc(f)) * 60);
  int32_t ss = static_cast<int32_t>(RoundHalfEven(f));
  // Degrees are a 16-bit field: an angle beyond it keeps the low 16 bits.
  int16_t dd = static_cast<int16_t>(whole);
  // Rounded seconds can reach 60 and carry upwards: 12.9999 gives 59 minutes and 59.64 seconds,
  // hence 13 degrees, 0, 0.
  if (ss == 60) {
    ss = 0;
    ++mm;
    if (mm == 60) {
      mm = 0;
      ++dd;
    }
  }
  d = dd;
  m = static_cast<int16_t>(mm);
  s = static_cast<int16_t>(ss);
}

void RealToTrimmedStr(int32_t digits, Real48 x, ShortString& text) {
  digits = std::clamp(digits, 0, 200);
  const double v = Real48Decode(x);
  // Exact decimal expansion: a 6-byte real has at most 167 fraction digits.
  char buf[400];
  // One digit beyond the wanted ones must exist, as the rounding below reads it.
  const int precision = std::max(170, digits + 1);
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed, precision);
  std::string exact(buf, res.ptr);
  const size_t dot = exact.find('.');
  std::string kept = exact.substr(0, dot) + exact.substr(dot + 1, digits);
  // Halves away from zero on the exact value.
  if (exact[dot + 1 + digits] >= '5') {
    // The carry runs left over nines and may add a digit: 99.5 with no decimals goes from "99" to
    // "00" and then "100".
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i];
  }
  std::string s;
  // A value that rounds to zero gets no minus: -0.004 with two decimals becomes "0".
  if (v < 0 && kept.find_first_not_of('0') != std::string::npos) s = "-";
  // Counted from the right end, because the carry may have lengthened the integer part.
  const size_t intLen = kept.size() - digits;
  s += kept.substr(0, intLen);
  // Without decimals nothing may be trimmed, or "100" would shrink to "1".
  if (digits > 0) {
    s += '.';
    s += kept.substr(intLen);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  text = s;  // at most 241 characters
}

}  // namespace kv
