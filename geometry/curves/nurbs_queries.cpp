// The NURBS curve's queries that walk it span by span: lengths, the chord tests, the nearest
// parameter to a point and the retrace test.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/curve_rast.h"
#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/nurbs_former.h"
#include "geometry/curves/owned_mapper.h"
#include "geometry/curves/polynomials.h"
#include "geometry/curves/root_finding.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

Owned<TKTNCurveEvaluator> WalkerOn(TKTNURBSCurve& curve) {
  Owned<TKTNCurveEvaluator> walker(new TKTNCurveEvaluator());
  walker->SetCurve(&curve);
  return walker;
}

double Norm(const TKTPointD3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The 16-point Gauss-Legendre rule on [-1, 1] (nodes and weights, the positive half).
constexpr double kGaussNodes[8] = {0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
                                   0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499};
constexpr double kGaussWeights[8] = {0.1894506104550685, 0.1826034150449236, 0.1691565193950025,
                                     0.1495959888165767, 0.1246289712555339, 0.0951585116824928,
                                     0.0622535239386479, 0.0271524594117541};

// The length of the evaluator's span between a and b by Gauss-Legendre, halved until the two
// halves agree with the whole within 1e-13 of it.
double SpanLength(TKTNCurveEvaluator& e, double a, double b, int32_t depth) {
  auto rule = [&e](double lo, double hi) {
    const double mid = (lo + hi) / 2, half = (hi - lo) / 2;
    double sum = 0;
    for (int32_t i = 0; i < 8; ++i)
      for (double side : {-1.0, 1.0}) {
        e.SetSpanParam(mid + side * half * kGaussNodes[i]);
        TKTPointD3 d;
        e.GetDerivative(1, d);
        sum += kGaussWeights[i] * Norm(d);
      }
    return sum * half;
  };
  const double whole = rule(a, b), mid = (a + b) / 2;
  const double left = rule(a, mid), right = rule(mid, b);
  if (depth >= 12 || std::fabs(left + right - whole) <= 1e-13 * std::max(whole, 1e-300)) return left + right;
  return SpanLength(e, a, mid, depth + 1) + SpanLength(e, mid, b, depth + 1);
}

// The distance of q from the line through a and b (3-D).
double LineDistance(const TKTPointD3& a, const TKTPointD3& b, const TKTPointD3& q) {
  return TKTBezierCurve::LineDistance(a, b, q);
}

// The parameters in (0, 1) where a plane Bezier span runs parallel to the direction (dx, dy).
std::vector<double> TangentParallel(TKTBezierCurve& span, double dx, double dy) {
  std::vector<double> x, y, z, w;
  span.PowerBasis(x, y, z, w);
  const int32_t d = span.Degree();
  auto at = [](const std::vector<double>& v, int32_t k) { return k < static_cast<int32_t>(v.size()) ? v[k] : 0.0; };
  double a = 0, b = 0, c = 0;
  std::vector<double> roots;
  if (!span.Rational() && d == 2) {
    const double den = dy * at(x, 2) - dx * at(y, 2);
    if (den != 0) roots.push_back((at(y, 1) * dx - at(x, 1) * dy) * 0.5 / den);
  } else {
    if (!span.Rational() && d == 3) {
      a = dy * at(x, 1) - dx * at(y, 1);
      b = 2 * (dy * at(x, 2) - dx * at(y, 2));
      c = 3 * (dy * at(x, 3) - dx * at(y, 3));
    } else if (span.Rational() && d == 2) {
      // For a 2-D curve PowerBasis gives the weight as its third array.
      const std::vector<double>& wt = z;
      a = dy * (at(x, 1) * at(wt, 0) - at(x, 0) * at(wt, 1)) - dx * (at(y, 1) * at(wt, 0) - at(y, 0) * at(wt, 1));
      b = 2 * dy * (at(x, 2) * at(wt, 0) - at(x, 0) * at(wt, 2)) - 2 * dx * (at(y, 2) * at(wt, 0) - at(y, 0) * at(wt, 2));
      c = dy * (at(x, 2) * at(wt, 1) - at(x, 1) * at(wt, 2)) - dx * (at(y, 2) * at(wt, 1) - at(y, 1) * at(wt, 2));
    } else {
      return {};
    }
    if (c == 0) {
      if (b != 0) roots.push_back(-a / b);
    } else {
      const double disc = b * b - 4 * a * c;
      if (disc > 0) {
        roots.push_back((std::sqrt(disc) - b) / (2 * c));
        roots.push_back((-b - std::sqrt(disc)) / (2 * c));
      } else if (disc == 0) {
        roots.push_back(-b / (2 * c));
      }
    }
  }
  std::vector<double> inside;
  for (double s : roots)
    if (s > 0 && s < 1) inside.push_back(s);
  return inside;
}

// The chord test of one span: its deviation from the line a b, or, with a tolerance, whether
// it stays within it.
double SpanDeviation(TKTBezierCurve& span, const TKTPointD3& a, const TKTPointD3& b, bool plane) {
  const int32_t d = span.Degree();
  TKTPointD3 q;
  span.GetControlPoint(0, q);
  double dev = LineDistance(a, b, q);
  span.GetControlPoint(d, q);
  dev = std::max(dev, LineDistance(a, b, q));
  bool hull = true;
  for (int32_t i = 1; i < d && hull; ++i) {
    span.GetControlPoint(i, q);
    hull = LineDistance(a, b, q) <= dev;
  }
  if (hull || !plane) return dev;
  for (double s : TangentParallel(span, b.x - a.x, b.y - a.y)) {
    span.PointAt(q, s);
    dev = std::max(dev, LineDistance(a, b, q));
  }
  return dev;
}

bool SpanFlat(TKTBezierCurve& span, const TKTPointD3& a, const TKTPointD3& b, bool plane, double tol) {
  const int32_t d = span.Degree();
  TKTPointD3 q;
  span.GetControlPoint(0, q);
  if (LineDistance(a, b, q) > tol) return false;
  span.GetControlPoint(d, q);
  if (LineDistance(a, b, q) > tol) return false;
  bool hull = true;
  for (int32_t i = 1; i < d && hull; ++i) {
    span.GetControlPoint(i, q);
    hull = LineDistance(a, b, q) <= tol;
  }
  if (hull) return true;
  if (!plane) return false;
  const std::vector<double> params = TangentParallel(span, b.x - a.x, b.y - a.y);
  if (params.empty()) return false;
  for (double s : params) {
    span.PointAt(q, s);
    if (LineDistance(a, b, q) > tol) return false;
  }
  return true;
}

// f(1 - s) of the polynomial f (coefficient k of s^k).
std::vector<double> Reversed(const std::vector<double>& f) {
  const auto n = f.size();
  std::vector<double> out(n, 0.0);
  for (size_t k = 0; k < n; ++k) {
    // (1 - s)^k = sum over j of Bin(k, j) (-s)^j
    double binomial = 1;
    for (size_t j = 0; j <= k; ++j) {
      out[j] += f[k] * (j % 2 ? -binomial : binomial);
      binomial = binomial * static_cast<double>(k - j) / static_cast<double>(j + 1);
    }
  }
  return out;
}

bool SamePolynomial(const std::vector<double>& a, const std::vector<double>& b) {
  const size_t n = std::max(a.size(), b.size());
  for (size_t k = 0; k < n; ++k)
    if ((k < a.size() ? a[k] : 0.0) != (k < b.size() ? b[k] : 0.0)) return false;
  return true;
}

}  // namespace

