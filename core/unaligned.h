#pragma once
// Values read from and written to byte places that need not be aligned for their type:
// record fields, stored layouts, packed blocks.
#include <cstring>
#include <type_traits>

namespace kv {

template <typename T>
T LoadUnaligned(const void* p) {
  static_assert(std::is_trivially_copyable_v<T>);
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <typename T>
void StoreUnaligned(void* p, T v) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(p, &v, sizeof v);
}

// Reads a value and moves the cursor past it.
template <typename T>
T LoadUnalignedAdvance(const unsigned char*& p) {
  const T v = LoadUnaligned<T>(p);
  p += sizeof v;
  return v;
}

}  // namespace kv
