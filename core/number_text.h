#pragma once
// Number and name texts as users type them into edit fields, and real numbers as the
// system's text files write them. Every conversion is ValReal's (core/string_helpers.h):
// locale-free, "." as the decimal point.
#include <string>
#include <string_view>

namespace kv {

// s with the characters deleted, one at a time, where the conversion stops, until it converts,
// nothing is left, or the conversion stops past the end (as after an exponent mark).
std::string CleanNumberText(std::string_view s);
// The whole of s converts (leading blanks allowed); an empty text does not.
bool IsNumberText(std::string_view s);
// A Latin letter, then Latin letters, digits or "_".
bool IsIdentifierText(std::string_view s);
// x with three decimals, trailing zeros and then a trailing point removed ("2.5", "3", "0").
std::string FloatToCompactText(double x);

// x in the shortest general form with up to 15 significant digits: fixed from 0.0001 up to
// 15 integer digits, otherwise a mantissa and exponent ("420", "0.5", "1.25E-5", "1E15").
// Not-a-number and infinities are "NAN", "INF" and "-INF".
std::string FloatToGeneralText(double x);

}  // namespace kv
