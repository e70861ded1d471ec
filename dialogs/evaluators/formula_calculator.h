#pragma once
// The formula calculator's core: a line such as "2*R^2+ATN(H/R)=" is read into tokens,
// compiled by recursive descent into postfix code and run on a stack of 6-byte reals. Every
// name that is not a function is a variable; the calculator window asks for their values.
//
//   name codes   9..21  SIN COS TAN LOG LN LG10 ASIN ACOS ATN SQR ABS SGN ROUND
//               22..33  the variables, in order of first appearance
//   token codes  1 + 2 - 3 * 4 / 5 ^ 6 ( 7 ) 8 , 9..33 names 99 number 255 =
//   operations   0 negate, 1..5 the operators, 9..21 the functions, 22..33 push a variable,
//                99 push the entry's number
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr double kCalcNoValue = 1e37;   // a variable not given yet; a failed line
inline constexpr double kCalcAsking = 1.7e36;  // a variable whose value is being asked for
inline constexpr int kCalcFirstVariable = 22;
inline constexpr int kCalcLastName = 33;
inline constexpr int kCalcMaxCode = 30;   // code entries of one formula
inline constexpr int kCalcMaxStack = 10;  // values on the stack at once

// Error codes; KimsCalcErrorText gives their messages.
enum TCalcError : int {
  ceNone = 0,
  ceUnknownCharacter = 1,
  ceFormula = 2,
  ceTooManyVariables = 3,
  ceArcCos = 4,
  ceRoundDigits = 5,
  ceLogBaseOne = 6,
  ceLogBase = 7,
  ceLogArgument = 8,
  ceDivision = 9,
  ceArcSin = 10,
  ceTangent = 11,
  ceSquareRoot = 12,
};

// The message of an error code (Windows-1251), empty for 0.
std::string KimsCalcErrorText(int code);

struct TCalcCodeEntry {
  std::uint8_t Operation = 0;
  double Operand = 0;  // a 6-byte real's value
};
using TCalcCode = std::vector<TCalcCodeEntry>;

class TFormulaCalculator {
 public:
  TFormulaCalculator();

  // Compiles one line that ends in "="; new names take codes from `firstName` on. Returns the
  // first error (0 when none).
  int Compile(std::string_view line, int firstName, TCalcCode& code);
  // Runs compiled code; the value on top of the stack goes into `value`. Returns the error.
  int Run(const TCalcCode& code, double& value) const;

  int HighestUsed() const { return highestUsed_; }
  // The 8-character, blank-padded upper-case name of a code.
  const std::string& Name(int code) const { return names_[static_cast<size_t>(code)]; }
  double& Value(int code) { return values_[static_cast<size_t>(code - kCalcFirstVariable)]; }
  void ForgetValues() { values_.fill(kCalcNoValue); }

 private:
  bool NextChar();
  void NextToken();
  void Identifier();
  void Number();
  void Expression();
  void Term();
  void Factor();
  void Primary(bool takesTwoArguments);
  void Emit(int operation, double operand = 0);
  void Fail(int error) {
    if (error_ == 0) error_ = error;
  }

  std::array<std::string, kCalcLastName + 1> names_;
  std::array<double, kCalcLastName - kCalcFirstVariable + 1> values_;
  int highestUsed_ = kCalcFirstVariable - 1;

  // The line being compiled.
  std::string_view line_;
  size_t pos_ = 0;
  char ch_ = 0;
  int token_ = 0;
  double number_ = 0;
  int error_ = 0;
  int depth_ = 0;
  TCalcCode* code_ = nullptr;
};

}  // namespace kv
