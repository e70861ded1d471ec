#include "host/screen_size.h"

#include <string>

#include "platform/ansi_text.h"

namespace kv {

bool HostTextToInt(std::string_view text, int32_t& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return false;
  const uint64_t limit = hex ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else return false;
    v = v * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    if (v > limit) return false;
  }
  const auto bits = static_cast<uint32_t>(negative ? 0 - v : v);
  value = static_cast<int32_t>(bits);
  return true;
}

TScreenSize ParseScreenSize(std::optional<std::string_view> firstArgument) {
  if (!firstArgument) return {-777, -777};
  const std::string text = platform::AnsiUpperCase(*firstArgument);
  const size_t x = text.find('X');
  TScreenSize size;
  if (x == std::string::npos || !HostTextToInt(std::string_view(text).substr(0, x), size.Width) ||
      !HostTextToInt(std::string_view(text).substr(x + 1), size.Height))
    return {800, 600};
  if (size.Width == 0 && size.Height == 0) return {-666, -666};
  return size;
}

}  // namespace kv
