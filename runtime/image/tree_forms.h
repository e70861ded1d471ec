#pragma once
// Cells of the TREE module's statements that the translator emits: after the statement word,
// the mark of the function form (a value is wanted); CREATETREE's data type, two int32 in the
// payload (the type variable's token kind, its element type).
#include <cstdint>

namespace kv::treeform {

inline constexpr int16_t FunctionMark = -1500;
inline constexpr int16_t DataType = 666;

}  // namespace kv::treeform
