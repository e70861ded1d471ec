/*
 * Gives the abstract curve its fallback behaviour: most queries answer a fixed value, most changes
 * do nothing, and a few operations are expressed through other virtual ones, so overriding
 * LengthBetween, say, also changes Length and IsShorter. The real work is finding a parameter from
 * x, where ParamAtX bisects the vertices down to one span and SpanParamAtX solves that span.
 * IsConvexBetween walks the corners of a vertex range and throws on bad arguments.
 */
#include "geometry/curves/curve.h"

#include <cmath>
#include <stdexcept>

#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

// "IsConvex. Кривая 3D, нужна плоская" and "IsConvex. Параметры не корректны" (Windows-1251).
const char kConvex3D[] = "IsConvex. \xCA\xF0\xE8\xE2\xE0\xFF 3D, \xED\xF3\xE6\xED\xE0 \xEF\xEB\xEE\xF1\xEA\xE0\xFF";
const char kConvexBadRange[] =
    "IsConvex. \xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB \xED\xE5 \xEA\xEE\xF0\xF0\xE5\xEA\xF2\xED\xFB";

constexpr TKTPointD3 kCurveZero{0, 0, 0};

double VertexX(TKTCurve& curve, int32_t i) {
  TKTPointS3 raw;
  curve.GetVertexRaw(i, raw);
  return raw.x;
}

bool SameX(double a, double b) { return SameValueTol(a, b, KtEps6); }

}  // namespace

void TKTCurve::StartTangent(int32_t i, TKTPointD3& v) { UnitTangent(true, v, i - 1); }
void TKTCurve::EndTangent(int32_t i, TKTPointD3& v) { UnitTangent(false, v, i - 1); }
bool TKTCurve::Direction() { return true; }
double TKTCurve::VertexParam(int32_t) { return 0; }
double TKTCurve::Length() { return LengthBetween(ParamMin(), ParamMax()); }
double TKTCurve::SignedArea() { return 0; }
void TKTCurve::SetDimension(int32_t) {}
void TKTCurve::SetDirection(bool) {}
void TKTCurve::SetVertex(int32_t, const TKTPointD3&) {}
void TKTCurve::SetVertexRaw(int32_t, const TKTPointS3&) {}
void TKTCurve::SetSpanCount(int32_t) {}
double TKTCurve::ParamAtLength(double) { return 0; }
bool TKTCurve::TurnsOnce() { return true; }
bool TKTCurve::IsConvex() { return false; }
bool TKTCurve::HasArea() { return SpanCount() > 2; }
void TKTCurve::Transform2D(const TMat3&) {}
void TKTCurve::MakePlanar() {}
void TKTCurve::TransformToPlane(const TMat4&) {}
void TKTCurve::PointAtLength(TKTPointD3& p, double) { p = kCurveZero; }
// The Ex forms here and below forward to the plain virtual operation, so a class that overrides
// PointAt alone changes both.
void TKTCurve::PointAtEx(TKTPointD3& p, double t) { PointAt(p, t); }
void TKTCurve::Derivative(bool, TKTPointD3& v, double) { v = kCurveZero; }
void TKTCurve::DerivativeEx(bool right, TKTPointD3& v, double t) { Derivative(right, v, t); }
bool TKTCurve::IsDefinedAt(bool, double) { return false; }
void TKTCurve::DerivativeN(int32_t, bool, TKTPointD3& v, double) { v = kCurveZero; }
void TKTCurve::UnitTangent(bool, TKTPointD3& v, double) { v = kCurveZero; }
void TKTCurve::RecalcBox() {}
double TKTCurve::LengthBetween(double, double) { return 0; }
bool TKTCurve::IsShorter(double t1, double t2, double limit) { return LengthBetween(t1, t2) < limit; }
double TKTCurve::ChordDeviation(double, double) { return 0; }
bool TKTCurve::FitsChord(double, double, double) { return true; }
double TKTCurve::ParamValue(double) { return 0; }
double TKTCurve::NearestParam(const TKTPointD2&, double, double) { return 0; }
double TKTCurve::NearestParam3D(const TKTPointD3&, double, double) { return 0; }
double TKTCurve::NearestParamEx(const TKTPointD2& p, double t1, double t2) { return NearestParam(p, t1, t2); }
int32_t TKTCurve::ClassifyPoint(const TKTPointS2&) { return 0; }
void TKTCurve::CutAt(double) {}
void TKTCurve::MakeConvex() {}
bool TKTCurve::HasCoincidentPoints() { return false; }
void TKTCurve::RemoveCoincidentPoints() {}
bool TKTCurve::HasFolds() { return true; }
std::unique_ptr<TKTBox> TKTCurve::BoxBetween(double, double) { return nullptr; }
bool TKTCurve::HasExactArcs() { return false; }
bool TKTCurve::HasNoRedundantVertex(double) { return true; }
TKTCurveFormerClass TKTCurve::FormerClass() const { return {"TKTCurveFormer", nullptr}; }

