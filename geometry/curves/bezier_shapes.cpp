// The shape tests of a Bezier curve (lines, flat quadratics, arcs), its implicit equation by
// Bezout matrices, and point inversion: the parameter of a point on the curve and of the
// nearest point.
#include <algorithm>
#include <cmath>

#include "core/kt_defs.h"
#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/polynomials.h"
#include "geometry/curves/root_finding.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

constexpr double kZeroCoefficient = 1e-12;  // what the root finder drops as zero
// Used twice: as the precision of the bracketed root search and as the margin by which a root may
// lie outside 0 .. 1.
constexpr double kRootTol = 1e-9;
constexpr double kMatchTol = 1e-6;  // x and y roots of one parameter

// |dx|, |dy| and |dz| all below tol.
bool EndsCoincide(const TKTPointD3& a, const TKTPointD3& b, double tol) {
  // The comparison is strict, so with tol 0 even equal points do not count as coinciding.
  return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

double PointDistance(const TKTPointD3& a, const TKTPointD3& b, int32_t dim) {
  return dim == 3 ? std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) : std::hypot(a.x - b.x, a.y - b.y);
}

TKTPointD2 Plane(const TKTPointD3& p) { return {p.x, p.y}; }

// Coefficients of f(x, y) as a TBPolynom: element [i][j] of y^i x^j.
using TImplicitPoly = TBPolynom;

// The entry c + a x + b y of the pencil.
TImplicitPoly Linear(double c, double a, double b) { return {{c, a}, {b, 0}}; }

TImplicitPoly Times(const TImplicitPoly& p, const TImplicitPoly& q) {
  TImplicitPoly r;
  Poly2Mul(p, q, r);
  return r;
}

TImplicitPoly Minus(const TImplicitPoly& p, const TImplicitPoly& q) {
  TImplicitPoly r;
  Poly2Sub(p, q, r);
  return r;
}

TImplicitPoly Plus(const TImplicitPoly& p, const TImplicitPoly& q) {
  TImplicitPoly r;
  Poly2Add(p, q, r);
  return r;
}

// The determinant of the pencil x m1 + y m2 + m3 of size 1 to 3, expanded.
TImplicitPoly PencilDeterminant(const TKTMatrix& m1, const TKTMatrix& m2, const TKTMatrix& m3) {
  // The constant part comes from m3, the x part from m1 and the y part from m2, matching the
  // argument order of Linear.
  auto e = [&](int32_t i, int32_t j) { return Linear(m3.Get(i, j), m1.Get(i, j), m2.Get(i, j)); };
  switch (m1.Rows) {
    case 1:
      return e(0, 0);
    case 2:
      return Minus(Times(e(0, 0), e(1, 1)), Times(e(0, 1), e(1, 0)));
    // Expands along the first row. This branch is written for size 3; Implicitize calls only for
    // degrees 1 to 3.
    default:
      return Plus(Minus(Times(e(0, 0), Minus(Times(e(1, 1), e(2, 2)), Times(e(1, 2), e(2, 1)))),
                        Times(e(0, 1), Minus(Times(e(1, 0), e(2, 2)), Times(e(1, 2), e(2, 0))))),
                  Times(e(0, 2), Minus(Times(e(1, 0), e(2, 1)), Times(e(1, 1), e(2, 0)))));
  }
}

// A coefficient table f[i][j] of x^i y^j, differentiated in x or in y.
using TTable = std::vector<std::vector<double>>;

// The table keeps its size and the top row becomes zero, so it can be differentiated again. A term
// 3 x^2 at [2][0] becomes 6 x at [1][0].
TTable DiffX(const TTable& f) {
  TTable d(f.size(), std::vector<double>(f.size(), 0));
  for (size_t i = 1; i < f.size(); ++i)
    for (size_t j = 0; j < f.size(); ++j) d[i - 1][j] = static_cast<double>(i) * f[i][j];
  return d;
}

TTable DiffY(const TTable& f) {
  TTable d(f.size(), std::vector<double>(f.size(), 0));
  for (size_t i = 0; i < f.size(); ++i)
    for (size_t j = 1; j < f.size(); ++j) d[i][j - 1] = static_cast<double>(j) * f[i][j];
  return d;
}

