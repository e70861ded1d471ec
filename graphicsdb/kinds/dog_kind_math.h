#pragma once
// The angle arithmetic the kinds' grips and padlocks share.
#include <cmath>
#include <numbers>

#include "graphicsdb/kinds/dog_kind.h"

namespace kv {

inline constexpr double kDogPi = std::numbers::pi;

// An angle in [0, 2 pi).
inline double DogFoldAngle(double a) {
  a = std::fmod(a, 2 * kDogPi);
  return a < 0 ? a + 2 * kDogPi : a;
}
// The direction from p to q.
inline double DogDirection(double px, double py, double qx, double qy) { return std::atan2(qy - py, qx - px); }
// The point at `angle` on the circle about (cx, cy).
inline void DogPolarPoint(TDogPoints& out, double cx, double cy, double radius, double angle) {
  out.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
}

// The distance of (x, y) from the circle about (cx, cy) of radius |r|, in extended precision.
inline long double DogCircleGap(double cx, double cy, double r, double x, double y) {
  using Ext = long double;
  return std::fabs(std::hypot(static_cast<Ext>(cx) - x, static_cast<Ext>(cy) - y) - std::fabs(r));
}

}  // namespace kv
