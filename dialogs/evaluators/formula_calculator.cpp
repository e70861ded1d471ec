#include "dialogs/evaluators/formula_calculator.h"

#include <cmath>

#include "core/real48.h"
#include "dialogs/evaluators/calc_power.h"
#include "platform/codepage.h"

namespace kv {

namespace {

constexpr double kFormulaDegree = 0.01745329252;
constexpr double kFormulaPi = 3.14159265358979323846;

enum : int {
  tkPlus = 1, tkMinus, tkTimes, tkDivide, tkPower, tkOpen, tkClose, tkComma,
  tkNumber = 99, tkEnd = 255,
};
enum : int {
  fnSin = 9, fnCos, fnTan, fnLog, fnLn, fnLg10, fnAsin, fnAcos, fnAtn, fnSqr, fnAbs, fnSgn, fnRound,
};
constexpr int kOpNegate = 0;
constexpr int kOpPush = 99;

constexpr const char* kFunctionNames[] = {"SIN", "COS", "TAN", "LOG", "LN",  "LG10", "ASIN",
                                          "ACOS", "ATN", "SQR", "ABS", "SGN", "ROUND"};

std::string Padded(std::string_view name) {
  std::string s(name.substr(0, 8));
  s.resize(8, ' ');
  return s;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z'); }
bool IsFormulaDigit(char c) { return c >= '0' && c <= '9'; }

// How an operation changes the stack's height.
int StackEffect(int operation) {
  if ((operation >= tkPlus && operation <= tkPower) || operation == fnLog || operation == fnRound) return -1;
  if (operation >= kCalcFirstVariable) return 1;  // variables and numbers
  return 0;
}

int Logarithm(double x, double base, double& result) {
  if (x <= 0.0001) return ceLogArgument;
  if (base <= 0.0001) return ceLogBase;
  if (std::fabs(base - 1) <= 0.0001) return ceLogBaseOne;
  result = std::log(x) / std::log(base);
  return ceNone;
}

int Round(double x, double digits, double& result) {
  result = x;
  if (std::fabs(digits - std::round(digits)) > 0.0001) return ceRoundDigits;
  const double m = std::pow(10.0, std::round(digits));
  result = (x > 0 ? std::trunc(x * m + 0.5) : std::trunc(x * m - 0.5)) / m;
  return ceNone;
}

// One operation on the top of the stack: x the lower operand (the first argument), y the upper.
int Execute(int operation, double& x, double y) {
  switch (operation) {
    case kOpNegate: x = -x; return ceNone;
    case tkPlus: x = x + y; return ceNone;
    case tkMinus: x = x - y; return ceNone;
    case tkTimes: x = x * y; return ceNone;
    case tkDivide:
      if (std::fabs(y) <= 0.0001) return ceDivision;
      x = x / y;
      return ceNone;
    case tkPower: x = CalcPower(x, y); return ceNone;
    case fnSin: x = std::sin(x * kFormulaDegree); return ceNone;
    case fnCos: x = std::cos(x * kFormulaDegree); return ceNone;
    case fnTan: {
      const double c = std::cos(x * kFormulaDegree);
      if (std::fabs(c) <= 0.0001) return ceTangent;
      x = std::sin(x * kFormulaDegree) / c;
      return ceNone;
    }
    case fnLog: return Logarithm(x, y, x);
    case fnLn:
      if (x <= 0) return ceLogArgument;
      x = std::log(x);
      return ceNone;
    case fnLg10: return Logarithm(x, 10, x);
    case fnAsin:
      if (std::fabs(x) > 1) return ceArcSin;
      x = std::fabs(x) == 1 ? 90 * x : std::atan(x / std::sqrt(1 - x * x)) / kFormulaDegree;
      return ceNone;
    case fnAcos: {
      if (std::fabs(x) > 1) return ceArcCos;
      double t = kFormulaPi / 2;
      if (std::fabs(x) >= 0.0001) {
        t = std::atan(std::sqrt(1 - x * x) / x);
        if (x < 0) t += kFormulaPi;
      }
      x = t / kFormulaDegree;
      return ceNone;
    }
    case fnAtn: x = std::atan(x) / kFormulaDegree; return ceNone;
    case fnSqr:
      if (x < 0) return ceSquareRoot;
      x = std::sqrt(x);
      return ceNone;
    case fnAbs: x = std::fabs(x); return ceNone;
    case fnSgn: x = x > 0 ? 1 : (x < 0 ? -1 : 0); return ceNone;
    case fnRound: return Round(x, y, x);
    default: return ceFormula;
  }
}

}  // namespace

std::string KimsCalcErrorText(int code) {
  static const char* const kTexts[] = {
      "",
      "Неизвестный идентификатор",
      "Ошибка в формуле",
      "Слишком много переменных",
      "Аргумент ACOS больше 1",
      "Недопустимая степень округления",
      "Основание логорифма равно 1",
      "Основание логорифма <= 0",
      "Аргумент логорифма <= 0",
      "Деление на 0",
      "Аргумент ASIN > 1",
      "Аргумент TAN = 0",
      "Отрицательное число под корнем",
  };
  if (code < 1 || code > ceSquareRoot) return {};
  return platform::FromUtf8(kTexts[code]);
}

TFormulaCalculator::TFormulaCalculator() {
  for (auto& n : names_) n = Padded("");
  for (int i = 0; i < 13; ++i) names_[static_cast<size_t>(fnSin + i)] = Padded(kFunctionNames[i]);
  ForgetValues();
}

bool TFormulaCalculator::NextChar() {
  if (pos_ >= line_.size()) {
    ch_ = 0;
    return false;
  }
  ch_ = line_[pos_++];
  if (ch_ >= 'a' && ch_ <= 'z') ch_ = static_cast<char>(ch_ - 'a' + 'A');
  return true;
}

void TFormulaCalculator::Identifier() {
  std::string name;
  while (IsLetter(ch_) || IsFormulaDigit(ch_) || ch_ == '_') {
    if (name.size() < 8) name += ch_;
    NextChar();
  }
  const std::string padded = Padded(name);
  for (int code = fnSin; code <= highestUsed_; ++code)
    if (names_[static_cast<size_t>(code)] == padded) {
      token_ = code;
      return;
    }
  if (highestUsed_ >= kCalcLastName) {
    Fail(ceTooManyVariables);
    token_ = tkEnd;
    return;
  }
  token_ = ++highestUsed_;
  names_[static_cast<size_t>(token_)] = padded;
}

void TFormulaCalculator::Number() {
  double whole = 0;
  while (IsFormulaDigit(ch_)) {
    whole = whole * 10 + (ch_ - '0');
    NextChar();
  }
  if (ch_ == '.') {
    NextChar();
    double scale = 1;
    while (IsFormulaDigit(ch_)) {
      whole = whole * 10 + (ch_ - '0');
      scale *= 10;
      NextChar();
    }
    whole /= scale;
  }
  number_ = whole;
  token_ = tkNumber;
}

void TFormulaCalculator::NextToken() {
  while (ch_ == ' ') NextChar();
  if (IsLetter(ch_)) return Identifier();
  if (IsFormulaDigit(ch_)) return Number();
  static constexpr std::string_view kSigns = "+-*/^(),";
  const size_t sign = ch_ == 0 ? std::string_view::npos : kSigns.find(ch_);
  if (sign != std::string_view::npos) {
    token_ = static_cast<int>(sign) + 1;
  } else if (ch_ == '=') {
    token_ = tkEnd;
  } else {
    Fail(ceUnknownCharacter);
    token_ = tkEnd;
    return;
  }
  NextChar();
}

void TFormulaCalculator::Emit(int operation, double operand) {
  depth_ += StackEffect(operation);
  if (static_cast<int>(code_->size()) >= kCalcMaxCode || depth_ > kCalcMaxStack) {
    Fail(ceFormula);
    return;
  }
  code_->push_back({static_cast<uint8_t>(operation), Through48(operand)});
}

void TFormulaCalculator::Expression() {
  int sign = 0;
  if (token_ == tkPlus || token_ == tkMinus) {
    sign = token_;
    NextToken();
  }
  Term();
  if (sign == tkMinus) Emit(kOpNegate);
  while ((token_ == tkPlus || token_ == tkMinus) && error_ == 0) {
    const int op = token_;
    NextToken();
    Term();
    Emit(op);
  }
}

void TFormulaCalculator::Term() {
  Factor();
  while ((token_ == tkTimes || token_ == tkDivide) && error_ == 0) {
    const int op = token_;
    NextToken();
    Factor();
    Emit(op);
  }
}

void TFormulaCalculator::Factor() {
  if (error_ != 0) return;
  if (token_ == tkOpen || token_ == tkNumber || token_ >= kCalcFirstVariable) {
    Primary(false);
    if (token_ == tkPower && error_ == 0) {
      NextToken();
      Primary(false);
      Emit(tkPower);
    }
  } else if (token_ >= fnSin && token_ <= fnRound) {
    const int function = token_;
    NextToken();
    if (token_ != tkOpen) return Fail(ceFormula);
    const int before = depth_;
    Primary(function == fnLog || function == fnRound);
    // LOG and ROUND take two arguments, the others one: anything else would leave the stack
    // unbalanced.
    const int wanted = function == fnLog || function == fnRound ? 2 : 1;
    if (error_ == 0 && depth_ - before != wanted) return Fail(ceFormula);
    Emit(function);
  } else {
    Fail(ceFormula);
  }
}

void TFormulaCalculator::Primary(bool takesTwoArguments) {
  if (error_ != 0) return;
  if (token_ == tkNumber || token_ >= kCalcFirstVariable) {
    Emit(token_ == tkNumber ? kOpPush : token_, number_);
    NextToken();
    return;
  }
  if (token_ != tkOpen) return Fail(ceFormula);
  NextToken();
  Expression();
  if (token_ == tkComma && takesTwoArguments && error_ == 0) {
    NextToken();
    Expression();
  }
  if (token_ != tkClose) return Fail(ceFormula);
  NextToken();
}

int TFormulaCalculator::Compile(std::string_view line, int firstName, TCalcCode& code) {
  line_ = line;
  pos_ = 0;
  error_ = 0;
  depth_ = 0;
  code.clear();
  code_ = &code;
  highestUsed_ = firstName - 1;
  NextChar();
  NextToken();
  Expression();
  if (error_ == 0 && token_ != tkEnd) Fail(ceFormula);
  code_ = nullptr;
  return error_;
}

int TFormulaCalculator::Run(const TCalcCode& code, double& value) const {
  double stack[kCalcMaxStack + 1] = {};
  int top = 0;
  for (const TCalcCodeEntry& e : code) {
    const int op = e.Operation;
    if (op == kOpPush || op >= kCalcFirstVariable) {
      if (top >= kCalcMaxStack) return ceFormula;
      stack[++top] = op == kOpPush ? e.Operand : values_[static_cast<size_t>(op - kCalcFirstVariable)];
      continue;
    }
    const int effect = StackEffect(op);
    if (top + effect < 1) return ceFormula;
    top += effect;
    const double y = effect < 0 ? stack[top + 1] : 0;
    if (const int error = Execute(op, stack[top], y); error != 0) return error;
    stack[top] = Through48(stack[top]);
  }
  if (top < 1) return ceFormula;
  value = stack[top];
  return ceNone;
}

}  // namespace kv
