#pragma once
// A small concrete curve for the tests of the abstract curve, the referenced curve and the
// evaluator base: straight spans between single-precision vertices, vertex i at parameter i,
// with an evaluator of its own. Registered with the object manager (test_environment.cpp).
//
// Stream body: int32 dimension, int32 vertex count, then x, y, z singles per vertex.
#include <initializer_list>
#include <vector>

#include "geometry/curves/curve.h"
#include "geometry/curves/curve_evaluator.h"

namespace kv::test {

class TTestPolyline : public TKTCurve {
 public:
  static constexpr std::string_view StaticClassName = "TTestPolyline";

  TTestPolyline(int32_t dim, std::initializer_list<TKTPointS3> points) : dim_(dim), points_(points) {}
  explicit TTestPolyline(TKTCurve* curve);
  explicit TTestPolyline(TStream& stream);
  ~TTestPolyline() override { ++destroyed; }

  static inline int destroyed = 0;

  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override;

  const TKTBox& BoundingBox() override;
  int32_t Dimension() override { return dim_; }
  bool IsClosed() override;
  double VertexParam(int32_t i) override { return i; }
  void GetVertex(int32_t i, TKTPointD3& p) override;
  void GetVertexRaw(int32_t i, TKTPointS3& raw) override { raw = points_.at(static_cast<size_t>(i)); }
  int32_t SpanCount() override { return static_cast<int32_t>(points_.size()) - 1; }
  double ParamMax() override { return SpanCount(); }
  double ParamMin() override { return 0; }
  void SetVertex(int32_t i, const TKTPointD3& p) override;
  float* VertexPtr(int32_t i) override { return &points_.at(static_cast<size_t>(i)).x; }
  TKTCurve* CreateFrom(TKTCurve& curve) const override { return new TTestPolyline(&curve); }
  void Reverse() override;
  void Transform(const TMat4& m) override;
  void PointAt(TKTPointD3& p, double t) override;
  bool IsDefinedAt(bool right, double t) override;
  void UnitTangent(bool right, TKTPointD3& v, double t) override;
  double LengthBetween(double t1, double t2) override;
  TKTCurveEvaluator* CreateEvaluator() override;

  // The span of t: the one after it, or before it with `left` (clamped to 1 .. SpanCount).
  int32_t SpanAt(double t, bool left);
  // The vector of span i (not normalised).
  TKTPointD3 SpanVector(int32_t i);

 private:
  int32_t dim_ = 2;
  std::vector<TKTPointS3> points_;
  TKTBox box_{3};
};

class TTestPolylineEvaluator : public TKTCurveEvaluator {
 public:
  TKTCurve* Curve() override { return curve_; }
  bool IsLastSpan() override { return span_ >= curve_->SpanCount(); }
  bool IsFirstSpan() override { return span_ <= 1; }
  double SpanEndParam() override { return span_; }
  double SpanStartParam() override { return span_ - 1; }
  int32_t SpanIndex() override { return span_; }
  double Param() override { return param_; }
  void SetCurve(TKTCurve* curve) override;
  void SetParam(double t) override;
  void SetSpan(int32_t i) override;
  void SetSpanParam(double t) override;
  const TKTCurveClass& CurveClass() override { return CurveClassOf<TTestPolyline>(); }
  void MoveToNearest(const TKTPointD3& p) override;
  void First() override { SetSpan(1); }
  void Last() override { SetSpan(curve_->SpanCount()); }
  void Next() override { SetSpan(span_ + 1); }
  void Prior() override { SetSpan(span_ - 1); }
  void GetPoint(TKTPointD3& p) override { curve_->PointAt(p, param_); }
  void GetDerivative(int32_t order, TKTPointD3& v) override;
  // The span's unit vector; a span without length throws the vector library's error.
  void GetTangent(TKTPointD3& v) override;

 private:
  TTestPolyline* curve_ = nullptr;
  int32_t span_ = 1;
  double param_ = 0;
};

}  // namespace kv::test
