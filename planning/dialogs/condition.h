#pragma once
// The condition language of typical parts: an infix text over numbers, text literals (their
// quotes are part of the value) and truth values, with the comparisons, "И", "ИЛИ" and the four
// arithmetic operators. The text is split at the loosest-binding operator outside parentheses
// and literals, the rightmost of equal priority (so chains go left to right); see Evaluate.
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv::planning {

struct TConditionValue {
  enum TKind { cvNumber, cvText, cvTruth } Kind = cvNumber;
  double Number = 0;
  std::string Text;  // with its quotes
  bool Truth = false;
};

// A failure of the evaluator; its text is one of the three messages (Windows-1251).
struct TConditionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Sub-expressions deeper than this fail as a faulty expression instead of exhausting the stack.
inline constexpr int kConditionDepthLimit = 200;

TConditionValue EvaluateCondition(std::string_view text);
// True only for the truth value true; false for every other value and every failure.
bool ConditionHolds(std::string_view text);

// The messages of the evaluator (Windows-1251).
std::string BracketsMessage();
std::string InvalidCharsMessage(std::string_view text);
std::string ExpressionMessage();

}  // namespace kv::planning
