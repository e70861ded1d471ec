#pragma once
// TOLPROC [value] [OFF]: the division of arcs when solids are built, as a percentage or, with
// OFF, as an absolute chord deviation.
#include <cstdint>

namespace kv {

void KgmTolprocStatement(int32_t p, int32_t c);

}  // namespace kv