void TKTNURBSCurve::ExactBox() {
  const int32_t p = FDegree, m = FSpline->HighKnot();
  if (Knot(p) == Knot(p + 1)) throw ENurbsException(nurbs_text::kStartKnotMultiplicity);
  if (Knot(m - p) == Knot(m - p - 1)) throw ENurbsException(nurbs_text::kEndKnotMultiplicity);
  Owned<TKTNCurveEvaluator> walker = WalkerOn(*this);
  if (!walker->Curve()) throw ENurbsException(nurbs_text::kMissingControlPoint);
  TKTBox box(FDim);
  box.Clear();
  TKTPointD3 q;
  walker->GetPoint(q);
  box.AddPoint(&q.x);
  for (;;) {
    const double start = walker->SpanStartParam(), end = walker->SpanEndParam();
    walker->SetSpanParam(end);
    walker->GetPoint(q);
    box.AddPoint(&q.x);
    walker->CurrentSpanBezier();
    TKTBezierCurve& span = *walker->RawSpanBezier();
    std::array<std::vector<double>, 4> power;
    bool powerKnown = false;
    for (int32_t c = 0; c < FDim; ++c) {
      // The curve lies in its control points' hull: inside the box so far, nothing to add.
      bool inside = true;
      for (int32_t i = 0; i <= span.Degree() && inside; ++i) {
        span.GetControlPoint(i, q);
        const double v = (&q.x)[c];
        inside = v >= box.Min[c] && v <= box.Max[c];
      }
      if (inside) continue;
      if (!powerKnown) {
        span.PowerBasis(power[0], power[1], power[2], power[3]);
        powerKnown = true;
      }
      const std::vector<double>& x = power[static_cast<size_t>(c)];
      const std::vector<double>& w = power[3];
      // The numerator of the coordinate's derivative, x' w - x w'.
      TKTFloatArray dx, dw, first, second, numerator, roots;
      PolyDerivative(x, dx);
      PolyDerivative(w, dw);
      PolyMul(dx, w, first);
      PolyMul(x, dw, second);
      PolySub(first, second, numerator);
      PolyRoots(numerator, roots, 0.5);
      const auto count = roots.empty() ? 0 : static_cast<size_t>(roots[0]);
      for (size_t k = 1; k <= count && k < roots.size(); ++k)
        if (roots[k] > 0 && roots[k] < 1) {
          walker->SetSpanParam(start + roots[k] * (end - start));
          walker->GetPoint(q);
          box.AddPoint(&q.x);
        }
    }
    if (walker->IsLastSpan()) break;
    walker->Next();
  }
  FBox = box;
}

