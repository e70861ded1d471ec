/*
 * Finds circles of signed radius r touching lines and circles: the centre lies at signed distance
 * r from a line and at distance |r - ri| from the centre of a circle of radius ri. For an unknown
 * radius, TangentEquation, CentreOfRadius, PivotQuadratic and TangentRadiusRoots run in that
 * order, each feeding the next. For a known radius, the CentreBy functions offset the objects by r
 * and cross them.
 */
#include "geometry/kernel/plane/tangent_circles.h"

#include <cmath>

#include "geometry/kernel/plane/crossings.h"
#include "geometry/kernel/plane/distances.h"
#include "geometry/kernel/plane/offsets.h"

namespace kv::plane {

double TTangentNumbers::operator()(double v) const {
  v = Held(v, policy);
  return std::fabs(v) < zeroBelow ? 0 : v;
}

TTangentEquation TangentEquation(const TTangentObject& o, const TCircle<double>& pivot,
                                 const TTangentNumbers& n) {
  // Both cases mean u*x + v*y + w = k*r for the centre (x, y). For a circle, subtracting the
  // pivot's squared condition cancels the squares of x, y and r.
  if (o.isLine) return {n(o.line.a), n(o.line.b), n(o.line.c), n(1)};
  const TPoint<double>&c = o.circle.centre, &p = pivot.centre;
  const double ri = o.circle.r, r0 = pivot.r;
  return {n(-2 * (c.x - p.x)), n(-2 * (c.y - p.y)),
          n((c.x * c.x + c.y * c.y - ri * ri) - (p.x * p.x + p.y * p.y - r0 * r0)),
          n(-2 * (ri - r0))};
}

TCentreOfRadius CentreOfRadius(const TTangentEquation& e1, const TTangentEquation& e2,
                               const TTangentNumbers& n) {
  // Cramer's rule with r left free: d*x = alpha*r + beta and d*y = gamma*r + delta.
  return {n(e1.u * e2.v - e2.u * e1.v), n(e1.k * e2.v - e2.k * e1.v),
          n(e2.w * e1.v - e1.w * e2.v), n(e1.u * e2.k - e2.u * e1.k),
          n(e2.u * e1.w - e1.u * e2.w)};
}

TRadiusQuadratic PivotQuadratic(const TCentreOfRadius& c, const TCircle<double>& pivot,
                                const TTangentNumbers& n) {
  // These are h, g and f of h*r*r + 2*g*r + f = 0, multiplied through by d*d so that nothing is
  // divided by d.
  const double x0 = pivot.centre.x, y0 = pivot.centre.y, r0 = pivot.r, dd = c.d * c.d;
  const double bx = n(c.beta - c.d * x0), by = n(c.delta - c.d * y0);
  return {n(c.alpha * c.alpha + c.gamma * c.gamma - dd), n(c.alpha * bx + c.gamma * by + dd * r0),
          n(bx * bx + by * by - dd * r0 * r0)};
}

int TangentRadiusRoots(double h, double g, double f, const TNumberPolicy& policy, double t[2]) {
  if (h != 0) {
    double q = Held((g / h) * (g / h) - f / h, policy);
    // A huge q over a small h means the equation is practically linear, so it drops to the single
    // root below: h = 1e-6, g = 1, f = -4 gives 2.
    if (!(std::fabs(q) > 1e11 && std::fabs(h) < 0.1 && g != 0)) {
      if (q < -0.1) return 0;
      // A slightly negative q counts as a double root, and two equal values are returned.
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

int LineCircleTangentSide(int side, int order, bool normalised, const TLine<double>& line) {
  // The two flips are independent and can cancel: side +1 with order -2 and b < 0 comes back as
  // +1.
  if (order == 2 || order == -2) side = -side;
  const bool normalDirection = !(line.b < 0 || (line.b == 0 && line.a > 0));
  if (order < 0 && (!normalised || !normalDirection)) side = -side;
  return side;
}

bool CentreByLineAndCircle(const TLine<double>& line, const TCircle<double>& circle, double r,
                           int side, const TNumberPolicy& policy, TPoint<double>& centre) {
  // For a circle of radius 5 and r = 2 the centre runs on radius 3; with r = -2, on radius 7.
  return CrossLineCircleSide(OffsetLine(line, r), {circle.centre, circle.r - r}, side, policy,
                             centre);
}

TCircleMeeting CentreByCircles(const TCircle<double>& c1, const TCircle<double>& c2, double r,
                               int side, const TNumberPolicy& policy, TPoint<double>& centre) {
  TLine<double> radical;
  return CrossCirclesSide({c1.centre, c1.r - r}, {c2.centre, c2.r - r}, side, policy, centre,
                          radical);
}

bool CentreByLines(const TLine<double>& l1, const TLine<double>& l2, double r, double parallelTol,
                   const TNumberPolicy& policy, TPoint<double>& centre) {
  return CrossLines<double>({l1.a, l1.b, Held(l1.c - r, policy)}, {l2.a, l2.b, Held(l2.c - r, policy)},
                            parallelTol, policy, centre);
}

bool TouchesAll(const TCircle<double>& c, const TTangentObject (&objects)[3], double tol) {
  if (!(c.r > 1e-10)) return false;
  for (const TTangentObject& o : objects) {
    // The line's distance is signed, so a circle of radius 2 on the wrong side gives -2 - 2 = -4
    // and fails.
    const double residual = o.isLine ? SignedDistance(o.line, c.centre) - c.r
                                     : std::hypot(c.centre.x - o.circle.centre.x,
                                                  c.centre.y - o.circle.centre.y) -
                                           std::fabs(c.r - o.circle.r);
    if (std::fabs(residual) > tol) return false;
  }
  return true;
}

}  // namespace kv::plane
