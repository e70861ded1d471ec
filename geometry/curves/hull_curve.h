#pragma once
// TKTHullCurve: a plane polyline holding the convex hull of a set of points, built by gift
// wrapping counter-clockwise from the lowest point (the leftmost of the lowest, the first of
// equal ones). The hull is closed (its last vertex repeats the first), leaves out collinear
// points between its corners and duplicates; one point gives a curve of one vertex, points on
// one line the segment between the extreme two walked out and back. The points come from a
// curve's vertices (a Bezier curve's control points) or from the control points of an NURBS
// evaluator's current span.
//
// TKTHCurveIntersector: the polyline intersector that only asks whether two curves meet: it
// answers at the first finding, and curves that cross give 3 instead of an error.
#include <cstdint>
#include <vector>

#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/int_curve.h"

namespace kv {

class TKTNCurveEvaluator;

class TKTHullCurve : public TKTIntCurve {
 public:
  // One input point with the walk's working values.
  struct THullPoint {
    double X = 0, Y = 0, Z = 0;
    double DirX = 0, DirY = 0;  // the unit direction from the current hull point
    double Dist = 0;            // the distance from it
    double Cross = 0;           // the current direction x Dir
    double Dot = 0;             // the current direction . Dir
    int32_t Index = 0;          // the own index; -1 once used or left out
  };

  TKTHullCurve();
  ~TKTHullCurve() override;

  // The curve's vertices 0 .. SpanCount.
  void BuildFromCurve(TKTCurve& curve);
  // The control points s - p .. s of the evaluator's curve, s its span index.
  void BuildFromSpan(TKTNCurveEvaluator& evaluator);
  // The vertices replaced by the hull of FHullPoints.
  void BuildHull();

  int32_t FHullHigh = -1;
  std::vector<THullPoint> FHullPoints;
};

class TKTHCurveIntersector : public TKTICurveIntersector {
 public:
  TKTHCurveIntersector();
};

}  // namespace kv
