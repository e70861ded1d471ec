#pragma once
// How the graphics base's exports meet the CAD editor library and the drafting extension,
// on both sides (the exports here, the editor functions in graphicsdb/kcad):
// - Boolean results and parameters are one byte: 0 false, anything else true.
// - out and var parameters are pointers to the caller's variable.
// - Records passed by value are the packed structs of dog_records.h; reals passed as 6-byte
//   reals are Real48 by value.
// - A String[N] is a pointer to its length-byte layout (TShortStr<N>, ShortString).
// - Long strings are PLongStr; an out long string is PLongStr*.
// - An open array is a pointer to its first item and its last index (High, -1 when empty).
// - kontElems, TAdrArr and TPntArr are dynamic arrays (core/dyn_array.h), passed as var
//   parameters (PDynArray*).
// - No C++ exception leaves an export or a callback.
#include <cstdint>

#include "core/dyn_array.h"
#include "core/long_string.h"
#include "core/real48.h"

namespace kv {

using TDogBool = uint8_t;

// Dynamic arrays of the exports: contour element records (TDogContourElement, 37 bytes),
// record addresses (TDogAddress) and crossing points (TDogCrossPoint).
using kontElems = PDynArray;
using TAdrArr = PDynArray;
using TPntArr = PDynArray;

#pragma pack(push, 1)
// A crossing point: x and y at offsets 0 and 6 of a 16-byte entry.
struct TDogCrossPoint {
  Real48 X, Y;
  uint8_t Spare[4];
};
static_assert(sizeof(TDogCrossPoint) == 16);
#pragma pack(pop)

// Runs an export's work so that no exception leaves it.
template <typename F>
void DogExportGuard(F work) {
  try {
    work();
  } catch (...) {
  }
}

}  // namespace kv
