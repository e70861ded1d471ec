/*
 * Walks the comma-separated text of KV_ANSWERS with a single cursor that moves forward only. Both
 * functions step past the item they take, so a number and a text never come from the same item.
 */
#include "platform/scripted_answers.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"

namespace kv::platform {

namespace {

// One cursor for both kinds of answer: they come in the order the waits ask.
const char*& Cursor() {
  static const char* cursor = std::getenv("KV_ANSWERS");
  return cursor;
}

}  // namespace

std::optional<int> NextScriptedAnswer() {
  const char*& cursor = Cursor();
  while (cursor && *cursor) {
    const char* end = cursor + std::strcspn(cursor, ",");
    int value = 0;
    const auto [ptr, ec] = std::from_chars(cursor, end, value);
    cursor = *end ? end + 1 : end;
    // The whole item must be a number: from "12x,,7" the first answer is 7.
    if (ec == std::errc() && ptr == end) return value;
  }
  return std::nullopt;
}

std::optional<std::string> NextScriptedText() {
  const char*& cursor = Cursor();
  if (!cursor || !*cursor) return std::nullopt;
  const char* end = cursor + std::strcspn(cursor, ",");
  std::string item(cursor, end);
  cursor = *end ? end + 1 : end;
  return FromUtf8(item);
}

}  // namespace kv::platform
