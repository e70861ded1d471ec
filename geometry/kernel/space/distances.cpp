/*
 * Works by dot and cross products that take directions and normals as unit vectors; nothing is
 * normalised here, so a longer one would scale the results.
 */
#include "geometry/kernel/space/distances.h"

#include <cmath>

#include "geometry/kernel/space/crossings.h"

namespace kv::space {

double ParamOn(const TLine& line, TPoint p) { return Dot(p - line.origin, line.direction); }
TPoint Project(const TLine& line, TPoint p) { return line.origin + line.direction * ParamOn(line, p); }
TPoint Project(const TPlane& plane, TPoint p) { return p - plane.normal * SignedDistance(plane, p); }
double Distance(const TLine& line, TPoint p) { return Length(Cross(p - line.origin, line.direction)); }
double SignedDistance(const TPlane& plane, TPoint p) { return Dot(plane.normal, AsVector(p)) + plane.d; }

double Distance(const TLine& a, const TLine& b, const TTolerance& tol) {
  const TVector n = Cross(a.direction, b.direction);
  const double l = Length(n);
  // Lines this near to parallel give a cross product too short to divide by.
  if (l <= tol.angle) return Distance(b, a.origin);
  // The gap between the origins, measured along the unit common normal.
  return std::fabs(Dot(a.origin - b.origin, n)) / l;
}

}  // namespace kv::space
