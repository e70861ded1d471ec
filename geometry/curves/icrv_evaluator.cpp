/*
 * Moves a position along a polyline, where span i joins vertices i - 1 and i and covers parameters
 * i - 1 to i. FSpan and FParam hold the position, and each move goes through Invalidate so that
 * the cached point, derivative and tangent are worked out again on request. In the skip modes
 * KeepSpanData and Next also keep the span's plan end points, which SpanBox relies on. Next and
 * Prior do not check the range in mode 0, so a walk has to ask IsLastSpan or IsFirstSpan first.
 */
#include "geometry/curves/icrv_evaluator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "geometry/curves/int_curve.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

constexpr TKTPointD3 kICrvZero{0, 0, 0};

}  // namespace

TKTICrvEvaluator::TKTICrvEvaluator() { SetSkipMode(0); }

TKTCurve* TKTICrvEvaluator::Curve() { return FCurve; }
const TKTCurveClass& TKTICrvEvaluator::CurveClass() { return CurveClassOf<TKTIntCurve>(); }

TKTPointD2 TKTICrvEvaluator::PlanVertex(int32_t i) {
  TKTPointD3 v;
  FCurve->GetVertex(i, v);
  return {v.x, v.y};
}

bool TKTICrvEvaluator::ZeroPlanSpan(int32_t i) {
  const TKTPointD2 a = PlanVertex(i - 1), b = PlanVertex(i);
  // Compared exactly: a span however short still counts as having length.
  return a.x == b.x && a.y == b.y;
}

// Gives SpanCount + 1 when no span has plan length.
int32_t TKTICrvEvaluator::FirstPlanSpan() {
  int32_t i = 1;
  while (i <= FCurve->SpanCount() && ZeroPlanSpan(i)) ++i;
  return i;
}

// In the skip modes zero spans at the end do not count, so the walk stops at FLastSpan before Next
// would run out of spans.
bool TKTICrvEvaluator::IsLastSpan() { return FSpan == (FSkipMode == 0 ? FCurve->SpanCount() : FLastSpan); }

bool TKTICrvEvaluator::IsFirstSpan() { return FSpan == (FSkipMode == 0 ? 1 : FirstPlanSpan()); }

void TKTICrvEvaluator::Invalidate() {
  FPointValid = FDerivValid = FTangentValid = false;
  // A move also ends the left-side view set by UseLeftSide.
  LeftSide = false;
}

void TKTICrvEvaluator::SetSkipMode(uint8_t mode) {
  FSkipMode = mode;
  if (!FCurve) return;
  if (mode == 0) {
    FLastSpan = FCurve->SpanCount();
    return;
  }
  if (FSkipReady) return;
  const int32_t n = FCurve->SpanCount();
  const TKTPointD2 last = PlanVertex(n);
  // Walks back over the vertices that coincide with the last one. If vertices 4 and 5 of five
  // spans coincide and vertex 3 differs, k stops at 3 and span 4 is the last with length.
  int32_t k = n - 1;
  while (k >= 0) {
    const TKTPointD2 v = PlanVertex(k);
    if (v.x != last.x || v.y != last.y) break;
    --k;
  }
  if (k < 0) throw std::runtime_error(polyline_text::kDegeneratesToPoint);
  FLastSpan = k + 1;
  FSkipReady = true;
}

void TKTICrvEvaluator::SetCurve(TKTCurve* curve) {
  FCurve = curve ? &dynamic_cast<TKTIntCurve&>(*curve) : nullptr;
  FParamSet = FSpanSet = false;
  Invalidate();
  // The position must be set before SetSkipMode, which may throw on a curve without plan length.
  if (FCurve) SetParam(FCurve->ParamMin());
  // The last span found for the previous curve no longer holds and has to be searched again.
  FSkipReady = false;
  SetSkipMode(FSkipMode);
}

