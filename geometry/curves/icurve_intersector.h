#pragma once
// TKTICurveIntersector: where polylines meet lines and each other in the plan, how two of
// them touch or cross, and the point, distance and region questions of closed polylines.
//
// Curve against curve: every span pair whose boxes meet is classified by the sides of its end
// points against the two span lines (and the spans before them), counting contacts where the
// second curve stays on the left of the first, on its right, crosses it, or runs along it;
// crossings and right contacts add records (to the handler when one is set). The pairs are
// taken in the order of the first curve's spans, and for each in the order of the second's;
// spans of the second curve whose boxes miss the first's span are passed over through an
// index of their boxes, so a run costs about the pairs that meet.
//
// Long runs let waiting window messages through the platform's pump (FlagA, at most every
// 50 ms) and stop with EProcessStoped when the library's stop request is set (FlagB).
#include <chrono>
#include <cstdint>
#include <vector>

#include "geometry/curves/curve_intersector.h"
#include "geometry/curves/icrv_evaluator.h"
#include "geometry/curves/polyline_geometry.h"

namespace kv {

class TKTIntCurve;

class TKTICurveIntersector : public TKTBaseCurveIntersector {
 public:
  TKTICurveIntersector();
  ~TKTICurveIntersector() override;

  int32_t ReversalSide() override { return FReversalSide; }
  void SetReversalSide(int32_t side) override { FReversalSide = side; }
  TKTCurveEvaluator* SpanEvaluator(int32_t i) override;
  // Throws "замкнутая кривая переcекается с прямой в нечетном количестве точек" when a closed
  // curve crosses the line an odd number of times.
  int32_t IntersectLine(TKTCurve* curve, double a, double b, double c) override;
  int32_t IntersectLinePts(TKTCurve* curve, const TKTPointS2& p1, const TKTPointS2& p2) override;
  int32_t IntersectCurves(TKTCurve* a, TKTCurve* b) override;
  int32_t CurvesMeet(TKTCurve* a, TKTCurve* b) override;

  int32_t FindCleanStart(TKTCurve* curve) override;
  int32_t PointInCurve(TKTCurve* curve, double x, double y) override;
  // The relation code of the segment p1 -> p2 with the curve: spans crossing the segment's
  // line inside it count as left contacts (the segment on their left or on them), crossings
  // or right contacts (those two with a record at the crossing); a curve vertex on the
  // segment is judged by the side of the segment's ends at the corner there.
  int32_t SegmentRelation(TKTCurve* curve, const TKTPointS2& p1, const TKTPointS2& p2) override;
  // The arc from p1 to p2 around c (signed radius r, 0 for the segment): arcs of half a turn
  // and more are tested in two halves, each like a segment against the spans its circle can
  // reach; the larger code. Throws "Почти 360 градусов" for an arc of nearly a whole turn.
  int32_t ArcRelation(TKTCurve* curve, const TKTPointS2& p1, double r, const TKTPointS2& c,
                      const TKTPointS2& p2) override;
  double DistToCrvPoint(TKTCurve* curve, double& t, float x, float y) override;
  double DistToCrvPointNearest(TKTCurve* curve, double& t, float x, float y) override;
  void InteriorPointNear(TKTCurve* curve, TKTPointD2& p, double margin) override;
  int32_t CurveInside(TKTCurve* a, TKTCurve* b) override;
  void InteriorPoint(TKTCurve* curve, TKTPointD2& p) override;
  double CurvesDistance(TKTCurve* a, TKTCurve* b) override;
  void FindExtrem(TKTCurve* curve, const TKTPointD2& dir, double t1, double t2) override;
  // Puts the span cursors of FEvalA and FEvalB at the vertices of a common tangent from the
  // end of A's curve to the start of B's: A's index goes back and B's forward, one vertex at a
  // time, while the turn keeps the side asked for (strictly when the side is set).
  void Bridge(bool sideA, bool sideB) override;
  // Crosses the curve with rays from itself: the normals at the ends of an open curve, then
  // (or for a closed one, at its closing vertex first) the incoming and the reversed outgoing
  // direction at the first vertex that turns right. Every crossing ahead of a ray's origin is
  // added unless an equal record is there already.
  void CornerRays(TKTCurve* curve) override;

