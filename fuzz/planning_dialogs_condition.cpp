// The condition evaluator over any text: a value or one of its three failures, never a crash
// or a stack overflow, however deep the parentheses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "planning/dialogs/condition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)kv::planning::EvaluateCondition(text);
  } catch (const kv::planning::TConditionError&) {
  }
  return 0;
}