void TKTICrvEvaluator::SetParam(double t) {
  // A whole parameter belongs to the span that starts there: both 2 and 2.5 give span 3.
  int32_t i = static_cast<int32_t>(t) + 1;
  if (i > FCurve->SpanCount()) {
    i = FCurve->SpanCount();
    // The end of a closed curve is its start, so the position wraps round instead of staying on
    // the last span.
    if (FCurve->IsClosed()) {
      i = 1;
      t = FCurve->ParamMin();
    }
  }
  SetSpan(i);
  // Stored after SetSpan, which puts FParam at the start of the span.
  FParam = t;
  FParamSet = true;
  Invalidate();
}

void TKTICrvEvaluator::KeepSpanData() {
  if (FSkipMode == 0) return;
  FSpanStart = PlanVertex(FSpan - 1);
  FSpanEnd = PlanVertex(FSpan);
  if (FSkipMode != 2) return;
  MakeLineRecord(FSpanStart, FSpanEnd, FSpanLine);
  if (FPartner) {
    // The values are taken against the partner's line as it is now, so the partner must already
    // stand on its span.
    FStartValue = static_cast<double>(RecordValue(FPartner->FSpanLine, FSpanStart));
    FEndValue = static_cast<double>(RecordValue(FPartner->FSpanLine, FSpanEnd));
  }
}

void TKTICrvEvaluator::SetSpan(int32_t i) {
  FSpanSet = true;
  FSpan = i;
  SetSpanParam(i - 1);
  KeepSpanData();
}

void TKTICrvEvaluator::SetSpanParam(double t) {
  FParam = t;
  FParamSet = true;
  Invalidate();
}

void TKTICrvEvaluator::First() {
  if (FSkipMode == 0) {
    SetSpan(1);
  } else {
    int32_t i = 1;
    for (;;) {
      if (i > FCurve->SpanCount()) throw std::runtime_error(polyline_text::kDegeneratesToPoint);
      // Set before the test, so the kept span data belong to the span that ends the search.
      SetSpan(i);
      if (!ZeroPlanSpan(i)) break;
      ++i;
    }
  }
  FParamSet = false;
  Invalidate();
  SetSpanParam(SpanStartParam());
}

void TKTICrvEvaluator::Last() {
  SetSpan(FSkipMode == 0 ? FCurve->SpanCount() : FLastSpan);
  FParamSet = false;
  Invalidate();
  SetSpanParam(SpanStartParam());
}

void TKTICrvEvaluator::Next() {
  if (FSkipMode == 0) {
    ++FSpan;
  } else {
    // The old end is the new start, so no vertex is read again; this needs FSpanEnd to be current.
    FSpanStart = FSpanEnd;
    do {
      ++FSpan;
      if (FSpan > FCurve->SpanCount()) throw std::runtime_error(polyline_text::kLastSpanDegenerate);
      FSpanEnd = PlanVertex(FSpan);
    } while (FSpanEnd.x == FSpanStart.x && FSpanEnd.y == FSpanStart.y);
    if (FSkipMode == 2) {
      MakeLineRecord(FSpanStart, FSpanEnd, FSpanLine);
      if (FPartner) {
        // The shared vertex keeps its value as well, which holds as long as the partner's line has
        // not changed since.
        FStartValue = FEndValue;
        FEndValue = static_cast<double>(RecordValue(FPartner->FSpanLine, FSpanEnd));
      }
    }
  }
  SetSpanParam(SpanStartParam());
}

void TKTICrvEvaluator::Prior() {
  if (FSkipMode == 0) {
    --FSpan;
  } else {
    do {
      --FSpan;
      if (FSpan < 1) throw std::runtime_error(polyline_text::kFirstSpanDegenerate);
    } while (ZeroPlanSpan(FSpan));
    // Going back, neither end can be taken over from the span just left in one step, so both are
    // read again.
    KeepSpanData();
  }
  SetSpanParam(SpanStartParam());
}

void TKTICrvEvaluator::GetPoint(TKTPointD3& p) {
  if (!FPointValid) {
    TKTPointD3 a, b;
    FCurve->GetVertex(FSpan - 1, a);
    // The fraction along the span: parameter 2.25 on span 3 lies a quarter of the way from vertex
    // 2 to vertex 3. At the span's start the vertex is returned exactly, without arithmetic.
    const double f = FParam - (FSpan - 1);
    if (f > 0) {
      FCurve->GetVertex(FSpan, b);
      FPoint = {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y), FCurve->Dimension() >= 3 ? a.z + f * (b.z - a.z) : 0};
    } else {
      FPoint = a;
    }
    FPointValid = true;
  }
  p = FPoint;
}