double TKTNURBSCurve::LengthBetween(double t1, double t2) {
  if (SpanCount() < 1) return 0;
  const double lo = std::max(std::min(t1, t2), ParamMin()), hi = std::min(std::max(t1, t2), ParamMax());
  if (!(lo < hi)) return 0;
  Owned<TKTNCurveEvaluator> walker = WalkerOn(*this);
  if (!walker->Curve()) return 0;
  walker->SetParam(lo);
  double length = 0;
  for (;;) {
    const double from = std::max(lo, walker->SpanStartParam()), to = std::min(hi, walker->SpanEndParam());
    if (from < to) length += SpanLength(*walker, from, to, 0);
    if (to >= hi || walker->IsLastSpan()) break;
    walker->Next();
  }
  return length;
}

double TKTNURBSCurve::LengthBetweenTol(double t1, double t2, double tol) {
  if (SpanCount() < 1) return 0;
  struct TSum {
    TKTPointD3 last;
    double length = 0;
  } sum;
  Owned<TKTCurveRast> rast(new TKTCurveRast());
  rast->SetCurve(this);
  rast->SetTolerance(tol);
  rast->MoveTo(t1);
  rast->GetLastPoint(sum.last);
  rast->OnPoint = {[](void* data, const TKTPointD3& p) {
                     auto& s = *static_cast<TSum*>(data);
                     s.length += PointDist(s.last, p);
                     s.last = p;
                   },
                   &sum};
  rast->RastTo(t2);
  return sum.length;
}

namespace {

// Visits the Bezier spans of the curve's part [t1, t2] with the chord's ends, while visit
// answers true; whether every visit did.
template <class F>
bool EachSpanAgainstChord(TKTNURBSCurve& curve, double t1, double t2, F visit) {
  const bool whole = t1 == curve.ParamMin() && t2 == curve.ParamMax();
  Owned<TKTNURBSCurve> piece(whole ? nullptr : curve.CreatePiece(t1, t2));
  TKTPointD3 a, b;
  curve.PointAt(a, t1);
  curve.PointAt(b, t2);
  Owned<TKTNCurveEvaluator> walker = WalkerOn(whole ? curve : *piece);
  if (!walker->Curve()) return true;
  for (;;) {
    if (!visit(*walker->CurrentSpanBezier(), a, b)) return false;
    if (walker->IsLastSpan()) return true;
    walker->Next();
  }
}

}  // namespace

double TKTNURBSCurve::ChordDeviation(double t1, double t2) {
  if (SpanCount() < 1) return 0;
  double dev = 0;
  EachSpanAgainstChord(*this, t1, t2, [&](TKTBezierCurve& span, const TKTPointD3& a, const TKTPointD3& b) {
    dev = std::max(dev, SpanDeviation(span, a, b, FDim == 2));
    return true;
  });
  return dev;
}

