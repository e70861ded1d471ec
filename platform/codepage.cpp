#include "platform/codepage.h"

#include <array>
#include <cstdint>

#include "platform/codepage_tables.h"

namespace kv::platform {
namespace {

const char16_t* HighHalf(CodePage page) {
  return page == CodePage::Ansi1251 ? detail::kCp1251High : detail::kCp866High;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at text[i]; returns U+FFFD for a malformed one and advances i.
char32_t NextCodePoint(std::string_view text, size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i++]);
  if (b0 < 0x80) return b0;
  int extra = b0 >= 0xF0 && b0 < 0xF8 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : -1;
  if (extra < 0 || b0 >= 0xF8) return 0xFFFD;
  char32_t cp = b0 & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return 0xFFFD;
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
    ++i;
  }
  return cp;
}

using ByteMap = std::array<char, 128>;

ByteMap BuildRecodeMap(CodePage from, CodePage to) {
  const char16_t* src = HighHalf(from);
  const char16_t* dst = HighHalf(to);
  ByteMap map{};
  for (int b = 0; b < 128; ++b) {
    map[b] = '?';
    if (src[b] == 0) continue;
    for (int c = 0; c < 128; ++c) {
      if (dst[c] == src[b]) {
        map[b] = static_cast<char>(0x80 + c);
        break;
      }
    }
  }
  return map;
}

// The byte of every character of the upper half by its code point (0: none); the code pages'
// characters all lie below U+2600.
using ReverseMap = std::array<unsigned char, 0x2600>;

ReverseMap BuildReverseMap(CodePage page) {
  ReverseMap map{};
  const char16_t* high = HighHalf(page);
  for (int c = 127; c >= 0; --c)  // the first byte wins where two share a character
    if (high[c] != 0 && high[c] < map.size()) map[high[c]] = static_cast<unsigned char>(0x80 + c);
  return map;
}

std::string Recode(std::string_view text, const ByteMap& map) {
  std::string out(text);
  for (char& c : out) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) c = map[b - 0x80];
  }
  return out;
}

}  // namespace

// The UTF-8 of each byte of the upper half ('?' where the code page has no character).
struct TUtf8Half {
  std::array<std::array<char, 3>, 128> bytes{};
  std::array<uint8_t, 128> size{};
};

TUtf8Half BuildUtf8Half(CodePage page) {
  const char16_t* high = HighHalf(page);
  TUtf8Half t;
  for (int b = 0; b < 128; ++b) {
    std::string one;
    AppendUtf8(one, high[b] ? high[b] : u'?');
    t.size[b] = static_cast<uint8_t>(one.size());
    for (size_t i = 0; i < one.size(); ++i) t.bytes[b][i] = one[i];
  }
  return t;
}

std::string ToUtf8(std::string_view text, CodePage page) {
  static const TUtf8Half ansi = BuildUtf8Half(CodePage::Ansi1251), oem = BuildUtf8Half(CodePage::Oem866);
  const TUtf8Half& half = page == CodePage::Ansi1251 ? ansi : oem;
  std::string out;
  out.reserve(text.size() * 2);
  // Runs of ASCII are copied whole, the other bytes from the table.
  size_t plain = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) continue;
    out.append(text.data() + plain, i - plain);
    out.append(half.bytes[b - 0x80].data(), half.size[b - 0x80]);
    plain = i + 1;
  }
  out.append(text.data() + plain, text.size() - plain);
  return out;
}

std::string FromUtf8(std::string_view utf8, CodePage page) {
  static const ReverseMap reverse1251 = BuildReverseMap(CodePage::Ansi1251);
  static const ReverseMap reverse866 = BuildReverseMap(CodePage::Oem866);
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const auto& reverse = page == CodePage::Ansi1251 ? reverse1251 : reverse866;
    const char byte = cp < reverse.size() ? static_cast<char>(reverse[cp]) : '\0';
    out += byte ? byte : '?';
  }
  return out;
}

std::string AnsiToOem(std::string_view ansi) {
  static const ByteMap map = BuildRecodeMap(CodePage::Ansi1251, CodePage::Oem866);
  return Recode(ansi, map);
}

std::string OemToAnsi(std::string_view oem) {
  static const ByteMap map = BuildRecodeMap(CodePage::Oem866, CodePage::Ansi1251);
  return Recode(oem, map);
}

}  // namespace kv::platform
