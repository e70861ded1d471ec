/*
 * Solves for the middle point and end weights of planar conic arcs from geometric end conditions,
 * and evaluates, halves and measures such arcs. A construction first places P1, by crossing two
 * tangents or by a length along one, and then reduces its last condition to one number k with W0 *
 * W2 = k^2, which Gm3ConicSplitWeights shares out between the ends. P0 and P2 must be set
 * beforehand, since P1 and the weights are derived from them. Two zero weights mark a straight
 * segment, which evaluation tests for before using the rational formula. After a reported failure
 * P1 may already have been changed.
 */
#include "geometry/gm3/surfaces/gm3_conic_construction.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/real48.h"

namespace kv {

namespace {

// One absolute tolerance for lengths, cross products, barycentric coordinates and shape numbers
// alike, so what counts as degenerate depends on the units of the coordinates.
constexpr double kConicTiny = 1e-7;

TGm3P2 ConicSub(TGm3P2 a, TGm3P2 b) { return {a.x - b.x, a.y - b.y}; }
TGm3P2 ConicAdd(TGm3P2 a, TGm3P2 b, double s) { return {a.x + s * b.x, a.y + s * b.y}; }
double ConicCross(TGm3P2 a, TGm3P2 b) { return a.x * b.y - a.y * b.x; }
double ConicLen(TGm3P2 a) { return std::hypot(a.x, a.y); }
int ConicSign(double v) { return v < -kConicTiny ? -1 : v > kConicTiny ? 1 : 0; }

// The arc run backwards, so that an end construction can be made as a start one.
TGm3Arc2 ConicReversed(const TGm3Arc2& a) { return {a.P2, a.P1, a.P0, a.W2, a.W0}; }

// A line with a zero normal gives the zero vector; ConicPassing then finds D = 0 and the
// construction fails instead of dividing by zero.
TGm3P2 ConicUnitDirection(const TGm3Line2& l) {
  const double n = std::hypot(l.a, l.b);
  return n > 0 ? TGm3P2{-l.b / n, l.a / n} : TGm3P2{};
}

// For a start tangent of unit direction d (P1 = P0 + s d), a passing point S has the
// barycentric coordinates beta2 = b and beta1 = a / s in the control triangle.
struct TConicPassing {
  double A, B;
};
// Solves S - P0 = A d + B (P2 - P0) by cross products. With P0 = (0,0), P2 = (4,0), d = (0,1) and
// S = (1,1), D is -4, A is 1 and B is 0.25. There is no result when P2 lies on the tangent, or S
// on the chord (A = 0) or on the tangent (B = 0).
std::optional<TConicPassing> ConicPassing(const TGm3Arc2& arc, TGm3P2 d, TGm3P2 s) {
  const double D = ConicCross(d, ConicSub(arc.P2, arc.P0));
  if (std::fabs(D) < kConicTiny) return std::nullopt;
  const TConicPassing p{ConicCross(ConicSub(s, arc.P0), ConicSub(arc.P2, arc.P0)) / D, ConicCross(d, ConicSub(s, arc.P0)) / D};
  if (std::fabs(p.A) < kConicTiny || std::fabs(p.B) < kConicTiny) return std::nullopt;
  return p;
}
// k^2 = 4 beta0 beta2 / beta1^2 for the tangent length s, or none outside the triangle.
std::optional<double> ConicSquaredShape(const TConicPassing& p, double s) {
  // A and s may both be negative, since only their quotient counts. A = 1, B = 0.25 and s = 2 give
  // coordinates 0.25, 0.5, 0.25 and so k^2 = 1.
  const double b1 = p.A / s, b2 = p.B, b0 = 1 - b1 - b2;
  if (b0 <= kConicTiny || b1 <= kConicTiny || b2 <= kConicTiny) return std::nullopt;
  return 4 * b0 * b2 / (b1 * b1);
}

// Takes the radius without its sign, so circles of either orientation pass.
bool ConicOnCircle(const TGm3Circle2& c, TGm3P2 p) { return std::fabs(ConicLen(ConicSub(p, c.Centre)) - std::fabs(c.R)) <= 1e-5; }

// The circle's unit tangent at p: the normal (centre - p) / r turned by 90 degrees.
TGm3P2 ConicCircleTangent(const TGm3Circle2& c, TGm3P2 p) {
  const TGm3P2 n = ConicSub(c.Centre, p);
  const double l = ConicLen(n);
  return {-n.y / l, n.x / l};
}

// Lets a construction be written for the start only. For the other end it works on a reversed
// copy, with the weights swapped as well, and arc is written back only on success.
template <class F>
bool ConicAtEnd(TGm3Arc2& arc, bool atStart, F&& build) {
  if (atStart) return build(arc);
  TGm3Arc2 r = ConicReversed(arc);
  if (!build(r)) return false;
  arc = ConicReversed(r);
  return true;
}

}  // namespace

TGm3P2 Gm3ConicPointAt(const TGm3Arc2& arc, double t) {
  // With zero weights the rational form would be 0/0 at both ends and stay at P1 in between, so
  // the chord is interpolated instead.
  if (arc.W0 == 0 && arc.W2 == 0) return ConicAdd(arc.P0, ConicSub(arc.P2, arc.P0), t);
  const double b0 = arc.W0 * (1 - t) * (1 - t), b1 = 2 * t * (1 - t), b2 = arc.W2 * t * t, w = b0 + b1 + b2;
  return {(b0 * arc.P0.x + b1 * arc.P1.x + b2 * arc.P2.x) / w, (b0 * arc.P0.y + b1 * arc.P1.y + b2 * arc.P2.y) / w};
}

void Gm3ConicPointAt(const TGm3ConicSegment& s, double t, double out[3]) {
  // A Coords value other than 3 is treated as 2; out[2] is still written, as 0.
  const int n = s.Coords == 3 ? 3 : 2;
  out[2] = 0;
  if (s.W0 == 0 && s.W2 == 0) {
    for (int i = 0; i < n; ++i) out[i] = s.P0[i] + t * (s.P2[i] - s.P0[i]);
    return;
  }
  const double b0 = s.W0 * (1 - t) * (1 - t), b1 = 2 * t * (1 - t), b2 = s.W2 * t * t, w = b0 + b1 + b2;
  for (int i = 0; i < n; ++i) out[i] = (b0 * s.P0[i] + b1 * s.P1[i] + b2 * s.P2[i]) / w;
}

std::optional<double> Gm3ConicLegRatio(const TGm3Arc2& arc) {
  const TGm3P2 a = ConicSub(arc.P1, arc.P0), b = ConicSub(arc.P2, arc.P1);
  const double la = a.x * a.x + a.y * a.y, lb = b.x * b.x + b.y * b.y;
  // The limit applies to squared lengths, so legs shorter than about 3.2e-4 are refused.
  if (la < kConicTiny || lb < kConicTiny) return std::nullopt;
  return std::sqrt(std::sqrt(lb) / std::sqrt(la));
}

// The product k^2 alone fixes the curve; rho only shifts the parameter along it, putting the point
// at t = 1/2 on the bisector of the angle at P1. Legs of 1 and 4 with k = 1 give rho = 2, W0 = 2
// and W2 = 0.5. The negated test also refuses a NaN k.
bool Gm3ConicSplitWeights(TGm3Arc2& arc, double k) {
  const auto rho = Gm3ConicLegRatio(arc);
  if (!rho || !(k > 0) || !std::isfinite(k)) return false;
  arc.W0 = k * *rho;
  arc.W2 = k / *rho;
  return true;
}

bool Gm3ConicWeightsFromShape(TGm3Arc2& arc, double lambda) {
  if (lambda < kConicTiny) {
    // Gm3ConicTwoTangents relies on these zeros to report a straight segment although the result
    // is false.
    arc.W0 = arc.W2 = 0;
    return false;
  }
  if (lambda > 0.9999999) return false;
  // lambda = 0.5 gives k = 1, a parabola; smaller values give ellipses (0.25 gives k = 3) and
  // larger ones hyperbolas.
  return Gm3ConicSplitWeights(arc, (1 - lambda) / lambda);
}

bool Gm3ConicWeightsThroughPoint(TGm3Arc2& arc, TGm3P2 s) {
  // Twice the signed areas of the triangles S forms with the sides, proportional to beta2, beta1
  // and beta0 in that order. Equal nonzero signs mean S is strictly inside the control triangle,
  // whichever way it is wound.
  const double a0 = ConicCross(ConicSub(s, arc.P0), ConicSub(s, arc.P1)), a1 = ConicCross(ConicSub(s, arc.P2), ConicSub(s, arc.P0)),
               a2 = ConicCross(ConicSub(s, arc.P1), ConicSub(s, arc.P2));
  const int sign = ConicSign(a0);
  if (sign == 0 || ConicSign(a1) != sign || ConicSign(a2) != sign) return false;
  if (std::sqrt(a2 / a0) < kConicTiny) return false;
  // The common area factor cancels, leaving k = 2 sqrt(beta0 beta2) / beta1. For P0 = (0,0), P1 =
  // (0,2), P2 = (4,0) and S = (1,1) the areas are -2, -4, -2 and k = 1.
  return Gm3ConicSplitWeights(arc, 2 * std::sqrt(a0 * a2) / std::fabs(a1));
}

bool Gm3ConicWeightsFromRadius(TGm3Arc2& arc, double r, bool atStart) {
  const double l = atStart ? ConicLen(ConicSub(arc.P1, arc.P0)) : ConicLen(ConicSub(arc.P2, arc.P1));
  const double d = std::fabs(ConicCross(ConicSub(arc.P0, arc.P1), ConicSub(arc.P2, arc.P1)));
  if (d < kConicTiny || std::fabs(r) < kConicTiny) return false;
  // The end radius of the conic is 2 l^3 / (k^2 d), solved here for k. A quarter circle of radius
  // 1 has l = d = 1, so k^2 = 2.
  return Gm3ConicSplitWeights(arc, std::sqrt(2 * l * l * l / (d * std::fabs(r))));
}

std::optional<TGm3Line2> Gm3ConicCircleTangentLine(const TGm3Circle2& c, TGm3P2 end, TGm3P2 other) {
  if (std::fabs(c.R) < kConicTiny || !ConicOnCircle(c, end)) return std::nullopt;
  const TGm3P2 n = ConicSub(c.Centre, end);
  const double l = ConicLen(n);
  // The normal points from the end towards the centre, so a positive value at the other end means
  // it lies on the side to which the circle bends.
  const TGm3Line2 line{n.x / l, n.y / l, -(n.x * end.x + n.y * end.y) / l};
  if (line.a * other.x + line.b * other.y + line.c <= kConicTiny) return std::nullopt;
  return line;
}

std::optional<TGm3P2> Gm3CrossLines2(const TGm3Line2& a, const TGm3Line2& b) {
  const double det = a.a * b.b - a.b * b.a;
  const double scale = std::hypot(a.a, a.b) * std::hypot(b.a, b.b);
  // The limit is relative to both normals and so bounds the sine of the angle between the lines,
  // whatever their scaling. Written negated, it also catches zero normals and NaN.
  if (!(std::fabs(det) > 1e-10 * scale)) return std::nullopt;
  return TGm3P2{(a.b * b.c - b.b * a.c) / det, (b.a * a.c - a.a * b.c) / det};
}

TGm3ConicBuild Gm3ConicTwoTangents(TGm3Arc2& arc, const TGm3Line2& start, const TGm3Line2& end, double lambda) {
  const auto p1 = Gm3CrossLines2(start, end);
  if (!p1) {
    arc.P1 = arc.P0, arc.W0 = arc.W2 = 0;
    return TGm3ConicBuild::Straight;
  }
  arc.P1 = *p1;
  if (Gm3ConicWeightsFromShape(arc, lambda)) return TGm3ConicBuild::Built;
  // The weights alone do not decide: an arc that came in with zero weights keeps them when lambda
  // is too large or a leg too short, and that is a failure.
  return arc.W0 == 0 && arc.W2 == 0 && lambda < kConicTiny ? TGm3ConicBuild::Straight : TGm3ConicBuild::Failed;
}

TGm3ConicBuild Gm3ConicTwoTangentsThroughPoint(TGm3Arc2& arc, const TGm3Line2& start, const TGm3Line2& end, TGm3P2 s) {
  const auto p1 = Gm3CrossLines2(start, end);
  if (!p1) {
    arc.P1 = arc.P0, arc.W0 = arc.W2 = 0;
    return TGm3ConicBuild::Straight;
  }
  arc.P1 = *p1;
  return Gm3ConicWeightsThroughPoint(arc, s) ? TGm3ConicBuild::Built : TGm3ConicBuild::Failed;
}

bool Gm3ConicCircleAndTangent(TGm3Arc2& arc, const TGm3Circle2& c, bool circleAtStart, const TGm3Line2& tangent) {
  const TGm3P2 end = circleAtStart ? arc.P0 : arc.P2, other = circleAtStart ? arc.P2 : arc.P0;
  const auto circleTangent = Gm3ConicCircleTangentLine(c, end, other);
  if (!circleTangent) return false;
  const auto p1 = Gm3CrossLines2(*circleTangent, tangent);
  if (!p1) return false;
  arc.P1 = *p1;
  // Both tangents have fixed P1, so the circle's radius is the one condition left to set k.
  return Gm3ConicWeightsFromRadius(arc, c.R, circleAtStart);
}

bool Gm3ConicControlFromCircle(TGm3Arc2& arc, const TGm3Circle2& c, bool atStart, double lambda) {
  const double m = std::fabs(lambda);
  if (m < kConicTiny || m > 0.9999999 || std::fabs(c.R) < kConicTiny) return false;
  const TGm3P2 end = atStart ? arc.P0 : arc.P2;
  if (!ConicOnCircle(c, end)) return false;
  const TGm3P2 t = ConicCircleTangent(c, end);
  // Distance of the opposite end from the circle's tangent; at zero the control triangle would be
  // flat.
  const double h = std::fabs(ConicCross(ConicSub(arc.P2, arc.P0), t));
  if (h < kConicTiny) return false;
  // The end radius is 2 b^2 / (k^2 h), which gives |b| = k sqrt(h R / 2); h = 2, R = 1 and m = 0.5
  // give 1. The sign of lambda chooses the direction along the tangent.
  const double b = (lambda < 0 ? -1 : 1) * std::sqrt(h * std::fabs(c.R) / 2) * (1 - m) / m;
  arc.P1 = atStart ? ConicAdd(arc.P0, t, b) : ConicAdd(arc.P2, t, -b);
  return Gm3ConicWeightsFromShape(arc, m);
}

bool Gm3ConicTangentThroughPoint(TGm3Arc2& arc, const TGm3Line2& tangent, bool atStart, TGm3P2 s, double lambda) {
  if (lambda < kConicTiny || lambda > 0.9999999) return false;
  const double k = (1 - lambda) / lambda;
  return ConicAtEnd(arc, atStart, [&](TGm3Arc2& a) {
    const TGm3P2 d = ConicUnitDirection(tangent);
    const auto p = ConicPassing(a, d, s);
    // B strictly between 0 and 1 makes the product of the quadratic's roots negative, so exactly
    // one root is positive, and that one is taken.
    if (!p || p->B <= kConicTiny || p->B >= 1 - kConicTiny) return false;
    // k^2 u^2 + 4 b u - 4 b (1 - b) = 0 for u = beta1 = A / s.
    const double u = 2 * (-p->B + std::sqrt(p->B * p->B + k * k * p->B * (1 - p->B))) / (k * k);
    if (!(u > kConicTiny)) return false;
    // A negative A puts P1 on the other side of P0, so the orientation of the tangent line does
    // not matter. A = 1, B = 0.25 and k = 1 give u = 0.5 and a tangent length of 2.
    a.P1 = ConicAdd(a.P0, d, p->A / u);
    return Gm3ConicSplitWeights(a, k);
  });
}

bool Gm3ConicOsculateThroughPoint(TGm3Arc2& arc, const TGm3Circle2& c, bool atStart, TGm3P2 s) {
  if (std::fabs(c.R) < kConicTiny) return false;
  return ConicAtEnd(arc, atStart, [&](TGm3Arc2& a) {
    if (!Gm3ConicCircleTangentLine(c, a.P0, a.P2)) return false;
    const TGm3P2 d = ConicCircleTangent(c, a.P0);
    const auto p = ConicPassing(a, d, s);
    if (!p) return false;
    const double h = std::fabs(ConicCross(d, ConicSub(a.P2, a.P0))), r = std::fabs(c.R);
    // The radius of curvature gives k^2 = 2 s^2 / (h r); the passing point
    // k^2 = 4 b (1 - b) s^2 / A^2 - 4 b s / A.
    const double q = 4 * p->B * (1 - p->B) / (p->A * p->A) - 2 / (h * r);
    // Equating the two expressions and dividing by s leaves q s = 4 b / A, which has no usable
    // solution when q vanishes. A = 1, B = 0.25, h = 4 and r = 2 give q = 0.5, a length of 2 and k
    // = 1.
    if (std::fabs(q) < 1e-14) return false;
    const double len = 4 * p->B / p->A / q;
    if (std::fabs(len) < kConicTiny || !ConicSquaredShape(*p, len)) return false;
    a.P1 = ConicAdd(a.P0, d, len);
    return Gm3ConicSplitWeights(a, std::sqrt(2 * len * len / (h * r)));
  });
}

bool Gm3ConicTangentTwoPoints(TGm3Arc2& arc, const TGm3Line2& tangent, bool atStart, TGm3P2 s, TGm3P2 q) {
  return ConicAtEnd(arc, atStart, [&](TGm3Arc2& a) {
    const TGm3P2 d = ConicUnitDirection(tangent);
    const auto p = ConicPassing(a, d, s), r = ConicPassing(a, d, q);
    if (!p || !r) return false;
    // Both points must give the same k^2, and equating their expressions leaves a linear equation
    // for the length. A, B of 1, 0.25 and 0.75, 0.0625 give (1/6) / (1/12) = 2.
    const double den = p->B * (1 - p->B) / (p->A * p->A) - r->B * (1 - r->B) / (r->A * r->A);
    if (std::fabs(den) < 1e-14) return false;
    const double len = (p->B / p->A - r->B / r->A) / den;
    if (std::fabs(len) < kConicTiny) return false;
    const auto k2 = ConicSquaredShape(*p, len);
    // The length solves the equation even for points outside the triangle, so each point is
    // tested; k is then taken from the first.
    if (!k2 || !ConicSquaredShape(*r, len)) return false;
    a.P1 = ConicAdd(a.P0, d, len);
    return Gm3ConicSplitWeights(a, std::sqrt(*k2));
  });
}

bool Gm3ConicThroughFivePoints(TGm3Arc2& arc, TGm3P2 a, TGm3P2 b, TGm3P2 c) {
  const TGm3P2 chord = ConicSub(arc.P2, arc.P0);
  const double sa = ConicCross(chord, ConicSub(a, arc.P0)), sb = ConicCross(chord, ConicSub(b, arc.P0)), sc = ConicCross(chord, ConicSub(c, arc.P0));
  if (std::fabs(sa) < kConicTiny || std::fabs(sb) < kConicTiny || std::fabs(sc) < kConicTiny) return false;
  // The arc stays on one side of its chord, so points on different sides cannot share it.
  if ((sa > 0) != (sb > 0) || (sb > 0) != (sc > 0)) return false;
  // The pencil through P0, P2, a, b: l(P0 a) l(P2 b) - mu l(P0 b) l(P2 a), mu through c.
  struct TL {
    TGm3P2 From, N;
    double At(TGm3P2 x) const { return N.x * (x.x - From.x) + N.y * (x.y - From.y); }
  };
  const auto line = [](TGm3P2 p, TGm3P2 q) { return TL{p, {-(q.y - p.y), q.x - p.x}}; };
  const TL l1 = line(arc.P0, a), l2 = line(arc.P2, b), l3 = line(arc.P0, b), l4 = line(arc.P2, a);
  const double den = l3.At(c) * l4.At(c);
  // c on the line P0 b or P2 a leaves mu undefined.
  if (std::fabs(den) < 1e-14) return false;
  const double mu = l1.At(c) * l2.At(c) / den;
  // The gradient of the pencil's conic at P0, where l1 and l3 vanish and only two product terms
  // remain; g2 does the same at P2 with l2 and l4. The gradients are the normals of the end
  // tangents.
  const TGm3P2 g0 = ConicAdd(TGm3P2{l2.At(arc.P0) * l1.N.x, l2.At(arc.P0) * l1.N.y}, l3.N, -mu * l4.At(arc.P0));
  const TGm3P2 g2 = ConicAdd(TGm3P2{l1.At(arc.P2) * l2.N.x, l1.At(arc.P2) * l2.N.y}, l4.N, -mu * l3.At(arc.P2));
  const TGm3Line2 t0{g0.x, g0.y, -(g0.x * arc.P0.x + g0.y * arc.P0.y)}, t2{g2.x, g2.y, -(g2.x * arc.P2.x + g2.y * arc.P2.y)};
  const auto p1 = Gm3CrossLines2(t0, t2);
  if (!p1) return false;
  arc.P1 = *p1;
  // b and c already shaped the tangents, so one passing point is enough to fix k.
  return Gm3ConicWeightsThroughPoint(arc, a);
}

TGm3Circle2 Gm3ConicCurvatureCircle(const TGm3Arc2& arc, double t) {
  const double u = 1 - t;
  const auto mix = [&](double p0, double p1, double p2, double& n, double& n1, double& n2) {
    n = Through48(arc.W0 * u * u * p0 + 2 * t * u * p1 + arc.W2 * t * t * p2);
    n1 = Through48(-2 * arc.W0 * u * p0 + 2 * (1 - 2 * t) * p1 + 2 * arc.W2 * t * p2);
    n2 = Through48(2 * arc.W0 * p0 - 4 * p1 + 2 * arc.W2 * p2);
  };
  double nx, nx1, nx2, ny, ny1, ny2, w, w1, w2;
  mix(arc.P0.x, arc.P1.x, arc.P2.x, nx, nx1, nx2);
  mix(arc.P0.y, arc.P1.y, arc.P2.y, ny, ny1, ny2);
  // The same polynomial with unit coordinates yields the denominator w and its derivatives, which
  // the quotient rules below need.
  mix(1, 1, 1, w, w1, w2);
  const auto first = [&](double n, double n1) { return (n1 * w - n * w1) / (w * w); };
  const auto second = [&](double n, double n1, double n2) {
    return (n2 * w - n * w2) / (w * w) - 2 * w1 * (n1 * w - n * w1) / (w * w * w);
  };
  const TGm3P2 r{nx / w, ny / w}, d1{first(nx, nx1), first(ny, ny1)}, d2{second(nx, nx1, nx2), second(ny, ny1, ny2)};
  const double speed = ConicLen(d1);
  // Returned for zero speed or negligible curvature: the centre is then the curve point itself,
  // not a real centre.
  TGm3Circle2 c{r, 999999.9};
  if (speed == 0) return c;
  const TGm3P2 tan{d1.x / speed, d1.y / speed};
  const double kappa = ConicCross(tan, d2) / (speed * speed);
  if (std::fabs(kappa) <= kConicTiny) return c;
  const double rho = -1 / kappa;
  // The negative sign of rho and the right-hand normal cancel, so the centre falls on the inner
  // side for both turning directions. A counterclockwise unit circle at (1,0) has tangent (0,1)
  // and rho = -1, giving the centre (0,0).
  return {{r.x + rho * tan.y, r.y - rho * tan.x}, rho};
}

void Gm3ConicSplit(const TGm3Arc2& arc, TGm3Arc2& left, TGm3Arc2& right) {
  // Halving in homogeneous coordinates (w P, w) with P1's weight 1.
  const double ab = (arc.W0 + 1) / 2, bc = (1 + arc.W2) / 2, m = (ab + bc) / 2;
  const TGm3P2 abP{(arc.W0 * arc.P0.x + arc.P1.x) / 2, (arc.W0 * arc.P0.y + arc.P1.y) / 2},
      bcP{(arc.P1.x + arc.W2 * arc.P2.x) / 2, (arc.P1.y + arc.W2 * arc.P2.y) / 2},
      mP{(abP.x + bcP.x) / 2, (abP.y + bcP.y) / 2};
  const TGm3P2 mid{mP.x / m, mP.y / m};
  // Dividing a half's weights by its middle weight restores the middle weight 1 without moving
  // points. W0 = 2 and W2 = 0.5 give 4/3 and 3/4 on the left, 3/2 and 2/3 on the right; both
  // products stay 1.
  left = {arc.P0, {abP.x / ab, abP.y / ab}, mid, arc.W0 / ab, m / ab};
  right = {mid, {bcP.x / bc, bcP.y / bc}, arc.P2, m / bc, arc.W2 / bc};
}

double Gm3ConicChordBound(const TGm3Arc2& arc) {
  const TGm3P2 chord = ConicSub(arc.P2, arc.P0);
  const double l = ConicLen(chord);
  const double h = l > 0 ? std::fabs(ConicCross(chord, ConicSub(arc.P1, arc.P0))) / l : ConicLen(ConicSub(arc.P1, arc.P0));
  // The largest middle coordinate on the arc is 1 / (1 + k), so a height of 2 with k = 1 gives 1.
  // Clamping keeps the root real for weights of opposite sign.
  return h / (std::sqrt(std::max(arc.W0 * arc.W2, 0.0)) + 1);
}

// Keeps only the first two coordinates, so a segment with three loses its third here.
TGm3Arc2 Gm3ArcOf(const TGm3ConicSegment& s) {
  return {{s.P0[0], s.P0[1]}, {s.P1[0], s.P1[1]}, {s.P2[0], s.P2[1]}, s.W0, s.W2};
}

TGm3ConicSegment Gm3SegmentOf(const TGm3Arc2& arc) {
  // Zero initialisation leaves the fields not set below, such as the third coordinates, at zero.
  TGm3ConicSegment s{};
  s.P0[0] = arc.P0.x, s.P0[1] = arc.P0.y;
  s.P1[0] = arc.P1.x, s.P1[1] = arc.P1.y;
  s.P2[0] = arc.P2.x, s.P2[1] = arc.P2.y;
  s.W0 = arc.W0, s.W2 = arc.W2;
  s.Coords = 2;
  return s;
}

}  // namespace kv
