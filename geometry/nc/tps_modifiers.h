#pragma once
// The modifiers of the path statements: SPINDL n keeps the tool on plane n of the GM3 store
// (the plane-modifier block, with the rise of a tilted toroidal tool), SPH n limits the moves
// by sphere n of the module's table (the sphere-modifier block; OUT: outside it).
#include "runtime/image/operand_cell.h"

namespace kv::tps {

// The word's value names the object; false with error 57.
bool TpsAxisModifier(const TOperandCell& word);
// The word's value names the entry; false with error 58.
bool TpsLimitModifier(const TOperandCell& word);

}  // namespace kv::tps