bool TKTNURBSCurve::FitsChord(double t1, double t2, double tol) {
  if (SpanCount() < 1) return true;
  return EachSpanAgainstChord(*this, t1, t2, [&](TKTBezierCurve& span, const TKTPointD3& a, const TKTPointD3& b) {
    return SpanFlat(span, a, b, FDim == 2, tol);
  });
}

double TKTNURBSCurve::NearestParam(const TKTPointD2& p, double, double) {
  return NearestParamIn({p.x, p.y, 0}, ParamMin(), ParamMax());
}

double TKTNURBSCurve::NearestParamIn(const TKTPointD3& p, double low, double high) {
  low = std::max(low, ParamMin());
  high = std::min(high, ParamMax());
  double result = -1, best = 1e300;
  if (SpanCount() < 1 || low > high) return result;
  double minWeight = 1;
  if (FRational)
    for (int32_t i = 0; i <= SpanCount(); ++i) minWeight = std::min(minWeight, static_cast<double>(GetWeight(i)));
  const double tol = 1e-6 * minWeight / (BoundingBox().MaxAbsCoord() + 1);
  constexpr double kCosTol = 1e-9;
  Owned<TKTNCurveEvaluator> walker = WalkerOn(*this);
  if (!walker->Curve()) return result;
  walker->SetParam(low);
  auto distance = [&](double t, TKTPointD3& v) {
    walker->SetSpanParam(t);
    TKTPointD3 c;
    walker->GetPoint(c);
    v = {c.x - p.x, c.y - p.y, 0};
    return std::hypot(v.x, v.y);
  };
  // The spans of the range, nearest control-point box first: a span whose box lies no
  // nearer than the best point so far cannot hold a nearer one (the curve keeps to the hull
  // of its control points, for positive weights).
  struct TSpanRange {
    double bound;
    int32_t span;
    double s, e;
  };
  std::vector<TSpanRange> spans;
  bool hull = true;
  if (FRational)
    for (int32_t i = 0; i <= SpanCount() && hull; ++i) hull = GetWeight(i) > 0;
  for (;;) {
    const int32_t span = walker->SpanIndex();
    double bound = 0;
    if (hull) {
      TKTPointD3 q;
      double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
      for (int32_t i = span - FDegree; i <= span; ++i) {
        GetControlPoint(i, q);
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
      }
      bound = std::hypot(std::max({x0 - p.x, p.x - x1, 0.0}), std::max({y0 - p.y, p.y - y1, 0.0}));
    }
    spans.push_back({bound, span, walker->Param(), std::min(high, walker->SpanEndParam())});
    if (high <= walker->SpanEndParam() || walker->IsLastSpan()) break;
    walker->Next();
  }
  std::stable_sort(spans.begin(), spans.end(),
                   [](const TSpanRange& a, const TSpanRange& b) { return a.bound < b.bound; });
  for (const TSpanRange& range : spans) {
    if (range.bound >= best) break;
    walker->SetSpan(range.span);
    const double s = range.s, e = range.e;
    const int32_t degree = FDegree;
    // d^2 steps, and at least 4 d + 2 so that a short valley between two samples shows in
    // their slopes.
    const double step = (walker->SpanEndParam() - walker->SpanStartParam()) / std::max(degree * degree, 4 * degree + 2);
    // The samples with the slope of the distance there; every step between samples over which
    // the distance turns from falling to rising holds a foot point, found by Newton's steps
    // kept inside the step (bisections where they would leave it).
    std::vector<double> ts, ds, fs;
    TKTPointD3 v, d1, d2;
    for (double t = s;; t = std::min(t + step, e)) {
      ts.push_back(t);
      ds.push_back(distance(t, v));
      walker->GetDerivative(1, d1);
      fs.push_back(d1.x * v.x + d1.y * v.y);
      if (t >= e) break;
    }
    double g = s, here = 1e300;
    for (size_t k = 0; k < ts.size(); ++k)
      if (ds[k] < here) {
        here = ds[k];
        g = ts[k];
      }
    for (size_t k = 0; k + 1 < ts.size(); ++k) {
      if (!(fs[k] < 0 && fs[k + 1] > 0)) continue;
      double lo = ts[k], hi = ts[k + 1];
      double t = ds[k] < ds[k + 1] ? lo : hi;
      for (int32_t i = 0; i <= 30; ++i) {
        const double dist = distance(t, v);
        if (dist < here) {
          g = t;
          here = dist;
        }
        if (dist <= tol) break;
        walker->GetDerivative(1, d1);
        const double speed = std::hypot(d1.x, d1.y);
        if (speed == 0) break;
        const double dot = d1.x * v.x + d1.y * v.y;
        if (std::fabs(dot) / (speed * dist) <= kCosTol) break;
        walker->GetDerivative(2, d2);
        const double den = d2.x * v.x + d2.y * v.y + speed * speed;
        (dot < 0 ? lo : hi) = t;
        double tn = den > 0 ? t - dot / den : lo;
        if (!(tn > lo && tn < hi)) tn = (lo + hi) / 2;
        if (std::fabs(tn - t) * speed <= tol) break;
        t = tn;
      }
    }
    if (here < best) {
      result = g;
      best = here;
    }
  }
  return result;
}

