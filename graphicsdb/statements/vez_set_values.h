#pragma once
// SETS sets of 10-byte cells as the VEZ statements fill and read them: texts go to the
// set's string pool, numbers stay in their cells.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::vez {

// A set emptied, or made when missing; false without the SETS stores.
bool OpenValueSet(int32_t id);
// Appends to the set; false when it cannot take the element (the pool full: error 5).
bool AddSetText(int32_t id, std::string_view text);
bool AddSetNumber(int32_t id, double value);

struct TSetValue {
  bool IsText = false;
  std::string Text;
  double Number = 0;
};
// The elements in order; false without the set.
bool ReadValueSet(int32_t id, std::vector<TSetValue>& values);

}  // namespace kv::vez
