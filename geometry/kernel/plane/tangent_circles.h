#pragma once
// The steps the constructions of a circle touching three objects (points, lines, circles)
// share. Put into the equation of its first point or circle, the centre's two linear equations
// leave a quadratic in the radius; of its roots the constructions pick by their own rules.
#include "geometry/kernel/plane/crossings.h"
#include "geometry/kernel/plane/plane_types.h"

namespace kv::plane {

// An object the circle touches: a line, with the circle on its positive side, or a circle of
// signed radius ri touched at a centre distance of |r - ri| (a point is a circle of radius 0;
// a negative ri is touched from outside).
struct TTangentObject {
  bool isLine = false;
  TLine<double> line;
  TCircle<double> circle;
};

// An object's equation in the centre (x, y) and radius r of the circle, u*x + v*y + w = k*r: a
// line's own, a circle's (|centre - Ci|^2 = (r - ri)^2) less that of the pivot circle.
struct TTangentEquation {
  double u = 0, v = 0, w = 0, k = 0;
};

// The centre as a function of the radius: x = (alpha*r + beta) / d, y = (gamma*r + delta) / d.
struct TCentreOfRadius {
  double d = 0, alpha = 0, beta = 0, gamma = 0, delta = 0;
  TPoint<double> At(double r) const { return {(alpha * r + beta) / d, (gamma * r + delta) / d}; }
};

// h*r^2 + 2*g*r + f = 0.
struct TRadiusQuadratic {
  double h = 0, g = 0, f = 0;
};

// A solver's numbers are held by its policy and taken as 0 below zeroBelow in magnitude, as
// each step leaves them.
struct TTangentNumbers {
  TNumberPolicy policy;
  double zeroBelow = 0;
  double operator()(double v) const;
};

TTangentEquation TangentEquation(const TTangentObject& object, const TCircle<double>& pivot,
                                 const TTangentNumbers& numbers);
// The two equations solved for x and y; d is their determinant (0 when the centres they
// leave lie on a line).
TCentreOfRadius CentreOfRadius(const TTangentEquation& e1, const TTangentEquation& e2,
                               const TTangentNumbers& numbers);
// The pivot's equation with the centre put in, times d^2.
TRadiusQuadratic PivotQuadratic(const TCentreOfRadius& centre, const TCircle<double>& pivot,
                                const TTangentNumbers& numbers);

// Roots of h*t^2 + 2*g*t + f = 0, the + root first: 2, or 1 for a linear equation (h is 0, or
// so small against a huge discriminant that its term is noise), or 0 when there is none (a
// discriminant below -0.1; one below 1e-5 is a double root). The discriminant is held by the
// policy.
int TangentRadiusRoots(double h, double g, double f, const TNumberPolicy& policy, double t[2]);

// Circles of a given radius r. A line is touched on its positive side, a circle of signed
// radius ri at a centre distance of |ri - r| (conventions of TTangentObject).

// The side (+1 or -1) the construction by a line and a circle takes for the caller's `side`
// and operand order `order`: 2 or -2 turn it; a negative order turns it again unless lines are
// kept normalised and this one runs in its normal direction (b > 0, or b = 0 and a <= 0).
int LineCircleTangentSide(int side, int order, bool normalised, const TLine<double>& line);
// The centre of the circle touching the line and the circle: the crossing `side` of the line
// moved r to its left with the circle of radius ri - r; false when they miss.
bool CentreByLineAndCircle(const TLine<double>& line, const TCircle<double>& circle, double r,
                           int side, const TNumberPolicy& policy, TPoint<double>& centre);
// The centre of the circle touching both circles: the crossing `side` of their circles of
// radii r1 - r and r2 - r.
TCircleMeeting CentreByCircles(const TCircle<double>& c1, const TCircle<double>& c2, double r,
                               int side, const TNumberPolicy& policy, TPoint<double>& centre);
// The centre of the circle touching both lines: the crossing of the lines moved r to their
// left (their distances held by the policy); false for lines within parallelTol of parallel.
bool CentreByLines(const TLine<double>& l1, const TLine<double>& l2, double r, double parallelTol,
                   const TNumberPolicy& policy, TPoint<double>& centre);

// Whether the circle (radius above 1e-10) touches each object within tol.
bool TouchesAll(const TCircle<double>& c, const TTangentObject (&objects)[3], double tol);

}  // namespace kv::plane
