#include "cad/base/attribute_statement.h"

#include <charconv>

#include "platform/ansi_text.h"

namespace kv::cad {
namespace {

constexpr double kStandardSizes[7] = {2, 2.5, 3, 5, 7, 10, 15};

// Blanks and control characters off both ends.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
  return s;
}

std::string_view TrimAttributeLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

// A leading mark out of `marks` goes, with the blanks after it.
std::string_view DropMark(std::string_view s, std::string_view marks) {
  if (!s.empty() && marks.find(s.front()) != std::string_view::npos) s = Trimmed(s.substr(1));
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t ReadLeadingInt(std::string_view text, int32_t def) {
  std::string_view s = DropMark(Trimmed(text), "(,.");
  size_t n = 0;
  while (n < s.size() && IsDigit(s[n])) ++n;
  if (n == 0) return def;
  int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + n, v);
  return r.ec == std::errc() ? v : def;
}

double ReadLeadingReal(std::string_view text, double def) {
  std::string_view s = Trimmed(text);
  size_t n = 0;
  bool dot = false;
  while (n < s.size() && (IsDigit(s[n]) || (s[n] == '.' && !dot))) {
    if (s[n] == '.') dot = true;
    ++n;
  }
  if (n == 0) return def;
  std::string run(s.substr(0, n));
  if (run.front() == '.') run.insert(run.begin(), '0');
  if (run.back() == '.') run.pop_back();
  double v = 0;
  const auto r = std::from_chars(run.data(), run.data() + run.size(), v);
  return r.ec == std::errc() && r.ptr == run.data() + run.size() ? v : def;
}

int32_t ReadLayerNumber(std::string_view text, int32_t def) {
  std::string_view s = Trimmed(text);
  if (s.empty() || s.front() != 'n') return def;
  s = Trimmed(s.substr(1));
  if (s.empty()) return def;
  s = DropMark(s, "(.");
  size_t n = 0;
  while (n < s.size() && IsDigit(s[n])) ++n;
  return ReadLeadingInt(s.substr(0, n), def);
}

std::string ReadQuotedName(std::string_view text, const std::string& def) {
  std::string_view s = DropMark(Trimmed(text), ",.");
  if (s.empty() || s.front() != '"') return def;
  const size_t end = s.find('"', 1);
  if (end == std::string_view::npos) return def;
  return std::string(s.substr(1, end - 1));
}

uint8_t ParseAttributeStatement(std::string_view text, TAttributeValues& current) {
  const std::string lower = platform::AnsiLowerCase(text);
  const std::string_view s = Trimmed(lower);
  if (s.empty() || s.front() == '!') return kLineEmpty;
  // The keyword ends at the first blank (before a mark just in front of it), else at the first
  // "(", ".", ",", or double quote.
  bool quoted = false;
  size_t p = s.find(' ');
  if (p != std::string_view::npos) {
    if (p > 0 && (s[p - 1] == '(' || s[p - 1] == ',' || s[p - 1] == '.')) --p;
  } else {
    for (char mark : {'(', '.', ','}) {
      p = s.find(mark);
      if (p != std::string_view::npos) break;
    }
    if (p == std::string_view::npos) {
      p = s.find('"');
      quoted = p != std::string_view::npos;
    }
  }
  if (p == std::string_view::npos || p == 0) return kLineOther;
  const std::string_view keyword = s.substr(0, p);
  std::string_view operand = TrimAttributeLeft(s.substr(p + 1));

  if (keyword == "setline" && !quoted) {
    const int32_t n = ReadLeadingInt(operand, 0);
    if (n < 1 || n > 4) return kLineOther;
    current.LineType = static_cast<uint8_t>(n);
    return kLineLineType;
  }
  if (keyword == "grcol" && !quoted) {
    const int32_t n = ReadLeadingInt(operand, -1);
    if (n < 0 || n > 15) return kLineOther;
    current.Colour = n;
    return kLineColour;
  }
  if (keyword == "font") {
    const std::string name = ReadQuotedName(operand, {});
    if (name.empty()) return kLineOther;
    current.FontName = name;
    current.FontAngle = 0;
    std::string_view rest = operand.substr(std::min(operand.size(), name.size() + 2));
    if (!rest.empty() && rest.front() == ',') {
      rest = TrimAttributeLeft(rest.substr(1));
      if (rest.substr(0, 3) == "ang") current.FontAngle = ReadLeadingReal(rest.substr(std::min<size_t>(4, rest.size())), 0);
    }
    return kLineFont;
  }
  if (keyword == "fontsize") {
    if (operand.empty()) return kLineOther;
    if (operand.substr(0, 4) == "real") {
      const double v = ReadLeadingReal(operand.substr(std::min<size_t>(5, operand.size())), -1);
      if (v < 0) return kLineOther;
      current.FontSize = v;
      return kLineFontSizeReal;
    }
    const int32_t n = ReadLeadingInt(operand, 0);
    if (n < 1 || n > 7) return kLineOther;
    current.FontSize = kStandardSizes[n - 1];
    return kLineFontSizeIndex;
  }
  if (keyword == "layer") {
    const int32_t n = ReadLayerNumber(operand, 0);
    if (n < 1 || n > 255) return kLineOther;
    current.Layer = n;
    return kLineLayer;
  }
  return kLineOther;
}

bool CodeTakesAttribute(int attr, int32_t code) {
  auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
  switch (attr) {
    case 0: return in(4, 11) || in(13, 20) || code == 29 || code == 30 || code == 35;
    case 1: return in(4, 20) || code == 27 || code == 29 || code == 30;
    case 2: return in(14, 17) || code == 20;
    case 3: return in(4, 7) || in(9, 11) || code == 13 || code == 19;
    case 4:
    case 5: return in(4, 6) || code == 10 || code == 11 || code == 13;
    default: return false;
  }
}

}  // namespace kv::cad
