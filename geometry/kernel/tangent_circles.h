#pragma once
// The steps the constructions of a circle touching three objects (points, lines, circles)
// share. Put into the equation of its first point or circle, the centre's two linear equations
// leave a quadratic in the radius; of its roots the constructions pick by their own rules.
#include "geometry/kernel/plane_types.h"

namespace kv::plane {

// An object the circle touches: a line, with the circle on its positive side, or a circle of
// signed radius ri touched at a centre distance of |r - ri| (a point is a circle of radius 0;
// a negative ri is touched from outside).
struct TTangentObject {
  bool isLine = false;
  TLine<double> line;
  TCircle<double> circle;
};

// Roots of h*t^2 + 2*g*t + f = 0, the + root first: 2, or 1 for a linear equation (h is 0, or
// so small against a huge discriminant that its term is noise), or 0 when there is none (a
// discriminant below -0.1; one below 1e-5 is a double root). The discriminant is held by the
// policy.
int TangentRadiusRoots(double h, double g, double f, const TNumberPolicy& policy, double t[2]);

// Whether the circle (radius above 1e-10) touches each object within tol.
bool TouchesAll(const TCircle<double>& c, const TTangentObject (&objects)[3], double tol);

}  // namespace kv::plane
