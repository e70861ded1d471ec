#pragma once
// Elements moved sideways, the steps a contour offset makes of each of its elements
// (conventions in plane_types.h), inline as the crossings are.
//
// A distance m > 0 moves an element to the left of its travel: a line towards the side its
// normal points to, a counter-clockwise arc towards its centre, a clockwise one away from it.
#include <cmath>

#include "geometry/kernel/plane/crossings.h"
#include "geometry/kernel/plane/plane_types.h"

namespace kv::plane {

// The point moved m along the line's normal.
template <class T>
inline TPoint<T> ShiftedBeside(const TLine<T>& line, const TPoint<T>& p, T m) {
  return {p.x + m * line.a, p.y + m * line.b};
}

// The line m to the left of its travel.
template <class T>
inline TLine<T> OffsetLine(const TLine<T>& line, T m) {
  return {line.a, line.b, line.c - m};
}

// The point of a circle of radius r about the centre moved along its radius to radius r - m.
template <class T>
inline TPoint<T> ShiftedOnRadius(const TPoint<T>& centre, T r, const TPoint<T>& p, T m) {
  const T q = -m / r;
  return {p.x + (p.x - centre.x) * q, p.y + (p.y - centre.y) * q};
}

// How an arc fares when it is offset.
enum class TArcOffset {
  Kept,      // the offset runs the way the arc does
  Vanished,  // the distance is the radius: the offset is the centre
  Reversed,  // the distance is past the centre: the offset turns inside out
};

// The arc m to the left of its travel: radius r - m (held by the policy), its ends moved
// along their radii. When the sign of the radius, taken within policy.tol, changes, Vanished
// for a distance of exactly the radius and Reversed for any other.
template <class T>
inline TArcOffset OffsetArc(const TArc<T>& arc, T m, const TNumberPolicy& policy, TArc<T>& out) {
  const T r = arc.r;
  out.centre = arc.centre;
  out.start = ShiftedOnRadius(arc.centre, r, arc.start, m);
  out.end = ShiftedOnRadius(arc.centre, r, arc.end, m);
  out.r = Held<T>(r - m, policy);
  const T tol = static_cast<T>(policy.tol);
  auto sign = [tol](T v) { return v < -tol ? -1 : v > tol ? 1 : 0; };
  if (sign(Held<T>(r, policy)) == sign(out.r)) return TArcOffset::Kept;
  return r - m == 0 ? TArcOffset::Vanished : TArcOffset::Reversed;
}

}  // namespace kv::plane
