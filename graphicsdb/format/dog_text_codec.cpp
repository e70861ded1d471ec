/*
 * Converts texts, numbers and names between stored records and program text. Decoding and encoding
 * both gather ordinary characters into a run and convert that run between code pages in one go,
 * while an escaped byte bypasses the conversion. The run has to be flushed before an escape is
 * written, or characters would change places.
 */
#include "graphicsdb/format/dog_text_codec.h"

#include "core/string_helpers.h"
#include "platform/codepage.h"

namespace kv {
namespace {

bool Escaped(unsigned char c) {
  return c == 124 || c == 127 || (c >= 176 && c <= 223) || c >= 240 || c == '"' || c == '%' || c < 32;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string DogTextDecode(std::string_view stored) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::string plain;
  auto flush = [&] {
    out += platform::OemToAnsi(plain);
    plain.clear();
  };
  for (const char ch : stored) {
    const auto c = static_cast<unsigned char>(ch);
    if (!Escaped(c)) {
      plain += ch;
      continue;
    }
    flush();
    // Byte 179 is B3 in hexadecimal and comes out as %B3.
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  flush();
  return out;
}

std::string DogTextEncode(std::string_view program) {
  std::string out;
  std::string plain;
  auto flush = [&] {
    out += platform::AnsiToOem(plain);
    plain.clear();
  };
  for (size_t i = 0; i < program.size(); ++i) {
    // Both digits must exist: in 5%2 the percent sign has one character behind it and stays as
    // text.
    if (program[i] == '%' && i + 2 < program.size()) {
      const int hi = HexValue(program[i + 1]), lo = HexValue(program[i + 2]);
      if (hi >= 0 && lo >= 0) {
        flush();
        // This is already a stored byte, so it must not pass through AnsiToOem.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    plain += program[i];
  }
  flush();
  return out;
}

std::string XbFloatToText(double x) {
  std::string text = FloatToShortText(x);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string XbAngleToText(double radians) { return XbFloatToText(radians * 57.295779513082320877); }

std::string DogProgramLiteral(std::string_view name) {
  std::string out;
  std::string piece;
  auto closePiece = [&] {
    // Two quotes in a row must not leave an empty quoted piece between their CHR parts.
    if (piece.empty()) return;
    if (!out.empty()) out += " + ";
    out += '"' + piece + '"';
    piece.clear();
  };
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c < 32) {
      closePiece();
      if (!out.empty()) out += " + ";
      out += "CHR(" + std::to_string(c) + ")";
    } else {
      piece += ch;
    }
  }
  closePiece();
  return out.empty() ? "\"\"" : out;
}

}  // namespace kv