double Eval(const TTable& f, double x, double y) {
  double s = 0;
  for (size_t i = 0; i < f.size(); ++i)
    for (size_t j = 0; j < f.size(); ++j)
      if (f[i][j] != 0) s += f[i][j] * std::pow(x, static_cast<double>(i)) * std::pow(y, static_cast<double>(j));
  return s;
}

bool IsConstant(const TTable& f) {
  for (size_t i = 0; i < f.size(); ++i)
    for (size_t j = 0; j < f.size(); ++j)
      if ((i || j) && f[i][j] != 0) return false;
  return true;
}

bool IsZeroPolynomial(const std::vector<double>& p) {
  return std::all_of(p.begin(), p.end(), [](double c) { return std::fabs(c) < kZeroCoefficient; });
}

// Takes the polynomial as a void pointer because FindRootTol passes its context that way.
double PolyAt(void* poly, double t) { return PolyEval(*static_cast<const std::vector<double>*>(poly), t); }

// c(t) - p w(t): zero where the curve's coordinate is p.
std::vector<double> Residual(const std::vector<double>& c, const std::vector<double>& w, double p) {
  std::vector<double> r(c.size());
  for (size_t k = 0; k < c.size(); ++k) r[k] = c[k] - p * (k < w.size() ? w[k] : 0.0);
  return r;
}

// The roots in 0 .. 1 of a coordinate's residual.
std::vector<double> ResidualRoots(std::vector<double> r) {
  // Looks for a root to start PolyRoots from: an end where the value is exactly 0, or the root
  // between ends of opposite sign. Without either, the search starts at 0.5.
  const double at0 = PolyEval(r, 0), at1 = PolyEval(r, 1);
  double start = 0.5;
  if (at0 == 0) {
    start = 0;
  } else if (at1 == 0) {
    start = 1;
  } else if ((at0 < 0) != (at1 < 0)) {
    start = FindRootTol(kRootTol, 0, 1, PolyAt, &r);
  }
  TKTFloatArray roots;
  PolyRoots(r, roots, start);
  std::vector<double> inside;
  // Roots a rounding outside the range are its ends.
  for (size_t k = 1; k < roots.size() && k <= static_cast<size_t>(roots[0]); ++k)
    if (roots[k] >= -kRootTol && roots[k] <= 1 + kRootTol) inside.push_back(std::clamp(roots[k], 0.0, 1.0));
  return inside;
}

}  // namespace

double TKTBezierCurve::LineDistance(const TKTPointD3& a, const TKTPointD3& b, const TKTPointD3& q) {
  const TKTPointD3 ab = VecSub(b, a), aq = VecSub(q, a);
  const double len = VecLength(ab);
  if (len == 0) return VecLength(aq);
  // The length of the cross product is the area of a parallelogram over ab, so dividing by the
  // base leaves the height. For a = (0, 0, 0), b = (2, 0, 0), q = (1, 3, 0) that is 6 / 2 = 3. The
  // line has no ends here, so a point beyond b on it has distance 0.
  const TKTPointD3 c{aq.y * ab.z - aq.z * ab.y, aq.z * ab.x - aq.x * ab.z, aq.x * ab.y - aq.y * ab.x};
  return VecLength(c) / len;
}

bool TKTBezierCurve::IsLine(TKTPointD3& p0, TKTPointD3& pn, double tol) {
  if (FDegree < 1) return false;
  GetControlPoint(0, p0);
  GetControlPoint(FDegree, pn);
  if (FLine.valid) return FLine.result;
  // Marked valid with the answer no before the checks, so an early return is remembered as well.
  // The kept answer is not tied to tol, and the ends are filled in before the cache is asked.
  FLine.valid = true;
  FLine.result = false;
  if (EndsCoincide(p0, pn, tol)) return false;
  for (int32_t i = 1; i < FDegree; ++i) {
    TKTPointD3 q;
    GetControlPoint(i, q);
    if (LineDistance(p0, pn, q) > tol) return false;
  }
  return FLine.result = true;
}

