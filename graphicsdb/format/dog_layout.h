#pragma once
// The records of a new base: the root segment header, the empty font table and the layers.
#include <cstdint>

#include "graphicsdb/format/dog_records.h"

namespace kv {

// Parent 0, name "\" with the version text behind it, shell 0, 0, 420, 297, layers 1..255
// visible, current layer 1.
TDogSegmentHeader DogNewRootHeader();
// Code 28, length 163, ten empty slots.
TDogFontTable DogNewFontTable();
// Layer n named "Слой n" (Windows-1251), in use only for layer 1.
TDogLayerRecord DogNewLayer(int n);

// The shell of a sheet that has none.
void DogDefaultShell(Real48 shell[4]);
const Real48& DogUndefinedReal();

// Bit n of a 256-bit set.
inline bool DogSetHas(const uint8_t set[32], int n) { return (set[n >> 3] >> (n & 7)) & 1; }
inline void DogSetPut(uint8_t set[32], int n, bool on) {
  if (on) set[n >> 3] = static_cast<uint8_t>(set[n >> 3] | (1u << (n & 7)));
  else set[n >> 3] = static_cast<uint8_t>(set[n >> 3] & ~(1u << (n & 7)));
}

}  // namespace kv
