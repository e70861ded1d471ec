#pragma once
// Rational quadratic arcs in the XY plane (P0, P1, P2 with weights w0, 1, w2; both end weights 0
// for a straight segment) and the constructions that find P1 and the weights from end
// conditions: tangent lines, circles of curvature, passing points, a shape number.
#include <optional>

#include "geometry/gm3/gm3_records.h"

namespace kv {

struct TGm3P2 {
  double x = 0, y = 0;
};
// A 2-D line a x + b y + c = 0, (a, b) its normal.
struct TGm3Line2 {
  double a = 0, b = 0, c = 0;
};
struct TGm3Circle2 {
  TGm3P2 Centre;
  double R = 0;
};
struct TGm3Arc2 {
  TGm3P2 P0, P1, P2;
  double W0 = 0, W2 = 0;
};

// The point at t; a straight segment runs linearly from P0 to P2.
TGm3P2 Gm3ConicPointAt(const TGm3Arc2& arc, double t);
// The same on a stored record, its first `Coords` coordinates (2 or 3).
void Gm3ConicPointAt(const TGm3ConicSegment& s, double t, double out[3]);
// sqrt(|P2 - P1| / |P1 - P0|); none when a squared leg is below 1e-7.
std::optional<double> Gm3ConicLegRatio(const TGm3Arc2& arc);
// w0 = k rho, w2 = k / rho.
bool Gm3ConicSplitWeights(TGm3Arc2& arc, double k);
// Shape number 1e-7 <= lambda <= 0.9999999; below it both weights are 0 and false.
bool Gm3ConicWeightsFromShape(TGm3Arc2& arc, double lambda);
bool Gm3ConicWeightsThroughPoint(TGm3Arc2& arc, TGm3P2 s);
bool Gm3ConicWeightsFromRadius(TGm3Arc2& arc, double r, bool atStart);
// The circle's tangent at the end point (which must lie within 1e-5 of the circle) with the
// other end on the centre's side; as a line through the end point.
std::optional<TGm3Line2> Gm3ConicCircleTangentLine(const TGm3Circle2& c, TGm3P2 end, TGm3P2 other);
// The crossing of two lines; none when parallel.
std::optional<TGm3P2> Gm3CrossLines2(const TGm3Line2& a, const TGm3Line2& b);

// The constructions; each fills P1 and the weights of an arc whose P0 and P2 are set.
enum class TGm3ConicBuild { Built, Straight, Failed };
TGm3ConicBuild Gm3ConicTwoTangents(TGm3Arc2& arc, const TGm3Line2& start, const TGm3Line2& end, double lambda);
TGm3ConicBuild Gm3ConicTwoTangentsThroughPoint(TGm3Arc2& arc, const TGm3Line2& start, const TGm3Line2& end, TGm3P2 s);
bool Gm3ConicCircleAndTangent(TGm3Arc2& arc, const TGm3Circle2& c, bool circleAtStart, const TGm3Line2& tangent);
bool Gm3ConicControlFromCircle(TGm3Arc2& arc, const TGm3Circle2& c, bool atStart, double lambda);
bool Gm3ConicTangentThroughPoint(TGm3Arc2& arc, const TGm3Line2& tangent, bool atStart, TGm3P2 s, double lambda);
bool Gm3ConicOsculateThroughPoint(TGm3Arc2& arc, const TGm3Circle2& c, bool atStart, TGm3P2 s);
bool Gm3ConicTangentTwoPoints(TGm3Arc2& arc, const TGm3Line2& tangent, bool atStart, TGm3P2 s, TGm3P2 q);
bool Gm3ConicThroughFivePoints(TGm3Arc2& arc, TGm3P2 a, TGm3P2 b, TGm3P2 c);

// The circle of curvature at t of an arc with both weights above 0: the centre of curvature
// and the radius -1/kappa (negative where the arc turns counterclockwise; 999999.9 when flat).
TGm3Circle2 Gm3ConicCurvatureCircle(const TGm3Arc2& arc, double t);

// The two halves of a curved arc split at t = 1/2, each with middle weight 1.
void Gm3ConicSplit(const TGm3Arc2& arc, TGm3Arc2& left, TGm3Arc2& right);
// The height of P1 over the chord over (sqrt(w0 w2) + 1): the chord's distance bound.
double Gm3ConicChordBound(const TGm3Arc2& arc);

TGm3Arc2 Gm3ArcOf(const TGm3ConicSegment& s);
TGm3ConicSegment Gm3SegmentOf(const TGm3Arc2& arc);

}  // namespace kv
