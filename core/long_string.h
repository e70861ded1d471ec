#pragma once
// The long string: the 8-bit (Windows-1251) text that crosses module boundaries. A long string
// is a pointer to its first character; null is the empty text. The block comes from the shared
// heap, so any module may keep, resize or free a text another module made.
//
//        block                      the pointer handed around
//          |                          |
//          v                          v
//          +------------+------------+-----------------------+----+
//          | RefCount   | Length     | Length bytes of text   | 0  |
//          | int32      | int32      |                        |    |
//          +------------+------------+-----------------------+----+
//           -8           -4           0                      Length
//
// Invariants: a non-null long string has Length >= 1 (the empty text is null) and a zero byte
// after its text; RefCount >= 1 counts its holders, -1 marks a constant that is never freed
// nor changed. The text may hold zero bytes of its own (Length, not the terminator, counts).
// Changing the text of a string with more than one holder first makes a copy of its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

using PLongStr = char*;

inline constexpr int32_t kLongStrMaxLength = 0x7FFFFFFF - 9;

// A new text holding one reference; null for an empty one. Throws std::bad_alloc when the
// heap refuses, std::length_error beyond kLongStrMaxLength.
PLongStr LongStrNew(std::string_view text);
void LongStrAddRef(PLongStr s);
// Drops one reference; the last one frees the block.
void LongStrRelease(PLongStr s);
int32_t LongStrLength(const char* s);
int32_t LongStrRefCount(const char* s);
std::string_view LongStrView(const char* s);
// dest := src, holding a reference to src and dropping dest's old one.
void LongStrAssign(PLongStr& dest, PLongStr src);
// Gives `s` a block of its own (a copy when shared or constant).
void LongStrUnique(PLongStr& s);
// Resizes to `length` bytes, keeping the text that fits; new bytes are zero. Length 0 frees.
void LongStrSetLength(PLongStr& s, int32_t length);

// A constant text in static storage, laid out as a long string that is never freed:
//   static LongStrConstant<6> kName("KAVRO");  ... kName.get()
template <size_t N>
struct LongStrConstant {
  static_assert(N >= 2, "the empty text is null");
  int32_t RefCount = -1;
  int32_t Length = static_cast<int32_t>(N - 1);
  char Text[N];
  constexpr explicit LongStrConstant(const char (&text)[N]) : Text() {
    for (size_t i = 0; i < N; ++i) Text[i] = text[i];
  }
  PLongStr get() { return Text; }
};

// A holder that takes and drops its reference by itself.
class LongString {
 public:
  LongString() = default;
  LongString(std::string_view text) : s_(LongStrNew(text)) {}  // NOLINT: texts convert freely
  LongString(const LongString& other) : s_(other.s_) { LongStrAddRef(s_); }
  LongString(LongString&& other) noexcept : s_(other.s_) { other.s_ = nullptr; }
  LongString& operator=(const LongString& other) {
    LongStrAssign(s_, other.s_);
    return *this;
  }
  LongString& operator=(LongString&& other) noexcept;
  ~LongString() { LongStrRelease(s_); }

  // Takes over a reference someone handed in (an argument of an export, a result).
  static LongString Adopt(PLongStr s) {
    LongString l;
    l.s_ = s;
    return l;
  }
  // Adds a reference of its own to a string it is only shown.
  static LongString Share(PLongStr s) {
    LongStrAddRef(s);
    return Adopt(s);
  }
  // Hands the reference out; the holder is empty afterwards.
  PLongStr Detach() {
    PLongStr s = s_;
    s_ = nullptr;
    return s;
  }

  PLongStr get() const { return s_; }
  const char* c_str() const { return s_ ? s_ : ""; }
  int32_t length() const { return LongStrLength(s_); }
  bool empty() const { return s_ == nullptr; }
  std::string_view view() const { return LongStrView(s_); }
  std::string str() const { return std::string(view()); }
  // Writable text of its own.
  char* data() {
    LongStrUnique(s_);
    return s_;
  }
  void resize(int32_t length) { LongStrSetLength(s_, length); }

 private:
  PLongStr s_ = nullptr;
};

}  // namespace kv
