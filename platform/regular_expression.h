#pragma once
// Regular expressions over Windows-1251 texts, with the defaults programs of the system were
// written for: case-sensitive, "." also matches line breaks, "^" and "$" match only at the
// ends of the whole text, repeats greedy, and a range of Russian letters holds ё and Ё as the
// alphabet does (а-я holds ё, А-Я holds Ё). A pattern switches modifiers itself with (?i),
// (?-s), (?m), (?x), and (?-g) for lazy repeats. Matching goes through PCRE2, loaded when first
// used.
#include <string>
#include <string_view>

namespace kv::platform {

struct TRegexResult {
  bool compiled = false;
  bool matched = false;
  std::string error;  // why the pattern did not compile
};

// Whether the pattern matches anywhere in the text.
TRegexResult RegexSearch(std::string_view pattern, std::string_view text);

// The pattern as PCRE2 reads it: ё and Ё added to classes whose ranges hold а-я or А-Я, and
// the greedy switch written as PCRE2's.
std::string TranslateRegexPattern(std::string_view pattern);

}  // namespace kv::platform
