#pragma once
// ShortString: the counted 8-bit text of stored records and exported calls. One length byte,
// then up to N characters (Windows-1251); the bytes past the length are undefined in stored
// records, and this type keeps them zero so two equal texts are equal as bytes.
//
//   offset 0      1 ... N
//          len    characters
//
// `ShortString` is the full 256-byte form; `TShortStr<N>` is the declared-length form of a
// record field (N + 1 bytes). Texts longer than N are cut to N on assignment.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace kv {

template <unsigned N>
struct TShortStr {
  static_assert(N >= 1 && N <= 255, "a short string holds 1 to 255 characters");
  static constexpr unsigned Capacity = N;

  uint8_t Length = 0;
  char Chars[N] = {};

  TShortStr() = default;
  TShortStr(std::string_view text) { Assign(text); }  // NOLINT: implicit like the language's

  void Assign(std::string_view text) {
    const size_t n = text.size() < N ? text.size() : N;
    if (n) std::memcpy(Chars, text.data(), n);
    if (n < N) std::memset(Chars + n, 0, N - n);
    Length = static_cast<uint8_t>(n);
  }
  TShortStr& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }

  // A stored length larger than N (a damaged record) is read as N.
  size_t Size() const { return Length <= N ? Length : N; }
  std::string_view View() const { return {Chars, Size()}; }
  std::string Str() const { return std::string(View()); }
  bool Empty() const { return Length == 0; }

  friend bool operator==(const TShortStr& a, const TShortStr& b) { return a.View() == b.View(); }
};

using ShortString = TShortStr<255>;
static_assert(sizeof(ShortString) == 256, "ShortString is its length byte plus 255 characters");
static_assert(sizeof(TShortStr<20>) == 21);
static_assert(std::is_trivially_copyable_v<ShortString>, "short strings are stored as bytes");

inline std::string ToStdString(const ShortString& s) { return s.Str(); }
inline ShortString ToShortString(std::string_view text) { return ShortString(text); }

}  // namespace kv