void TKTICrvEvaluator::GetDerivative(int32_t order, TKTPointD3& v) {
  // The position is linear in the parameter within a span, so derivatives from the second on are
  // zero.
  if (order >= 2) {
    v = kICrvZero;
    return;
  }
  if (!FDerivValid) {
    const int32_t i = FSpan;
    TKTPointD3 a, b;
    FCurve->GetVertex(i - 1, a);
    FCurve->GetVertex(i, b);
    // The parameter grows by one over the span, so the first derivative is the whole vector
    // between its vertices, not a unit vector.
    FDeriv = VecSub(b, a);
    if (FDeriv.x == 0 && FDeriv.y == 0 && FCurve->Dimension() >= 3 && FDeriv.z == 0) {
      // A span without length: the direction to the nearest vertex that differs.
      if (FParam >= i) {
        for (int32_t k = i - 2; k >= 0; --k) {
          FCurve->GetVertex(k, b);
          FDeriv = VecSub(b, a);
          if (FDeriv.x != 0 || FDeriv.y != 0 || FDeriv.z != 0) break;
        }
      } else {
        for (int32_t k = i + 1; k <= FCurve->SpanCount(); ++k) {
          FCurve->GetVertex(k, b);
          FDeriv = VecSub(b, a);
          if (FDeriv.x != 0 || FDeriv.y != 0 || FDeriv.z != 0) break;
        }
      }
    }
    FDerivValid = true;
  }
  v = FDeriv;
}

void TKTICrvEvaluator::GetTangent(TKTPointD3& v) {
  if (!FTangentValid) {
    TKTPointD3 d;
    GetDerivative(1, d);
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Thrown before the division below, which would otherwise give no usable direction.
    if (len == 0) throw std::runtime_error(polyline_text::kCoincidentPointsInCurve);
    FTangent = {d.x / len, d.y / len, d.z / len};
    FTangentValid = true;
  }
  v = FTangent;
}

void TKTICrvEvaluator::UseLeftSide() {
  // At a vertex the position changes to the span that ends there, so direction queries answer for
  // the incoming side. On a closed curve the start becomes the end of the last span; the start of
  // an open curve has no earlier span and stays.
  if (FParam == SpanStartParam()) {
    if (FSpan == 1) {
      if (FCurve->IsClosed()) {
        SetSpan(FCurve->SpanCount());
        SetSpanParam(FCurve->ParamMax());
      }
    } else {
      // Kept because SetSpan overwrites FParam with the start of the previous span.
      const double t = FParam;
      SetSpan(FSpan - 1);
      SetSpanParam(t);
    }
  }
  // Must come last: the moves above clear the flag through Invalidate.
  LeftSide = true;
}

void TKTICrvEvaluator::MoveToNearest(const TKTPointD3& p) {
  const int32_t n = FCurve->SpanCount();
  TKTPointD2 v0 = PlanVertex(0);
  const TKTPointD2 P{p.x, p.y};
  double best = PointDist(P, v0), t = 0;
  for (int32_t i = 1; i <= n; ++i) {
    const TKTPointD2 a = PlanVertex(i - 1), b = PlanVertex(i);
    const double e = PointDist(P, b);
    // The strict comparison keeps the earliest of several equally near places.
    if (e < best) {
      best = e;
      t = i;
    }
    const TKTPointD2 d = VecSub(b, a);
    if (d.x != 0 || d.y != 0) {
      const double h = Dot(d, VecSub(P, a)), l = Dot(d, VecSub(P, b));
      // The foot of the perpendicular lies within the span, and h - l is the squared span length.
      // For a = (0, 0), b = (4, 0) and P = (1, 3), h is 4 and l is -12, so the foot lies at 4 / 16
      // = 0.25 of the span, 3 away.
      if (h >= 0 && l < 0) {
        const double perp = std::fabs(Cross(d, VecSub(P, a))) / VecLength(d);
        if (perp < best) {
          best = perp;
          t = (i - 1) + h / (h - l);
        }
      }
    }
  }
  SetParam(t);
}

