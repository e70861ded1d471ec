#pragma once
// TKTIntCurve: the polyline curve, vertices joined by straight spans in two or three
// dimensions. Vertex i lies at parameter i, so vertices 0 .. n give n spans and the range
// [0, n]. On span i the point at t is V[i-1] + (t - (i-1)) (V[i] - V[i-1]) and the derivative
// is the span vector (no arc-length normalisation).
//
// Vertices are singles in a paged store (FDim per vertex, 4096-byte pages), so curves of many
// thousands of points stay compact. Every write rounds to single and stores magnitudes below
// 2^-32 as 0. The store hands out zero-filled pages and a write beyond the end clears the
// vertices it skips, so vertices never written read as (0, 0, 0); so do reads beyond FHigh.
//
// Direction, signed area and the turning property are cached (also in the stream) until the
// vertices or the span count change; the box is recomputed when it is marked empty (a write
// through SetVertex, SetVertexRaw or CutAt marks it; SetSpanCount and DeleteVertex leave it
// enclosing the curve, perhaps loosely).
//
// Closed means vertex 0 equals vertex n in every stored coordinate, exactly; fewer than two
// vertices count as closed. Operations on the polygon as a ring take vertex n as the
// predecessor of vertex 1.
//
// Stream body after the entity's: int32 FDim, int32 FHigh, the box (TKTBox's stored form),
// (FHigh + 1) * FDim singles, the bytes FDirection, FDirectionKnown, FAreaKnown, FTurnKnown,
// FTurnsOnce, and the double FArea.
#include <cstdint>
#include <memory>

#include "core/dima.h"
#include "core/kt_box.h"
#include "geometry/curves/curve.h"

namespace kv {

class TKTIntCurve : public TKTCurve {
 public:
  static constexpr std::string_view StaticClassName = "TKTIntCurve";
  static constexpr uint16_t kPageBytes = 4096;

  explicit TKTIntCurve(int32_t dim, uint16_t pageBytes = kPageBytes);
  // The copy of another polyline (std::bad_cast for any other class).
  explicit TKTIntCurve(TKTCurve* curve);
  explicit TKTIntCurve(TStream& stream);

  std::string_view ClassName() const override { return StaticClassName; }
  void SaveToStream(TStream& stream) override;

  const TKTBox& BoundingBox() override;
  int32_t Dimension() override { return FDim; }
  // Counter-clockwise; throws "Не могу определить направление" for an area of exactly 0.
  bool Direction() override;
  bool IsClosed() override;
  double VertexParam(int32_t i) override { return i < 0 ? 0 : i; }
  void GetVertex(int32_t i, TKTPointD3& p) override;
  void GetVertexRaw(int32_t i, TKTPointS3& raw) override;
  int32_t SpanCount() override { return FHigh; }
  double ParamMax() override { return FHigh < 0 ? 0 : FHigh; }
  double ParamMin() override { return 0; }
  double SignedArea() override;
  void SetDimension(int32_t d) override;
  // Sets the cached direction; the vertices stay.
  void SetDirection(bool counterClockwise) override;
  void SetVertex(int32_t i, const TKTPointD3& p) override;
  void SetVertexRaw(int32_t i, const TKTPointS3& raw) override;
  void SetSpanCount(int32_t n) override;
  float* VertexPtr(int32_t i) override;
  TKTCurveFormerClass FormerClass() const override;  // TKTICurveFormer
  TKTCurve* CreateFrom(TKTCurve& curve) const override { return new TKTIntCurve(&curve); }
  double ParamAtLength(double s) override;
  // The edge directions of the closed polygon turn through one full turn, either way; throws
  // "Кривая вырождается в точку" when vertices 1 .. n - 1 all equal vertex n.
  bool TurnsOnce() override;
  bool IsConvex() override;
  void Reverse() override;
  void Transform(const TMat4& m) override;
  void Transform2D(const TMat3& m) override;
  void MakePlanar() override;
  void TransformToPlane(const TMat4& m) override;
  void PointAt(TKTPointD3& p, double t) override;
  void PointAtLength(TKTPointD3& p, double s) override;
  void Derivative(bool right, TKTPointD3& v, double t) override;
  bool IsDefinedAt(bool right, double t) override;
  void DerivativeN(int32_t order, bool right, TKTPointD3& v, double t) override;
  void UnitTangent(bool right, TKTPointD3& v, double t) override;
  void RecalcBox() override;
  double LengthBetween(double t1, double t2) override;
  bool IsShorter(double t1, double t2, double limit) override;
  // Where the points at t1 and t2 coincide, the distance from that point.
  double ChordDeviation(double t1, double t2) override;
  bool FitsChord(double t1, double t2, double tol) override;
  double NearestParam(const TKTPointD2& p, double t1, double t2) override;
  double NearestParam3D(const TKTPointD3& p, double t1, double t2) override;
  // Closed curves: +1 inside a counter-clockwise curve, -1 inside a clockwise one, the
  // opposite outside, 0 on it; -1 for an open curve.
  int32_t ClassifyPoint(const TKTPointS2& p) override;
  void CutAt(double t) override;
  void MakeConvex() override { PruneToConvex(); }
  bool HasCoincidentPoints() override;
  void RemoveCoincidentPoints() override;
  bool HasFolds() override;
  std::unique_ptr<TKTBox> BoxBetween(double t1, double t2) override;
  TKTCurveEvaluator* CreateEvaluator() override;
  TKTCurveIntersector* CreateIntersector() override;

  // Deletes vertices at right turns until none is left; the final SpanCount (SpanCount - 1
  // below two spans).
  int32_t PruneToConvex();
  // Ignored outside 0 .. SpanCount.
  void DeleteVertex(int32_t i);
  // The vertices and caches of another polyline in place of the own.
  void TakeVerticesOf(TKTIntCurve& clean);

  // The plan point of vertex i as stored, without the checks of GetVertexRaw (0 <= i <= FHigh).
  TKTPointS2 PlanVertex(int32_t i) {
    const float* v = static_cast<const float*>(FVertices->ItemPtr(i));
    return {v[0], v[1]};
  }

  std::unique_ptr<TDiMA> FVertices;
  int32_t FDim;
  int32_t FHigh = -1;
  TKTBox FBox;
  uint8_t FDirection = 0;
  uint8_t FDirectionKnown = 0;
  uint8_t FAreaKnown = 0;
  uint8_t FTurnKnown = 0;
  uint8_t FTurnsOnce = 0;
  double FArea = 0;

 private:
  void ClearCaches() { FDirectionKnown = FAreaKnown = FTurnKnown = 0; }
  // Vertices i and j equal in every stored coordinate.
  bool SameStoredVertex(int32_t i, int32_t j);
  // The store's slot for vertex i, clearing the vertices a write beyond the end skips.
  float* SlotForWrite(int32_t i);
  TKTPointD3 Vertex(int32_t i);
  double NearestParamIn(const TKTPointD3& p, double t1, double t2, bool space);
  bool TieBreakWins(const TKTPointD3& p, double candidate, double current, bool space);
  int32_t ClassifyInside(const TKTPointS2& p);
};

}  // namespace kv
