#pragma once
// TKTNCurveFormer: the builder of NURBS curves (TKTNURBSCurve). It draws like a pen: a start
// point, then straight segments, circular arcs (rational quadratic pieces), Bezier pieces and
// parts of other curves, each joined to the end of what is there; and it builds the offset
// (equidistant) curve of a NURBS curve (nurbs_former_offsets.cpp).
//
// Every piece is appended the same way (Append): its first control point is set to the
// curve's last, its knots are renumbered so that its distinct knots continue the curve's last
// knot in steps of 1, the lower degree is raised to the higher, both become rational when
// either is, and the joint keeps multiplicity p (C0). Weights of a rational piece are scaled
// so that the joint's weight is the curve's.
//
// Arcs: ArcToRadius (the base's arc of a radius through the end point, centre left of the
// chord when side is set) cuts the sweep into quarter circles; ArcAroundCentre (an arc about a
// centre) halves an arc until each piece is under 120 degrees (ArcMode 1), or only finds the
// corner where the end tangents meet (ArcMode 2: MiterCount corners, the first in ArcStart; 2
// when it lies MiterLimit or more beyond the circle). Geometric impossibilities (a radius too
// small for the chord, zero-length pieces) draw nothing.
//
// The curve under construction belongs to the former until Finish hands it out.
#include <cstdint>

#include "geometry/curves/curve_former.h"

namespace kv {

class TKTBezierCurve;
class TKTNCurveEvaluator;
class TKTNURBSCurve;

class TKTNCurveFormer : public TKTCurveFormer {
 public:
  TKTNCurveFormer();
  ~TKTNCurveFormer() override;

  // The arc mode (see above).
  uint8_t Mode() override { return ArcMode; }
  void SetMode(uint8_t mode) override { ArcMode = mode; }
  const TKTCurveClass& CurveClass() override;
  TKTCurve* Curve() override;
  int32_t Dimension() override { return FDim; }
  // 2 or 3; the curve under construction follows.
  void SetDimension(int32_t d) override;
  // Null starts a new curve; anything but a NURBS curve throws "TKTNCurveFormer. Ожидал NURBS".
  void SetCurve(TKTCurve* curve) override;
  void UseCurve(TKTCurve* curve) override { SetCurve(curve); }
  double Tolerance() override { return FTolerance; }
  void SetTolerance(double tol) override { FTolerance = tol; }
  // Order 0: the last control point (the start point while there is none); order k: the k-th
  // derivative at the curve's end (zero while there is no span).
  void EndPoint(int32_t order, TKTPointD3& p) override;
  // Made on first use, freed with the former.
  TKTCurveEvaluator* Evaluator() override;
  TKTCurveIntersector* CreateIntersector() override;  // TKTNCurveIntersector
  // The base's settings and, from another NURBS former, its Precision.
  void AssignSettings(TKTCurveFormer* other) override;
  bool IsEmpty() override { return FCurve == nullptr; }
  // An empty NURBS curve of the former's dimension; the start point is no longer set.
  void NewCurve() override;
  // The first point on a fresh former only sets the start; a point equal to the end (in
  // single precision) adds nothing; else a straight segment.
  void AddPoint(const TKTPointD3& p) override;
  void AddPointEx(const TKTPointD3& p, bool) override { AddPoint(p); }
  // A quadratic piece when p1 is the end point, else the cubic from the end point.
  void AddBezier(const TKTPointD3& p1, const TKTPointD3& p2, const TKTPointD3& p3) override;
  // The part of a polyline or NURBS curve between t1 and t2 (reversed when t2 < t1), clipped to
  // its range; nothing for t1 = t2 or a curve without a span.
  void AddCurvePart(TKTCurve* curve, double t1, double t2) override;
  // The last control point (and weight) made the first's; only with more than one span.
  void CloseCurve(bool force) override;
  // The curve handed out, or null (none, no span). An end within 1e-6 (relative) of the start
  // is snapped onto it (a curve of fewer than two spans is then dropped); otherwise `closed`
  // closes an open curve with a segment.
  TKTCurve* Finish(bool closed) override;
  // The start point, set.
  void MoveTo(const TKTPointD3& p) override;
  // A straight segment from the end point, unless the two are equal.
  void LineTo(const TKTPointD3& p) override;
  // The arc about the centre (ArcAround); ArcTo2 draws the full circle when the end is the
  // end point.
  void ArcTo(const TKTPointD2& centre, const TKTPointD3& end, double r) override;
  void ArcTo2(const TKTPointD2& centre, const TKTPointD3& end, double r) override;
  void ArcToRadius(const TKTPointD3& end, bool side, double r) override;
  void ArcToRadiusSafe(const TKTPointD3& end, bool side, double r) override { ArcToRadius(end, side, r); }
  void ArcToRadiusTangent(const TKTPointD3& end, bool side, double r) override { ArcToRadius(end, side, r); }
  void ArcAroundCentre(const TKTPointD2& centre, const TKTPointD3& end, double r) override;
  void ArcAroundCentreTangent(const TKTPointD2& centre, const TKTPointD3& end, double r) override {
    ArcAroundCentre(centre, end, r);
  }
  // Along the former's evaluator from its position up to t, the offset by d of each span: 0,
  // or the last span number minus 1 when the walk stopped on a span without legs.
  int32_t OffsetRun(double d, double t) override;
  // Throws "TKTNCurveFormer.ArcTo3: процедура не реализована".
  void ArcTo3();

