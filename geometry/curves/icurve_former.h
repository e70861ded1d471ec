#pragma once
// TKTICurveFormer: the builder of polyline curves. It keeps the curve free of repeated points
// and, with FMergeCollinear, of vertices that only continue a straight run (the last vertex
// moves instead); with Option2 a point on the line of the last two vertices is merged even
// when it goes back. It reports what it does through eight event handlers, and makes whole
// curves: rebuilt, filtered, simplified, restarted at a parameter, rectangles, ramps and
// profiles along a path.
//
// The curve under construction belongs to the former until Finish hands it out.
#include <cstdint>
#include <vector>

#include "geometry/curves/curve_former.h"

namespace kv {

class TKTIntCurve;
class TKTICrvEvaluator;

class TKTICurveFormer : public TKTCurveFormer {
 public:
  // Whether a vertex with the edges into it and out of it stays.
  using TVertexFilter = bool (*)(void* data, const TKTPointD2& in, const TKTPointD2& out);

  TKTICurveFormer();
  ~TKTICurveFormer() override;

  uint8_t Mode() override { return FMode; }
  void SetMode(uint8_t mode) override { FMode = mode; }
  const TKTCurveClass& CurveClass() override;
  TKTCurve* Curve() override;
  int32_t Dimension() override { return FDim; }
  void SetDimension(int32_t d) override { FDim = d; }
  uint8_t Option() override { return FOption; }
  void SetOption(uint8_t value) override { FOption = value; }
  // A polyline (std::bad_cast for any other curve).
  void SetCurve(TKTCurve* curve) override;
  double Tolerance() override { return FTolerance; }
  void SetTolerance(double tol) override { FTolerance = tol; }
  void EndPoint(int32_t order, TKTPointD3& p) override;
  bool Option2() override { return FOption2 != 0; }
  void SetOption2(bool value) override { FOption2 = value ? 1 : 0; }
  TKTCurveEvaluator* Evaluator() override;
  TKTCurveIntersector* CreateIntersector() override;
  void AssignSettings(TKTCurveFormer* other) override;
  bool IsEmpty() override { return FCurve == nullptr; }
  void NewCurve() override;
  void PushCurve() override;
  TKTCurve* PopCurve() override;
  // Null starts a new curve; anything but a polyline throws "TKTICurveFormer. Ожидал ломаную".
  void UseCurve(TKTCurve* curve) override;
  void AddPoint(const TKTPointD3& p) override { AddPointEx(p, false); }
  void AddPointEx(const TKTPointD3& p, bool force) override;
  void AddCurvePart(TKTCurve* curve, double t1, double t2) override;
  void CloseCurve(bool force) override;
  // Null (the curve freed) for a curve without a span.
  TKTCurve* Finish(bool closed) override;
  void MoveTo(const TKTPointD3& p) override;
  void LineTo(const TKTPointD3& p) override;

  // Arcs and Bezier pieces as vertices within Tolerance of the true curve, each from the last
  // vertex and ending exactly at the end point given (icurve_former_arcs.cpp). Every arc is
  // announced by Event7 before its vertices and Event8 after them.
  // Tangent polygons in doubles, the height changing linearly; only in Mode 1. ArcTo's end
  // takes the height of the last vertex; ArcTo2 draws a full circle when the end is the last
  // vertex.
  void ArcTo(const TKTPointD2& centre, const TKTPointD3& end, double r) override;
  void ArcTo2(const TKTPointD2& centre, const TKTPointD3& end, double r) override;
  // Equal-angle chords with their vertices on the circle; the centre left of the chord when
  // side is set (ArcToRadius) or given, r > 0 running counter-clockwise. Throws TMathLibError
  // "Невозможно провести окружность через заданные точки" when no circle of radius |r| joins
  // the points.
  void ArcToRadius(const TKTPointD3& end, bool side, double r) override;
  // ArcToRadius; when that fails a half circle where the chord is longer than 2|r|, else a line.
  void ArcToRadiusSafe(const TKTPointD3& end, bool side, double r) override;
  void ArcAroundCentre(const TKTPointD2& centre, const TKTPointD3& end, double r) override;
  // Tangent polygons in singles, their vertices outside the circle by less than Tolerance.
  void ArcToRadiusTangent(const TKTPointD3& end, bool side, double r) override;
  void ArcAroundCentreTangent(const TKTPointD2& centre, const TKTPointD3& end, double r) override;
  // A counter-clockwise tangent polygon whose first vertex goes through AddPointEx(force): 1
  // when the end added a vertex, 0 when nothing was added, -1 (nothing added) when the arc
  // would run clockwise.
  int32_t ArcLeftTo(const TKTPointD3& end, const TKTPointD2& centre, bool force, double r) override;
  // The cubic from the last vertex, halved until each piece is flat within Tolerance.
  void AddBezier(const TKTPointD3& p1, const TKTPointD3& p2, const TKTPointD3& p3) override;
  void AddPlanPoint(const TKTPointD3& p) override;
  void AddPlanPoint2(const TKTPointD3& p) override { AddPlanPoint(p); }
  void RemoveTurns(bool left, double t1, double t2) override;
  void AddRamp(TKTCurve* curve, double t1, double t2, double slope) override;
  double AddProfile(TKTCurve* path, TKTCurve* profile, double t) override;

