/*
 * Implements a polyline curve and its evaluator, with the vertex index serving as the parameter:
 * span i runs from vertex i - 1 to vertex i over one unit of t. SpanAt turns a parameter into a
 * span and SpanVector gives that span's direction and length; points, tangents, lengths and
 * derivatives are built from these two. The evaluator keeps a span and a parameter beside a
 * pointer to the curve, so SetCurve must run before its other calls.
 */
#include "geometry/curves/tests/test_polyline.h"

#include <algorithm>
#include <cmath>

#include "core/stream.h"
#include "geometry/curves/vector_math.h"

namespace kv::test {

TTestPolyline::TTestPolyline(TKTCurve* curve) : dim_(curve->Dimension()) {
  for (int32_t i = 0; i <= curve->SpanCount(); ++i) {
    TKTPointS3 p;
    curve->GetVertexRaw(i, p);
    points_.push_back(p);
  }
}

TTestPolyline::TTestPolyline(TStream& stream) : TKTCurve(stream), dim_(stream.ReadLE<int32_t>()) {
  // The count is held to 0 .. 1000, so a negative one gives an empty polyline instead of a huge
  // resize.
  points_.resize(static_cast<size_t>(std::clamp(stream.ReadLE<int32_t>(), 0, 1000)));
  // The braces matter: they fix the evaluation order, so x, y and z are read in the order
  // SaveToStream writes them.
  for (TKTPointS3& p : points_) p = {stream.ReadLE<float>(), stream.ReadLE<float>(), stream.ReadLE<float>()};
}

void TTestPolyline::SaveToStream(TStream& stream) {
  TKTCurve::SaveToStream(stream);
  stream.WriteLE<int32_t>(dim_);
  stream.WriteLE<int32_t>(static_cast<int32_t>(points_.size()));
  for (const TKTPointS3& p : points_) {
    stream.WriteLE(p.x);
    stream.WriteLE(p.y);
    stream.WriteLE(p.z);
  }
}

const TKTBox& TTestPolyline::BoundingBox() {
  box_.Clear();
  for (const TKTPointS3& p : points_) box_.AddPointS(&p.x);
  return box_;
}

bool TTestPolyline::IsClosed() { return points_.size() > 2 && PointsEqual(points_.front(), points_.back()); }

void TTestPolyline::GetVertex(int32_t i, TKTPointD3& p) { PointS3ToD3(points_.at(static_cast<size_t>(i)), p); }

void TTestPolyline::SetVertex(int32_t i, const TKTPointD3& p) {
  PointD3ToS3(p, points_.at(static_cast<size_t>(i)));
}

void TTestPolyline::Reverse() { std::reverse(points_.begin(), points_.end()); }

void TTestPolyline::Transform(const TMat4& m) {
  for (TKTPointS3& p : points_) p = TransformPoint(p, m);
}

// With four spans, t = 2 gives span 3 from floor(2) + 1, or span 2 with left; t = 4 would give 5
// and is clamped to 4.
int32_t TTestPolyline::SpanAt(double t, bool left) {
  const int32_t n = SpanCount();
  const auto span = static_cast<int32_t>(left ? std::ceil(t) : std::floor(t) + 1);
  return std::clamp(span, 1, std::max(n, 1));
}

TKTPointD3 TTestPolyline::SpanVector(int32_t i) {
  TKTPointD3 a, b;
  GetVertex(i - 1, a);
  GetVertex(i, b);
  return VecSub(b, a);
}

// Outside the parameter range the clamped span is extended in a straight line: t = -0.5 lies half
// a span before vertex 0.
void TTestPolyline::PointAt(TKTPointD3& p, double t) {
  const int32_t i = SpanAt(t, false);
  TKTPointD3 a;
  GetVertex(i - 1, a);
  p = VecAdd(a, VecScale(SpanVector(i), t - (i - 1)));
}

bool TTestPolyline::IsDefinedAt(bool right, double t) {
  return SpanCount() > 0 && (right ? t < SpanCount() : t > 0);
}

void TTestPolyline::UnitTangent(bool right, TKTPointD3& v, double t) {
  v = VecNormalize(SpanVector(SpanAt(t, !right)));
}

// From 0.5 to 2.25 this adds half of span 1, all of span 2 and a quarter of span 3. Parts outside
// the curve add nothing.
double TTestPolyline::LengthBetween(double t1, double t2) {
  if (t2 < t1) std::swap(t1, t2);
  double length = 0;
  for (int32_t i = SpanAt(t1, false); i <= SpanCount() && i - 1 < t2; ++i) {
    const double from = std::max(t1, i - 1.0), to = std::min(t2, static_cast<double>(i));
    if (to > from) length += VecLength(SpanVector(i)) * (to - from);
  }
  return length;
}

TKTCurveEvaluator* TTestPolyline::CreateEvaluator() {
  auto* e = new TTestPolylineEvaluator();
  e->SetCurve(this);
  return e;
}

void TTestPolylineEvaluator::SetCurve(TKTCurve* curve) {
  curve_ = dynamic_cast<TTestPolyline*>(curve);
  SetParam(0);
}

void TTestPolylineEvaluator::SetParam(double t) {
  span_ = curve_->SpanAt(t, false);
  param_ = t;
  LeftSide = false;
}

// Not clamped, so Next can step beyond the last span; SpanVector then throws from the vertex
// lookup.
void TTestPolylineEvaluator::SetSpan(int32_t i) {
  span_ = i;
  param_ = i - 1;
  LeftSide = false;
}

void TTestPolylineEvaluator::SetSpanParam(double t) {
  param_ = t;
  LeftSide = false;
}

// Looks at vertices, not at points within spans. The strict comparison keeps the first of equally
// near ones.
void TTestPolylineEvaluator::MoveToNearest(const TKTPointD3& p) {
  TKTPointD3 v;
  double best = KtBig;
  for (int32_t i = 0; i <= curve_->SpanCount(); ++i) {
    curve_->GetVertex(i, v);
    if (PointDist(v, p) < best) {
      best = PointDist(v, p);
      SetParam(i);
    }
  }
}

void TTestPolylineEvaluator::GetDerivative(int32_t order, TKTPointD3& v) {
  v = order == 1 ? curve_->SpanVector(span_) : TKTPointD3{0, 0, 0};
}

void TTestPolylineEvaluator::GetTangent(TKTPointD3& v) { v = VecNormalize(curve_->SpanVector(span_)); }

}  // namespace kv::test
