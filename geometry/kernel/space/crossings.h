#pragma once
// Where lines and planes meet.
#include <optional>

#include "geometry/kernel/space/space_types.h"

namespace kv::space {

// The point of the line on the plane and its parameter along the line's direction; none when
// the line is parallel to the plane (|n . d| <= tol.angle).
struct TLineParam {
  TPoint point;
  double t = 0;
};
std::optional<TLineParam> Crossing(const TLine& line, const TPlane& plane, const TTolerance& tol = {});
// The line where two planes meet, its direction n1 x n2 (made unit) and its origin the point of
// it nearest to the world origin; none for parallel planes.
std::optional<TLine> Crossing(const TPlane& a, const TPlane& b, const TTolerance& tol = {});
// The point of three planes; none when two of them, or all three, share a direction.
std::optional<TPoint> Crossing(const TPlane& a, const TPlane& b, const TPlane& c, const TTolerance& tol = {});

// The nearest points of two lines, with their parameters; none for parallel lines.
struct TNearestPair {
  TPoint onA, onB;
  double ta = 0, tb = 0;
};
std::optional<TNearestPair> Nearest(const TLine& a, const TLine& b, const TTolerance& tol = {});

}  // namespace kv::space
