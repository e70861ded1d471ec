#pragma once
// Lines in unit normal form made from points and circles (conventions in plane_types.h),
// inline as the crossings are.
#include <cmath>

#include "geometry/kernel/plane/crossings.h"
#include "geometry/kernel/plane/plane_types.h"

namespace kv::plane {

// The line from p1 to p2, exactly axis-parallel when the points differ by less than tol in x
// or in y; false (line untouched) when they differ by less than tol in both. The points, their
// differences and the length are held by the policy.
template <class T>
inline bool LineThroughPoints(TPoint<T> p1, TPoint<T> p2, const TNumberPolicy& policy,
                              TLine<T>& line) {
  const T x1 = Held(p1.x, policy), y1 = Held(p1.y, policy);
  const T x2 = Held(p2.x, policy), y2 = Held(p2.y, policy);
  const T dx = Held(x2 - x1, policy), dy = Held(y2 - y1, policy);
  const T tol = static_cast<T>(policy.tol);
  if (std::fabs(dx) < tol) {
    if (std::fabs(dy) < tol) return false;
    const T a = dy > 0 ? -1 : 1;
    line = {a, 0, -a * x1};
  } else if (std::fabs(dy) < tol) {
    const T b = dx > 0 ? 1 : -1;
    line = {0, b, -b * y1};
  } else {
    const T len = Held<T>(std::sqrt(dx * dx + dy * dy), policy);
    const T a = -dy / len, b = dx / len;
    line = {a, b, -(x1 * a + y1 * b)};
  }
  return true;
}

// The line at signed distance c1.r from the first centre and c2.r from the second (a common
// tangent of the circles; the signs pick which of the four); false (line untouched) for centres
// closer than tol or when there is none. A normal that overshoots 1 is snapped to the axis.
template <class T>
inline bool CommonTangent(const TCircle<T>& c1, const TCircle<T>& c2, const TNumberPolicy& policy,
                          TLine<T>& line) {
  const T dx = Held(c2.centre.x - c1.centre.x, policy);
  const T dy = Held(c2.centre.y - c1.centre.y, policy);
  const T dr = Held(c2.r - c1.r, policy);
  const T d2 = Held(dx * dx + dy * dy, policy);
  const T tol = static_cast<T>(policy.tol);
  T w = Held(d2 - dr * dr, policy);
  if (policy.strict ? std::fabs(w) < tol : std::fabs(w) <= tol) w = 0;
  if (d2 <= tol * tol || w <= -tol) return false;
  const T s = Held<T>(std::sqrt(w), policy);
  T a = (dx * dr - dy * s) / d2;
  T b = (dx * s + dy * dr) / d2;
  const T c = c1.r - (c1.centre.x * a + c1.centre.y * b);
  if (std::fabs(a) > 1 || std::fabs(b) > 1) {
    a = std::copysign(std::round(std::fabs(a)), a);
    b = std::copysign(std::round(std::fabs(b)), b);
  }
  line = {a, b, c};
  return true;
}

}  // namespace kv::plane