bool TKTNURBSCurve::HasReversal() {
  Owned<TKTNCurveEvaluator> walker = WalkerOn(*this);
  if (!walker->Curve() || walker->IsLastSpan()) return false;
  std::array<std::vector<double>, 4> before, after;
  walker->CurrentSpanBezier()->PowerBasis(before[0], before[1], before[2], before[3]);
  for (;;) {
    walker->Next();
    walker->CurrentSpanBezier()->PowerBasis(after[0], after[1], after[2], after[3]);
    bool same = true;
    for (size_t k = 0; k < 4 && same; ++k) same = SamePolynomial(Reversed(after[k]), before[k]);
    if (same) return true;
    if (walker->IsLastSpan()) return false;
    before = after;
  }
}

namespace {

// Whether the segments a-b and c-d cross properly: each one's ends strictly on both sides of
// the other's line.
bool ProperCross(const TKTPointD2& a, const TKTPointD2& b, const TKTPointD2& c, const TKTPointD2& d) {
  auto side = [](const TKTPointD2& p, const TKTPointD2& q, const TKTPointD2& r) {
    return (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
  };
  const double s1 = side(a, b, c), s2 = side(a, b, d), s3 = side(c, d, a), s4 = side(c, d, b);
  return ((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0)) && ((s3 > 0 && s4 < 0) || (s3 < 0 && s4 > 0));
}

// The ends of a loop's bridge: roots, between samples, of the cross product of the curve's
// tangent with a direction or with the way to a fixed point.
struct TBridgeFit {
  TKTNURBSCurve* curve;
  TKTPointD3 fixed{};
  TKTPointD3 dir{};

  TKTPointD3 Tangent(double t) const {
    TKTPointD3 d;
    curve->DerivativeN(1, true, d, t);
    return d;
  }
  static double ToDir(void* self, double t) {
    auto& f = *static_cast<TBridgeFit*>(self);
    const TKTPointD3 d = f.Tangent(t);
    return f.dir.x * d.y - f.dir.y * d.x;
  }
  static double ToFixed(void* self, double t) {
    auto& f = *static_cast<TBridgeFit*>(self);
    const TKTPointD3 d = f.Tangent(t);
    TKTPointD3 c;
    f.curve->PointAt(c, t);
    return d.x * (f.fixed.y - c.y) - d.y * (f.fixed.x - c.x);
  }
  // A root of fn between neighbouring samples lo..hi, the first pair to change sign, not at
  // the sample `skip`; none when no pair does.
  template <typename Param>
  std::optional<double> Root(TRootFunction fn, int32_t lo, int32_t hi, int32_t skip, const Param& param) {
    double prevT = 0, prevV = 0;
    bool have = false;
    for (int32_t k = lo; k <= hi; ++k) {
      if (k == skip) {
        have = false;
        continue;
      }
      const double t = param(k), v = fn(this, t);
      if (have && t == prevT) continue;
      if (v == 0) return t;
      if (have && (v < 0) != (prevV < 0)) return FindRoot(prevT, t, fn, this);
      prevT = t;
      prevV = v;
      have = true;
    }
    return std::nullopt;
  }
  // The parameter between the samples lo and hi whose tangent runs through `fixed` (the
  // sample `at`); without a change of sign there, the bracket is widened by one sample on the
  // side where the value is smaller (the other when that sample does not exist); `keep` when
  // that finds none either.
  template <typename Param>
  double Through(double keep, int32_t lo, int32_t hi, int32_t at, const Param& param) {
    if (const std::optional<double> t = Root(ToFixed, lo, hi, at, param)) return *t;
    const double a = ToFixed(this, param(lo)), b = ToFixed(this, param(hi));
    const bool up = std::fabs(b) < std::fabs(a) ? param(hi + 1) != param(hi) : param(lo - 1) == param(lo);
    return (up ? Root(ToFixed, lo, hi + 1, at, param) : Root(ToFixed, lo - 1, hi, at, param)).value_or(keep);
  }
  // The parameter between the samples lo and hi whose tangent is parallel to the chord from
  // t1 to t2; `keep` when there is none.
  template <typename Param>
  double Parallel(double t1, double t2, int32_t lo, int32_t hi, double keep, const Param& param) {
    TKTPointD3 p1, p2;
    curve->PointAt(p1, t1);
    curve->PointAt(p2, t2);
    dir = {p1.x - p2.x, p1.y - p2.y, 0};
    return Root(ToDir, lo, hi, -1, param).value_or(keep);
  }
  bool TangentsParallel(double t1, double t2) const {
    const TKTPointD3 d1 = Tangent(t1), d2 = Tangent(t2);
    const double l1 = std::hypot(d1.x, d1.y), l2 = std::hypot(d2.x, d2.y);
    return l1 > 0 && l2 > 0 && std::fabs(d1.x * d2.y - d1.y * d2.x) / (l1 * l2) < 1e-6;
  }
};

}  // namespace

void TKTNURBSCurve::RemoveSelfLoops() {
  if (SpanCount() <= 1 || IsClosed()) return;
  // The sampled polyline with the parameter of every sample.
  struct TSamples {
    std::vector<TKTPointD2> q;
    std::vector<double> t;
  } samples;
  {
    Owned<TKTCurveRast> rast(new TKTCurveRast());
    rast->SetCurve(this);
    rast->SetTolerance(0.5);
    rast->MoveTo(ParamMin());
    TKTPointD3 first;
    rast->GetLastPoint(first);
    samples.q.push_back({static_cast<float>(first.x), static_cast<float>(first.y)});
    samples.t.push_back(ParamMin());
    rast->OnPointParam = {[](void* data, const TKTPointD3& p, double t) {
                            auto& s = *static_cast<TSamples*>(data);
                            s.q.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
                            s.t.push_back(t);
                          },
                          &samples};
    rast->RastTo(ParamMax());
  }
  const int32_t count = static_cast<int32_t>(samples.q.size());
  // The samples still in, by their own index; removed ones are marked.
  std::vector<int32_t> alive(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) alive[static_cast<size_t>(i)] = i;
  std::vector<bool> removed(static_cast<size_t>(count), false);
  const auto& q = samples.q;
  for (int32_t i = 1; i + 1 < static_cast<int32_t>(alive.size());) {
    const TKTPointD2 p0 = q[alive[i - 1]], p1 = q[alive[i]], p2 = q[alive[i + 1]];
    const double turn = (p1.x - p0.x) * (p2.x - p1.x) + (p1.y - p0.y) * (p2.y - p1.y);
    if (turn > 0) {
      ++i;
      continue;
    }
    // Where the run comes back across the chord p0-p2: the last sample whose segment crosses it.
    const double x0 = std::min(p0.x, p2.x) - 1e-12, x1 = std::max(p0.x, p2.x) + 1e-12;
    const double y0 = std::min(p0.y, p2.y) - 1e-12, y1 = std::max(p0.y, p2.y) + 1e-12;
    auto inBox = [&](const TKTPointD2& p) { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; };
    int32_t loopEnd = -1;
    const int32_t n = static_cast<int32_t>(alive.size());
    for (int32_t j = 0; j < n; ++j) {
      if (j == i - 1 || j == i + 1) continue;
      const TKTPointD2 pj = q[alive[j]];
      auto segmentInBox = [&](int32_t k) {  // the segment k, k + 1 reaches into the box
        if (k < 0 || k + 1 >= n) return false;
        const TKTPointD2 a = q[alive[k]], b = q[alive[k + 1]];
        return !(std::max(a.x, b.x) < x0 || std::min(a.x, b.x) > x1 || std::max(a.y, b.y) < y0 ||
                 std::min(a.y, b.y) > y1);
      };
      const bool candidate = inBox(pj) || segmentInBox(j) || segmentInBox(j - 1);
      if (!candidate) continue;
      const bool before = j > 0 && ProperCross(q[alive[j - 1]], pj, p0, p2);
      const bool after = j + 1 < n && ProperCross(pj, q[alive[j + 1]], p0, p2);
      if (before || after) loopEnd = j;
    }
    // A loop whose way back starts at i2 crosses the way in (i0, i1), not the chord: its end
    // is the sample where that segment starts.
    for (int32_t j = i + 1; j + 1 < n; ++j)
      if (j > loopEnd && ProperCross(q[alive[j]], q[alive[j + 1]], p0, p1)) loopEnd = j;
    const int32_t last = loopEnd > i ? loopEnd : i;
    for (int32_t k = i; k <= last && k + 1 < static_cast<int32_t>(alive.size()); ++k) removed[alive[k]] = true;
    alive.erase(alive.begin() + i, alive.begin() + std::min<int32_t>(last + 1, static_cast<int32_t>(alive.size()) - 1));
    i = std::max(i - 1, 1);
  }
  std::vector<std::pair<int32_t, int32_t>> runs;
  for (int32_t k = 0; k < count; ++k) {
    if (!removed[k]) continue;
    if (!runs.empty() && runs.back().second == k - 1) runs.back().second = k;
    else runs.push_back({k, k});
  }
  if (runs.empty()) return;
  Owned<TKTNCurveFormer> former(new TKTNCurveFormer());
  former->Precision = 0.0001;
  former->NewCurve();
  TKTPointD3 start;
  GetControlPoint(0, start);
  former->MoveTo(start);
  const int32_t last = count - 1;
  auto param = [&](int32_t k) { return samples.t[static_cast<size_t>(std::clamp(k, 0, last))]; };
  TBridgeFit fit{this};
  bool haveCur = runs.front().first >= 2;
  double cur = ParamMin();
  bool endedOnCurve = false;
  for (const auto& [a, b] : runs) {
    double t1, t2;
    TKTPointD3 point;
    if (count - (b - a + 1) < 3) {
      t1 = ParamMin();
      t2 = ParamMax();
      GetControlPoint(SpanCount(), point);
    } else if (b + 1 == last) {
      // At the end: the tangent from the end point.
      t1 = param(a - 1);
      t2 = ParamMax();
      PointAt(point, t2);
      fit.fixed = point;
      t1 = fit.Through(t1, a - 2, a, b + 1, param);
    } else if (a - 1 == 0 || endedOnCurve) {
      // At the start, or after a bridge that could only end on the curve: the tangent from the
      // sample before the loop.
      t1 = param(a - 1);
      t2 = param(b + 1);
      PointAt(fit.fixed, t1);
      const double was = t2;
      t2 = fit.Through(t2, b, b + 2, a - 1, param);
      endedOnCurve = std::fabs(t2 - was) < 1e-6;
      PointAt(point, t2);
    } else {
      // Inside: the segment touching the curve on both sides, each end in turn made the point
      // whose tangent is parallel to the chord.
      t1 = param(a - 1);
      t2 = param(b + 1);
      for (int32_t pass = 0; pass < 64; ++pass) {
        const double n1 = fit.Parallel(t1, t2, a - 2, a, t1, param);
        const double n2 = fit.Parallel(n1, t2, b, b + 2, t2, param);
        const bool still = std::fabs(n1 - t1) < 1e-6 && std::fabs(n2 - t2) < 1e-6;
        t1 = n1;
        t2 = n2;
        if (still || fit.TangentsParallel(t1, t2)) break;
      }
      endedOnCurve = false;
      PointAt(point, t2);
    }
    if (haveCur && cur < t1) {
      former->AddCurvePart(this, cur, t1);
      cur = t1;
    }
    if (t1 != t2) {
      former->LineTo(point);
      cur = t2;
      haveCur = true;
    }
  }
  if (haveCur && cur < ParamMax()) former->AddCurvePart(this, cur, ParamMax());
  Owned<TKTCurve> built(former->Finish(false));
  if (auto* nurbs = dynamic_cast<TKTNURBSCurve*>(built.get())) Assign(nurbs);
}

}  // namespace kv
