// Regular expressions from outside bytes: the first line is the pattern, the rest the text.
// Whatever the bytes, a pattern either compiles and matches or not, or is refused with a
// reason; a pattern with no class and no switch goes to PCRE2 as it stands.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/regular_expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t end = input.find('\n');
  const std::string pattern = input.substr(0, end);
  const std::string text = end == std::string::npos ? std::string() : input.substr(end + 1);
  const std::string translated = kv::platform::TranslateRegexPattern(pattern);
  if (pattern.find('[') == std::string::npos && pattern.find("(?") == std::string::npos && translated != pattern)
    std::abort();
  const kv::platform::TRegexResult result = kv::platform::RegexSearch(pattern, text);
  if (!result.compiled && result.error.empty()) std::abort();
  if (!result.compiled && result.matched) std::abort();
  return 0;
}
