#pragma once
// Key comparisons of the sorted arrays: pointers to two keys in, <0, 0 or >0 out.
#include <cstdint>

namespace kv {

using DmaCompareFunc = int32_t (*)(const void* keyA, const void* keyB);

// A comparison bound to an object (code and object reference).
struct TDmaCompareMethod {
  int32_t (*Code)(void* object, const void* keyA, const void* keyB) = nullptr;
  void* Object = nullptr;
};

// ShortStrings (length byte, then the characters): byte order of the unsigned characters,
// the shorter first when one is a prefix of the other. Exactly -1, 0 or 1.
int32_t DmaCompareShortStr(const void* keyA, const void* keyB);
// int32 keys: exactly -1, 0 or 1.
int32_t DmaCompareIntegers(const void* keyA, const void* keyB);
// double keys: 0 when equal (0.0 equals -0.0), 1 when A > B, else -1.
int32_t DmaCompareDoubles(const void* keyA, const void* keyB);

}  // namespace kv
