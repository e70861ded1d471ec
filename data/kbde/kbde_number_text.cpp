#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/kbde/kbde_statement.h"

namespace kv::kbde {

// From the 15-digit exponent form: keep `digits` significant digits (rounding half up on the
// digits, a run of nines carrying into the exponent), then write the number out in plain
// decimals without trailing zeros.
std::string KbdeNumberText(double value, int digits) {
  if (!std::isfinite(value)) return "0";
  if (digits < 1) digits = 1;
  if (digits > 15) digits = 15;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14E", value);
  std::string s = buf;
  const bool negative = s[0] == '-';
  if (negative) s.erase(0, 1);
  const size_t e = s.find('E');
  int exponent = std::atoi(s.c_str() + e + 1);
  std::string m = s.substr(0, 1) + s.substr(2, e - 2);  // 15 digits
  if (m.find_first_not_of('0') == std::string::npos) return "0";
  const bool up = m[static_cast<size_t>(digits)] >= '5';
  m.resize(static_cast<size_t>(digits));
  if (up) {
    while (!m.empty() && m.back() == '9') m.pop_back();
    if (m.empty()) {
      m = "1";
      ++exponent;
    } else {
      ++m.back();
    }
  }
  std::string whole, fraction;
  if (exponent >= 0) {
    const size_t n = static_cast<size_t>(exponent) + 1;
    if (m.size() < n) m.append(n - m.size(), '0');
    whole = m.substr(0, n);
    fraction = m.substr(n);
  } else {
    whole = "0";
    fraction = std::string(static_cast<size_t>(-exponent - 1), '0') + m;
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  std::string out = negative ? "-" : "";
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

}  // namespace kv::kbde