  long double LineValue(const TKTLineRecord& record, const TKTPointD2& p) { return RecordValue(record, p); }
  long double LineValueS(const TKTLineRecord& record, const TKTPointS2& p) { return RecordValueS(record, p); }
  // The side of p at the corner of the spans of lineIn and lineOut: 1 left, 0 on, -1 right.
  // At a reversal of 180 degrees FReversalSide, or when that is 0 the exception
  // "\rВ кривой имеются развороты на 180".
  int32_t SideAtCorner(const TKTLineRecord& lineIn, const TKTLineRecord& lineOut, const TKTPointD2& p);

  TKTICrvEvaluator* FDistEval;
  double FBoxMin[2] = {0, 0};
  double FBoxMax[2] = {0, 0};
  TKTPointS2 FPrevPoint{0, 0};
  TKTIntCurve* FCurveA = nullptr;
  TKTIntCurve* FCurveB = nullptr;
  TKTICrvEvaluator* FEvalA;
  TKTICrvEvaluator* FEvalB;
  // Stop at the first finding; crossings then give code 3 instead of an exception when
  // FOverlapAllowed is set.
  bool FQuick = false;
  bool FOverlapAllowed = false;
  int32_t FReversalSide = 0;

 protected:
  // One span of a run: its vertices' index (from vertex - 1 to vertex), its plan end points,
  // its line record, and the span before it on the curve (itself at an open start).
  struct TSpan {
    int32_t index;
    TKTPointD2 start, end;
    TKTLineRecord line;
    int32_t prev;  // position in the span list
  };
  // The spans of plan length of a curve in order.
  static void CollectSpans(TKTIntCurve& curve, std::vector<TSpan>& spans);
  // Classifies one pair; whether the contact counters changed.
  bool ClassifyPair(const std::vector<TSpan>& spansA, int32_t a, const std::vector<TSpan>& spansB, int32_t b,
                    TKTIntCurve* curveA, TKTIntCurve* curveB);
  // The progress and stop checks before a span pair.
  void CheckProgress();
  // The code of the counters after a run: 4, 2, 1, 3 or 0 (r0: the records reported before).
  int32_t RelationCode(int32_t r0);
  void ResetCounters() { FLeftContacts = FRightContacts = FCrossings = FCoincident = 0; }
  // Counts a contact by the sides f1 and f2 of the points before and after it: a crossing when
  // they differ, else a left or right contact, or a coincidence when both lie on the curve.
  void CountContact(int32_t f1, int32_t f2);
  // Appends a contact record or hands it to the handler.
  void Report(const TKTIntersection& record);
  // Binds the run's curves and clears the counters; false when there is nothing to cross.
  bool StartRun(TKTCurve* a, TKTCurve* b, TKTIntCurve*& ca, TKTIntCurve*& cb);

  // Records reported so far (appended or handed to the handler), and the last of them.
  int32_t reported_ = 0;
  TKTIntersection lastRecord_;
  bool lastReportedAppended_ = false;

 private:
  enum class TWalk { Full, Quick, Meet };
  // The pairs of a run (a curve against itself when ca is cb): a relation code, in quick mode
  // the first finding's code (0 for none), when meeting is asked 1 or 0.
  int32_t WalkPairs(TKTIntCurve* ca, TKTIntCurve* cb, TWalk walk);
  // The quick-mode code of the counters, -1 for no finding yet.
  int32_t QuickCode();
  int32_t LineCrossings(TKTCurve* curve, double a, double b, double c, bool checkParity);
  // Sorts the records from `from` to Count by x or by y.
  void SortNewRecords(int32_t from, bool byX);
  // The arc relation of an arc of less than half a turn.
  int32_t HalfArcRelation(TKTCurve* curve, const TKTPointS2& p1, double r, const TKTPointD2& c, const TKTPointS2& p2);
  void SendRay(TKTIntCurve* curve, const TKTPointD2& origin, const TKTPointD2& dir);
  std::chrono::steady_clock::time_point lastPump_{};
};

}  // namespace kv
