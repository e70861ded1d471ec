/*
 * Implements the cursor's compound operations on top of the moves and queries that concrete
 * evaluators supply. Walking by arc length, looking for a plan direction and the local-parameter
 * queries work by moving the one shared position. GetPlanTangent puts that position back
 * afterwards, while the others leave the cursor where they took it. Since setting a parameter
 * clears LeftSide, UseLeftSide has to come after SetParam wherever the left side is meant.
 */
#include "geometry/curves/curve_evaluator.h"

#include <cmath>
#include <exception>

#include "geometry/curves/curve.h"

namespace kv {

namespace {

constexpr TKTPointD3 kEvaluatorZero{0, 0, 0};

}  // namespace

void TKTCurveEvaluator::EvaluatorReset() {}
int32_t TKTCurveEvaluator::EvaluatorFlagA() { return 0; }
int32_t TKTCurveEvaluator::EvaluatorFlagB() { return 0; }
void TKTCurveEvaluator::UseLeftSide() { LeftSide = true; }
void TKTCurveEvaluator::ForEachRange(int32_t, bool, TRangeHandler, void*, double, double) {}
void TKTCurveEvaluator::EvaluatorHookA() {}
void TKTCurveEvaluator::EvaluatorHookB() {}
void TKTCurveEvaluator::EvaluatorHookC() {}
int32_t TKTCurveEvaluator::EvaluatorQueryA() { return 0; }
int32_t TKTCurveEvaluator::EvaluatorQueryB() { return 0; }
void TKTCurveEvaluator::SpanBox(TKTBoxS3& box) { box.empty = true; }
int32_t TKTCurveEvaluator::EvaluatorQueryC() { return 0; }
int32_t TKTCurveEvaluator::EvaluatorQueryD(int32_t, int32_t) { return 0; }

void TKTCurveEvaluator::GetPlanTangent(TKTPointD3& v) {
  try {
    TKTPointD3 t;
    GetTangent(t);
    if (t.z != 0) {
      v = VecNormalize(TKTPointD3{t.x, t.y, 0});  // throws without a plan part
      return;
    }
    // A tangent without z is already a unit vector in the plan and needs no scaling.
    if (t.x != 0 || t.y != 0) {
      v = t;
      return;
    }
  } catch (const std::exception&) {
    // No plan direction here: a neighbour's is taken.
  }
  v = kEvaluatorZero;
  // The walk moves the cursor, so its span, parameter and side are noted first.
  const int32_t start = SpanIndex();
  const double param = Param();
  const bool wasLeft = LeftSide;
  try {
    // The left side belongs to the span before a vertex, so the search from there goes backwards
    // first.
    const bool backwards = LeftSide;
    if (!SearchNeighbours(v, start, backwards)) {
      // An open end stopped the walk: once more, the other way.
      SetParam(param);
      if (!backwards) UseLeftSide();
      SearchNeighbours(v, start, !backwards);
    }
  } catch (const std::exception&) {
    v = kEvaluatorZero;
  }
  // In this order, because SetParam clears the flag that UseLeftSide sets.
  SetParam(param);
  if (wasLeft) UseLeftSide();
}

// True means a direction was found, or a closed curve was walked right round to startSpan with v
// left as it was. That second case also ends the loop when no span has a plan direction.
bool TKTCurveEvaluator::SearchNeighbours(TKTPointD3& v, int32_t startSpan, bool backwards) {
  const bool closed = Curve()->IsClosed();
  for (;;) {
    if (backwards) {
      if (!IsFirstSpan())
        Prior();
      else if (closed)
        Last();
      else
        return false;
      // Going backwards, a span is entered at its end, the place nearest to where the search
      // began.
      SetSpanParam(SpanEndParam());
    } else {
      if (!IsLastSpan())
        Next();
      else if (closed)
        First();
      else
        return false;
      SetSpanParam(SpanStartParam());
    }
    if (SpanIndex() == startSpan) return true;
    try {
      TKTPointD3 t;
      GetTangent(t);
      if (t.z != 0) {
        // Scaled by hand so that a vertical tangent just moves the walk on to the next span.
        const double plan = std::sqrt(t.x * t.x + t.y * t.y);
        if (plan != 0) {
          v = {t.x / plan, t.y / plan, 0};
          return true;
        }
      } else if (t.x != 0 || t.y != 0) {
        v = t;
        return true;
      }
    } catch (const std::exception&) {
      // This span gives none either.
    }
  }
}

// With spans of length 10, starting at t = 0.5 and moving 12, span 1 covers 5 and span 2 brings it
// to 15. The overshoot of 3 gives 1 + (1 - 3 / 10) = 1.7. The share of a span's length is taken as
// its share of the parameter.
double TKTCurveEvaluator::MoveForward(double s) {
  if (s <= 0) return 0;
  TKTCurve* curve = Curve();
  const int32_t n = curve->SpanCount();
  double d = Param();
  int32_t i = SpanIndex();
  double covered = 0;
  for (; i <= n && covered < s; ++i) {  // span i ends at parameter i
    covered += curve->LengthBetween(d, i);
    d = i;
  }
  double target;
  double rest = 0;
  if (covered < s) {
    target = n;
    rest = s - covered;
  } else {
    const int32_t last = i - 1;
    const double overshoot = covered - s;
    // A tiny overshoot lands exactly on the vertex instead of just short of it.
    target = overshoot <= KtEps6 ? last : (last - 1) + (1 - overshoot / curve->LengthBetween(last - 1, last));
  }
  SetParam(target);
  UseLeftSide();
  return rest;
}

double TKTCurveEvaluator::MoveBackward(double s) {
  if (s <= 0) return 0;
  TKTCurve* curve = Curve();
  double d = Param();
  // The start vertex of the current span. From t = 2.5, moving 12 over spans of length 10 covers
  // 15 back to vertex 1, and the overshoot of 3 gives 1.3.
  int32_t i = SpanIndex() - 1;
  double covered = 0;
  for (; i >= 0 && covered < s; --i) {
    covered += curve->LengthBetween(i, d);
    d = i;
  }
  double target;
  double rest = 0;
  if (covered < s) {
    target = 0;
    rest = s - covered;
  } else {
    const int32_t first = i + 1;
    const double overshoot = covered - s;
    target = overshoot <= KtEps6 ? first : first + overshoot / curve->LengthBetween(first, first + 1);
  }
  SetParam(target);
  return rest;
}

double TKTCurveEvaluator::LocalParam(int32_t& span, double t) {
  SetParam(t);
  span = SpanIndex();
  const double start = SpanStartParam();
  // Reads Param() back instead of using t, so the position the evaluator really took is what
  // counts.
  return (Param() - start) / (SpanEndParam() - start);
}

void TKTCurveEvaluator::PositionAtLocal(int32_t span, double u) {
  // The span goes first, because SetSpanParam works inside the current span.
  SetSpan(span);
  const double start = SpanStartParam();
  SetSpanParam(start + (SpanEndParam() - start) * u);
}

void TKTCurveEvaluator::PointAtLocal(int32_t span, TKTPointD3& p, double u) {
  PositionAtLocal(span, u);
  GetPoint(p);
}

void TKTCurveEvaluator::TangentAtLocal(int32_t span, TKTPointD3& v, double u) {
  PositionAtLocal(span, u);
  GetTangent(v);
}

void TKTCurveEvaluator::PlanPointAtLocal(int32_t span, TKTPointD2& p, double u) {
  PositionAtLocal(span, u);
  TKTPointD3 q;
  GetPoint(q);
  p = {q.x, q.y};
}

void TKTCurveEvaluator::PlanNormalAtLocal(int32_t span, TKTPointD2& n, double u) {
  PositionAtLocal(span, u);
  TKTPointD3 t;
  GetTangent(t);
  // A quarter turn to the left: (1, 0) gives (0, 1). It is not rescaled, so a sloping tangent
  // (0.6, 0, 0.8) gives a normal of length 0.6.
  n = {-t.y, t.x};
}

bool CurveDefinedHere(TKTCurveEvaluator& evaluator, bool right) {
  TKTCurve* curve = evaluator.Curve();
  return curve && curve->IsDefinedAt(right, evaluator.Param());
}

}  // namespace kv
