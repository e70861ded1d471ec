/*
 * Turns a B-spline with optional weights into one set of power-basis polynomials per non-empty
 * knot span and evaluates points and tangent directions from them. CreateFrom finds the spans,
 * expands the basis functions over each and records the smoothness at the breaks, by which
 * SetContinuityDegree groups the spans into ranges. SetLocalParam searches the current range for
 * the span of a parameter and hands both to the evaluator, whose cached values then serve the
 * point and derivative calls. The evaluator keeps pointers into the curve's polynomials, so that
 * storage must not be reallocated while a span is set.
 */
#include "cad/exchange/curve126.h"

#include <algorithm>
#include <cmath>

namespace kv::cad {

namespace {

// Knots no further apart than this count as one: their interval makes no span, and a recurrence
// term with such a divisor is dropped.
constexpr double kKnotEps = 1e-12;

Poly15 Constant(double v) {
  Poly15 p;
  p.c[0] = v;
  return p;
}

// p · (a + b·u), the degree capped at 15.
Poly15 TimesLinear(const Poly15& p, double a, double b) {
  Poly15 r;
  r.d = std::min(p.d + 1, kPoly15MaxDegree);
  for (int i = 0; i <= p.d; ++i) {
    r.c[static_cast<size_t>(i)] += a * p.c[static_cast<size_t>(i)];
    if (i + 1 <= kPoly15MaxDegree) r.c[static_cast<size_t>(i + 1)] += b * p.c[static_cast<size_t>(i)];
  }
  return r;
}

void AddScaled(Poly15& to, const Poly15& p, double f) {
  to.d = std::max(to.d, p.d);
  for (int i = 0; i <= p.d; ++i) to.c[static_cast<size_t>(i)] += f * p.c[static_cast<size_t>(i)];
}

// A leading term goes when the most it can add over the span, |c| · length^d, is at most 1e-12.
// For c = 1e-9 at degree 3, a span of 0.01 gives 1e-15 and drops it, a span of 10 gives 1e-6 and
// keeps it. The constant term stays even when zero.
void Poly15Trim(Poly15& p, double length) {
  while (p.d > 0 && std::fabs(p.c[static_cast<size_t>(p.d)]) * std::pow(length, p.d) <= 1e-12) {
    p.c[static_cast<size_t>(p.d)] = 0;
    --p.d;
  }
}

}  // namespace

double PolyValue(const Poly15& p, double u) {
  double v = 0;
  for (int i = p.d; i >= 0; --i) v = v * u + p.c[static_cast<size_t>(i)];
  return v;
}

double PolyDerivative(const Poly15& p, double u) { return PolyDerivativeN(p, u, 1); }

double PolyDerivativeN(const Poly15& p, double u, int32_t k) {
  if (k > p.d) return 0;
  double v = 0;
  for (int i = p.d; i >= k; --i) {
    double f = 1;
    // Builds i! / (i - k)!, the factor that k differentiations leave on u^i: i = 4 and k = 2 give
    // 4 · 3 = 12.
    for (int j = 0; j < k; ++j) f *= i - j;
    v = v * u + f * p.c[static_cast<size_t>(i)];
  }
  return v;
}

void TBSpline::Set(int32_t degree, int32_t count) {
  p = degree;
  n = count;
  // Indices -p to n + 1 need n + p + 2 knots: p = 3 and n = 5 give ten, Knot(-3) to Knot(6).
  if (p > 0 && n > 0) knots_.assign(static_cast<size_t>(n + p + 2), 0.0);
}

// ---------------------------------------------------------------- evaluation

void TNCurveEl::Set(int32_t span, double t) {
  if (span == span_ && t == t_) return;
  if (span != span_) {
    const int dim = curve_.Dimension();
    for (int k = 0; k < 3; ++k) polys_[static_cast<size_t>(k)].Poly = k < dim ? &curve_.Poly(span, k) : nullptr;
    // The curve stores the denominator right behind its coordinates, at index 2 for a plane curve;
    // here it has the fixed slot 3.
    polys_[3].Poly = curve_.IsPolynomial() ? nullptr : &curve_.Poly(span, dim);
  }
  span_ = span;
  t_ = t;
  numValid_.fill(false);
  numD1Valid_.fill(false);
  coordValid_.fill(false);
  denValid_ = false;
}

// A span's polynomials are in powers of the distance from its first break, so the parameter is
// shifted before evaluation.
double TNCurveEl::U() const { return t_ - curve_.Break(span_ - 1); }

double TNCurveEl::Numerator(int j) {
  if (!numValid_[static_cast<size_t>(j)]) {
    num_[static_cast<size_t>(j)] = j < curve_.Dimension() ? PolyValue(*polys_[static_cast<size_t>(j)].Poly, U()) : 0;
    numValid_[static_cast<size_t>(j)] = true;
  }
  return num_[static_cast<size_t>(j)];
}

double TNCurveEl::NumeratorD1(int j) {
  if (!numD1Valid_[static_cast<size_t>(j)]) {
    numD1_[static_cast<size_t>(j)] =
        j < curve_.Dimension() ? PolyDerivative(*polys_[static_cast<size_t>(j)].Poly, U()) : 0;
    numD1Valid_[static_cast<size_t>(j)] = true;
  }
  return numD1_[static_cast<size_t>(j)];
}

// Fills the value, its first derivative and its square together. The derivative methods read
// denD1_ and den2_ directly, so they must call this first.
double TNCurveEl::Denominator() {
  if (!denValid_) {
    den_ = PolyValue(*polys_[3].Poly, U());
    denD1_ = PolyDerivative(*polys_[3].Poly, U());
    den2_ = den_ * den_;
    denValid_ = true;
  }
  return den_;
}

double TNCurveEl::Coordinate(int j) {
  if (span_ < 1) throw eEntity("Parameter is not defined");
  if (!coordValid_[static_cast<size_t>(j)]) {
    coord_[static_cast<size_t>(j)] = curve_.IsPolynomial() ? Numerator(j) : Numerator(j) / Denominator();
    coordValid_[static_cast<size_t>(j)] = true;
  }
  return coord_[static_cast<size_t>(j)];
}

double TNCurveEl::Derivative1(int j) {
  if (curve_.IsPolynomial()) return NumeratorD1(j);
  const double d = Denominator();
  return (d * NumeratorD1(j) - denD1_ * Numerator(j)) / den2_;
}

double TNCurveEl::Derivative2(int j) {
  if (j >= curve_.Dimension()) return 0;
  const double u = U();
  const double x2 = PolyDerivativeN(*polys_[static_cast<size_t>(j)].Poly, u, 2);
  if (curve_.IsPolynomial()) return x2;
  const double d = Denominator(), d2 = PolyDerivativeN(*polys_[3].Poly, u, 2);
  const double x = Numerator(j), x1 = NumeratorD1(j);
  // Quotient rule taken twice. For x = u and d = 1 + u at u = 0 it gives (0 - 2 · 1 · 1) / 1 = -2.
  return ((d * x2 - x * d2) * d - 2 * denD1_ * (d * x1 - denD1_ * x)) / (d * d * d);
}

double TNCurveEl::DerivativeK(int j, int32_t k) {
  if (j >= curve_.Dimension()) return 0;
  return PolyDerivativeN(*polys_[static_cast<size_t>(j)].Poly, U(), k);
}

// ---------------------------------------------------------------- the curve

TMyCurve126::TMyCurve126(TMyCurve126&& o) noexcept
    : TKT_ACurve(o),
      spans_(o.spans_),
      p_(o.p_),
      dimension_(o.dimension_),
      perSpan_(o.perSpan_),
      polynomial_(o.polynomial_),
      breaks_(std::move(o.breaks_)),
      polys_(std::move(o.polys_)),
      continuity_values_(std::move(o.continuity_values_)),
      ranges_(std::move(o.ranges_)),
      evaluator_(*this) {}

void TMyCurve126::CreateSized(int32_t spans, int32_t degree, int32_t dimension, bool polynomial) {
  spans_ = spans;
  p_ = degree;
  dimension_ = dimension;
  polynomial_ = polynomial;
  perSpan_ = dimension + (polynomial ? 0 : 1);
  breaks_.assign(static_cast<size_t>(spans + 1), 0.0);
  polys_.assign(static_cast<size_t>(spans * perSpan_), Poly15{});
  continuity_values_.assign(static_cast<size_t>(std::max(spans - 1, 0)), 0);
  continuitySet_ = false;
  SetContinuityDegree(degree);
}

TMyCurve126 TMyCurve126::CreateFrom(const TCurve126& curve, int32_t dimension) {
  if (curve.p < 1 || curve.p > kPoly15MaxDegree) throw eEntity("Curve. Degree out of bounds");
  const TBSpline& k = curve.Knots;
  int32_t spans = 0;
  for (int32_t a = 1; a <= curve.n - curve.p + 1; ++a) spans += k.Knot(a) - k.Knot(a - 1) > kKnotEps;
  TMyCurve126 c;
  c.CreateSized(spans, curve.p, dimension, curve.Polynomial);
  if (spans == 0) throw eEntity("Curve. Range out of bounds");
  c.breaks_[0] = k.Knot(0);
  int32_t s = 0, steps = 0;
  for (int32_t a = 1; a <= curve.n - curve.p + 1; ++a) {
    ++steps;
    if (k.Knot(a) - k.Knot(a - 1) <= kKnotEps) continue;
    ++s;
    c.breaks_[static_cast<size_t>(s)] = k.Knot(a);
    // steps counts the knots merged in the break before this span, so the curve is at least C^(p -
    // steps) there; the value kept is one more. A cubic with a double knot stores 3 - 2 + 1 = 2
    // and is C1.
    if (s > 1) c.continuity_values_[static_cast<size_t>(s - 2)] = static_cast<uint8_t>(std::max(0, curve.p - steps + 1));
    c.SpanPolynomials(curve, a, s);
    steps = 0;
  }
  // CreateSized has already passed this same degree, before the continuity values were known;
  // clearing the flag forces the ranges to be rebuilt. No value exceeds p, so every interior break
  // now starts a range.
  c.continuitySet_ = false;
  c.continuity_ = -1;
  c.SetContinuityDegree(curve.p);
  return c;
}

// Runs the Cox-de Boor recurrence on whole polynomials in u = t - base instead of on numbers. With
// p = 1 and a span from 0 to 2, the two basis functions become 1 - u/2 and u/2, so coordinates 4
// and 10 give 4 + 3u.
void TMyCurve126::SpanPolynomials(const TCurve126& curve, int32_t a, int32_t s) {
  const TBSpline& k = curve.Knots;
  const int32_t p = curve.p, n = curve.n;
  const double base = k.Knot(a - 1), length = k.Knot(a) - base;
  // N[lo] of the current degree: the basis polynomial of support knot(lo) .. knot(lo + deg + 1),
  // lo from a - 1 - p to a - 1 + p.
  const int32_t first = a - 1 - p, count = 2 * p + 1;
  std::vector<Poly15> N(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const int32_t lo = first + i, hi = lo + 1;
    if (hi > n + 1) continue;
    const bool inside = k.Knot(lo) <= base && k.Knot(hi) >= k.Knot(a) && k.Knot(hi) - k.Knot(lo) > kKnotEps;
    if (inside) N[static_cast<size_t>(i)] = Constant(1);
  }
  for (int32_t deg = 1; deg <= p; ++deg) {
    std::vector<Poly15> next(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      const int32_t lo = first + i, hi = lo + deg + 1;
      if (hi > n + 1) continue;
      Poly15 r;
      const double d1 = k.Knot(hi - 1) - k.Knot(lo);
      // A repeated knot makes the divisor zero; the recurrence counts such a term as 0, so it is
      // skipped.
      if (d1 > kKnotEps) AddScaled(r, TimesLinear(N[static_cast<size_t>(i)], -(k.Knot(lo) - base) / d1, 1 / d1), 1);
      const double d2 = k.Knot(hi) - k.Knot(lo + 1);
      if (d2 > kKnotEps && i + 1 < count)
        AddScaled(r, TimesLinear(N[static_cast<size_t>(i + 1)], (k.Knot(hi) - base) / d2, -1 / d2), 1);
      next[static_cast<size_t>(i)] = r;
    }
    N = std::move(next);
  }
  std::vector<Poly15> out(static_cast<size_t>(perSpan_));
  for (int32_t i = a - 1; i <= a - 1 + p; ++i) {
    // Control point i has its support from knot i - p on, so only points a - 1 to a - 1 + p reach
    // this span.
    const Poly15& basis = N[static_cast<size_t>(i - p - first)];
    const double w = polynomial_ ? 1.0 : curve.Weights[static_cast<size_t>(i)];
    for (int j = 0; j < dimension_; ++j)
      AddScaled(out[static_cast<size_t>(j)], basis, w * curve.Points[static_cast<size_t>(i)][static_cast<size_t>(j)]);
    if (!polynomial_) AddScaled(out[static_cast<size_t>(dimension_)], basis, w);
  }
  for (int32_t j = 0; j < perSpan_; ++j) {
    Poly15Trim(out[static_cast<size_t>(j)], length);
    polys_[static_cast<size_t>((s - 1) * perSpan_ + j)] = out[static_cast<size_t>(j)];
  }
}

void TMyCurve126::SetContinuityDegree(int32_t k) {
  // Compared ahead of the base call, so that k is held against the previous degree.
  const bool changed = !continuitySet_ || k != continuity_;
  TKT_ACurve::SetContinuityDegree(k);
  if (!changed) return;
  ranges_.assign(1, 0);
  // A break splits where its value is at most k, that is, where its knots do not ensure C^k.
  // Values 3, 1, 3 over four spans with k = 2 give ranges_ = 0, 2, 4: two ranges of two spans.
  for (int32_t i = 1; i < spans_; ++i)
    if (continuity_values_[static_cast<size_t>(i - 1)] <= k) ranges_.push_back(i);
  if (spans_ > 0) ranges_.push_back(spans_);
  rangeCount_ = static_cast<int32_t>(ranges_.size()) - 1;
  rangeSet_ = paramSet_ = false;
  ClearCaches();
}

double TMyCurve126::BreakValue(int32_t i) const {
  TKT_ACurve::BreakValue(i);
  return breaks_[static_cast<size_t>(ranges_[static_cast<size_t>(i)])];
}

void TMyCurve126::SetRange(int32_t r) {
  TKT_ACurve::SetRange(r);
  evaluator_.Set(ranges_[static_cast<size_t>(r)], Break(ranges_[static_cast<size_t>(r)]));
}

// Halves the range's spans until hi is the one holding t. A parameter on a break goes to the span
// on its left: with breaks 0, 1, 2, 3, t = 1 gives span 1 and t = 1.5 gives span 2.
void TMyCurve126::SetLocalParam(double t) {
  if (paramSet_ && t == param_) return;
  TKT_ACurve::SetLocalParam(t);
  int32_t lo = ranges_[static_cast<size_t>(range_ - 1)], hi = ranges_[static_cast<size_t>(range_)];
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (t <= breaks_[static_cast<size_t>(mid)])
      hi = mid;
    else
      lo = mid;
  }
  evaluator_.Set(hi, t);
}

