#pragma once
// The typed-definition interpreter: one program line ("P12=X5,Y7", "L13=P11,P12", "A=5*2",
// "! comment") into the geometry tables. Measurements ("M[P3,P4]") and brackets are worked
// out first, parameters and named values put in, then the definition is parsed onto the
// geometric processor's stack, computed and filed at its number. The result code is left in
// the processor block's error field (and returned):
//
//     0 stored   255 comment or named value   1 a referenced element missing
//     3 too many operands of one kind          99 an unknown operand letter
//   102 the processor cannot compute it       109 a measurement cannot be evaluated
//   110 no "=", or an empty parameter value   111 a bracket cannot be evaluated
//   112 neither a definition nor an assignment (also: an element number above 32767)
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::cad {

// A row of the model's parameter table (name, value text), as the parameters form shows it.
struct TKigiParameter {
  std::string Name, Value;
};
std::vector<TKigiParameter>& KigiParameters();

// The expression calculator: the text becomes its value ("." as decimal point), at most
// `capacity` characters; false when it cannot be evaluated. Registered by the layer that has
// one; without it brackets and assignments fail.
using TKigiCalculator = std::function<bool(std::string& text, int capacity)>;
TKigiCalculator& KigiCalculator();

// The interpreter's own result codes besides the processor's (geo2d_block.h).
enum : int16_t {
  kKigiUnknownLetter = 99,
  kKigiNotTheirs = 99,  // the definition parser's or the assignment's: a text of another form
  kKigiProcessorFailed = 102,
  kKigiMeasureFailed = 109,
  kKigiParameterFailed = 110,
  kKigiBracketFailed = 111,
  kKigiNeitherForm = 112,
  kKigiCommentOrValue = 255,
};

int16_t KigiInterpretDefinition(std::string_view text);

// The steps, on the upper-case text.
bool KigiExpandMeasures(std::string& text);
int KigiSubstituteParameters(std::string& text);
int KigiEvaluateBrackets(std::string& text);
// kKigiCommentOrValue stored, kKigiNotTheirs not an assignment or not evaluated (a stored value
// of that name is dropped).
int KigiAssignValue(const std::string& text);

// The named value of that name, empty when none.
std::string KigiNamedValue(std::string_view name);

}  // namespace kv::cad