double TKTICrvEvaluator::MoveBackward(double s) {
  double acc = 0, from = FParam;
  int32_t k = FSpan - 1;
  // Goes back a vertex at a time until at least s is covered; the last vertex reached is then k +
  // 1.
  while (k >= 0 && acc < s) {
    acc += FCurve->LengthBetween(k, from);
    from = k;
    --k;
  }
  double rest = 0, target = 0;
  if (acc >= s) {
    // What was walked too far is given back from vertex k + 1. With spans of length 10, going back
    // 12 from parameter 2.5 covers 5 + 10 = 15, so 3 are returned and the target is 1 + 3 / 10 =
    // 1.3.
    const double over = acc - s;
    if (over > KtEps6) {
      TKTPointD3 a, b;
      FCurve->GetVertex(k + 1, a);
      FCurve->GetVertex(k + 2, b);
      const double len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
      target = (k + 1) + over / len;
    } else {
      target = k + 1;
    }
  } else {
    // The start was reached first: the position stays there and the caller gets the length still
    // missing.
    rest = s - acc;
  }
  SetParam(target);
  return rest;
}

// Needs a skip mode, since mode 0 does not keep the span's end points.
void TKTICrvEvaluator::SpanBox(TKTBoxS3& box) {
  box = TKTBoxS3{};
  BoxAddPoint(box, TKTPointS3{static_cast<float>(FSpanStart.x), static_cast<float>(FSpanStart.y), 0});
  BoxAddPoint(box, TKTPointS3{static_cast<float>(FSpanEnd.x), static_cast<float>(FSpanEnd.y), 0});
}

double TKTICrvEvaluator::LocalParam(int32_t& span, double t) {
  // The end parameter has no span of its own and counts to the last one with local value 1; 2.25
  // gives span 3 and 0.25.
  span = std::min(static_cast<int32_t>(t) + 1, FCurve->SpanCount());
  return t - span + 1;
}

void TKTICrvEvaluator::ForEachRange(int32_t, bool forward, TRangeHandler handler, void* data, double t1, double t2) {
  // A range of at most one span's width, or one running against `forward`, is handed over whole.
  if (std::fabs(t2 - t1) <= 1 || forward != (t1 < t2)) {
    handler(data, t1, t2);
    return;
  }
  const double lo = std::min(t1, t2), hi = std::max(t1, t2);
  auto planAt = [&](double t) {
    TKTPointD3 p;
    FCurve->PointAt(p, t);
    return TKTPointD2{p.x, p.y};
  };
  std::vector<double> breaks;
  for (int32_t k = static_cast<int32_t>(std::floor(lo)) + 1; k < hi; ++k) {
    if (k <= lo) continue;
    // At the ends of the range the neighbour is the range's own end point, as the curve beyond it
    // does not count.
    const TKTPointD2 before = k - 1 < lo ? planAt(lo) : PlanVertex(k - 1);
    const TKTPointD2 after = k + 1 > hi ? planAt(hi) : PlanVertex(k + 1);
    const TKTPointD2 at = PlanVertex(k);
    float c = static_cast<float>(Cross(VecSub(at, before), VecSub(after, at)));
    if (std::fabs(c) < 1e-5f) c = 0;
    // A straight vertex, with a cross product below 1e-5, splits the range too. A square walked
    // counter-clockwise from 0 to 4 stays one range; clockwise it splits at 1, 2 and 3.
    if (!(c > 0)) breaks.push_back(k);
  }
  // The breaks were found in rising order, but the handler must get the ranges in walking order.
  if (!forward) std::reverse(breaks.begin(), breaks.end());
  double from = t1;
  for (double b : breaks) {
    handler(data, from, b);
    from = b;
  }
  handler(data, from, t2);
}

}  // namespace kv
