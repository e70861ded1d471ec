/*
 * Decodes the control codes of DXF texts into bytes of the DOS font, writes DOS texts as program
 * literals, and measures their width. KvrConvertText leaves a "\S" stack in its result, so
 * KvrSplitStack is applied after it, to text whose codes are already decoded. The way out is
 * KvrProgramText followed by KvrQuoteText, joined in KvrTextLiteral. The functions keep no state
 * between calls; paragraphs and the parts of a fraction go back through the caller's arguments.
 */
#include "cad/exchange/kvr_text.h"

#include <cstdio>
#include <cstring>

#include "core/real48.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "platform/codepage.h"

namespace kv::cad {

namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of `count` hexadecimal digits at s[at], -1 when one is no digit.
long HexValue(std::string_view s, size_t at, size_t count) {
  long v = 0;
  for (size_t i = 0; i < count; ++i) {
    // No bounds check here: the caller makes sure that at + count lies within s.
    const int d = Hex(s[at + i]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// \U+xxxx: the DOS byte of the code, '?' for one the vector font has not.
char UnicodeByte(long code) {
  // Code page 866 splits the small letters: 1087 ends the first run at 0xAF, and 1088 goes on at
  // 0xE0.
  if (code >= 1040 && code <= 1087) return static_cast<char>(code - 1040 + 0x80);
  if (code >= 1088 && code <= 1103) return static_cast<char>(code - 1088 + 0xE0);
  switch (code) {
    case 177: return '\xF1';
    case 178: return '\xFD';
    case 916: return '\xCC';
    case 8709: return '\xDE';
    case 8736: return '\xC4';
    case 8776: return '\xF7';
    case 8801: return '\xF0';
    case 0xE200: return '\xD7';
    default: return '?';
  }
}

// \M+1xxxx: the Windows letter of the table, 0 for none.
unsigned MultiByteLetter(long h) {
  // The 1 in front is the digit after "\M+", read as part of the number. The table gives the
  // letter at 8446 the byte of the one before it, 0xC5, so that 8447 goes on with 0xC6; the small
  // letters do the same at 8476.
  if (h >= 0x18440 && h <= 0x18445) return static_cast<unsigned>(0xC0 + (h - 0x18440));
  if (h == 0x18446) return 0xC5;
  if (h >= 0x18447 && h <= 0x18460) return static_cast<unsigned>(0xC6 + (h - 0x18447));
  if (h >= 0x18470 && h <= 0x18475) return static_cast<unsigned>(0xE0 + (h - 0x18470));
  if (h == 0x18476) return 0xE5;
  if (h >= 0x18477 && h <= 0x1847E) return static_cast<unsigned>(0xE6 + (h - 0x18477));
  if (h == 0x1847F) return 0xED;
  if (h >= 0x18480 && h <= 0x18491) return static_cast<unsigned>(0xEE + (h - 0x18480));
  return 0;
}

char MultiByteDos(long h) {
  const unsigned letter = MultiByteLetter(h);
  if (letter == 0) return '?';
  const char ansi = static_cast<char>(letter);
  return platform::AnsiToOem(std::string_view(&ansi, 1))[0];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Changes just A to Z, so the bytes of Cyrillic letters pass unaltered whatever the locale.
char KvrTextLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

// open tells whether a quoted piece is under way. It is closed before a chr(n) and reopened by the
// next plain character, so line feed and tab in a row give chr(10)+chr(9) with no empty quotes
// between.
std::string KvrQuoteText(std::string_view s) {
  std::string out;
  bool open = false;
  auto join = [&] {
    if (!out.empty()) out += '+';
  };
  for (const char ch : s) {
    // Without the cast a signed char would put the letters from 0x80 up below 32 and turn them
    // into chr pieces.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c < 32) {
      if (open) {
        out += '"';
        open = false;
      }
      join();
      out += "chr(" + std::to_string(c) + ")";
    } else {
      if (!open) {
        join();
        out += '"';
        open = true;
      }
      out += ch;
    }
  }
  if (open) out += '"';
  if (out.empty()) out = "\"\"";
  return out;
}

// One pass from left to right; bytes already put out are not read again. "%%037%c" therefore gives
// the text "%%c" and not a diameter sign.
std::string KvrConvertText(std::string_view s, bool mtext, std::vector<std::string>* paragraphs) {
  std::string out;
  out.reserve(s.size());
  const size_t n = s.size();
  for (size_t i = 0; i < n;) {
    const char c = s[i];
    const size_t left = n - i;
    if (mtext) {
      if (c == '{' || c == '}') {
        ++i;
        continue;
      }
      if (c == '\\' && left >= 2) {
        const char d = s[i + 1];
        // Both characters are consumed at once, so an escaped brace does not reach the test above
        // that drops braces.
        if (d == '\\' || d == '{' || d == '}') {
          out += d;
          i += 2;
          continue;
        }
        const char l = KvrTextLower(d);
        if (l == 'f' || l == 'h' || l == 'q') {
          const size_t end = s.find(';', i + 2);
          // Without a closing ";" the rest of the text belongs to the code and is dropped.
          i = end == std::string_view::npos ? n : end + 1;
          continue;
        }
        if (l == 'p') {
          // With a null paragraphs the text before the break is discarded. A text that ends in the
          // break returns an empty rest.
          if (paragraphs) paragraphs->push_back(out);
          out.clear();
          i += 2;
          continue;
        }
      }
    }
    // Needs all seven characters; a shorter code is copied as plain text. A wrong digit gives one
    // "?" for the whole code.
    if (c == '\\' && left >= 7 && s[i + 1] == 'U' && s[i + 2] == '+') {
      const long code = HexValue(s, i + 3, 4);
      out += code < 0 ? '?' : UnicodeByte(code);
      i += 7;
      continue;
    }
    if (c == '\\' && left >= 8 && s[i + 1] == 'M' && s[i + 2] == '+') {
      const long code = HexValue(s, i + 3, 5);
      out += code < 0 ? '?' : MultiByteDos(code);
      i += 8;
      continue;
    }
    if (c == '%' && left >= 2 && s[i + 1] == '%') {
      if (left >= 3 && s[i + 2] == '%') {
        out += '%';
        i += 3;
        continue;
      }
      // Exactly three digits are read: "%%0655" gives "A5". With fewer than three the signs and
      // digits are copied as they stand.
      if (left >= 5 && IsDigit(s[i + 2]) && IsDigit(s[i + 3]) && IsDigit(s[i + 4])) {
        const int code = (s[i + 2] - '0') * 100 + (s[i + 3] - '0') * 10 + (s[i + 4] - '0');
        // No byte holds 0 or a code above 255.
        out += code == 0 || code > 255 ? '?' : static_cast<char>(code);
        i += 5;
        continue;
      }
      if (left >= 3) {
        const char l = KvrTextLower(s[i + 2]);
        if (l == 'c' || l == 'd' || l == 'p') {
          out += l == 'c' ? '\xDE' : l == 'd' ? '\xF8' : '\xF1';
          i += 3;
          continue;
        }
      }
      // An unknown code keeps its signs and the following letter is copied next, so "%%u" comes
      // out unchanged.
      out += "%%";
      i += 2;
      continue;
    }
    if (c == '&' && left >= 2) {
      const char d = s[i + 1];
      // The letters are taken in this case alone: "&c" stays as it is.
      const char* sign = d == 'C' ? "\xDE" : d == 'D' ? "\xF1" : d == 'E' ? "x" : d == 'P' ? "/" : d == 'i' ? "\xDC" : nullptr;
      if (sign) {
        out += sign;
        i += 2;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

bool KvrSplitStack(std::string& s, std::string& numerator, std::string& denominator) {
  const size_t at = s.find("\\S");
  if (at == std::string::npos) return false;
  const std::string stack = s.substr(at + 2);
  // s is cut after its tail was copied, and numerator and denominator are left untouched when
  // there is no stack. "5\S1^ 2;" gives "5", "1" and "2".
  s.erase(at);
  const size_t caret = stack.find('^');
  numerator = stack.substr(0, caret);
  denominator = caret == std::string::npos ? std::string() : stack.substr(caret + 1);
  denominator.erase(0, denominator.find_first_not_of(' ') == std::string::npos ? denominator.size()
                                                                               : denominator.find_first_not_of(' '));
  if (const size_t semicolon = denominator.find(';'); semicolon != std::string::npos) denominator.erase(semicolon, 1);
  return true;
}

std::string KvrProgramText(std::string_view dos) {
  // The codec writes '"' and the control characters as "%" codes too; here they stay
  // themselves and become chr(n) pieces of the literal. Every other "%" the codec writes
  // begins a code of two digits ('%' itself is "%25").
  const std::string coded = DogTextDecode(dos);
  std::string out;
  out.reserve(coded.size());
  for (size_t i = 0; i < coded.size(); ++i) {
    if (coded[i] == '%' && i + 2 < coded.size()) {
      const int hi = Hex(coded[i + 1]), lo = Hex(coded[i + 2]);
      const int b = hi * 16 + lo;
      // "%22" and "%0A" become the byte itself, while "%25" stays coded.
      if (hi >= 0 && lo >= 0 && (b == '"' || b < 32)) {
        out += static_cast<char>(b);
        i += 2;
        continue;
      }
    }
    out += coded[i];
  }
  return out;
}

// For the DOS text 5" the codec gives 5%22, KvrProgramText turns that back to 5", and the literal
// is "5"+chr(34).
std::string KvrTextLiteral(std::string_view dos) { return KvrQuoteText(KvrProgramText(dos)); }

std::string KvrShortReal(double x) {
  // Also catches negative zero, which the format would print as "-0".
  if (x == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", x);
  return buf;
}

double KvrTextWidth(std::string_view dos, int font, double height) {
  if (dos.empty()) return 0;
  // The export takes UTF-16; the DOS letters go to it as the characters they are.
  const std::string utf8 = platform::ToUtf8(dos, platform::CodePage::Oem866);
  std::u16string wide;
  wide.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The first byte tells how many bytes follow and each of those adds six bits: 0xD0 0x90 gives
    // 0x10, then 0x410, the letter 1040.
    char32_t cp = b;
    int extra = 0;
    if (b >= 0xF0) cp = b & 0x07, extra = 3;
    else if (b >= 0xE0) cp = b & 0x0F, extra = 2;
    else if (b >= 0xC0) cp = b & 0x1F, extra = 1;
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    wide += cp < 0x10000 ? static_cast<char16_t>(cp) : u'?';
  }
  const double w = TextWidth(wide.c_str(), static_cast<uint8_t>(font), Real48Encode(height));
  if (w > 0) return w;
  // One DOS byte is one character: 10 of them at height 2.6 give 24.
  return static_cast<double>(dos.size()) * height * 12.0 / 13.0;
}

}  // namespace kv::cad