bool TKTBezierCurve::IsStraight2D(TKTPointD3& p0, TKTPointD3& pn, double tol) {
  GetControlPoint(0, p0);
  GetControlPoint(FDegree, pn);
  if (FStraight.valid) return FStraight.result;
  FStraight.valid = true;
  FStraight.result = false;
  // The chord turned by 90 degrees. Scaled to length 1, its dot product with q - p0 is the signed
  // distance from the chord's line. Coordinates z take no part.
  TKTPointD2 normal{p0.y - pn.y, pn.x - p0.x};
  const double len = VecLength(normal);
  if (len == 0) return false;
  normal = VecScale(normal, 1 / len);
  for (int32_t i = 1; i < FDegree; ++i) {
    TKTPointD3 q;
    GetControlPoint(i, q);
    if (std::fabs((q.x - p0.x) * normal.x + (q.y - p0.y) * normal.y) > tol) return false;
  }
  return FStraight.result = true;
}

bool TKTBezierCurve::IsFlatQuadratic(TKTPointD3& p0, TKTPointD3& mid, TKTPointD3& p2, double tol) {
  if (FDegree != 2 || (FRational && GetWeight(1) != 1)) return false;
  TKTPointD3 p1;
  GetControlPoint(0, p0);
  GetControlPoint(1, p1);
  GetControlPoint(2, p2);
  if (LineDistance(p0, p2, p1) > tol) return false;
  if (EndsCoincide(p0, p2, tol)) {
    mid = VecScale(VecAdd(p0, p2), 0.5);
  } else {
    // The curve point at 0.5 with equal weights, (p0 + 2 p1 + p2) / 4: for 0, 1, 4 it is 1.5.
    mid = VecScale(VecAdd(VecAdd(p0, VecScale(p1, 2)), p2), 0.25);
  }
  return true;
}

// Tests the two marks of such an arc, legs of equal length and a middle weight equal to the cosine
// of half the sweep, then finds the centre. The outputs are written only when the answer is yes.
bool TKTBezierCurve::IsRationalArc(TKTPointD3& p0, TKTPointD3& p2, TKTPointD3& centre, double tol) {
  if (FRationalArc.valid) {
    if (FRationalArc.result) {
      GetControlPoint(0, p0);
      GetControlPoint(2, p2);
      centre = FArcCentre;
    }
    return FRationalArc.result;
  }
  FRationalArc.valid = true;
  FRationalArc.result = false;
  if (FDegree != 2 || !FRational || GetWeight(0) != 1 || GetWeight(2) != 1 || GetWeight(1) == 1) return false;
  const double w1 = static_cast<double>(GetWeight(1));
  TKTPointD3 a, b, c;
  GetControlPoint(0, a);
  GetControlPoint(1, b);
  GetControlPoint(2, c);
  const double d0 = PointDistance(a, b, FDim), d2 = PointDistance(c, b, FDim);
  if (!(std::fabs(d0 - d2) * w1 / (BoundingBox().MaxAbsCoord() + 1) < tol)) return false;
  // The angle between the legs taken from pi is the sweep. For (1, 0), (1, 1), (0, 1) the legs
  // differ by 90 degrees, leaving 90 and a weight of cos(45). A difference above pi needs no
  // correction, because the cosine gives the same value for it.
  double alpha = std::fabs(PolarAngle(Plane(VecSub(b, a))) - PolarAngle(Plane(VecSub(b, c))));
  alpha = M_PI - alpha;
  const double w = std::fabs(std::cos(alpha / 2));
  if (!(std::fabs(w - w1) < tol) || w == 1) return false;
  // The radii: through each end, perpendicular to its leg.
  const TKTPointD2 s = Plane(a), e = Plane(c), ls = Plane(VecSub(b, a)), le = Plane(VecSub(b, c));
  TKTPointD2 m;
  // The perpendiculars to the legs at the ends are the radii, and they meet at the centre.
  if (!MeetLines(s, {s.x - ls.y, s.y + ls.x}, e, {e.x - le.y, e.y + le.x}, m)) return false;
  FArcCentre = {m.x, m.y, 0};
  p0 = a;
  p2 = c;
  centre = FArcCentre;
  return FRationalArc.result = true;
}

