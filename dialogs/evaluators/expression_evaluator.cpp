#include "dialogs/evaluators/expression_evaluator.h"

#include <charconv>
#include <cmath>
#include <string_view>

#include "core/error_byte.h"
#include "core/real48.h"
#include "dialogs/evaluators/calc_power.h"
#include "platform/ansi_text.h"

namespace kv {

namespace {

constexpr double kPi = 3.1415926535897932385;
constexpr double kDegree = kPi / 180.0;
constexpr uint8_t kCalcError = 54;

bool IsOperator(char c) { return c == '*' || c == '+' || c == '-' || c == '/' || c == '^'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One evaluation: the text with 1-based positions, as the rewriting rules count them.
class TRewriter {
 public:
  TRewriter(std::string& text, TEvaluatorBuild build) : s_(text), cad_(build == TEvaluatorBuild::CadEditor) {}

  bool Run() {
    std::string upper = cad_ ? UpperLatin(s_) : platform::AnsiUpperCase(s_);
    std::string t = "(";
    for (char c : upper)
      if (c != ' ') t += c;
    t += ')';
    s_ = t;
    for (size_t close; (close = s_.find(')')) != std::string::npos;) {
      const size_t open = s_.rfind('(', close);
      if (open == std::string::npos) return false;  // the text stays as far as it was rewritten
      std::string content = s_.substr(open + 1, close - open - 1);
      if (content.empty() || !Evaluate(content)) {
        s_.clear();
        return false;
      }
      s_.erase(open, close - open + 1);
      if (cad_ && !BracketFits(open)) {
        s_.clear();
        return false;
      }
      s_.insert(open, content);
    }
    // A "(" without its ")", or a rest that is not a number, is no value.
    if (s_.find('(') != std::string::npos) return false;
    if (const size_t comma = s_.find(','); cad_ && comma != std::string::npos) s_[comma] = '.';
    double value;
    return Convert(s_, value);
  }

 private:
  // A bracket value goes between operators: what follows may not be a number or a name, and a
  // digit before it would run into it ("2(3)").
  bool BracketFits(size_t at) const {
    if (at < s_.size()) {
      const char next = s_[at];
      if (!(IsOperator(next) || next == '(' || next == ')' || next == ',')) return false;
    }
    return at == 0 || !IsDigit(s_[at - 1]);
  }

  static std::string UpperLatin(std::string_view text) {
    std::string out(text);
    for (char& c : out)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
  }

  bool IsNumberChar(char c) const { return IsDigit(c) || c == '.' || (cad_ && c == ','); }

  bool Convert(std::string_view text, double& value) const {
    if (text.empty()) return false;
    std::string t(text);
    for (char& c : t)
      if (cad_ && c == ',') c = '.';
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && end == t.data() + t.size();
  }

  double Step(double v) const { return cad_ ? Through48(v) : v; }

  // The working text of one bracket, 1-based.
  char At(const std::string& t, int i) const { return t[static_cast<size_t>(i - 1)]; }

  // The number that touches position `pos` of `t`: its first and last positions and value.
  bool ReadNumber(const std::string& t, int pos, double& x, int& start, int& finish) const {
    const int n = static_cast<int>(t.size());
    if (pos < 1 || pos > n) return false;
    start = finish = pos;
    if (At(t, start) != '-') {
      while (start > 1 && IsNumberChar(At(t, start))) --start;
      if (!IsNumberChar(At(t, start))) ++start;
      if (!cad_ && start >= 3 && At(t, start - 1) == '-' &&
          (IsOperator(At(t, start - 2)) && At(t, start - 2) != '^'))
        --start;
    }
    if (start == 2 && At(t, 1) == '-') start = 1;
    if (At(t, finish) == '-') ++finish;
    if (finish > n) return false;
    while (finish < n && IsNumberChar(At(t, finish))) ++finish;
    if (!IsNumberChar(At(t, finish))) --finish;
    if (finish < start) return false;
    if (!Convert(std::string_view(t).substr(static_cast<size_t>(start - 1), static_cast<size_t>(finish - start + 1)), x))
      return false;
    x = Step(x);
    return true;
  }

  std::string ValueText(double x) const {
    char buf[512];
    std::to_chars_result r;
    if (cad_) {
      r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
    } else {
      // Fixed notation, at most 20 decimals, of the value to a double's 15 sure digits (so
      // that 5 * SIN(30) reads 2.5).
      r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
      std::from_chars(buf, r.ptr, x);
      r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
      const std::string_view shortest(buf, static_cast<size_t>(r.ptr - buf));
      const size_t point = shortest.find('.');
      if (point != std::string_view::npos && shortest.size() - point - 1 > 20)
        r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 20);
    }
    std::string text(buf, static_cast<size_t>(r.ptr - buf));
    if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
      while (text.back() == '0') text.pop_back();
      if (text.back() == '.') text.pop_back();
    }
    return text;
  }

  // Writes `x` back at position `at`; the CAD build wants an operator before it.
  bool PutResult(std::string& t, int at, double x) const {
    const int n = static_cast<int>(t.size());
    if (cad_) {
      if (at == n + 1 && n > 0 && !IsOperator(At(t, n))) return false;
      if (at > 1 && at < n && !IsOperator(At(t, at - 1))) return false;
    }
    t.insert(static_cast<size_t>(at - 1), ValueText(x));
    return true;
  }

