// The common library's regular expressions as a program calls them (kvRegExpr): the first
// line of the bytes is the pattern, the rest the text. The answer is 1 or 0, and the call
// fails only for a pattern that does not compile.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "planning/common/common_exports.h"
#include "platform/call_failure.h"
#include "platform/regular_expression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  input = input.substr(0, input.find('\0'));  // the call takes C strings
  const size_t end = input.find('\n');
  const std::string pattern = input.substr(0, end);
  const std::string text = end == std::string::npos ? std::string() : input.substr(end + 1);
  kv::platform::TakeCallFailure();
  const int32_t matched = kvRegExpr(pattern.c_str(), text.c_str());
  const bool failed = kv::platform::TakeCallFailure().has_value();
  if (matched != 0 && matched != 1) std::abort();
  if (failed != !kv::platform::RegexSearch(pattern, text).compiled) std::abort();
  if (failed && matched) std::abort();
  return 0;
}
