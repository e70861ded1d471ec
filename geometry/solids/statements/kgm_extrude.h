#pragma once
// SOL n = P3D a, P3D b, K1, K2 ...: solid n extruded from the contours (a region made for the
// statement) from the plane through a to the plane through b. Errors: 2 fewer than two
// points, two points in one place or no complete contour operand, 87 an operand that is no
// contour, 19 a contour not closed, 20 crossing contours, a contour crossing itself or an end
// face that cannot be cut into triangles, 200 a build the store cannot number; a missing
// point leaves the store's error. The solid is registered only when no error was raised.
#include <cstdint>

namespace kv {

void KgmSolExtrude(int32_t p, int32_t c, int32_t solid);

}  // namespace kv
