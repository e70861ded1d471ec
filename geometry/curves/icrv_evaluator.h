#pragma once
// TKTICrvEvaluator: the cursor of a polyline curve. It walks span by span and answers point,
// derivative and tangent at its parameter, cached until it moves.
//
// Skip modes: 0 walks every span; 1 passes over spans of zero plan length (equal x and y;
// z is not looked at); 2 does the same and keeps the current span's line record and, with a
// partner evaluator, the values of the span's end points against the partner's span line
// (the intersector's cursors).
#include <cstdint>

#include "geometry/curves/curve_evaluator.h"
#include "geometry/curves/polyline_geometry.h"

namespace kv {

class TKTIntCurve;

class TKTICrvEvaluator : public TKTCurveEvaluator {
 public:
  TKTICrvEvaluator();

  TKTCurve* Curve() override;
  bool IsLastSpan() override;
  bool IsFirstSpan() override;
  double SpanEndParam() override { return FSpan; }
  double SpanStartParam() override { return FSpan - 1; }
  int32_t SpanIndex() override { return FSpan; }
  double Param() override { return FParam; }
  // Binds the curve (a polyline; null unbinds) at its start.
  void SetCurve(TKTCurve* curve) override;
  // Past the end: the last span, or on a closed curve span 1 at the start.
  void SetParam(double t) override;
  // The index is not checked.
  void SetSpan(int32_t i) override;
  void SetSpanParam(double t) override;
  const TKTCurveClass& CurveClass() override;
  void MoveToNearest(const TKTPointD3& p) override;
  // In the skip modes throws "Кривая вырождается в точку" when no span has plan length.
  void First() override;
  void Last() override;
  // In the skip modes throws "Последний Span вырождается в точку" past the end.
  void Next() override;
  // In the skip modes throws "Первый Span вырождается в точку" before the start.
  void Prior() override;
  void GetPoint(TKTPointD3& p) override;
  void GetDerivative(int32_t order, TKTPointD3& v) override;
  // Throws "совпадающие точки в кривой" on a span without length.
  void GetTangent(TKTPointD3& v) override;
  void UseLeftSide() override;
  // Splits [t1, t2] at the vertices where the curve does not turn left.
  void ForEachRange(int32_t kind, bool forward, TRangeHandler handler, void* data, double t1, double t2) override;
  double MoveBackward(double s) override;
  void SpanBox(TKTBoxS3& box) override;
  double LocalParam(int32_t& span, double t) override;

  // Stores the mode; the skip modes find the last span of plan length (throwing "Кривая
  // вырождается в точку" when there is none).
  void SetSkipMode(uint8_t mode);
  void SetPartner(TKTICrvEvaluator* partner) { FPartner = partner; }

  TKTIntCurve* FCurve = nullptr;
  int32_t FSpan = 0;
  bool FSpanSet = false;
  double FParam = 0;
  bool FParamSet = false;
  bool FPointValid = false, FDerivValid = false, FTangentValid = false;
  TKTPointD3 FPoint{0, 0, 0}, FDeriv{0, 0, 0}, FTangent{0, 0, 0};
  uint8_t FSkipMode = 0;
  bool FSkipReady = false;
  int32_t FLastSpan = 0;
  TKTPointD2 FSpanStart{0, 0}, FSpanEnd{0, 0};
  TKTLineRecord FSpanLine;
  TKTICrvEvaluator* FPartner = nullptr;
  double FStartValue = 0, FEndValue = 0;

 private:
  TKTPointD2 PlanVertex(int32_t i);
  bool ZeroPlanSpan(int32_t i);
  int32_t FirstPlanSpan();
  void KeepSpanData();
  void Invalidate();
};

}  // namespace kv
