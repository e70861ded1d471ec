#include "planning/dialogs/condition.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "platform/codepage.h"

namespace kv::planning {

std::string BracketsMessage() { return platform::FromUtf8("Неправильно расставлены скобки"); }
std::string InvalidCharsMessage(std::string_view text) {
  return "[ " + std::string(text) + platform::FromUtf8(" ] содержит недопустимые символы");
}
std::string ExpressionMessage() { return platform::FromUtf8("Ошибка в логическом выражении"); }

namespace {

// The operator table; its order decides which of two operators at one place is taken.
struct TOperator {
  const char* Text;  // Windows-1251
  int Priority;
};
const TOperator kOperators[12] = {
    {">=", 5}, {"<=", 5}, {">", 5},      {"<", 5},          {"=", 5}, {"<>", 5},
    {"\xC8", 4} /* И */, {"\xC8\xCB\xC8", 3} /* ИЛИ */, {"+", 6}, {"-", 6}, {"*", 7}, {"/", 7},
};

std::string_view Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Digits with an optional fraction after "." and an optional exponent, nothing else.
bool ReadNumber(std::string_view s, double& out) {
  size_t i = 0, digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exp = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
    if (exp == 0) return false;
  }
  if (i != s.size()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

[[noreturn]] void Fail(const std::string& message) { throw TConditionError(message); }

double AsNumber(const TConditionValue& v) {
  double d = 0;
  if (v.Kind == TConditionValue::cvNumber) return v.Number;
  if (v.Kind == TConditionValue::cvText && ReadNumber(Trimmed(v.Text), d)) return d;
  Fail(ExpressionMessage());
}

TConditionValue Truth(bool b) {
  TConditionValue v;
  v.Kind = TConditionValue::cvTruth;
  v.Truth = b;
  return v;
}

TConditionValue Number(double d) {
  if (!std::isfinite(d)) Fail(ExpressionMessage());
  TConditionValue v;
  v.Number = d;
  return v;
}

// -1, 0 or 1: numbers by value, texts by their bytes, truth values false below true; a text
// against a number compares as numbers (which a quoted literal never is).
int Compare(const TConditionValue& a, const TConditionValue& b) {
  using K = TConditionValue;
  if (a.Kind == K::cvText && b.Kind == K::cvText) {
    const int c = a.Text.compare(b.Text);  // std::char_traits<char> compares as unsigned char
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (a.Kind == K::cvTruth || b.Kind == K::cvTruth) {
    if (a.Kind != b.Kind) Fail(ExpressionMessage());
    return a.Truth == b.Truth ? 0 : a.Truth ? 1 : -1;
  }
  const double x = AsNumber(a), y = AsNumber(b);
  return x < y ? -1 : x > y ? 1 : 0;
}

int64_t Whole(double d) {
  if (!(std::fabs(d) < 9.2e18)) Fail(ExpressionMessage());
  return static_cast<int64_t>(std::nearbyint(d));
}

TConditionValue Apply(int op, const TConditionValue& a, const TConditionValue& b) {
  using K = TConditionValue;
  switch (op) {
    case 0: return Truth(Compare(a, b) >= 0);
    case 1: return Truth(Compare(a, b) <= 0);
    case 2: return Truth(Compare(a, b) > 0);
    case 3: return Truth(Compare(a, b) < 0);
    case 4: return Truth(Compare(a, b) == 0);
    case 5: return Truth(Compare(a, b) != 0);
    case 6:
    case 7:
      if (a.Kind == K::cvTruth && b.Kind == K::cvTruth) return Truth(op == 6 ? a.Truth && b.Truth : a.Truth || b.Truth);
      if (a.Kind == K::cvNumber && b.Kind == K::cvNumber)
        return Number(static_cast<double>(op == 6 ? Whole(a.Number) & Whole(b.Number) : Whole(a.Number) | Whole(b.Number)));
      Fail(ExpressionMessage());
    case 8:
      if (a.Kind == K::cvText && b.Kind == K::cvText) {
        K v;
        v.Kind = K::cvText;
        v.Text = a.Text + b.Text;
        return v;
      }
      [[fallthrough]];
    default: {
      if (a.Kind == K::cvTruth || b.Kind == K::cvTruth) Fail(ExpressionMessage());
      const double x = AsNumber(a), y = AsNumber(b);
      if (op == 8) return Number(x + y);
      if (op == 9) return Number(x - y);
      if (op == 10) return Number(x * y);
      if (y == 0) Fail(ExpressionMessage());
      return Number(x / y);
    }
  }
}

TConditionValue Evaluate(std::string_view whole, int depth) {
  if (depth > kConditionDepthLimit) Fail(ExpressionMessage());
  const std::string_view s = Trimmed(whole);
  if (s.empty()) Fail(ExpressionMessage());
  const size_t n = s.size();
  int candidate = -1, priority = 32767;
  size_t at = 0, length = 0;
  for (size_t p = 0; p < n; ++p) {
    if (s[p] == '(') {
      int level = 1;
      while (level > 0) {
        if (++p >= n) Fail(BracketsMessage());
        if (s[p] == '(') ++level;
        if (s[p] == ')') --level;
      }
      ++p;
    }
    if (p < n && s[p] == '"') {
      do {
        if (++p >= n) Fail(InvalidCharsMessage(s));
      } while (s[p] != '"');
    }
    if (p >= n) break;
    if (std::string_view("<>=+-*/\xC8").find(s[p]) == std::string_view::npos) continue;
    for (int k = 0; k < 12; ++k) {
      const std::string_view op = kOperators[k].Text;
      if (s.substr(p).substr(0, op.size()) != op) continue;
      const int prio = kOperators[k].Priority;
      if (prio < priority || (prio == priority && op.size() >= length)) {
        candidate = k, at = p, priority = prio, length = op.size();
        p += op.size() - 1;
      }
    }
  }
  if (candidate < 0) {
    if (n >= 2 && s.front() == '(' && s.back() == ')') return Evaluate(s.substr(1, n - 2), depth + 1);
    if (n >= 2 && s.front() == '"' && s.back() == '"') {
      TConditionValue v;
      v.Kind = TConditionValue::cvText;
      v.Text = std::string(s);
      return v;
    }
    double d = 0;
    if (!ReadNumber(s, d)) Fail(ExpressionMessage());
    return Number(d);
  }
  const std::string_view left = Trimmed(s.substr(0, at)), right = Trimmed(s.substr(at + length));
  if (left.empty() || right.empty()) Fail(ExpressionMessage());
  try {
    const TConditionValue a = Evaluate(left, depth + 1);
    const TConditionValue b = Evaluate(right, depth + 1);
    return Apply(candidate, a, b);
  } catch (const TConditionError&) {
    Fail(ExpressionMessage());
  }
}

}  // namespace

TConditionValue EvaluateCondition(std::string_view text) { return Evaluate(text, 0); }

bool ConditionHolds(std::string_view text) {
  try {
    const TConditionValue v = EvaluateCondition(text);
    return v.Kind == TConditionValue::cvTruth && v.Truth;
  } catch (const TConditionError&) {
    return false;
  }
}

}  // namespace kv::planning
