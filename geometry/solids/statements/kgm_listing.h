#pragma once
// KGMEXP SOL n, "file": the triangulation listing of solid n. Errors: 2 operands of another
// kind (no file), 3 an undefined solid (the file is left empty), 6 a file that cannot be made.
#include <cstdint>

namespace kv {

void KgmExpStatement(int32_t p, int32_t c);

}  // namespace kv
