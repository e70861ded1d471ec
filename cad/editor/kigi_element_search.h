#pragma once
// The geometric element nearest to the cursor, as clicks, deletions and parameter picks take
// it: points, lines and circles of the tables, then contour elements, each kind only while its
// availability button is enabled and down.
#include <cstdint>

namespace kv::cad {

// The availability buttons that are enabled and down.
struct TKigiPickKinds {
  bool Points = true, Lines = true, Circles = true, Contours = true;
};

// Picking kinds: 7 point, 8 line, 9 circle, 10 contour; 0 nothing.
enum : int32_t { kKigiPickNone = 0, kKigiPickPoint = 7, kKigiPickLine = 8, kKigiPickCircle = 9, kKigiPickContour = 10 };

struct TKigiNearest {
  int32_t Kind = kKigiPickNone;
  int32_t Number = 0;
  double Distance = 1.7e308;
};

// Entries 11 to the top in use, of the current model, on a visible layer. A point nearer than
// the catch tolerance counts a hundredth of its distance when `preferPoints`; a contour wins a
// tie. Farther than the catch tolerance is nothing (kind and number 0). True when found.
bool KigiFindNearestGeometry(TKigiNearest& found, bool preferPoints, double x, double y,
                             const TKigiPickKinds& kinds = {});

}  // namespace kv::cad
