#pragma once
// GM3INFO: facts about a stored curve or surface read back into the program's variables
// (kind, length, record span, STEP, M, box; a surface's grid sizes and box), and the surface
// box that is computed once and kept in the surface header.
#include <cstdint>

namespace kv {

void Gm3InfoStatement(int first, int last);
// The box of the surface's grid points; computed when the header's box-valid byte is 0, then
// kept there.
void Gm3SurfaceBox(uint8_t surface, double minimum[3], double maximum[3]);
// The box of the curve's element records, arcs of plane curves sampled, in space.
void Gm3CurveBox(const struct TGm3CurveHeader& header, bool spatial, double minimum[3], double maximum[3]);

}  // namespace kv
