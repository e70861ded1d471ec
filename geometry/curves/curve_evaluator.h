#pragma once
// TKTCurveEvaluator: a cursor on one curve. It sits on a span and a parameter, moves from
// span to span and along the curve by arc length, and answers point, derivative and tangent
// queries at its position; concrete evaluators cache what they computed until the position
// changes. Each concrete curve makes its own kind (TKTCurve::CreateEvaluator); the curve is not
// owned.
//
// LeftSide tells that the position was reached from the left, so that at a vertex the span
// before it is meant. Concrete evaluators clear it whenever the parameter is set (SetParam,
// SetSpanParam).
//
// The operations are declared in their fixed order; those without "= 0" have the behaviour
// given here.
#include <cstdint>

#include "core/kt_defs.h"
#include "core/obj_mapper.h"
#include "geometry/curves/vector_math.h"

namespace kv {

class TKTCurve;
struct TKTCurveClass;

class TKTCurveEvaluator : public TObjMapper {
 public:
  // A range handler of ForEachRange.
  using TRangeHandler = void (*)(void* data, double t1, double t2);

  virtual TKTCurve* Curve() = 0;
  virtual bool IsLastSpan() = 0;
  virtual bool IsFirstSpan() = 0;
  virtual double SpanEndParam() = 0;
  virtual double SpanStartParam() = 0;
  virtual int32_t SpanIndex() = 0;  // from 1
  virtual double Param() = 0;
  virtual void SetCurve(TKTCurve* curve) = 0;
  // Finds the span and sets the parameter.
  virtual void SetParam(double t) = 0;
  // Span i, at its start.
  virtual void SetSpan(int32_t i) = 0;
  // A parameter inside the current span; the caches are cleared.
  virtual void SetSpanParam(double t) = 0;
  virtual void EvaluatorReset();
  virtual int32_t EvaluatorFlagA();  // 0
  virtual int32_t EvaluatorFlagB();  // 0
  // The class of curve the evaluator serves.
  virtual const TKTCurveClass& CurveClass() = 0;
  virtual void MoveToNearest(const TKTPointD3& p) = 0;
  virtual void First() = 0;
  virtual void Last() = 0;
  virtual void Next() = 0;
  virtual void Prior() = 0;
  virtual void GetPoint(TKTPointD3& p) = 0;
  virtual void GetDerivative(int32_t order, TKTPointD3& v) = 0;
  // The unit tangent.
  virtual void GetTangent(TKTPointD3& v) = 0;
  // The direction in the plan; where the tangent has none (a vertical span), that of the
  // nearest span that has one, looked for on the side LeftSide names first. The zero vector
  // when no span has one; the position is kept.
  virtual void GetPlanTangent(TKTPointD3& v);
  virtual void UseLeftSide();
  // Calls the handler for pieces of [t1, t2]; nothing.
  virtual void ForEachRange(int32_t kind, bool forward, TRangeHandler handler, void* data, double t1, double t2);
  // Moves by the arc length s (forwards, then on the left side of the new position; or
  // backwards) and gives back the length the curve's end or start left uncovered.
  virtual double MoveForward(double s);
  virtual double MoveBackward(double s);
  virtual void EvaluatorHookA();
  virtual void EvaluatorHookB();
  virtual void EvaluatorHookC();
  virtual int32_t EvaluatorQueryA();  // 0
  virtual int32_t EvaluatorQueryB();  // 0
  // The box of the current span; marked empty.
  virtual void SpanBox(TKTBoxS3& box);
  virtual int32_t EvaluatorQueryC();                       // 0
  virtual int32_t EvaluatorQueryD(int32_t a, int32_t b);  // 0
  // SetParam(t); the span it lies on and t's place on it, 0 at its start and 1 at its end.
  virtual double LocalParam(int32_t& span, double t);
  // On span `span` at the local parameter u.
  virtual void PointAtLocal(int32_t span, TKTPointD3& p, double u);
  virtual void TangentAtLocal(int32_t span, TKTPointD3& v, double u);
  virtual void PlanPointAtLocal(int32_t span, TKTPointD2& p, double u);
  // The left normal (-ty, tx) of the tangent.
  virtual void PlanNormalAtLocal(int32_t span, TKTPointD2& n, double u);

  bool LeftSide = false;

 private:
  void PositionAtLocal(int32_t span, double u);
  // The walk of GetPlanTangent's neighbour search; false when an open curve ended it.
  bool SearchNeighbours(TKTPointD3& v, int32_t startSpan, bool backwards);
};

// False without a curve, else the curve's IsDefinedAt at the evaluator's parameter.
bool CurveDefinedHere(TKTCurveEvaluator& evaluator, bool right);

}  // namespace kv
