#pragma once
// TKTTechCurveFormer: the builder of technology curves (tech_curve.h). It is the polyline
// former with its notifications taken over: while an arc is drawn by chords the exact arc goes
// to the curve's arc table and arc row; when the last vertex moves or goes, the rows follow it;
// offsets tell the coordinate row the source parameter, the range row the source curve and the
// label row the inner corners trimmed farther than the tolerance from the true offset.
//
// The range row holds a 32-bit identity of each source curve, 1, 2, ... in the order the former
// first met them (SourceId), fixed for the former's life.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "geometry/curves/icurve_former.h"
#include "geometry/curves/tech_curve.h"

namespace kv {

class TKTTechCurveFormer : public TKTICurveFormer {
 public:
  TKTTechCurveFormer() = default;

  const TKTCurveClass& CurveClass() override;
  void SetPropHigh(int32_t n);
  // The row is made a coordinate, label or range row (PropHigh grows to it).
  void SetCoordRow(int32_t i);
  void SetLabelRow(int32_t i);
  void SetRangeRow(int32_t i);
  void AssignSettings(TKTCurveFormer* other) override;
  void SetTolerance(double tol) override;

  // A technology curve with the former's rows, its arc row (0, -1).
  void NewCurve() override;
  // Null starts a new curve; any curve but a technology curve throws
  // "TKTTechCurveFormer. Назначается нетехнологическая кривая".
  void UseCurve(TKTCurve* curve) override;
  // Finish, with the arc row's trailing entries at the end dropped (two kept at least).
  TKTTechCurve* FinishCurve(bool closed);
  TKTTechCurve* Building() const { return static_cast<TKTTechCurve*>(FCurve); }

  // Takes the points of an appended piece in place of the own curve.
  using TPointSink = std::function<void(const TKTPointD3&)>;
  // The part [t1, t2] of a curve; a technology curve by AppendPiece, others as the polyline
  // former takes them.
  void AddCurvePart(TKTCurve* curve, double t1, double t2) override;
  // The part [from, to] of a curve appended with, for a technology curve, its rows and exact
  // arcs at the own parameters; backwards (from > to) as the reversed piece. The points go to
  // the sink when one is given; otherwise the first and a last cut short are added like any
  // point and the vertices between are copied as stored.
  void AppendPiece(TKTCurve* curve, double from, double to, const TPointSink& sink);
  // A new open curve of the current curve between from and to (null without a curve).
  TKTTechCurve* SubCurve(double from, double to);
  // The parameter within [from, to] nearest to t (t clamped first) where the curve meets the
  // circle of an arc about a coordinate axis within tol: t itself, a span end, or the foot of
  // the centre's perpendicular on a span; the nearer along the curve of the finds behind and
  // ahead. False, t clamped, when there is none.
  static bool FindCircleMeet(TKTCurve& curve, double& t, const TTechArc& arc, double from, double to, double tol);

  // The value of row i's last entry (-1 for an empty row), and a new one from the end on.
  int32_t CurrentValue(int32_t i) const;
  void SetCurrentValue(int32_t i, int32_t v);
  // The identity of a source curve in the range row.
  int32_t SourceId(TKTCurve* source);

  // Arc begin (kind 1: reuse the last arc record when it is this circle) and end; only the
  // outermost pair of nested ones acts.
  void Event7(uint8_t kind, double cx, double cy, double r) override;
  void Event8() override;
  // The last vertex moves to p, or goes (the rows follow).
  void Event1(const TKTPointD3& p) override;
  void Event2() override;
  void Event4() override;
  void Event5(double t) override;
  void Event6(TKTCurve* curve) override;
  void Event9(int32_t kind, double d, double dot) override;
  void AddPlanPoint2(const TKTPointD3& p) override;

  // The offset of the evaluator's point, on the offset circle of an exact arc.
  void OffsetPoint(TKTPointD3& p, double d) override;
  // Along the evaluator's technology curve up to t, each arc run offset as one arc of radius
  // Radius + d (tech_curve_offsets.cpp); sources without exact arcs as the polyline former
  // does. -1 when nothing was done, 1 when an offset passes a centre or turns back, else 0.
  int32_t OffsetRun(double d, double t) override;
  // The part [t1, t2] of a curve with z rising by slope per unit of length; each arc run of a
  // technology curve as one helical arc (two past 99 % of a turn).
  void AddRamp(TKTCurve* curve, double t1, double t2, double slope) override;

  int32_t PropHigh = 0;
  int32_t CoordRow = -1, LabelRow = -1, RangeRow = -1;
  bool ArcsEnabled = true;
  int32_t ArcDepth = 0;
  std::vector<TTechPropType> PropTypes{ptDiap};

 private:
  // An arc of signed radius rho about centre to end (a point for rho 0, a whole circle when end
  // is the last vertex).
  void ArcToOffset(const TKTPointD2& centre, const TKTPointD3& end, double rho);
  // Two arc records of one circle that together sweep less than 95 % of a turn become one.
  void MergeLastArcs();
  // The rows after the last span changed: entries beyond `keepTo` dropped, those beyond `from`
  // rescaled by r; the last value set again at `newEnd` when some were dropped.
  void AdjustRowsAtEnd(double from, double keepTo, double r, double newEnd, double coordAt);
  TKTTechCurve* SubCurveOf(TKTCurve* curve, double from, double to);
  // The own index of the arc of a piece's arc-row entry: the own last record when it is the
  // same circle continued at the same height, else a copy appended; -1 for straight spans (and
  // in the plan for arcs about another axis).
  int32_t MapArc(TKTTechCurve& piece, int32_t entry);
  // Arc runs from arc-row entry `from` on that pass the far side of their circle get a second
  // record from where they meet it nearest their middle vertex.
  void SplitArcRuns(int32_t from);
  std::map<TKTCurve*, int32_t> sourceIds_;
};

}  // namespace kv
