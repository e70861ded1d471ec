/*
 * Maps and compares text one byte at a time through tables that are filled once, on first use.
 * Case conversion replaces a byte by its table entry, so lengths never change and buffers can be
 * converted in place. The comparisons all go through Compare, which weighs collation ranks first,
 * then length, then letter case if asked; the public functions just choose its mode and shift its
 * result.
 */
#include "platform/ansi_text.h"

#include <array>
#include <cstdint>
#include <utility>

namespace kv::platform {
namespace {

// Upper-case / lower-case pairs outside the two contiguous alphabets.
constexpr std::pair<uint8_t, uint8_t> kExtraPairs[] = {
    {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D}, {0x8E, 0x9E},
    {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4}, {0xA8, 0xB8}, {0xAA, 0xBA},
    {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
};

// The upper-case Cyrillic letters in alphabetical order.
constexpr uint8_t kCyrillicOrder[] = {
    0xC0, 0xC1, 0xC2, 0xC3, 0xA5, 0xC4, 0x80, 0x81, 0xC5, 0xA8, 0xAA, 0xC6, 0xC7, 0xBD,
    0xC8, 0xB2, 0xAF, 0xC9, 0xA3, 0xCA, 0xCB, 0x8A, 0xCC, 0xCD, 0x8C, 0xCE, 0xCF, 0xD0,
    0xD1, 0xD2, 0x8E, 0x8D, 0xD3, 0xA1, 0xD4, 0xD5, 0xD6, 0xD7, 0x8F, 0xD8, 0xD9, 0xDA,
    0xDB, 0xDC, 0xDD, 0xDE, 0xDF,
};

// The constructor's order matters: the case maps must be complete before ranks are given, because
// a letter is recognised by having a partner. Ranks then run 0-99 for the other characters,
// 100-109 for digits, 110-135 for Latin and 136-182 for Cyrillic, so "a" and "A" both get 110.
struct Tables {
  std::array<uint8_t, 256> upper{};
  std::array<uint8_t, 256> lower{};
  std::array<uint16_t, 256> rank{};  // of the upper-cased character

  Tables() {
    // Every byte starts as its own partner; those left so are the caseless ones.
    for (int c = 0; c < 256; ++c) upper[c] = lower[c] = static_cast<uint8_t>(c);
    auto pair = [&](int up, int low) {
      upper[low] = static_cast<uint8_t>(up);
      lower[up] = static_cast<uint8_t>(low);
    };
    for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
    for (int c = 0xC0; c <= 0xDF; ++c) pair(c, c + 32);
    for (auto [up, low] : kExtraPairs) pair(up, low);

    std::array<bool, 256> ranked{};
    uint16_t next = 0;
    for (int c = 0; c < 256; ++c) {
      const bool letter = upper[c] != c || lower[c] != c;
      const bool digit = c >= '0' && c <= '9';
      if (!letter && !digit) {
        rank[c] = next++;
        ranked[c] = true;
      }
    }
    for (int c = '0'; c <= '9'; ++c) rank[c] = next++, ranked[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) rank[c] = next++, ranked[c] = true;
    for (uint8_t c : kCyrillicOrder) rank[c] = next++, ranked[c] = true;
    // Lower-case letters share the rank of their upper-case form.
    for (int c = 0; c < 256; ++c)
      if (!ranked[c]) rank[c] = rank[upper[c]];
  }
};

// A function-local static is built on the first call, so even initialisers of other globals can
// use it, and concurrent first calls are synchronised by the language.
const Tables& T() {
  static const Tables tables;
  return tables;
}

int Sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

// Case is a last resort, looked at only when ranks and lengths agree: "A" sorts before "ab" for
// being shorter, while "aB" sorts before "Ab" because their first difference has the lower-case
// letter on the left.
int Compare(std::string_view a, std::string_view b, bool ignoreCase) {
  const Tables& t = T();
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Bytes go through uint8_t because a signed char would give a negative index for Cyrillic. The
    // ranks are promoted to int, so the difference can be negative.
    const int d = t.rank[static_cast<uint8_t>(a[i])] - t.rank[static_cast<uint8_t>(b[i])];
    if (d) return Sign(d);
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (ignoreCase) return 0;
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) {
      // Same rank, different bytes: the same letter in two cases.
      const bool aLower = t.upper[static_cast<uint8_t>(a[i])] != static_cast<uint8_t>(a[i]);
      return aLower ? -1 : 1;
    }
  }
  return 0;
}

}  // namespace

char AnsiUpperChar(char c) { return static_cast<char>(T().upper[static_cast<uint8_t>(c)]); }
char AnsiLowerChar(char c) { return static_cast<char>(T().lower[static_cast<uint8_t>(c)]); }

bool IsAnsiLetter(char c) {
  const auto b = static_cast<uint8_t>(c);
  return T().upper[b] != b || T().lower[b] != b;
}

std::string AnsiUpperCase(std::string_view text) {
  std::string out(text);
  CharUpperBuff(out.data(), out.size());
  return out;
}

std::string AnsiLowerCase(std::string_view text) {
  std::string out(text);
  CharLowerBuff(out.data(), out.size());
  return out;
}

size_t CharUpperBuff(char* buffer, size_t length) {
  const Tables& t = T();
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<char>(t.upper[static_cast<uint8_t>(buffer[i])]);
  return length;
}

size_t CharLowerBuff(char* buffer, size_t length) {
  const Tables& t = T();
  for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<char>(t.lower[static_cast<uint8_t>(buffer[i])]);
  return length;
}

int CompareStringA(unsigned flags, std::string_view a, std::string_view b) {
  // Shifts -1, 0, 1 to 1, 2, 3, the CSTR_ values. Flag bits other than NORM_IGNORECASE have no
  // effect.
  return Compare(a, b, (flags & NORM_IGNORECASE) != 0) + 2;
}

int AnsiCompareStr(std::string_view a, std::string_view b) { return Compare(a, b, false); }
int AnsiCompareText(std::string_view a, std::string_view b) { return Compare(a, b, true); }
bool AnsiSameText(std::string_view a, std::string_view b) { return Compare(a, b, true) == 0; }

}  // namespace kv::platform