bool TKTBezierCurve::IsCircularArc(TKTPointD3& p0, TKTPointD3& pn, TKTPointD3& centre, double& radius) {
  const int32_t n = FDegree;
  GetControlPoint(0, p0);
  GetControlPoint(n, pn);
  if (FCircularArc.valid) {
    if (FCircularArc.result) {
      centre = FArcCentre;
      radius = FArcRadius;
    }
    return FCircularArc.result;
  }
  FCircularArc.valid = true;
  FCircularArc.result = false;
  if (n < 2) return false;
  // The tolerance grows with the largest coordinate, so large and small curves are judged alike.
  const double tol = BoundingBox().MaxAbsCoord() * 1e-6;
  TKTPointD3 p1, pm;
  GetControlPoint(1, p1);
  GetControlPoint(n - 1, pm);
  const TKTPointD2 a = Plane(p0), b = Plane(pn), mid = VecScale(VecAdd(a, b), 0.5);
  const TKTPointD2 chord = VecSub(b, a), l1 = VecSub(Plane(p1), a), l2 = VecSub(Plane(pm), b);
  TKTPointD2 c1, c2;
  // The centre is found twice, where the perpendicular bisector of the chord meets the normal at
  // each end, and the two must agree. Coinciding ends leave no chord and give no here.
  if (!MeetLines(mid, {mid.x - chord.y, mid.y + chord.x}, a, {a.x - l1.y, a.y + l1.x}, c1)) return false;
  if (!MeetLines(mid, {mid.x - chord.y, mid.y + chord.x}, b, {b.x - l2.y, b.y + l2.x}, c2)) return false;
  if (VecLength(VecSub(c1, c2)) > tol) return false;
  const TKTPointD2 c = VecScale(VecAdd(c1, c2), 0.5);
  const double r0 = VecLength(VecSub(a, c)), rn = VecLength(VecSub(b, c));
  if (std::fabs(r0 - rn) > tol) return false;
  const double r = (r0 + rn) / 2;
  // Matching ends do not make a circle, so the curve is also sampled inside: degree 4 is checked
  // at 0.25, 0.5 and 0.75.
  for (int32_t o = 1; o < n; ++o) {
    TKTPointD3 q;
    PointAt(q, static_cast<double>(o) / n);
    if (std::fabs(VecLength(VecSub(Plane(q), c)) - r) > tol) return false;
  }
  const TKTPointD2 u = VecSub(a, c), v = VecSub(b, c);
  FArcCentre = {c.x, c.y, 0};
  FArcRadius = u.x * v.y - u.y * v.x < 0 ? -r : r;
  centre = FArcCentre;
  radius = FArcRadius;
  return FCircularArc.result = true;
}

// Expands (p(s) q(t) - p(t) q(s)) / (s - t), whose coefficients form a symmetric matrix. For
// degree 1 its one entry is p1 q0 - p0 q1, which is 0 when both polynomials have the same root.
TKTSquareMatrix* TKTBezierCurve::BezoutMatrix(const std::vector<double>& p, const std::vector<double>& q) {
  const int32_t n = static_cast<int32_t>(std::max(p.size(), q.size())) - 1;
  auto* b = new TKTSquareMatrix(std::max(n, 0));
  auto at = [](const std::vector<double>& v, int32_t k) { return k < static_cast<int32_t>(v.size()) ? v[k] : 0.0; };
  for (int32_t h = 0; h <= n; ++h) {
    for (int32_t i = 0; i <= n; ++i) {
      if (h == i) continue;
      const double d = h > i ? at(p, h) * at(q, i) : -at(p, h) * at(q, i);
      const int32_t hi = std::max(h, i), lo = std::min(h, i);
      // A pair of powers hi and lo spreads over hi - lo entries, from (hi - 1, lo) up to (lo, hi -
      // 1). Contributions of different pairs add up, which is why the old value is read first.
      for (int32_t t = 0; t < hi - lo; ++t) b->Set(hi - 1 - t, lo + t, b->Get(hi - 1 - t, lo + t) + d);
    }
  }
  return b;
}

