#include "core/string_helpers.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/message_box.h"

namespace kv {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipBlanks(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

// Deletes characters where `convert` fails until it succeeds or nothing is left.
template <typename Convert>
std::string KeepChars(std::string_view s, Convert convert) {
  std::string text(s);
  int code = 0;
  while (!text.empty() && !convert(text, code)) {
    const size_t at = code >= 1 && static_cast<size_t>(code) <= text.size() ? static_cast<size_t>(code) - 1 : text.size() - 1;
    text.erase(at, 1);
  }
  return text;
}

constexpr double kTens[] = {1, 10, 100, 1000, 10000};

// The 15 significant digits and the decimal exponent of x (x finite, not 0), as in " d.ddddE+eeee".
void Scientific15(double x, char (&digits)[15], int& exponent) {
  char buf[64];
  const double a = std::fabs(x);
  const auto take = [&](std::string_view t) {  // d[.ddd]e[+-]xx
    const size_t e = t.find('e');
    digits[0] = t[0];
    const size_t more = e > 1 ? std::min<size_t>(e - 2, 14) : 0;
    std::memcpy(digits + 1, t.data() + 2, more);
    std::memset(digits + 1 + more, '0', 14 - more);
    exponent = 0;
    std::from_chars(t.data() + e + (t[e + 1] == '+' ? 2 : 1), t.data() + t.size(), exponent);
  };
  // A number that 10^k (k up to 4) makes whole, below 10^15, lies within half a place of the
  // last of that whole number's 15 or fewer digits (the product is rounded by at most that):
  // those are its digits.
  if (a >= 1e-4 && a < 1e15) {
    for (int k = 0; k <= 4; ++k) {
      const double scaled = a * kTens[k];
      if (scaled >= 1e15) break;
      if (scaled < 1 || scaled != std::floor(scaled)) continue;
      const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(scaled));
      const size_t n = static_cast<size_t>(r.ptr - buf);
      std::memcpy(digits, buf, n);
      std::memset(digits + n, '0', 15 - n);
      exponent = static_cast<int>(n) - 1 - k;
      return;
    }
  }
  // A normal number whose shortest round-trip text has at most 15 digits lies within half its
  // last place of that text, nearer than half of the 15th digit: the 15 digits are that text's
  // with zeros after. The shortest text is far cheaper to make than a fixed precision's.
  if (a >= std::numeric_limits<double>::min()) {
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    const std::string_view t(buf, static_cast<size_t>(r.ptr - buf));
    const size_t e = t.find('e');
    if (r.ec == std::errc() && e != std::string_view::npos && (e == 1 || e - 1 <= 15)) return take(t);
  }
  const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 14);
  take(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

}  // namespace

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string StrUpper(std::string_view s) { return platform::AnsiUpperCase(s); }
std::string StrToUpper(std::string_view s) { return platform::AnsiUpperCase(s); }
std::string StrToOem(std::string_view s) { return platform::AnsiToOem(s); }

std::string StrPadRight(std::string_view s, uint8_t len) {
  std::string out(s.substr(0, len));
  out.resize(len, ' ');
  return out;
}

int32_t StrLastPos(std::string_view sub, std::string_view s) {
  if (sub.empty()) return 0;
  const size_t at = s.rfind(sub);
  return at == std::string_view::npos ? 0 : static_cast<int32_t>(at + 1);
}

bool ValInteger(std::string_view s, int32_t& value, int& code) {
  size_t i = SkipBlanks(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t v = 0;
  const size_t first = i;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > limit) {
      code = static_cast<int>(i + 1);
      return false;
    }
  }
  if (i == first || i < s.size()) {
    code = static_cast<int>(i + 1);
    return false;
  }
  value = static_cast<int32_t>(negative ? -v : v);
  code = 0;
  return true;
}

bool ValReal(std::string_view s, double& value, int& code) {
  size_t i = SkipBlanks(s);
  const size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t mantissaDigits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    for (; i < s.size() && IsDigit(s[i]); ++i) ++mantissaDigits;
  }
  if (mantissaDigits == 0) {
    code = static_cast<int>(i + 1);
    return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t expFirst = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    if (i == expFirst) {
      code = static_cast<int>(i + 1);
      return false;
    }
  }
  if (i < s.size()) {
    code = static_cast<int>(i + 1);
    return false;
  }
  std::string_view number = s.substr(start);
  if (number[0] == '+') number.remove_prefix(1);
  double v = 0;
  const auto r = std::from_chars(number.data(), number.data() + number.size(), v);
  if (r.ec != std::errc() || !std::isfinite(v)) {
    code = static_cast<int>(s.size());
    return false;
  }
  value = v;
  code = 0;
  return true;
}

std::string StrKeepFloatChars(std::string_view s) {
  return KeepChars(s, [](const std::string& t, int& code) {
    double v;
    return ValReal(t, v, code);
  });
}

