#pragma once
// Distances and projections (conventions in plane_types.h), small enough to inline.
#include <cmath>

#include "geometry/kernel/plane/plane_types.h"

namespace kv::plane {

template <class T>
T Distance(const TPoint<T>& p, const TPoint<T>& q) {
  const T dx = q.x - p.x, dy = q.y - p.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Positive to the left of the line's direction.
template <class T>
T SignedDistance(const TLine<T>& l, const TPoint<T>& p) {
  return l.a * p.x + l.b * p.y + l.c;
}

// The foot of the perpendicular from p, whose signed distance d is known.
template <class T>
TPoint<T> FootOf(const TLine<T>& l, const TPoint<T>& p, T d) {
  return {p.x - d * l.a, p.y - d * l.b};
}

template <class T>
TPoint<T> Projection(const TLine<T>& l, const TPoint<T>& p) {
  return FootOf(l, p, SignedDistance(l, p));
}

// The point of the circle nearest to p; the centre itself projects to angle 0.
template <class T>
TPoint<T> Projection(const TCircle<T>& c, const TPoint<T>& p) {
  const T d = Distance(c.centre, p), r = std::fabs(c.r);
  if (d == 0) return {c.centre.x + r, c.centre.y};
  return {c.centre.x + r * (p.x - c.centre.x) / d, c.centre.y + r * (p.y - c.centre.y) / d};
}

}  // namespace kv::plane
