#pragma once
// A field of a SETS structure's layout, as tests declare them.
#include <cstdint>

#include "runtime/sets/struct_heap.h"

namespace kv::test {

inline TStructField StructField(const char* name, std::uint8_t type, std::uint16_t count = 1,
                                std::uint16_t length = 0) {
  TStructField f{};
  f.Name = name;
  f.Type = type;
  f.Count = count;
  f.Length = length;
  return f;
}

}  // namespace kv::test