  // Offsets (equidistants) of polyline sources by a signed distance d, positive to the right
  // of the direction of travel (icurve_former_offsets.cpp). Convex corners are rounded by arcs
  // about the source vertex or joined sharp as JoinMode says; the moved spans of inner corners
  // are trimmed to their crossing when Option is set.
  // The offset of [t1, t2] of the source appended; the ends of a closed source are joined when
  // FOffsetCloses is set and [t1, t2] is its whole range.
  void OffsetPart(TKTCurve* source, bool force, double t1, double t2, double d);
  // A new closed curve; vertices between edges shorter than 1e-6 of the box are dropped.
  TKTCurve* OffsetCurve(TKTCurve* source, double d);
  // The offset of the closed loop that runs along the source and back.
  TKTCurve* OutlineCurve(TKTCurve* source, double d);
  // A new open curve; the ends of a closed source are joined when joinEnds is set.
  TKTCurve* OffsetOpen(TKTCurve* source, bool joinEnds, double d);
  // Along the former's evaluator up to t, mitred corners and square chamfers past 90 degrees:
  // -1 when the evaluator lies beyond t, 1 when a point that turns the offset back was added,
  // else 0. Each source parameter reached is told to NotifyProgress (kind 1; kind 0 before a
  // point that turns back).
  int32_t OffsetRun(double d, double t) override;
  // Along the former's evaluator up to t: the offset of each span end and the corner rule of
  // AddOffsetCorner at each vertex passed.
  void OffsetPointsTo(double d, double t);
  // The join at the evaluator's vertex: JoinMode 0 an arc, 1 the sharp join, 2 the meeting of
  // the two offset lines (else the sharp join); other modes add nothing at convex corners.
  void AddOffsetCorner(bool concave, double d) override;
  // The mitres and chamfers of OffsetRun at the vertices strictly between start and end of a
  // polyline source; t1 the tangent arriving at the first of them (then the last one left),
  // last the last point added. 1 when a point turned the offset back.
  int32_t OffsetCorners(TKTIntCurve& source, double d, double start, double end, TKTPointD2& t1, TKTPointD2& last);
  // An offset run trimmed the inner corner of two source spans whose tangents have the dot
  // product dot; nothing here.
  virtual void Event9(int32_t kind, double d, double dot);

  // Whole curves; a curve given is freed where said.
  // The curve transformed in the plan, rebuilt; the source is freed.
  TKTCurve* RebuildTransformed(TKTCurve* curve, const TMat3& m);
  // Vertices the filter rejects dropped (the curve taken as closed); the source itself when
  // it keeps all, else the source is freed (null when none is kept).
  TKTCurve* FilterVertices(TKTCurve* curve, TVertexFilter keep, void* data);
  bool EntersCircle(TKTCurve* curve, const TKTPointD2& centre, double r);
  TKTCurve* KeepLeftTurns(TKTCurve* curve);
  // Vertices within Tolerance of a chord dropped; a new curve.
  TKTCurve* Simplify(TKTCurve* curve);
  TKTCurve* Orient(TKTCurve* curve);
  TKTCurve* BoundaryOf(TKTCurve* curve);
  TKTCurve* Rectangle(double x1, double y1, double x2, double y2);
  // The closed curve rebuilt to start at t; the source is freed (returned itself for t
  // outside the inner range).
  TKTCurve* RestartAt(TKTCurve* curve, double t);

  uint8_t FOption2 = 1;
  uint8_t FOption = 1;
  double FLeftTol = 0;
  double FCleanTol = 0;
  uint8_t FMode = 1;
  TKTICrvEvaluator* FEvaluator = nullptr;
  std::vector<TKTIntCurve*> FCurveStack;
  uint8_t FMergeCollinear = 1;
  uint8_t FTechFlag = 0;
  double FReserve = 0;
  double FTolerance;
  TKTIntCurve* FCurve = nullptr;
  int32_t FDim = 2;
  uint8_t FOffsetCloses = 1;

 private:
  // A source span moved sideways: its unit plan tangent, its moved ends and their height.
  struct TKTMovedSpan {
    TKTPointD2 t{0, 0}, o1{0, 0}, o2{0, 0};
    double z1 = 0;
  };
  // The corner code of two moved spans at the source vertex s: -1 inner, 1 an arc, 2 one join
  // point (q1), 3 two join points.
  int32_t OffsetCornerCode(const TKTMovedSpan& prev, const TKTMovedSpan& cur, const TKTPointD2& s, double d,
                           TKTPointD2& q1, TKTPointD2& q2);
  bool JoinMovedSpans(const TKTMovedSpan& prev, TKTMovedSpan& cur, const TKTPointD3& s, double ts, double d,
                      double spanLength);
  TKTCurve* CleanOffset(TKTCurve* curve);
  // The curve under construction freed.
  void DropCurve();
  // The last vertex; "Добавляем дугу к пустой кривой" when there is none.
  TKTPointD3 LastVertex();
  void EqualAngleArc(const TKTPointD2& centre, const TKTPointD3& end, double r, bool flag);
  void TangentArc(const TKTPointD2& centre, const TKTPointD3& end, double r, bool longWay);
  void DoubleTangentArc(const TKTPointD2& centre, const TKTPointD3& start, const TKTPointD3& end, double r);
  bool StraightRun(const TKTPointD3& m, const TKTPointD3& l, const TKTPointD3& p);
  TKTIntCurve& Building();
};

}  // namespace kv
