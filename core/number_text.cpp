#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "core/string_helpers.h"

namespace kv {
namespace {

bool IsLatin(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string CleanNumberText(std::string_view s) {
  std::string text(s);
  double value = 0;
  int code = 0;
  while (!text.empty() && !ValReal(text, value, code)) {
    if (code < 1 || static_cast<size_t>(code) > text.size()) break;
    text.erase(static_cast<size_t>(code) - 1, 1);
  }
  return text;
}

bool IsNumberText(std::string_view s) {
  double value = 0;
  int code = 0;
  return ValReal(s, value, code);
}

bool IsIdentifierText(std::string_view s) {
  if (s.empty() || !IsLatin(s[0])) return false;
  for (char c : s.substr(1))
    if (!IsLatin(c) && !(c >= '0' && c <= '9') && c != '_') return false;
  return true;
}

std::string FloatToCompactText(double x) {
  std::string s;
  FloatToStrTrimmed(3, s, x);
  return s;
}

std::string FloatToGeneralText(double x) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (x == 0) return "0";
  // d.dddddddddddddde[+-]xx: the 15 digits after rounding and the decimal exponent.
  char buf[40];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
  const std::string_view t(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = t.find('e');
  std::string digits(1, t[0]);
  digits.append(t.substr(2, e - 2));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(std::string(t.substr(e + 1)).c_str());

  std::string out = x < 0 ? "-" : "";
  const int n = static_cast<int>(digits.size());
  if (exponent < -4 || exponent >= 15) {
    out += digits[0];
    if (n > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (n <= exponent + 1) {
    out += digits + std::string(static_cast<size_t>(exponent + 1 - n), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
  }
  return out;
}

}  // namespace kv