  bool ApplyFunction(std::string_view name, double& x) const {
    const double rad = x * kDegree;
    if (name == "LOG") {
      if (x <= 0.00001) return false;
      x = std::log(x) / std::log(10.0);
    } else if (name == "CTG") {
      if (std::fabs(std::sin(rad)) <= 0.0001) return false;
      x = std::cos(rad) / std::sin(rad);
    } else if (name == "ASIN") {
      if (std::fabs(x) > 1) return false;
      x = std::fabs(x) == 1 ? 90 * x : std::atan(x / std::sqrt(1 - x * x)) / kDegree;
    } else if (name == "ACOS") {
      if (std::fabs(x) > 1) return false;
      if (std::fabs(x) < (cad_ ? 0.0000001 : 0.0001)) {
        x = 90;
      } else {
        const double t = std::atan(std::sqrt(1 - x * x) / x) / kDegree;
        x = x > 0 ? t : t + 180;
      }
    } else if (name == "SIN") {
      x = std::sin(rad);
    } else if (name == "COS") {
      x = std::cos(rad);
    } else if (name == "TAN" || name == "TG") {
      if (std::fabs(std::cos(rad)) <= 0.0001) return false;
      x = std::sin(rad) / std::cos(rad);
    } else if (name == "SQR" || name == "SQRT") {
      if (x < 0) return false;
      x = std::sqrt(x);
    } else if (name == "ABS") {
      x = std::fabs(x);
    } else if (name == "ATN" || name == "ATG") {
      x = std::atan(x) / kDegree;
    } else if (name == "SGN") {
      x = x > 0 ? 1 : (x < 0 ? -1 : 0);
    } else {  // LN
      if (x <= 0) return false;
      x = std::log(x);
    }
    x = Step(x);
    return true;
  }

  bool ReduceFunction(std::string& t, std::string_view name) const {
    const int p = static_cast<int>(t.find(name)) + 1;
    if (cad_ && t == name) return false;
    const int argAt = p + static_cast<int>(name.size());
    double x;
    int start, finish;
    if (!ReadNumber(t, argAt, x, start, finish) || start != argAt) return false;
    t.erase(static_cast<size_t>(p - 1), static_cast<size_t>(finish - p + 1));
    return ApplyFunction(name, x) && PutResult(t, p, x);
  }

  // The first position from 2 on of `c` (0 when there is none).
  static int FindOp(const std::string& t, char c) {
    const size_t at = t.size() < 2 ? std::string::npos : t.find(c, 1);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
  }

  bool ReduceBinary(std::string& t, char op) const {
    const int p = FindOp(t, op);
    if (p == 0) return false;
    if (cad_ && p == static_cast<int>(t.size())) return false;
    double x, y;
    int xs, xf, ys, yf;
    if (!ReadNumber(t, p - 1, x, xs, xf) || xf != p - 1) return false;
    if (!ReadNumber(t, p + 1, y, ys, yf) || ys != p + 1) return false;
    switch (op) {
      case '^': x = CalcPower(x, y); break;
      case '*': x = x * y; break;
      case '/':
        if (std::fabs(y) <= 0.0001) return false;
        x = x / y;
        break;
      case '+': x = x + y; break;
      default: x = x - y; break;
    }
    x = Step(x);
    t.erase(static_cast<size_t>(xs - 1), static_cast<size_t>(yf - xs + 1));
    return PutResult(t, xs, x);
  }

  // Which of "+" and "-" the additive stage applies next; 0 when it is done.
  char NextAdditive(const std::string& t) const {
    const size_t plus = t.find('+');
    if (!cad_) {
      const size_t minus = t.size() < 2 ? std::string::npos : t.find('-', 1);
      if (plus == std::string::npos && minus == std::string::npos) return 0;
      return minus < plus ? '-' : '+';
    }
    const size_t minus = t.find('-');
    const bool laterMinus = t.size() >= 2 && t.find('-', 1) != std::string::npos;
    if (plus == std::string::npos && !laterMinus) return 0;
    if (minus < plus) {
      if (minus != 0) return '-';
      return t.find('-', 1) != std::string::npos ? '-' : '+';
    }
    return '+';
  }

  bool Evaluate(std::string& t) const {
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    static constexpr std::string_view kRunTimeFunctions[] = {"LOG", "CTG", "ASIN", "ACOS", "SIN", "COS",
                                                            "TAN", "SQR", "ABS", "ATN", "SGN", "LN"};
    static constexpr std::string_view kCadFunctions[] = {"LOG", "CTG", "ASIN", "ACOS", "SIN", "COS",
                                                        "ATG", "TG", "SQRT", "ABS", "SGN", "LN"};
    for (std::string_view name : cad_ ? kCadFunctions : kRunTimeFunctions)
      while (t.find(name) != std::string::npos)
        if (!ReduceFunction(t, name)) return false;
    while (t.find('^') != std::string::npos)
      if (!ReduceBinary(t, '^')) return false;
    for (;;) {
      const size_t mul = t.find('*'), div = t.find('/');
      if (mul == std::string::npos && div == std::string::npos) break;
      if (!ReduceBinary(t, mul < div ? '*' : '/')) return false;
    }
    while (const char op = NextAdditive(t))
      if (!ReduceBinary(t, op)) return false;
    return true;
  }

  std::string& s_;
  const bool cad_;
};

}  // namespace

bool EvaluateExpression(std::string& text, TEvaluatorBuild build) { return TRewriter(text, build).Run(); }

void KimsCalcExpression(std::string& text) {
  if (!EvaluateExpression(text, TEvaluatorBuild::RunTime)) ErrorByte = kCalcError;
}

bool CalcExpression(std::string& text, int capacity) {
  if (!EvaluateExpression(text, TEvaluatorBuild::CadEditor)) {
    text.clear();
    return false;
  }
  if (capacity >= 0 && text.size() > static_cast<size_t>(capacity)) text.resize(static_cast<size_t>(capacity));
  return true;
}

}  // namespace kv