  // Whole curves.
  // A transformed NURBS copy; null for any other curve.
  TKTCurve* TransformedCopy(TKTCurve* curve, const TMat3& m);
  // A new closed degree-1 rectangle (not appended).
  TKTCurve* CreateRectangle(const TKTPointD2& p1, const TKTPointD2& p2);
  // Whether p lies nearer to the NURBS curve than d by more than the tolerance (1.5 Tolerance,
  // at least 1e-6 of the sizes involved); any other curve throws
  // "TKTNCurveFormer. Ожидал NURBS-кривую".
  bool IsNearerThan(TKTCurve* curve, const TKTPointD2& p, double d);
  // The offset of a NURBS curve by d, to the right of the direction of travel for d > 0; closed
  // when the source is closed and `closed` asks for it. Straight and circular spans are offset
  // exactly, the others approximated within Tolerance; convex corners of a positive offset are
  // rounded, straight neighbours meet at their miter corner unless it lies MiterLimit beyond.
  // Null when the walk meets a span without legs.
  TKTCurve* Offset(TKTCurve* curve, bool closed, double d);
  TKTCurve* OffsetCurve(TKTCurve* curve, double d);
  // The offset of the span range [t1, t2] of a NURBS curve as a NURBS curve within Tolerance
  // (null for an empty range or no polyline): a polyline for d < 0 or short runs, else
  // least-squares pieces.
  TKTNURBSCurve* ApproximatedOffset(TKTNURBSCurve& curve, double t1, double t2, double d);

  uint8_t ArcMode = 1;
  double Precision = 1e-6;
  TKTPointD3 StartPoint{0, 0, 0};
  uint8_t StartSet = 0;
  double MiterLimit = 0.1;
  TKTPointD3 ArcStart{0, 0, 0};
  int32_t MiterCount = 0;

 private:
  // The piece appended (and freed).
  void Append(TKTNURBSCurve* piece);
  void AppendBezier(TKTBezierCurve* bezier, double z);
  void Segment(const TKTPointD3& a, const TKTPointD3& b);
  // The rational quadratic arc pieces from a to b about c (mode 1), or the corner search
  // (mode 2), halving at the threshold.
  void EmitArc(const TKTPointD2& a, const TKTPointD2& b, const TKTPointD2& c, double r, double z, int32_t depth);
  // ArcAround after the mode is set: from ArcStart to p.
  void ArcAroundFromStart(const TKTPointD2& c, const TKTPointD3& p, double r);
  // The offset walk's join from the end point to r around the vertex v.
  void CornerJoin(const TKTPointD3& r, const TKTPointD2& v, const TKTPointD2& nPrev, const TKTPointD2& nNext, double d);
  TKTNURBSCurve* FreshCurve() const;

  TKTNURBSCurve* FCurve = nullptr;
  int32_t FDim = 2;
  double FTolerance = 0.1;
  TKTNCurveEvaluator* FEvaluator = nullptr;
};

}  // namespace kv
