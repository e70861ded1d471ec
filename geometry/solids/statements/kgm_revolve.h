#pragma once
// SOL n = ROT P3D a, P3D b [2-D point] [A angle] [M v | TOLPROC v] contour | region [P3D c]:
// the profile turned about the axis a -> b (see model/revolution.h). The 2-D point is the
// point of the profile plane on the axis, the angle in degrees (a full turn by default), the
// third point turns the frame about the axis so that its X axis points towards c.
#include <cstdint>

namespace kv {

// P: the first item after ROT; C: the last cell.
void KgmSolRevolve(int32_t& p, int32_t& c, int32_t solid);

}  // namespace kv
