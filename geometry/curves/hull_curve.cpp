/*
 * Collects points from a curve's vertices or an evaluator's span into FHullPoints, and has
 * BuildHull wrap them into a closed plane polyline. BuildHull overwrites the working values in
 * that list, marking points as used, so the list must be filled again before another build.
 */
#include "geometry/curves/hull_curve.h"

#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/vector_math.h"

namespace kv {

TKTHullCurve::TKTHullCurve() : TKTIntCurve(2) {}

TKTHullCurve::~TKTHullCurve() = default;

void TKTHullCurve::BuildFromCurve(TKTCurve& curve) {
  FHullHigh = curve.SpanCount();
  FHullPoints.assign(static_cast<size_t>(FHullHigh + 1), THullPoint{});
  for (int32_t i = 0; i <= FHullHigh; ++i) {
    TKTPointD3 p;
    curve.GetVertex(i, p);
    THullPoint& h = FHullPoints[static_cast<size_t>(i)];
    h.X = p.x;
    h.Y = p.y;
    h.Z = p.z;
  }
  BuildHull();
}

void TKTHullCurve::BuildFromSpan(TKTNCurveEvaluator& evaluator) {
  TKTNURBSCurve* curve = evaluator.NurbsCurve();
  const int32_t s = evaluator.SpanIndex();
  // Without a curve or a current span the input is emptied, and BuildHull then leaves a curve
  // without vertices.
  if (!curve || s < 0) {
    FHullHigh = -1;
    FHullPoints.clear();
    BuildHull();
    return;
  }
  const int32_t p = curve->Degree();
  FHullHigh = p;
  FHullPoints.assign(static_cast<size_t>(p + 1), THullPoint{});
  for (int32_t i = 0; i <= p; ++i) {
    TKTPointD3 c;
    curve->GetVertex(s - p + i, c);
    THullPoint& h = FHullPoints[static_cast<size_t>(i)];
    h.X = c.x;
    h.Y = c.y;
    h.Z = c.z;
  }
  BuildHull();
}

void TKTHullCurve::BuildHull() {
  // Drops the old vertices; SpanCount() + 1 below then appends.
  SetSpanCount(-1);
  if (FHullHigh < 0) return;
  std::vector<THullPoint>& pts = FHullPoints;
  const auto count = static_cast<int32_t>(pts.size());
  int32_t b = 0;
  for (int32_t i = 0; i < count; ++i) {
    pts[static_cast<size_t>(i)].Index = i;
    const THullPoint &q = pts[static_cast<size_t>(i)], &best = pts[static_cast<size_t>(b)];
    if (q.Y < best.Y || (q.Y == best.Y && q.X < best.X)) b = i;
  }
  auto at = [&](int32_t i) -> THullPoint& { return pts[static_cast<size_t>(i)]; };
  SetVertex(0, {at(b).X, at(b).Y, 0});
  // The start is a lowest point, so no point lies below the first direction (1, 0).
  TKTPointD2 c{at(b).X, at(b).Y}, d{1, 0};
  int32_t g = b;
  // At most every point once plus the return to the start, which bounds the walk even if rounding
  // spoils the turns.
  for (int32_t step = 0; step <= count; ++step) {
    int32_t h = -1;
    for (int32_t i = 0; i < count; ++i) {
      THullPoint& q = at(i);
      if (q.Index < 0 || i == g) continue;
      const TKTPointD2 v{q.X - c.x, q.Y - c.y};
      q.Dist = VecLength(v);
      if (q.Dist == 0) {
        // A duplicate of the current point is left out, but the start must stay available to close
        // the hull.
        if (i != b) q.Index = -1;
        continue;
      }
      q.DirX = v.x / q.Dist;
      q.DirY = v.y / q.Dist;
      q.Cross = d.x * q.DirY - d.y * q.DirX;
      // Points to the right of the current direction are no candidates.
      if (q.Cross < 0) continue;
      q.Dot = d.x * q.DirX + d.y * q.DirY;
      // Both directions have unit length, so the largest Dot is the smallest left turn: 30 degrees
      // gives 0.87 and beats 60 degrees with 0.5.
      if (h < 0 || q.Dot > at(h).Dot) {
        h = i;
      } else if (q.Dot == at(h).Dot) {
        // One direction, two points: the farther stays; the start point is never left out.
        const bool keepNew = q.Dist > at(h).Dist;
        const int32_t loser = keepNew ? h : i;
        if (keepNew) h = i;
        if (loser != b) at(loser).Index = -1;
      }
    }
    if (h < 0) break;
    SetVertex(SpanCount() + 1, {at(h).X, at(h).Y, 0});
    if (h == b) break;
    c = {at(h).X, at(h).Y};
    d = {at(h).DirX, at(h).DirY};
    // Read before the next line overwrites it, as Index still holds the point's own position here.
    g = at(h).Index;
    at(h).Index = -1;
  }
}

TKTHCurveIntersector::TKTHCurveIntersector() {
  FQuick = true;
  FOverlapAllowed = true;
}

}  // namespace kv
