/*
 * Solves for the radius of a tangent circle and checks a finished circle against its three objects
 * by comparing centre distances with radii.
 */
#include "geometry/kernel/tangent_circles.h"

#include <cmath>

#include "geometry/kernel/crossings.h"
#include "geometry/kernel/distances.h"

namespace kv::plane {

int TangentRadiusRoots(double h, double g, double f, const TNumberPolicy& policy, double t[2]) {
  if (h != 0) {
    double q = Held((g / h) * (g / h) - f / h, policy);
    // With h = 1e-9, g = 1, f = -4, q is about 1e18, so the linear root 2 is taken.
    if (!(std::fabs(q) > 1e11 && std::fabs(h) < 0.1 && g != 0)) {
      if (q < -0.1) return 0;
      // Also lifts values from -0.1 up to 0, which the square root could not take.
      if (q < 1e-5) q = 0;
      const double root = std::sqrt(q);
      t[0] = -g / h + root;
      t[1] = -g / h - root;
      return 2;
    }
  }
  if (g == 0) return 0;
  t[0] = -f / (2 * g);
  return 1;
}

bool TouchesAll(const TCircle<double>& c, const TTangentObject (&objects)[3], double tol) {
  // Negated so that a NaN radius fails too.
  if (!(c.r > 1e-10)) return false;
  for (const TTangentObject& o : objects) {
    const double residual = o.isLine ? SignedDistance(o.line, c.centre) - c.r
                                     : std::hypot(c.centre.x - o.circle.centre.x,
                                                  c.centre.y - o.circle.centre.y) -
                                           std::fabs(c.r - o.circle.r);
    if (std::fabs(residual) > tol) return false;
  }
  return true;
}

}  // namespace kv::plane
