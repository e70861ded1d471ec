#include "platform/scripted_answers.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace kv::platform {

std::optional<int> NextScriptedAnswer() {
  static const char* cursor = std::getenv("KV_ANSWERS");
  while (cursor && *cursor) {
    const char* end = cursor + std::strcspn(cursor, ",");
    int value = 0;
    const auto [ptr, ec] = std::from_chars(cursor, end, value);
    cursor = *end ? end + 1 : end;
    if (ec == std::errc() && ptr == end) return value;
  }
  return std::nullopt;
}

}  // namespace kv::platform
