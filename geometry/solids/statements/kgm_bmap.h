#pragma once
// BMAP: defines texture number n of the module's texture table, a checkerboard of two colour
// numbers or a picture file, with its repeats along X and Y and its TRLCOL value.
//   BMAP n; "name" X rx Y ry [TRLCOL t]      BMAP n; a b Y ry X rx ...
// Without the separator the number is the statement's own and the statement gives it as its
// value. Bad operands are error 2 and store nothing.
#include <cstdint>

namespace kv {

void KgmBmapStatement(int32_t p, int32_t c, bool& resultKept);

}  // namespace kv
