#pragma once
// SOL n = SOL m, MATR k: solid n the image of solid m under matrix k; SOL n = SOL m, P3D c,
// P3D s: solid m scaled about point c by the coordinates of point s. With n = m the solid
// moves in place (its shells and nodes kept), otherwise n gets a deep copy and m stays as it
// was. Run-time errors: 2 a bad matrix, 3 m undefined or the second point missing, 78 scale
// factors whose product is below 1e-7.
#include <cstdint>

namespace kv {

// P: the source solid's cell; C: the last cell.
void KgmSolTransformed(int32_t p, int32_t c, int32_t solid);

}  // namespace kv