void TKTBezierCurve::Implicitize(TKTMatrix*& m1, TKTMatrix*& m2, TKTMatrix*& m3, TKTMatrix*& f) {
  if (!FImplicitValid) {
    const int32_t n = FDegree;
    std::vector<double> x, y, z, w;
    PowerBasis(x, y, z, w);
    FImplicit[0].reset(BezoutMatrix(y, w));
    FImplicit[1].reset(BezoutMatrix(w, x));
    FImplicit[2].reset(BezoutMatrix(x, y));
    FImplicit[3].reset(new TKTMatrix(n + 1, n + 1));
    if (n >= 1 && n < 4) {
      const TImplicitPoly det = PencilDeterminant(*FImplicit[0], *FImplicit[1], *FImplicit[2]);
      TTable table(static_cast<size_t>(n + 1), std::vector<double>(static_cast<size_t>(n + 1), 0));
      for (size_t yi = 0; yi < det.size() && yi <= static_cast<size_t>(n); ++yi)
        for (size_t xi = 0; xi < det[yi].size() && xi <= static_cast<size_t>(n); ++xi) table[xi][yi] = det[yi][xi];
      // Orientation: f grows to the left of the direction at the start.
      TKTPointD3 tangent, start;
      for (int32_t k = 1; k <= n; ++k) {
        KthDerivative(k, tangent, 0);
        if (tangent.x != 0 || tangent.y != 0 || tangent.z != 0) break;
      }
      PointAt(start, 0);
      TTable fx = DiffX(table), fy = DiffY(table);
      double gx = Eval(fx, start.x, start.y), gy = Eval(fy, start.x, start.y);
      // At a singular start both first derivatives are 0, so higher ones are tried. The loop ends
      // once both tables are constant, as further derivatives would stay 0.
      while (gx == 0 && gy == 0 && !(IsConstant(fx) && IsConstant(fy))) {
        fx = DiffX(fx);
        fy = DiffY(fy);
        gx = Eval(fx, start.x, start.y);
        gy = Eval(fy, start.x, start.y);
      }
      // The sign of the gradient along the left normal (-ty, tx). The line from (0, 0) to (1, 0)
      // first gives f = -y, so gy = -1, the sign is -1 and f becomes y, positive on the left.
      const double sign = gy * tangent.x - gx * tangent.y < 0 ? -1 : 1;
      for (int32_t i = 0; i <= n; ++i)
        for (int32_t j = 0; j <= n; ++j) FImplicit[3]->Set(i, j, sign * table[i][j]);
      if (sign < 0) {
        // Negating one column in each of the three matrices flips the determinant of the pencil,
        // keeping it equal to f.
        for (int32_t m = 0; m < 3; ++m)
          for (int32_t r = 0; r < FImplicit[m]->Rows; ++r) FImplicit[m]->Set(r, 0, -FImplicit[m]->Get(r, 0));
      }
    }
    FImplicitValid = true;
  }
  // The caller gets its own copies to free, and the cached matrices stay with the curve.
  m1 = new TKTMatrix(*FImplicit[0]);
  m2 = new TKTMatrix(*FImplicit[1]);
  m3 = new TKTMatrix(*FImplicit[2]);
  f = new TKTMatrix(*FImplicit[3]);
}

// A point is on the curve when its x and y residuals share a root. On the line from (0, 0) to (4,
// 2), the point (1, 0.5) gives 0.25 twice, while (1, 1) gives 0.25 and 0.5 and so -1.
double TKTBezierCurve::ParamOfPoint(const TKTPointD2& p) {
  std::vector<double> x, y, z, w;
  PowerBasis(x, y, z, w);
  const std::vector<double> rx = Residual(x, w, p.x), ry = Residual(y, w, p.y);
  const bool xZero = IsZeroPolynomial(rx), yZero = IsZeroPolynomial(ry);
  if (xZero && yZero) return 0;
  // One coordinate matches p along the entire curve, as x does on a vertical line through p, so
  // the other one alone decides.
  if (xZero || yZero) {
    const std::vector<double> roots = ResidualRoots(xZero ? ry : rx);
    return roots.empty() ? -1 : roots.front();
  }
  const std::vector<double> xs = ResidualRoots(rx), ys = ResidualRoots(ry);
  for (double tx : xs)
    for (double ty : ys)
      if (std::fabs(tx - ty) <= kMatchTol) return tx;
  return -1;
}

