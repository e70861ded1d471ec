#pragma once
// TKTNCurveIntersector: where plane NURBS curves meet: two curves, a curve with itself, with a
// line, a point or a curve against a closed curve, a point inside a closed curve and the signed
// distance to one. Only x and y take part.
//
// The curves are walked as their Bezier spans (unreduced, each on 0 .. 1), taken once per run
// with their boxes, the hulls of their control points, power forms and (degree 3 at most)
// implicit equations. A span pair goes on only when the boxes and then the hulls overlap; the
// implicit equation f of A's span is then put into B's span, and where f(B(t)) changes sign or
// has a stationary point at zero is a contact, refined on both spans (Newton's steps on
// A(s) = B(t) where they cross, the nearest point where they touch). Spans of higher degree
// are halved until they are flat enough for the same steps.
//
// Every contact is counted once, joints of spans and the closing point of a closed curve
// included, and is classified by the side of A on which B lies just before and just after it
// (at a corner of A by both of its tangents): sides that differ make a crossing (kind 2 when B
// goes to A's right, the negative side of its left normal, else 1); B touching A from its left
// counts as an outside contact, from its right as an inside contact (recorded, kind 1), along
// it as a tangent contact. A contact at an end of an open curve B is classified from the side
// B has on its one span there. Crossings and inside contacts are the records.
//
// Long runs let window messages through (FlagA, at most every 50 ms) and stop with
// EProcessStoped once the library's stop request is set (FlagB); whatever ends a run, the span
// cache goes and CurvesMeet gives the record count back.
#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/curves/curve_intersector.h"
#include "geometry/curves/polyline_geometry.h"

namespace kv {

class TKTNURBSCurve;
class TKTNCurveEvaluator;
class TKTBezierCurve;

class TKTNCurveIntersector : public TKTBaseCurveIntersector {
 public:
  TKTNCurveIntersector();
  ~TKTNCurveIntersector() override;

  int32_t ReversalSide() override { return ReversalMode; }
  void SetReversalSide(int32_t side) override { ReversalMode = side; }
  // The evaluators of the curves of the current run (1: A, 2: B).
  TKTCurveEvaluator* SpanEvaluator(int32_t i) override;
  TKTCurveFormer* CreateFormer() override;  // a technology former, tolerance 0.001
  int32_t FindCleanStart(TKTCurve*) override { return 1; }
  // -1 outside, 0 on the curve (within 1e-8 of the point's size), 1 inside.
  int32_t PointInCurve(TKTCurve* curve, double x, double y) override;
  // The crossings with a x + b y + c = 0: kind 1 from the positive side to the negative, 2
  // the other way; param2 the place along the line (b x - a y). A closed curve crossed an odd
  // number of times throws ENurbsException.
  int32_t IntersectLine(TKTCurve* curve, double a, double b, double c) override;
  // 0 no contact, 1 outside contacts only, 2 inside contacts only with nothing recorded, 3
  // tangent contacts only, 4 crossings or contacts on both sides. The same curve twice: its
  // self-crossings, each twice (the parameters exchanged, kind 3 - kind).
  int32_t IntersectCurves(TKTCurve* a, TKTCurve* b) override;
  // Whether the curves have any contact; records nothing (the count is given back).
  int32_t CurvesMeet(TKTCurve* a, TKTCurve* b) override;
  // The signed distance (positive left of the direction of travel) from a closed curve, t the
  // nearest parameter; ReversalMode set throws for the single form.
  double DistToCrvPoint(TKTCurve* curve, double& t, float x, float y) override;
  double DistToCrvPointNearest(TKTCurve* curve, double& t, float x, float y) override;
  double DistToCrvPointD(TKTCurve* curve, double& t, double x, double y);
  // A point inside a closed curve on the midline of its box, margin from the nearer crossing.
  void InteriorPointNear(TKTCurve* curve, TKTPointD2& p, double margin) override;
  void InteriorPoint(TKTCurve* curve, TKTPointD2& p) override { InteriorPointNear(curve, p, 0); }
  // The place of b against the region of the closed curve a: 1 inside, -1 outside.
  int32_t CurveInside(TKTCurve* a, TKTCurve* b) override;
  double CurvesDistance(TKTCurve*, TKTCurve*) override { return 0; }

  // The self-crossings of one curve, appended; the number added.
  int32_t SelfIntersect(TKTCurve* curve);
  static double SideOfLine(const TKTLineRecord& line, const TKTPointD2& p);
  // The side of p at the corner between the edges on l1 and l2: 1, 0 on it, -1.
  int32_t CornerSide(const TKTLineRecord& l1, const TKTLineRecord& l2, const TKTPointD2& p);

  int32_t ReversalMode = 0;
  double Tol = 0;

  struct Span;
  struct Contact;

 private:
  struct Run;
  void Prepare(Run& run, TKTNURBSCurve* curve, std::vector<Span>& spans);
  void CheckProgress();
  int32_t CurveRun(TKTNURBSCurve* a, TKTNURBSCurve* b, bool touchOnly);
  void PairContacts(Run& run, Span& sa, Span& sb, std::vector<Contact>& out);
  bool Refine(Run& run, Contact& c);
  void SpanLoop(Run& run, Span& s, std::vector<Contact>& out);
  void Classify(Run& run, const Contact& c, bool touchOnly);
  int32_t Side(Run& run, const TKTPointD2& q, double ua);

  TKTNCurveEvaluator* EvaluatorA = nullptr;
  TKTNCurveEvaluator* EvaluatorB = nullptr;
  TKTNCurveEvaluator* DistEvaluator = nullptr;
  long long lastPumpMs_ = 0;
};

}  // namespace kv
