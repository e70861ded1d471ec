#include "platform/regular_expression.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <vector>

#include "platform/ansi_text.h"
#include "platform/client_library.h"

namespace kv::platform {

namespace {

#define KV_PCRE2_FUNCTIONS(X)                                                                  \
  X(pcre2_compile_8) X(pcre2_code_free_8) X(pcre2_match_data_create_from_pattern_8)           \
  X(pcre2_match_data_free_8) X(pcre2_match_8) X(pcre2_get_error_message_8) X(pcre2_maketables_8)     \
  X(pcre2_maketables_free_8) X(pcre2_compile_context_create_8) X(pcre2_compile_context_free_8)      \
  X(pcre2_set_character_tables_8)
struct TPcre2Api {
  KV_PCRE2_FUNCTIONS(KV_CLIENT_POINTER)
};

const TClientLibrary<TPcre2Api>& Pcre2() {
  static constexpr auto find = [](void* library, TPcre2Api& api, std::string& failure) {
    return true KV_PCRE2_FUNCTIONS(KV_CLIENT_FIND);
  };
  return LoadClientLibrary<TPcre2Api>("libpcre2-8.so.0", find);
}

// PCRE2's character tables (pcre2_maketables): lower case, case flip, the class bitmaps (ten of
// 32 bytes) and the character types, for Windows-1251. The library makes them for the "C"
// locale; each letter of Windows-1251 beyond ASCII then takes the classes and type of 'a' or
// 'A' and its pair in the other case, so that (?i) and \w hold Cyrillic letters.
constexpr size_t kLowerCase = 0, kFlipCase = 256, kClassBits = 512, kClassCount = 10, kCharTypes = 832,
                 kTablesLength = 1088;

const uint8_t* Windows1251Tables() {
  static const std::vector<uint8_t> tables = []() -> std::vector<uint8_t> {
    const auto& pcre = Pcre2();
    const uint8_t* made = pcre.loaded ? pcre.api.pcre2_maketables_8(nullptr) : nullptr;
    if (!made) return {};
    std::vector<uint8_t> t(made, made + kTablesLength);
    pcre.api.pcre2_maketables_free_8(nullptr, made);
    const auto bit = [&](size_t cls, unsigned c) { return (t[kClassBits + cls * 32 + c / 8] >> (c % 8)) & 1; };
    const auto setBits = [&](unsigned c, unsigned like) {
      for (size_t cls = 0; cls < kClassCount; ++cls) {
        uint8_t& byte = t[kClassBits + cls * 32 + c / 8];
        if (bit(cls, like)) byte = static_cast<uint8_t>(byte | (1u << (c % 8)));
        else byte = static_cast<uint8_t>(byte & ~(1u << (c % 8)));
      }
      t[kCharTypes + c] = t[kCharTypes + like];
    };
    for (unsigned c = 128; c < 256; ++c) {
      const char ch = static_cast<char>(c);
      const unsigned upper = static_cast<unsigned char>(AnsiUpperCase(std::string_view(&ch, 1))[0]);
      const unsigned lower = static_cast<unsigned char>(AnsiLowerCase(std::string_view(&ch, 1))[0]);
      if (upper == lower) continue;  // no letter with a case
      const bool isLower = lower == c;
      t[kLowerCase + c] = static_cast<uint8_t>(lower);
      t[kFlipCase + c] = static_cast<uint8_t>(isLower ? upper : lower);
      setBits(c, isLower ? 'a' : 'A');
    }
    return t;
  }();
  return tables.empty() ? nullptr : tables.data();
}

constexpr unsigned char kSmallA = 0xE0, kSmallYa = 0xFF, kSmallYo = 0xB8;
constexpr unsigned char kCapitalA = 0xC0, kCapitalYa = 0xDF, kCapitalYo = 0xA8;

// A modifier group "(?...)" of letters and "-": TRegExpr's g (greedy) is PCRE2's U turned
// round, r (Russian ranges) is always on here.
bool TranslateModifiers(std::string_view pattern, size_t& i, std::string& out) {
  size_t j = i + 2;
  while (j < pattern.size() && (std::string_view("imsxgr-").find(pattern[j]) != std::string_view::npos)) ++j;
  if (j >= pattern.size() || pattern[j] != ')' || j == i + 2) return false;
  std::string on, off;
  bool negative = false;
  for (size_t k = i + 2; k < j; ++k) {
    const char c = pattern[k];
    if (c == '-') {
      negative = true;
    } else if (c == 'g') {
      (negative ? on : off) += 'U';
    } else if (c != 'r') {
      (negative ? off : on) += c;
    }
  }
  if (on.empty() && off.empty()) {
    i = j;
    return true;
  }
  out += "(?" + on + (off.empty() ? "" : "-" + off) + ")";
  i = j;
  return true;
}

}  // namespace

std::string TranslateRegexPattern(std::string_view pattern) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      out += pattern.substr(i, 2);
      ++i;
      continue;
    }
    if (c == '(' && i + 2 < pattern.size() && pattern[i + 1] == '?' && TranslateModifiers(pattern, i, out))
      continue;
    if (c != '[') {
      out += c;
      continue;
    }
    // A class: copied as it stands, with ё and Ё added before its end when a range holds the
    // whole small or capital alphabet.
    out += c;
    size_t j = i + 1;
    if (j < pattern.size() && pattern[j] == '^') out += pattern[j++];
    if (j < pattern.size() && pattern[j] == ']') out += pattern[j++];
    bool smallAlphabet = false, capitalAlphabet = false;
    int previous = -1;  // the literal before a "-", when there is one
    for (; j < pattern.size() && pattern[j] != ']'; ++j) {
      const unsigned char d = static_cast<unsigned char>(pattern[j]);
      if (d == '\\' && j + 1 < pattern.size()) {
        out += pattern.substr(j, 2);
        ++j;
        previous = -1;
        continue;
      }
      if (d == '-' && previous >= 0 && j + 1 < pattern.size() && pattern[j + 1] != ']' && pattern[j + 1] != '\\') {
        const unsigned char last = static_cast<unsigned char>(pattern[j + 1]);
        smallAlphabet |= previous <= kSmallA && last >= kSmallYa;
        capitalAlphabet |= previous <= kCapitalA && last >= kCapitalYa;
        out += pattern.substr(j, 2);
        ++j;
        previous = -1;
        continue;
      }
      out += static_cast<char>(d);
      previous = d;
    }
    if (smallAlphabet) out += static_cast<char>(kSmallYo);
    if (capitalAlphabet) out += static_cast<char>(kCapitalYo);
    if (j < pattern.size()) out += ']';
    i = j;
  }
  return out;
}

