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
  // The last vertex; "Добавляем дугу к пустой кривой" when there is none.
  TKTPointD3 LastVertex();
  void EqualAngleArc(const TKTPointD2& centre, const TKTPointD3& end, double r, bool flag);
  void TangentArc(const TKTPointD2& centre, const TKTPointD3& end, double r, bool longWay);
  void DoubleTangentArc(const TKTPointD2& centre, const TKTPointD3& start, const TKTPointD3& end, double r);
  bool StraightRun(const TKTPointD3& m, const TKTPointD3& l, const TKTPointD3& p);
  TKTIntCurve& Building();
};

}  // namespace kv