double TMyCurve126::CoordinateAt(int i) {
  if (!paramSet_) throw eEntity("Parameter is not defined");
  if (i < 1 || i > 3) throw eEntity("Coordinate index out of bounds");
  return evaluator_.Coordinate(i - 1);
}

TKTPoint3 TMyCurve126::ComputePoint() {
  return {evaluator_.Coordinate(0), evaluator_.Coordinate(1), dimension_ == 3 ? evaluator_.Coordinate(2) : 0.0};
}

TKTPoint3 TMyCurve126::ComputeDerivative() {
  // The first order with a non-zero vector is returned, so beyond order 1 the result gives a
  // direction, not a speed. Rational curves stop at 2 because DerivativeK does not divide by the
  // denominator.
  const int32_t top = polynomial_ ? p_ : std::min(p_, 2);
  for (int32_t order = 1; order <= top; ++order) {
    TKTPoint3 v{};
    bool nonZero = false;
    for (int j = 0; j < 3; ++j) {
      v[static_cast<size_t>(j)] = order == 1   ? evaluator_.Derivative1(j)
                                  : order == 2 ? evaluator_.Derivative2(j)
                                               : evaluator_.DerivativeK(j, order);
      nonZero |= std::fabs(v[static_cast<size_t>(j)]) > 1e-12;
    }
    if (!nonZero) continue;
    // At a span's end the curve arrives against its second derivative: (1 - u)^2 at u = 1 has
    // second derivative 2 but is falling, so the sign is turned.
    if (order == 2 && Break(evaluator_.Span()) <= param_)
      for (double& x : v) x = -x;
    return v;
  }
  // No derivative: the chord of the span.
  const int32_t s = evaluator_.Span();
  // A separate evaluator leaves the span, parameter and cached values of evaluator_ as they were.
  TNCurveEl e(*this);
  e.Set(s, Break(s - 1));
  TKTPoint3 a{e.Coordinate(0), e.Coordinate(1), dimension_ == 3 ? e.Coordinate(2) : 0.0};
  e.Set(s, Break(s));
  TKTPoint3 b{e.Coordinate(0), e.Coordinate(1), dimension_ == 3 ? e.Coordinate(2) : 0.0};
  return {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
}

}  // namespace kv::cad
