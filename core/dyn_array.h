#pragma once
// The dynamic array that crosses module boundaries (contour element lists, address and point
// lists of the graphics base exports). A dynamic array is a pointer to its first item; null is
// the empty array. The block comes from the shared heap, so the module that receives an array
// may resize or free it.
//
//          block                      the pointer handed around
//          |                          |
//          v                          v
//          +------------+------------+---------------------------+
//          | RefCount   | Length     | Length items               |
//          | int32      | int32      |                            |
//          +------------+------------+---------------------------+
//           -8           -4           0
//
// Invariants: a non-null array has Length >= 1; RefCount is 1 (arrays are not shared).
// Exports take such an array as a var parameter: a pointer to the caller's array variable.
#include <cstddef>
#include <cstdint>

namespace kv {

using PDynArray = void*;

int32_t DynArrayLength(const void* array);
// Length - 1: -1 for the empty array.
inline int32_t DynArrayHigh(const void* array) { return DynArrayLength(array) - 1; }
// Resizes to `length` items of `itemSize` bytes, keeping the items that fit; new items are
// zero. Length 0 (or less) frees the block and leaves null. Throws std::bad_alloc when the
// heap refuses.
void DynArraySetLength(PDynArray& array, int32_t length, size_t itemSize);
inline void DynArrayFree(PDynArray& array) { DynArraySetLength(array, 0, 0); }

}  // namespace kv
