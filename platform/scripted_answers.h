#pragma once
// Answers for modal waits given to a batch run: KV_ANSWERS holds comma-separated whole
// numbers, taken one per wait in order.
#include <optional>

namespace kv::platform {

std::optional<int> NextScriptedAnswer();

}  // namespace kv::platform
