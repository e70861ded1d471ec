#include <charconv>
#include <cmath>
#include <cstdlib>

#include "data/kbde/kbde_statement.h"

namespace kv::kbde {

// From the 15-digit exponent form: keep `digits` significant digits (rounding half up on the
// digits, a run of nines carrying into the exponent), then write the number out in plain
// decimals without trailing zeros. Built in place: a table append writes one for every
// number field of every row.
std::string KbdeNumberText(double value, int digits) {
  if (!std::isfinite(value)) return "0";
  if (digits < 1) digits = 1;
  if (digits > 15) digits = 15;
  char buf[40];
  *std::to_chars(buf, buf + sizeof buf - 1, std::fabs(value), std::chars_format::scientific, 14).ptr = '\0';
  // buf: d.dddddddddddddde±x
  char m[16];
  m[0] = buf[0];
  for (int i = 1; i < 15; ++i) m[i] = buf[i + 1];
  m[15] = '0';
  int exponent = std::atoi(buf + 17);
  bool zero = true;
  for (int i = 0; i < 15; ++i) zero = zero && m[i] == '0';
  if (zero) return "0";
  int kept = digits;
  if (m[kept] >= '5' && kept < 15) {
    while (kept > 0 && m[kept - 1] == '9') --kept;
    if (kept == 0) {
      m[0] = '1';
      kept = 1;
      ++exponent;
    } else {
      ++m[kept - 1];
    }
  }
  std::string out;
  out.reserve(static_cast<size_t>(kept + std::abs(exponent) + 4));
  if (value < 0) out += '-';
  if (exponent >= 0) {
    const int whole = exponent + 1;
    for (int i = 0; i < whole; ++i) out += i < kept ? m[i] : '0';
    int last = kept;
    while (last > whole && m[last - 1] == '0') --last;
    if (last > whole) {
      out += '.';
      out.append(m + whole, static_cast<size_t>(last - whole));
    }
  } else {
    int last = kept;
    while (last > 0 && m[last - 1] == '0') --last;
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out.append(m, static_cast<size_t>(last));
  }
  return out;
}

}  // namespace kv::kbde
