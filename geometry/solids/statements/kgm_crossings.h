#pragma once
// SCROS n, count; SOL s, L3D l / PLS p, step u, step v: the points where a line, or a grid of
// lines perpendicular to a plane system, crosses solid s become GM3 points n, n + 1, ...,
// their number goes into the variable. INTERIOR(SOL s, P3D p): 1 when the point lies in the
// solid or on its surface, else 0.
#include <cstdint>

namespace kv {

void KgmCrossPointsStatement(int32_t p, int32_t c);
void KgmInteriorStatement(int32_t p, int32_t c, bool& resultKept);

}  // namespace kv