TKTCurveEvaluator* TKTCurve::CreateEvaluator() { return nullptr; }
TKTCurveIntersector* TKTCurve::CreateIntersector() { return nullptr; }
int32_t TKTCurve::ExtraInfo() { return 0; }

// Bisection needs stored x values that do not fall along the curve, and vertex i lying at
// parameter i. An x outside the searched window still succeeds, with t set to the window's nearer
// end.
bool TKTCurve::ParamAtX(double& t, double x, double t1, double t2) {
  const int32_t n = SpanCount();
  if (n < 0) return false;  // no vertex to reach
  // The window is widened to whole spans: t1 = 3.5 and t2 = 5.2 on ten spans search vertices 2 to
  // 6.
  int32_t lo = t1 > 1 ? static_cast<int32_t>(std::trunc(t1)) - 1 : 0;
  int32_t hi = n - 1 > t2 ? static_cast<int32_t>(std::trunc(t2)) + 1 : n;
  if (VertexX(*this, lo) >= x) {
    t = lo;
    return true;
  }
  if (VertexX(*this, hi) <= x) {
    t = hi;
    return true;
  }
  // Keeps x(lo) <= x < x(hi) and stops once hi is lo + 1, which leaves the span from vertex lo to
  // hi, numbered lo + 1.
  for (int32_t m = (lo + hi) / 2; m != lo; m = (lo + hi) / 2) {
    if (VertexX(*this, m) > x)
      hi = m;
    else
      lo = m;
  }
  double u = 0;
  if (!SpanParamAtX(lo + 1, u, x)) return false;
  t = lo + u;
  return true;
}

bool TKTCurve::SpanParamAtX(int32_t i, double& u, double x) {
  const int32_t n = SpanCount();
  // Span numbers off either end match just the end vertex itself.
  if (i <= 0) {
    u = 0;
    return SameX(x, VertexX(*this, 0));
  }
  if (i > n) {
    u = 1;
    return SameX(x, VertexX(*this, n));
  }
  const double p = VertexX(*this, i - 1);
  const double q = VertexX(*this, i);
  // Must come before the division below, whose divisor would be close to zero here.
  if (SameX(p, q)) {  // a span parallel to the y axis
    const bool on = SameX(x, p) || SameX(x, q);
    if (on) u = 0;
    return on;
  }
  // Values within tolerance of an end snap to exactly 0 or 1, so neighbouring spans agree on the
  // shared vertex.
  if (SameX(x, p)) {
    u = 0;
    return true;
  }
  if (SameX(x, q)) {
    u = 1;
    return true;
  }
  // Linear share of the span: p = 2, q = 6 and x = 3 give 0.25. A falling span works too, as both
  // differences change sign.
  u = (x - p) / (q - p);
  return CrossesLevelTol(u, 0, 1, KtEps6);  // u within [0, 1]
}

void TKTCurve::GetDescription(std::string& text) {
  text = std::string(ClassName()) + "\r\n Closed: " + (IsClosed() ? "-1" : "0") + "\r\n";
}

bool IsConvexBetween(TKTCurve& curve, int32_t a, int32_t b) {
  if (curve.Dimension() == 3) throw std::runtime_error(kConvex3D);
  if (a < 0 || b > curve.SpanCount()) throw std::runtime_error(kConvexBadRange);
  // Fewer than three vertices make no corner. The arguments have been checked by now, so a bad
  // range throws even when it is this short.
  if (b - a < 2) return true;
  TKTPointS3 p0, p1, p2;
  curve.GetVertexRaw(a, p0);
  curve.GetVertexRaw(a + 1, p1);
  for (int32_t c = a + 2; c <= b; ++c) {
    curve.GetVertexRaw(c, p2);
    const TKTPointS2 e1{p1.x - p0.x, p1.y - p0.y};
    const TKTPointS2 e2{p2.x - p1.x, p2.y - p1.y};
    // A negative cross product is a right turn. Zero passes, so straight runs and repeated
    // vertices are accepted. The corner where a closed curve's end meets its start is not looked
    // at.
    if (Cross(e1, e2) < 0) return false;
    p0 = p1;
    p1 = p2;
  }
  return true;
}

TKTCurve* CopyCurve(TKTCurve* curve) { return curve ? curve->CreateFrom(*curve) : nullptr; }

}  // namespace kv
