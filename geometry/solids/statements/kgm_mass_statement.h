#pragma once
// SVOLUME SOL s, SAREA SOL s, SINERC SOL s, L3D l: a number in the statement's cell;
// SCENTRE SOL s, P3D p and SINERC SOL s, P3D p: the first moments or the moments about the
// axes written as point p (0 writes point 1). Error 3: no solid, an operand of another kind,
// a negative point or line number, a line without a unit direction, a shell without
// triangles (the other shells' value is still given).
#include <cstdint>

namespace kv {

void KgmMassPropStatement(int32_t p, int32_t c, bool& resultKept);

}  // namespace kv