TRegexResult RegexSearch(std::string_view pattern, std::string_view text) {
  TRegexResult result;
  const auto& pcre = Pcre2();
  if (!pcre.loaded) {
    result.error = pcre.failure;
    return result;
  }
  const std::string translated = TranslateRegexPattern(pattern);
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_compile_context* context = pcre.api.pcre2_compile_context_create_8(nullptr);
  if (context && Windows1251Tables()) pcre.api.pcre2_set_character_tables_8(context, Windows1251Tables());
  pcre2_code* compiled = pcre.api.pcre2_compile_8(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                                                  PCRE2_DOTALL | PCRE2_DOLLAR_ENDONLY, &code, &offset, context);
  if (context) pcre.api.pcre2_compile_context_free_8(context);
  if (!compiled) {
    PCRE2_UCHAR message[256];
    pcre.api.pcre2_get_error_message_8(code, message, sizeof message);
    result.error = reinterpret_cast<const char*>(message) + std::string(" at offset ") + std::to_string(offset);
    return result;
  }
  result.compiled = true;
  pcre2_match_data* data = pcre.api.pcre2_match_data_create_from_pattern_8(compiled, nullptr);
  const int matched = pcre.api.pcre2_match_8(compiled, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                                             data, nullptr);
  result.matched = matched >= 0;
  pcre.api.pcre2_match_data_free_8(data);
  pcre.api.pcre2_code_free_8(compiled);
  return result;
}

}  // namespace kv::platform