double TKTBezierCurve::NearestParamOf(const TKTPointD2& p) {
  auto distance = [&](double t) {
    TKTPointD3 q;
    PointAt(q, t);
    return std::hypot(q.x - p.x, q.y - p.y);
  };
  if (FDegree == 1) {
    TKTPointD3 a, b;
    GetControlPoint(0, a);
    GetControlPoint(1, b);
    const double dx = b.x - a.x, dy = b.y - a.y;
    // g and f are the projections of p measured from each end, and g - f is the squared chord
    // length. From (0, 0) to (4, 0) with p = (1, 2), g = 4 and f = -12 give t = 0.25. Coinciding
    // ends make g = 0, so t = 0 is taken before the division.
    const double g = (p.x - a.x) * dx + (p.y - a.y) * dy, f = (p.x - b.x) * dx + (p.y - b.y) * dy;
    double t = g <= 0 ? 0 : f >= 0 ? 1 : g / (g - f);
    // A rational line runs along its chord unevenly: the place on the chord back to the
    // parameter.
    if (FRational && t > 0 && t < 1) {
      const double w0 = static_cast<double>(GetWeight(0)), w1 = static_cast<double>(GetWeight(1));
      // With weights 1 and 3 the middle of the chord is reached at 0.5 / (0.5 + 1.5) = 0.25.
      t = t * w0 / (t * w0 + (1 - t) * w1);
    }
    NearestDist = distance(t);
    return t;
  }
  double minW = 1;
  if (FRational)
    for (int32_t i = 0; i <= FDegree; ++i) minW = std::min(minW, static_cast<double>(GetWeight(i)));
  const double tol = 1e-6 * minW / (BoundingBox().MaxAbsCoord() + 1);
  const double cosTol = 1e-9;
  // Degree 3 is sampled in steps of 1/9. The best sample gives the Newton search its start, and
  // min makes the last sample exactly 1, so the end is tried too.
  const double step = 1.0 / std::max(FDegree * FDegree, 1);
  double g = 0, best = 1e300;
  for (double t = 0;; t = std::min(t + step, 1.0)) {
    const double d = distance(t);
    if (d < best) {
      best = d;
      g = t;
    }
    if (t >= 1) break;
  }
  // Newton steps stay between the neighbours of the best sample and cannot run off to another part
  // of the curve.
  const double lo = std::max(g - step, 0.0), hi = std::min(g + step, 1.0);
  double t = g;
  for (int32_t i = 0; i <= 30; ++i) {
    TKTPointD3 q, d1, d2;
    PointAt(q, t);
    const TKTPointD2 v{q.x - p.x, q.y - p.y};
    const double dist = VecLength(v);
    // Only a nearer point replaces the best one, so a step that leads away cannot spoil the
    // answer.
    if (dist < best) {
      g = t;
      best = dist;
    }
    if (dist <= tol) break;
    KthDerivative(1, d1, t);
    const double len1 = std::hypot(d1.x, d1.y);
    if (len1 == 0) break;
    const double dot = d1.x * v.x + d1.y * v.y;
    // The cosine of the angle between the tangent and the line to p: near 0 they are perpendicular
    // and t is a stationary point of the distance.
    if (std::fabs(dot) / (len1 * dist) <= cosTol) break;
    KthDerivative(2, d2, t);
    // The derivative of the dot product C' . (C - p), by which the Newton step divides.
    const double den = d2.x * v.x + d2.y * v.y + len1 * len1;
    if (den == 0) break;
    const double next = std::clamp(t - dot / den, lo, hi);
    if (std::fabs(next - t) * len1 <= tol) break;
    t = next;
  }
  NearestDist = best;
  return g;
}

}  // namespace kv