std::string StrKeepIntChars(std::string_view s) {
  return KeepChars(s, [](const std::string& t, int& code) {
    int32_t v;
    return ValInteger(t, v, code);
  });
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < text.size()) {
    const size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(i));
      break;
    }
    lines.emplace_back(text.substr(i, end - i));
    i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

uint16_t WordDelta(uint16_t a, uint16_t b) { return static_cast<uint16_t>(b - a); }

void FloatToStrTrimmed(int decimals, std::string& s, double x) {
  if (!std::isfinite(x)) {
    s = std::isnan(x) ? "NAN" : x < 0 ? "-INF" : "INF";
    return;
  }
  if (decimals < 0) decimals = 0;
  if (decimals > 100) decimals = 100;
  char buf[512];
  const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
  s.assign(buf, r.ptr);
  if (decimals > 0) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s == "-0") s = "0";
}

std::string FloatToShortText(double x) {
  constexpr int N = 11;
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (x == 0) return "0.";

  char digits[15];
  int e = 0;
  Scientific15(x, digits, e);

  // Round to N digits, carrying over nines, which are dropped.
  int len = N;
  if (digits[N] >= '5') {
    int k = N - 1;
    while (k >= 0 && digits[k] == '9') --k;
    if (k < 0) {
      digits[0] = '1';
      len = 1;
      ++e;
    } else {
      ++digits[k];
      len = k + 1;
    }
  }
  while (len > 1 && digits[len - 1] == '0') --len;

  // At most a sign, 78 digits and the point (the fixed forms are kept within 80 characters).
  char out[96];
  size_t n = 0;
  if (x < 0) out[n++] = '-';
  if (e > 77 || e < -67) {
    out[n++] = digits[0];
    out[n++] = '.';
    for (int i = 1; i < len; ++i) out[n++] = digits[i];
    out[n++] = 'E';
    out[n++] = e < 0 ? '-' : '+';
    n = static_cast<size_t>(std::to_chars(out + n, out + sizeof out, e < 0 ? -e : e).ptr - out);
  } else if (e >= 0) {
    for (int i = 0; i <= e; ++i) out[n++] = i < len ? digits[i] : '0';
    out[n++] = '.';
    for (int i = e + 1; i < len; ++i) out[n++] = digits[i];
  } else {
    out[n++] = '0';
    out[n++] = '.';
    for (int i = 0; i < -e - 1; ++i) out[n++] = '0';
    for (int i = 0; i < len; ++i) out[n++] = digits[i];
  }
  return std::string(out, n);
}

char KeyFilterFloat(char key) {
  return key == 8 || key == 13 || key == '-' || key == '.' || IsDigit(key) ? key : '\0';
}

char KeyFilterInteger(char key) { return key == 8 || key == 13 || key == '-' || IsDigit(key) ? key : '\0'; }

char KeyFilterDate(char key) {
  return key == 8 || key == 13 || key == '-' || key == '.' || key == '/' || IsDigit(key) ? key : '\0';
}

// 1. An empty text is complete and fine. 2. More than two '-' is wrong. 3. The parts between
// '-' are day, month and year; one that is not a number makes the text wrong. 4-6. Day 1-31,
// then the month's last day, then the year (19xx for one or two digits, 190-999 still being
// typed); February of a common year has 28 days, and only a date that fits it is complete.
bool CheckDateText(std::string_view text, bool& complete) {
  if (text.empty()) {
    complete = true;
    return false;
  }
  int dashes = 0;
  for (char c : text) dashes += c == '-';
  if (dashes > 2) {
    complete = false;
    return true;
  }
  std::string rest(text);
  if (rest.back() != '-') rest += '-';
  int32_t parts[3] = {0, 0, 0};
  int count = 0;
  while (!rest.empty() && count < 3) {
    const size_t dash = rest.find('-');
    int code = 0;
    if (!ValInteger(std::string_view(rest).substr(0, dash), parts[count], code)) return true;
    ++count;
    rest.erase(0, dash + 1);
  }

  complete = false;
  const int32_t day = parts[0];
  bool valid = day >= 1 && day <= 31;
  if (count >= 2 && valid) {
    const int32_t month = parts[1];
    const int last = month == 2 ? 29 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31;
    valid = month >= 1 && month <= 12 && day <= last;
  }
  if (count >= 3 && valid) {
    int32_t year = parts[2];
    if (year >= 190 && year <= 999) {
      // a four-digit year still being typed
    } else {
      if (year >= 0 && year < 100) year += 1900;
      valid = year >= 1900 && year <= 9999;
      if (valid) {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int last = parts[1] == 2 && !leap ? 28 : 31;
        if (day <= last) complete = true;
      }
    }
  }
  return !valid;
}

void ShowInfoMessage(std::string_view msg) {
  // "Информация"
  platform::MessageBox(msg, "\xC8\xED\xF4\xEE\xF0\xEC\xE0\xF6\xE8\xFF", platform::MB_OK | platform::MB_ICONINFORMATION);
}

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void DoNothing() {}

}  // namespace kv
