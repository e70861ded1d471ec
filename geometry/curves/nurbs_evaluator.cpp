/*
 * Keeps a position on a NURBS curve, a knot span and a parameter in it, and turns it into points,
 * derivatives, tangents and Bezier pieces. SetCurve comes first: it copies the knots and sizes the
 * tables, and a curve it rejects leaves the evaluator detached. Successful moves go through
 * SetSpan and SetSpanParam, which mark stale what depends on the position, and the queries refill
 * it on demand. Control points pass through the window to Blossom, whose rows feed both the power
 * form behind Evaluate and the curves Extract builds. SetSpan skips spans of zero length, which
 * the divisions by span length rely on.
 */
#include "geometry/curves/nurbs_evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/kt_box.h"
#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/nurbs_curve.h"

namespace kv {

void TKTNCurveEvaluator::FreeMapper_::operator()(TObjMapper* m) const { FreeMapper(m); }

// Defined here rather than in the header because destroying the Bezier pointers converts
// TKTBezierCurve to TObjMapper, which needs the complete class and not just its forward
// declaration.
TKTNCurveEvaluator::TKTNCurveEvaluator() = default;
TKTNCurveEvaluator::~TKTNCurveEvaluator() = default;

long double TKTNCurveEvaluator::Knot(int32_t i) const { return FKnots[static_cast<size_t>(i)]; }

// Counts the run of equal knots around i in both directions, so any index in the run gives the
// same answer. In 0, 0, 0, 1, 2, 2, 2 the index 5 widens to 4 .. 6 and gives 3. Equality is exact.
int32_t TKTNCurveEvaluator::Multiplicity(int32_t i) const {
  const long double u = Knot(i);
  int32_t lo = i, hi = i;
  while (lo > 0 && Knot(lo - 1) == u) --lo;
  while (hi < FHigh && Knot(hi + 1) == u) ++hi;
  return hi - lo + 1;
}

// ---- span bookkeeping ----

int32_t TKTNCurveEvaluator::PrevSpan(int32_t i) {
  if (!Attached() || i == -1) return i;
  const int32_t n = FHigh - FDegree - 1;
  int32_t j = std::min(i, n);
  while (j > 1 && ZeroSpan(j)) --j;
  if (j < FDegree) j = FDegree;
  if (j == FDegree && ZeroSpan(FDegree)) return -1;
  return j;
}

int32_t TKTNCurveEvaluator::NextSpan(int32_t i) {
  if (!Attached()) return -1;
  const int32_t n = FHigh - FDegree - 1;
  for (int32_t j = std::max(i, FDegree); j <= n; ++j)
    if (!ZeroSpan(j)) return j;
  return -1;
}

int32_t TKTNCurveEvaluator::PrevNonZero(int32_t from) {
  if (!Attached()) return -1;
  for (int32_t j = std::min(from, FHigh - FDegree - 1); j >= FDegree; --j)
    if (!ZeroSpan(j)) return j;
  return -1;
}

int32_t TKTNCurveEvaluator::DistinctCount() {
  // A negative FDistinct means not counted yet; a detached evaluator reports 0 and builds no
  // tables.
  if (FDistinct >= 0 || !Attached()) return std::max(FDistinct, 0);
  const int32_t p = FDegree, m = FHigh;
  FSpanNoOfKnot.assign(static_cast<size_t>(m + 1), 0);
  // Entry 0 is a filler, so that span numbers starting at 1 index the table directly.
  FKnotOfSpanNo.assign(1, 0);
  if (FSingleBezier) {
    FSpanNoOfKnot[static_cast<size_t>(p)] = 1;
    FKnotOfSpanNo.push_back(p);
    FDistinct = 1;
    return 1;
  }
  int32_t count = 0;
  // Each rise between neighbouring knots of the domain closes one span, which is recorded under
  // its start index j - 1. With p = 2 and knots 0, 0, 0, 1, 1, 2, 2, 2 the rises at j = 3 and j =
  // 5 number span 2 as 1 and span 4 as 2.
  for (int32_t j = p + 1; j <= m - p; ++j) {
    if (Knot(j) > Knot(j - 1)) {
      ++count;
      FSpanNoOfKnot[static_cast<size_t>(j - 1)] = count;
      FKnotOfSpanNo.push_back(j - 1);
    }
  }
  FDistinct = count;
  return count;
}

int32_t TKTNCurveEvaluator::SpanNo() {
  if (!Attached() || FSpan < 0) return 0;
  if (FSingleBezier) return 1;
  DistinctCount();
  return FSpanNoOfKnot[static_cast<size_t>(FSpan)];
}

void TKTNCurveEvaluator::GoToSpanNo(int32_t n) {
  // Asking for the span already current keeps the parameter; a number outside 1 .. count is
  // ignored and the position stays.
  if (!Attached() || n == SpanNo()) return;
  const int32_t count = DistinctCount();
  if (n < 1 || n > count) return;
  SetSpan(FKnotOfSpanNo[static_cast<size_t>(n)]);
}

// ---- the evaluator interface ----

TKTCurve* TKTNCurveEvaluator::Curve() { return FCurve; }

const TKTCurveClass& TKTNCurveEvaluator::CurveClass() { return CurveClassOf<TKTNURBSCurve>(); }

bool TKTNCurveEvaluator::IsLastSpan() {
  return !Attached() || FSpan < 0 || FSpan >= FHigh - FDegree - 1 || NextSpan(FSpan + 1) < 0;
}

bool TKTNCurveEvaluator::IsFirstSpan() { return !Attached() || FSpan < 1 || PrevNonZero(FSpan - 1) < 0; }

double TKTNCurveEvaluator::SpanStartParam() {
  return Attached() && FSpan >= 0 ? static_cast<double>(FSpanStart) : 0;
}

double TKTNCurveEvaluator::SpanEndParam() { return Attached() && FSpan >= 0 ? static_cast<double>(FSpanEnd) : 0; }

void TKTNCurveEvaluator::SetCurve(TKTCurve* curve) {
  if (!curve) return;
  // The reference cast throws before any member is touched, so a curve of the wrong kind leaves
  // the earlier binding intact.
  auto& nurbs = dynamic_cast<TKTNURBSCurve&>(*curve);
  FCurve = nullptr;
  FSpan = -1;
  // Without this a new curve whose span has the same index would be answered from the old curve's
  // window.
  FWindowSpan = -1;
  FDerivOrder = -1;
  FCurrentValid = FPreviousValid = false;
  FDistinct = -1;
  FRawBezier.reset();
  FCurrentBezier.reset();
  FPreviousBezier.reset();
  const int32_t p = nurbs.Degree(), m = nurbs.Spline().HighKnot(), n = nurbs.SpanCount();
  // The knot count must match the control points and the degree, since the index arithmetic of the
  // window and the span search is built on m = n + p + 1.
  if (p < 1 || n < p || m != n + p + 1) return;
  FCurve = &nurbs;
  FDegree = p;
  FHigh = m;
  FKnots.resize(static_cast<size_t>(m + 1));
  for (int32_t i = 0; i <= m; ++i) FKnots[static_cast<size_t>(i)] = nurbs.Knot(i);
  FDim = nurbs.Dimension();
  FRational = nurbs.Rational();
  FH = FDim + (FRational ? 1 : 0);
  FSingleBezier = m == 2 * p + 1;
  const auto w = static_cast<size_t>(p + 1), h = static_cast<size_t>(FH);
  FWork.assign(w * h, 0.0);
  FCache.assign(w * h, 0.0);
  FWindowKnots.assign(2 * static_cast<size_t>(p), 0.0L);
  FWindow.assign(w * h, 0.0L);
  FBinomial.assign(w * w, 0.0);
  // Pascal's triangle, row a holding Bin(a, 0 .. a); the last entry of a row has no right-hand
  // parent, hence the zero. Row 3 becomes 1, 3, 3, 1.
  for (int32_t a = 0; a <= p; ++a) {
    FBinomial[static_cast<size_t>(a) * w] = 1;
    for (int32_t b = 1; b <= a; ++b)
      FBinomial[static_cast<size_t>(a) * w + b] =
          FBinomial[static_cast<size_t>(a - 1) * w + b - 1] + (b < a ? FBinomial[static_cast<size_t>(a - 1) * w + b] : 0);
  }
  // The spans p .. n are consecutive integers, so with at least n - p + 1 slots the remainder
  // gives each its own. On longer curves, spans whose indices differ by a multiple of the slot
  // count replace each other.
  FPowerSlots = std::min(kPowerSlots, n - p + 1);
  FPower.assign(static_cast<size_t>(FPowerSlots) * w * h, 0.0);
  FPowerSpan.assign(static_cast<size_t>(FPowerSlots), -1);
  FCoef = nullptr;
  FParam = nurbs.ParamMin();
  SetSpan(p);
  // SetSpan found no span of non-zero length, so the curve is dropped again and the later methods
  // see a detached evaluator.
  if (FSpan < 0) FCurve = nullptr;
}

void TKTNCurveEvaluator::FillWindow(int32_t s, std::vector<long double>& knots, std::vector<long double>& rows) {
  const int32_t p = FDegree;
  knots.resize(2 * static_cast<size_t>(p));
  rows.resize(static_cast<size_t>(p + 1) * FH);
  // For p = 3 and s = 3 this takes the knots U(1) .. U(6), and the loop below takes control points
  // 0 .. 3: exactly what influences the span.
  for (int32_t k = 0; k < 2 * p; ++k) knots[static_cast<size_t>(k)] = Knot(s - p + 1 + k);
  for (int32_t r = 0; r <= p; ++r) {
    const float* v = FCurve->VertexPtr(s - p + r);
    long double* row = &rows[static_cast<size_t>(r) * FH];
    // Coordinates are multiplied by the weight so that the knot insertions stay linear; the
    // division comes back only in Evaluate, Extract and HullNearChord.
    const long double w = FRational ? v[FDim] : 1.0L;
    for (int32_t c = 0; c < FDim; ++c) row[c] = v[c] * w;
    if (FRational) row[FDim] = w;
  }
}

void TKTNCurveEvaluator::LoadWindow(int32_t s) {
  const int32_t p = FDegree;
  const int32_t shift = s - FWindowSpan;
  // Up to a shift of p at least one row is shared. A step back, a longer jump or an empty window
  // goes to FillWindow, and a shift of 0 on a filled window reads nothing.
  if (FWindowSpan >= 0 && shift > 0 && shift <= p) {
    // The rows and knots the spans share move down; only the new ones are read.
    const size_t h = static_cast<size_t>(FH);
    // The source and target ranges overlap, which memmove allows and memcpy does not. With p = 3
    // and a shift of 1, rows 1 .. 3 become 0 .. 2 and only row 3 is read anew.
    std::memmove(FWindow.data(), FWindow.data() + shift * h, (p + 1 - shift) * h * sizeof(long double));
    std::memmove(FWindowKnots.data(), FWindowKnots.data() + shift, (2 * p - shift) * sizeof(long double));
    for (int32_t k = 2 * p - shift; k < 2 * p; ++k) FWindowKnots[static_cast<size_t>(k)] = Knot(s - p + 1 + k);
    for (int32_t r = p + 1 - shift; r <= p; ++r) {
      const float* v = FCurve->VertexPtr(s - p + r);
      long double* row = &FWindow[static_cast<size_t>(r) * h];
      const long double w = FRational ? v[FDim] : 1.0L;
      for (int32_t c = 0; c < FDim; ++c) row[c] = v[c] * w;
      if (FRational) row[FDim] = w;
    }
  } else if (shift != 0 || FWindowSpan < 0) {
    FillWindow(s, FWindowKnots, FWindow);
  }
  FWindowSpan = s;
}

void TKTNCurveEvaluator::EnsureWindow() {
  if (FSpan >= 0 && FWindowSpan != FSpan) LoadWindow(FSpan);
}

// Makes the first span of non-zero length from i upwards current and places the parameter at its
// start. An index equal to the current one changes nothing but the left-side flag, so callers that
// want the start must also set the parameter. When no span is found, the cursor is left without
// one.
void TKTNCurveEvaluator::SetSpan(int32_t i) {
  if (!Attached() || i > FHigh - 1) return;
  LeftSide = false;
  if (i == FSpan) return;
  const int32_t s = NextSpan(i);
  if (s >= 0 && s == FSpan) {
    // The same span again: back to its start, its Bezier forms kept.
    FParam = static_cast<double>(FSpanStart);
    Invalidate();
    return;
  }
  // The test uses i and not s: zero-length spans after the current one may be skipped, yet the
  // current span is still the one just before the new one, so its reduced form can be handed on as
  // the previous.
  if (i == FSpan + 1 && FSpan >= 0 && FCurrentValid) {
    FPreviousBezier.reset(TKTBezierCurve::CreateCopy(FCurrentBezier.get()));
    FPreviousValid = true;
  } else {
    FPreviousValid = false;
  }
  FSpan = s;
  FCurrentValid = false;
  Invalidate();
  // The coefficients belong to the span being left; clearing the pointer makes PowerForm look up
  // the new span's slot.
  FCoef = nullptr;
  if (s < 0) return;
  // The window is read when a Bezier form needs it; points and derivatives come from the
  // span's power form.
  FSpanStart = Knot(s);
  FSpanEnd = Knot(s + 1);
  FParam = static_cast<double>(FSpanStart);
  FInsertionsKnown = false;
}

void TKTNCurveEvaluator::CountInsertions() {
  if (FInsertionsKnown || FSpan < 0 || FSpan == FHigh) return;
  // With p = 3, a knot of multiplicity 1 counts 3, multiplicity 3 counts 1 and multiplicity 4
  // counts 0. A count of at most 1 therefore means multiplicity p or more, the test Extract's
  // callers use for a ready-made Bezier end.
  FStartInsertions = std::max(FDegree - Multiplicity(FSpan) + 1, 0);
  FEndInsertions = std::max(FDegree - Multiplicity(FSpan + 1) + 1, 0);
  FInsertionsKnown = true;
}

void TKTNCurveEvaluator::SetSpanParam(double t) {
  if (!Attached() || FSpan < 0) return;
  // A parameter beyond the margin is dropped without a sign to the caller, and the old one stays.
  if (FSpanStart <= t + 1e-12 && FSpanEnd >= t - 1e-12) {
    LeftSide = false;
    // Setting the same parameter again keeps the cached point and derivatives.
    if (t != FParam) {
      FParam = t;
      Invalidate();
    }
  }
}

void TKTNCurveEvaluator::SetParam(double t) {
  if (!Attached()) return;
  if (FSpan < 0 || t != FParam) {
    if (FSpan >= 0) {
      // Inside the current span the search would find this span again.
      const long double ts = static_cast<float>(t);
      if (FSpanStart <= ts && ts < FSpanEnd) {
        SetSpanParam(t);
        return;
      }
    }
    SetSpan(FindSpan(t));
    // Reached when t equals the current parameter but sits on the span's end, as after
    // UseLeftSide. Stepping on gives the knot to the span that starts there, the same side a fresh
    // search would choose.
    SetSpanParam(t);
  } else if (FParam == static_cast<double>(FSpanEnd) && !IsLastSpan()) {
    Next();
    SetSpanParam(t);
  }
}

int32_t TKTNCurveEvaluator::FindSpan(double t) const {
  // Strictly inside the domain the span is the one knot interval holding t rounded to single;
  // the ends are the knot vector's to decide.
  const long double ts = static_cast<float>(t);
  const int32_t first = FDegree, last = FHigh - FDegree;
  // Written as a negated conjunction so that a NaN, which fails every comparison, also goes to the
  // spline instead of the search.
  if (!(Knot(first) < ts && ts < Knot(last))) return FCurve->Spline().FindSpan(t);
  int32_t lo = first, hi = last;  // U(lo) <= ts < U(hi)
  // Equal knots push lo to the last of them, so the result has length. With p = 2 and knots 0, 0,
  // 0, 1, 1, 2, 2, 2 a value of 1 moves lo from 2 to 3 to 4, the span [1, 2].
  while (hi - lo > 1) {
    const int32_t mid = (lo + hi) / 2;
    if (Knot(mid) <= ts)
      lo = mid;
    else
      hi = mid;
  }
  return lo;
}

void TKTNCurveEvaluator::MoveToNearest(const TKTPointD3& p) {
  if (!Attached()) return;
  // Only x and y enter the search, over the whole parameter range; z of the given point has no
  // influence.
  SetParam(FCurve->NearestParam({p.x, p.y}, FCurve->ParamMin(), FCurve->ParamMax()));
}

void TKTNCurveEvaluator::First() {
  if (!Attached() || (FSingleBezier && FSpan >= 0)) return;
  // Index 0 lies below p, so SetSpan never takes it for the current span: it resolves to the first
  // span with length and returns to its start even when already there.
  SetSpan(0);
  SetSpanParam(SpanStartParam());
}

void TKTNCurveEvaluator::Last() {
  if (!Attached() || (FSingleBezier && FSpan >= 0)) return;
  SetSpan(PrevNonZero(FHigh - FDegree - 1));
  // Needed when the last span is already current, because SetSpan then returns early and leaves
  // the parameter where it was. The result is the start of the last span, not the end of the
  // curve.
  SetSpanParam(SpanStartParam());
}

void TKTNCurveEvaluator::Next() {
  if (!Attached()) return;
  if (FSpan < 0) throw ENurbsException(nurbs_text::kEvaluatorSpanOutOfBounds);
  // From the last span nothing follows, so this leaves no current span, and a further Next throws
  // above.
  SetSpan(FSpan + 1);
  if (FSpan == FHigh) throw ENurbsException(nurbs_text::kEvaluatorSpanOutOfBounds);
}

void TKTNCurveEvaluator::Prior() {
  if (!Attached()) return;
  const int32_t q = FSpan < 0 ? -1 : PrevNonZero(FSpan - 1);
  // The state is cleared before the throw, so a caller that catches it finds a consistent cursor
  // without a span.
  if (q < 0) {
    FSpan = -1;
    FCurrentValid = FPreviousValid = false;
    Invalidate();
    throw ENurbsException(nurbs_text::kEvaluatorSpanOutOfBounds);
  }
  SetSpan(q);
}

// ---- points and derivatives ----

void TKTNCurveEvaluator::Out(const double* row, TKTPointD3& p) const { p = {row[0], row[1], FDim == 3 ? row[2] : 0}; }

// Works at three levels: the pointer for the current span, then the slot table, and only on a miss
// the window and Blossom. FPower is resized only in SetCurve, so the pointer holds until the span
// changes.
const double* TKTNCurveEvaluator::PowerForm() {
  if (FCoef) return FCoef;
  const int32_t p = FDegree, h = FH;
  const auto w = static_cast<size_t>(p + 1);
  const auto slot = static_cast<size_t>(FSpan % FPowerSlots);
  double* coef = &FPower[slot * w * static_cast<size_t>(h)];
  if (FPowerSpan[slot] != FSpan) {
    // The span's Bezier rows, then c(k) = Bin(p, k) sum (-1)^(k - i) Bin(k, i) b(i): the
    // polynomial in the span's own parameter x = (u - start) / (end - start).
    EnsureWindow();
    std::vector<long double> bezier;
    Blossom(FWindowKnots, FWindow, FSpanStart, FSpanEnd, bezier);
    for (int32_t k = 0; k <= p; ++k)
      for (int32_t q = 0; q < h; ++q) {
        // For p = 2 this gives c0 = b0, c1 = 2 (b1 - b0) and c2 = b0 - 2 b1 + b2. The alternating
        // sum can cancel heavily, so it stays in long double and is narrowed only once, on
        // storing.
        long double sum = 0;
        for (int32_t i = 0; i <= k; ++i) {
          const long double term = FBinomial[static_cast<size_t>(k) * w + i] * bezier[static_cast<size_t>(i) * h + q];
          sum += (k - i) % 2 ? -term : term;
        }
        coef[static_cast<size_t>(k) * h + q] = static_cast<double>(FBinomial[static_cast<size_t>(p) * w + k] * sum);
      }
    FPowerSpan[slot] = FSpan;
  }
  // Outside the miss branch on purpose: a span found in the table needs its own length too.
  FInverseLength = static_cast<double>(1 / (FSpanEnd - FSpanStart));
  FCoef = coef;
  return coef;
}

// Requires a current span and order at most p, since the work tables have p + 1 rows; GetPoint and
// GetDerivative see to both.
void TKTNCurveEvaluator::Evaluate(int32_t order) {
  const int32_t p = FDegree, h = FH, dim = FDim;
  const auto w = static_cast<size_t>(p + 1);
  const double* c = PowerForm();
  const double x = (FParam - static_cast<double>(FSpanStart)) * FInverseLength;
  // Horner's scheme for the polynomial and its first `order` derivatives at once.
  double* a = FWork.data();
  for (int32_t o = 0; o <= order; ++o)
    for (int32_t q = 0; q < h; ++q) a[static_cast<size_t>(o) * h + q] = o == 0 ? c[static_cast<size_t>(p) * h + q] : 0;
  for (int32_t k = p - 1; k >= 0; --k) {
    // Orders run downwards because each row needs the row below it from before this step. Rows
    // above p - k are still zero and are skipped. For 1 + 2x + 3x^2 at x = 1 the rows end as 6, 8,
    // 3.
    for (int32_t o = std::min(order, p - k); o >= 1; --o)
      for (int32_t q = 0; q < h; ++q)
        a[static_cast<size_t>(o) * h + q] = a[static_cast<size_t>(o) * h + q] * x + a[static_cast<size_t>(o - 1) * h + q];
    for (int32_t q = 0; q < h; ++q) a[q] = a[q] * x + c[static_cast<size_t>(k) * h + q];
  }
  // d^o/du^o = o! (1 / length)^o times the o-th Taylor coefficient.
  double factor = 1;
  for (int32_t o = 1; o <= order; ++o) {
    // Builds o! / length^o step by step: with a length of 0.5 the factors are 2 and then 8, which
    // turn the Taylor coefficients 8 and 3 into derivatives 16 and 24.
    factor *= o * FInverseLength;
    for (int32_t q = 0; q < h; ++q) a[static_cast<size_t>(o) * h + q] *= factor;
  }
  double* cache = FCache.data();
  if (!FRational) {
    for (size_t i = 0; i < static_cast<size_t>(order + 1) * h; ++i) cache[i] = a[i];
  } else {
    // The quotient rule: C(o) = (A(o) - sum Bin(o, j) w(j) C(o - j)) / w(0).
    const double inverse = 1 / a[dim];
    // Ascending order matters, as each derivative subtracts terms built from the lower Cartesian
    // ones already in the cache. For o = 1 it is (A' - w' C) / w.
    for (int32_t o = 0; o <= order; ++o) {
      for (int32_t q = 0; q < dim; ++q) {
        double sum = a[static_cast<size_t>(o) * h + q];
        for (int32_t j = 1; j <= o; ++j)
          sum -= FBinomial[static_cast<size_t>(o) * w + j] * a[static_cast<size_t>(j) * h + dim] *
                 cache[static_cast<size_t>(o - j) * h + q];
        cache[static_cast<size_t>(o) * h + q] = sum * inverse;
      }
      cache[static_cast<size_t>(o) * h + dim] = a[static_cast<size_t>(o) * h + dim];
    }
  }
  FDerivOrder = order;
}

void TKTNCurveEvaluator::GetPoint(TKTPointD3& p) {
  if (!Attached() || FSpan < 0) {
    p = {0, 0, 0};
    return;
  }
  // Computes derivatives along with the point, so the usual queries for tangent and curvature at
  // this parameter find them cached.
  if (FDerivOrder < 0) Evaluate(std::min(FDegree, 2));
  Out(FCache.data(), p);
}

void TKTNCurveEvaluator::GetDerivative(int32_t order, TKTPointD3& v) {
  if (order <= 0) {
    GetPoint(v);
    return;
  }
  if (!Attached() || FSpan < 0 || order > FDegree) {
    v = {0, 0, 0};
    return;
  }
  if (order > FDerivOrder) Evaluate(std::max(order, std::min(FDegree, 2)));
  Out(&FCache[static_cast<size_t>(order) * FH], v);
}

void TKTNCurveEvaluator::GetTangent(TKTPointD3& v) {
  if (!Attached() || FSpan < 0) {
    v = {0, 0, 0};
    return;
  }
  // Where control points coincide the first derivative can vanish, and the next order that does
  // not gives the direction. GetDerivative fills the cache at least up to k, which makes the
  // direct read of its row below valid.
  for (int32_t k = 1; k <= FDegree; ++k) {
    TKTPointD3 d;
    GetDerivative(k, d);
    const double* c = &FCache[static_cast<size_t>(k) * FH];
    double length = 0;
    for (int32_t q = 0; q < FDim; ++q) length += c[q] * c[q];
    if (length > 0) {
      length = std::sqrt(length);
      v = {c[0] / length, c[1] / length, FDim == 3 ? c[2] / length : 0};
      return;
    }
  }
  // No derivative here: the curve's tangent at the next whole parameter that has one.
  const double end = FCurve->ParamMax();
  // From 2.3 the candidates are 3, 4 and so on up to the end of the range; the search only looks
  // forward.
  for (double d = std::floor(FParam) + 1; d <= end; d += 1) {
    if (!FCurve->IsStationaryAt(d)) {
      FCurve->UnitTangent(true, v, d);
      return;
    }
  }
}

void TKTNCurveEvaluator::UseLeftSide() {
  if (Attached() && FSpan >= 0 && FParam == static_cast<double>(FSpanStart)) {
    const int32_t q = PrevNonZero(FSpan - 1);
    if (q >= 0) {
      SetSpan(q);
      SetSpanParam(SpanEndParam());
    } else if (FCurve->IsClosed()) {
      SetSpan(PrevNonZero(FHigh - FDegree - 1));
      SetSpanParam(FCurve->ParamMax());
    }
  }
  // Set last, because SetSpan and SetSpanParam both clear the flag.
  LeftSide = true;
}

double TKTNCurveEvaluator::LocalParam(int32_t& spanNo, double t) {
  SetParam(t);
  spanNo = SpanNo();
  if (!Attached() || FSpan < 0) return 0;
  // On the span [2, 4] the parameter 2.5 gives 0.25.
  return static_cast<double>((FParam - FSpanStart) / (FSpanEnd - FSpanStart));
}

void TKTNCurveEvaluator::PointAtLocal(int32_t spanNo, TKTPointD3& p, double u) {
  GoToSpanNo(spanNo);
  // Maps u back to the curve's parameter, so u = 0.25 on [2, 4] becomes 2.5. The limits are read
  // after GoToSpanNo, since they must be those of the new span.
  SetSpanParam(static_cast<double>(FSpanStart + u * (FSpanEnd - FSpanStart)));
  GetPoint(p);
}

void TKTNCurveEvaluator::TangentAtLocal(int32_t spanNo, TKTPointD3& v, double u) {
  GoToSpanNo(spanNo);
  SetSpanParam(static_cast<double>(FSpanStart + u * (FSpanEnd - FSpanStart)));
  GetTangent(v);
}

void TKTNCurveEvaluator::PlanPointAtLocal(int32_t spanNo, TKTPointD2& p, double u) {
  TKTPointD3 q;
  PointAtLocal(spanNo, q, u);
  p = {q.x, q.y};
}

void TKTNCurveEvaluator::PlanNormalAtLocal(int32_t spanNo, TKTPointD2& n, double u) {
  TKTPointD3 t;
  TangentAtLocal(spanNo, t, u);
  // The tangent's plan part turned a quarter to the left: a tangent along +x gives a normal along
  // +y.
  n = {-t.y, t.x};
}

// ---- Bezier forms ----

void TKTNCurveEvaluator::Blossom(const std::vector<long double>& knots, const std::vector<long double>& rows,
                                 long double a, long double b, std::vector<long double>& bezier) const {
  // Bezier point j of [a, b] is the blossom (a, .., a, b, .., b) with p - j copies of a and j
  // of b: de Boor's levels, each inserting one of them.
  const int32_t p = FDegree, h = FH;
  bezier.resize(rows.size());
  std::vector<long double> d(rows.size());
  for (int32_t j = 0; j <= p; ++j) {
    d = rows;
    for (int32_t r = 1; r <= p; ++r) {
      // For p = 3 and j = 1 the levels 1 and 2 insert a and level 3 inserts b.
      const long double t = r <= p - j ? a : b;
      // Downwards, so that row i - 1 still holds the previous level when row i is formed.
      for (int32_t i = p; i >= r; --i) {
        // Here lo is at most the span's start knot and hi at least its end knot, so the divisor is
        // positive for a span with length. With window knots 0, 1, 2, 3 and p = 2 the first Bezier
        // point of [1, 2] comes out midway between rows 0 and 1.
        const long double lo = knots[static_cast<size_t>(i - 1)], hi = knots[static_cast<size_t>(p + i - r)];
        const long double alpha = (t - lo) / (hi - lo);
        for (int32_t q = 0; q < h; ++q)
          d[static_cast<size_t>(i) * h + q] =
              (1 - alpha) * d[static_cast<size_t>(i - 1) * h + q] + alpha * d[static_cast<size_t>(i) * h + q];
      }
    }
    for (int32_t q = 0; q < h; ++q) bezier[static_cast<size_t>(j) * h + q] = d[static_cast<size_t>(p) * h + q];
  }
}

void TKTNCurveEvaluator::Extract(const std::vector<long double>& knots, const std::vector<long double>& rows,
                                 int32_t /*s*/, bool direct) {
  const int32_t p = FDegree, h = FH;
  // Built once per binding, as dimension, degree and rationality are fixed until SetCurve drops
  // it. Later extractions overwrite the same object.
  if (!FRawBezier) FRawBezier.reset(new TKTBezierCurve(FDim, p, FRational));
  std::vector<long double> bezier;
  // When both end knots have multiplicity p or more the control points already are the Bezier
  // points, and the insertions are skipped.
  if (direct)
    bezier = rows;
  else
    Blossom(knots, rows, knots[static_cast<size_t>(p - 1)], knots[static_cast<size_t>(p)], bezier);
  for (int32_t j = 0; j <= p; ++j) {
    const long double* row = &bezier[static_cast<size_t>(j) * h];
    const long double w = FRational ? row[FDim] : 1.0L;
    FRawBezier->SetControlPoint(j, {static_cast<double>(row[0] / w), static_cast<double>(row[1] / w),
                                    FDim == 3 ? static_cast<double>(row[2] / w) : 0});
    if (FRational) FRawBezier->SetWeight(j, static_cast<float>(w));
  }
}

namespace {

// The distance of q from the segment p0 p1 over the first `axes` coordinates.
long double SegmentDistance(const long double* q, const long double* p0, const long double* p1, int32_t axes) {
  long double dd = 0, dv = 0;
  for (int32_t c = 0; c < axes; ++c) {
    dd += (p1[c] - p0[c]) * (p1[c] - p0[c]);
    dv += (q[c] - p0[c]) * (p1[c] - p0[c]);
  }
  // The clamp measures points beyond an end to that end point; a segment of no length is treated
  // as the point p0.
  const long double f = dd > 0 ? std::clamp(dv / dd, 0.0L, 1.0L) : 0.0L;
  long double s = 0;
  for (int32_t c = 0; c < axes; ++c) {
    const long double e = q[c] - p0[c] - f * (p1[c] - p0[c]);
    s += e * e;
  }
  return std::sqrt(s);
}

}  // namespace

bool TKTNCurveEvaluator::HullNearChord(const std::vector<long double>& rows, const long double* p0,
                                       const long double* p1, int32_t axes, double tol, int32_t depth) const {
  const int32_t p = FDegree, h = FH;
  long double worst = 0, ends = 0;
  for (int32_t j = 0; j <= p; ++j) {
    const long double* row = &rows[static_cast<size_t>(j) * h];
    long double q[3];
    const long double w = FRational ? row[FDim] : 1.0L;
    for (int32_t c = 0; c < axes; ++c) q[c] = row[c] / w;
    const long double d = SegmentDistance(q, p0, p1, axes);
    worst = std::max(worst, d);
    // The first and last Bezier points lie on the curve, so their distance is a real deviation
    // that halving cannot remove. The inner ones only bound it.
    if (j == 0 || j == p) ends = std::max(ends, d);
  }
  if (worst <= tol) return true;
  // Giving up at depth 4 answers false, so an undecided piece counts as too far from the chord; at
  // most 16 sub-pieces are examined.
  if (ends > tol || depth >= 4) return false;  // a point of the curve itself lies beyond
  // Halves by de Casteljau on the homogeneous rows.
  std::vector<long double> left(rows.size()), right(rows), work(rows);
  for (int32_t q = 0; q < h; ++q) left[static_cast<size_t>(q)] = rows[static_cast<size_t>(q)];
  // After level r the first work row is point r of the left half; after the last level the work
  // rows are the right half in order. Rows 0, 4, 0 split into 0, 2, 2 and 2, 2, 0.
  for (int32_t r = 1; r <= p; ++r) {
    for (int32_t i = 0; i <= p - r; ++i)
      for (int32_t q = 0; q < h; ++q)
        work[static_cast<size_t>(i) * h + q] = (work[static_cast<size_t>(i) * h + q] + work[static_cast<size_t>(i + 1) * h + q]) / 2;
    for (int32_t q = 0; q < h; ++q) left[static_cast<size_t>(r) * h + q] = work[static_cast<size_t>(q)];
  }
  for (int32_t i = 0; i <= p; ++i)
    for (int32_t q = 0; q < h; ++q) right[static_cast<size_t>(i) * h + q] = work[static_cast<size_t>(i) * h + q];
  return HullNearChord(left, p0, p1, axes, tol, depth + 1) && HullNearChord(right, p0, p1, axes, tol, depth + 1);
}

bool TKTNCurveEvaluator::PieceNearChord(double a, double b, const TKTPointD3& p0, const TKTPointD3& p1, double tol,
                                        bool plan) {
  if (!Attached() || FSpan < 0) return true;
  EnsureWindow();
  if (FRational)
    for (int32_t r = 0; r <= FDegree; ++r)
      if (!(FWindow[static_cast<size_t>(r) * FH + FDim] > 0)) return true;
  std::vector<long double> rows;
  Blossom(FWindowKnots, FWindow, a, b, rows);
  const long double q0[3] = {p0.x, p0.y, p0.z}, q1[3] = {p1.x, p1.y, p1.z};
  return HullNearChord(rows, q0, q1, plan ? 2 : FDim, tol, 0);
}

namespace {

// The reduced copy of a Bezier curve, or a plain copy when it does not reduce.
TKTBezierCurve* Reduced(TKTBezierCurve& raw, double tol) {
  TKTBezierCurve* reduced = nullptr;
  // The caller takes ownership of the result on either path.
  raw.ReduceDegree(reduced, tol);
  return reduced ? reduced : TKTBezierCurve::CreateCopy(&raw);
}

}  // namespace

TKTBezierCurve* TKTNCurveEvaluator::CurrentSpanBezier() {
  if (!Attached() || FSpan < 0) return nullptr;
  if (!FCurrentValid) {
    EnsureWindow();
    CountInsertions();
    Extract(FWindowKnots, FWindow, FSpan, FStartInsertions <= 1 && FEndInsertions <= 1);
    // The tolerance follows the size of the span: a box diagonal of 200 allows a deviation of
    // 2e-4.
    TKTBox box = FRawBezier->BoundingBox();
    FCurrentBezier.reset(Reduced(*FRawBezier, 1e-6 * box.Diagonal()));
    FCurrentValid = true;
  }
  return FCurrentBezier.get();
}

TKTBezierCurve* TKTNCurveEvaluator::CurrentRawBezier() {
  if (!Attached() || FSpan < 0) return nullptr;
  EnsureWindow();
  CountInsertions();
  // Extracted anew on each call because FRawBezier is shared: PreviousSpanBezier may have left
  // another span in it.
  Extract(FWindowKnots, FWindow, FSpan, FStartInsertions <= 1 && FEndInsertions <= 1);
  return FRawBezier.get();
}

TKTBezierCurve* TKTNCurveEvaluator::PreviousSpanBezier() {
  if (!Attached() || FSpan < 0) return nullptr;
  if (FPreviousValid) return FPreviousBezier.get();
  int32_t q = PrevNonZero(FSpan - 1);
  if (q < 0) {
    if (!FCurve->IsClosed()) return nullptr;
    q = PrevNonZero(FHigh - FDegree - 1);
  }
  // Local buffers keep the window on the current span, so asking for the span before does not
  // force a reload.
  std::vector<long double> knots, rows;
  FillWindow(q, knots, rows);
  // The multiplicities are taken directly, since CountInsertions serves only the current span.
  Extract(knots, rows, q, Multiplicity(q) >= FDegree && Multiplicity(q + 1) >= FDegree);
  FPreviousBezier.reset(Reduced(*FRawBezier, FTolerance));
  FPreviousValid = true;
  return FPreviousBezier.get();
}

}  // namespace kv
