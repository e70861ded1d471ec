#include "geometry/curves/curve_rast.h"

#include <cmath>
#include <exception>

#include "geometry/curves/icrv_evaluator.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/vector_math.h"

namespace kv {

namespace {

// Halving a span this often leaves chords of 2^-50 of it: they are taken as they are.
constexpr int32_t kRastMaxDepth = 50;

double RastLength(const TKTPointD3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

TKTCurveRast::TKTCurveRast() : FPolyEvaluator(new TKTICrvEvaluator()), FNurbsEvaluator(new TKTNCurveEvaluator()) {}

TKTCurveRast::~TKTCurveRast() {
  FreeMapper(FPolyEvaluator);
  FreeMapper(FNurbsEvaluator);
}

void TKTCurveRast::SetCurve(TKTCurve* curve) {
  if (!curve) {
    FKind = -1;
    return;
  }
  if (dynamic_cast<TKTIntCurve*>(curve)) {
    FKind = 0;
    FPolyEvaluator->SetCurve(curve);
  } else if (dynamic_cast<TKTNURBSCurve*>(curve)) {
    FKind = 1;
    FNurbsEvaluator->SetCurve(curve);
  } else {
    throw std::runtime_error(rast_text::kUnknownCurve);
  }
}

TKTCurveEvaluator& TKTCurveRast::Current() {
  if (FKind == 0) return *FPolyEvaluator;
  if (FKind == 1) return *FNurbsEvaluator;
  throw std::runtime_error(rast_text::kRastTo);
}

void TKTCurveRast::Tangent(TKTPointD3& t) {
  t = {0, 0, 0};
  try {
    Current().GetTangent(t);
  } catch (const std::exception&) {
    t = {0, 0, 0};  // no tangent here
  }
}

void TKTCurveRast::MoveTo(double t) {
  TKTCurveEvaluator& evaluator = Current();
  evaluator.SetParam(t);
  LastParam = FKind == 0 ? t : evaluator.Param();
  evaluator.GetPoint(LastPoint);
  Tangent(LastTangent);
}

void TKTCurveRast::Emit(const TKTPointD3& p, double t, const TKTPointD3& tangent) {
  if (OnPoint.Proc)
    OnPoint.Proc(OnPoint.Data, p);
  else if (OnPointParam.Proc)
    OnPointParam.Proc(OnPointParam.Data, p, t);
  else if (OnPointTangent.Proc)
    OnPointTangent.Proc(OnPointTangent.Data, p, tangent);
  else
    throw std::runtime_error(rast_text::kNoHandler);
}

bool TKTCurveRast::ChordAcceptable(const TKTPointD3& last, const TKTPointD3& t0, const TKTPointD3& p,
                                   const TKTPointD3& t1, double tol) {
  const TKTPointD3 v{p.x - last.x, p.y - last.y, p.z - last.z};
  const double l = RastLength(v);
  const TKTPointD3 c0 = Cross(v, t0), c1 = Cross(v, t1);
  if (Dot(c0, c1) >= 0) return l <= tol || (RastLength(c0) <= tol && RastLength(c1) <= tol);
  const double c = Dot(t0, t1);
  if (std::fabs(c - 1) < 1e-6 || 50 * l <= tol) return true;
  if (c < 0.98) return false;
  const double cosHalf = std::sqrt((c + 1) / 2), sinHalf = std::sqrt((1 - c) / 2);
  if ((1 - cosHalf) * (l / 2) / sinHalf > tol) return false;
  return std::fabs(Dot(v, t0)) / l > c && std::fabs(Dot(v, t1)) / l > c;
}

void TKTCurveRast::Subdivide(double s, int32_t depth) {
  if (Stop) return;
  TKTNCurveEvaluator& evaluator = *FNurbsEvaluator;
  evaluator.SetSpanParam(s);
  TKTPointD3 p, t;
  evaluator.GetPoint(p);
  Tangent(t);
  const double middle = (LastParam + s) / 2;
  if (depth < kRastMaxDepth && middle > LastParam && middle < s &&
      (!ChordAcceptable(LastPoint, LastTangent, p, t, FTolerance) || !evaluator.PieceNearChord(LastParam, s, LastPoint, p, FTolerance, false))) {
    Subdivide(middle, depth + 1);
    Subdivide(s, depth + 1);
    return;
  }
  Emit(p, s, t);
  LastParam = s;
  LastPoint = p;
  LastTangent = t;
}

void TKTCurveRast::RastTo(double t) {
  if (FKind == 0) {
    TKTICrvEvaluator& evaluator = *FPolyEvaluator;
    TKTCurve* curve = evaluator.Curve();
    const auto last = static_cast<int32_t>(std::trunc(t));
    // The tangent only for a handler that takes it.
    auto tangentAt = [&](double u, TKTPointD3& v) {
      v = {0, 0, 0};
      if (OnPoint.Proc || OnPointParam.Proc || !OnPointTangent.Proc) return;
      evaluator.SetParam(u);
      Tangent(v);
    };
    for (int32_t e = static_cast<int32_t>(std::trunc(LastParam)) + 1; e <= last; ++e) {
      if (Stop) return;
      curve->GetVertex(e, LastPoint);
      TKTPointD3 v;
      tangentAt(e, v);
      Emit(LastPoint, e, v);
    }
    if (t != last && !Stop) {
      curve->PointAt(LastPoint, t);
      TKTPointD3 v;
      tangentAt(t, v);
      Emit(LastPoint, t, v);
    }
    LastParam = t;
    return;
  }
  if (FKind != 1) throw std::runtime_error(rast_text::kRastTo);
  TKTNCurveEvaluator& evaluator = *FNurbsEvaluator;
  if (!evaluator.Curve()) return;
  for (;;) {
    const double target = std::min(t, evaluator.SpanEndParam());
    Subdivide(target, 0);
    if (Stop || !(t > target) || evaluator.IsLastSpan()) break;
    evaluator.Next();
    if (evaluator.SpanIndex() < 0) break;
    LastParam = evaluator.Param();
    evaluator.GetPoint(LastPoint);
    Tangent(LastTangent);
    if (OnPointTangent.Proc) OnPointTangent.Proc(OnPointTangent.Data, LastPoint, LastTangent);
  }
}

}  // namespace kv
