#pragma once
// Text helpers of the run-time: case, padding and searching, the system's number texts, the
// key filters and the date check of input fields, and a few small services.
//
// Number texts never depend on the locale: every conversion here (and in the system) writes
// and reads "." through std::to_chars/std::from_chars, so there is no process-wide decimal
// separator to set when the library loads.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The text without the spaces and tabs at its ends.
std::string_view TrimBlanks(std::string_view s);
// ANSI (Windows-1251) upper-casing.
std::string StrUpper(std::string_view s);
std::string StrToUpper(std::string_view s);
// A copy in the OEM code page (866).
std::string StrToOem(std::string_view s);

// s cut to len characters, or padded with blanks to len.
std::string StrPadRight(std::string_view s, uint8_t len);
// 1-based position of the last occurrence of sub in s; 0 when none or sub is empty.
int32_t StrLastPos(std::string_view sub, std::string_view s);

// The conversions of number fields. `code` is 0 on success, else the 1-based position of the
// character where the conversion failed (length + 1 when the text ends too early). Leading
// blanks are skipped; trailing ones are an error. Integers are decimal with an optional sign;
// reals are [sign]digits[.digits][E[sign]digits] with at least one mantissa digit.
// A value out of range fails at the last character.
bool ValInteger(std::string_view s, int32_t& value, int& code);
bool ValReal(std::string_view s, double& value, int& code);

// s with characters deleted, one at a time where the conversion fails, until it converts
// (or is empty). A failure past the end deletes the last character.
std::string StrKeepFloatChars(std::string_view s);
std::string StrKeepIntChars(std::string_view s);

// The lines of a text, split at CR LF, LF or CR; a last line break ends the last line.
std::vector<std::string> SplitTextLines(std::string_view text);

// b - a modulo 65536.
uint16_t WordDelta(uint16_t a, uint16_t b);

// x in fixed notation with `decimals` digits after the point; with decimals > 0, trailing
// zeros and then a trailing point are removed (1.5 with 3 gives "1.5", 2 gives "2"). A result
// that is zero has no minus sign.
void FloatToStrTrimmed(int decimals, std::string& s, double x);

// x with 11 significant digits in plain decimal notation, integral values with their point
// ("100.", "0.", "1.5", "-0.015"). The plain text stays within 80 characters; a value whose
// plain text could pass that (magnitude below 1E-67 or from 1E+78 on, after rounding) is
// written in exponent form instead, "1.2345E+85" or "1.E-90", so no digit is lost.
// Not-a-number and infinities are "NAN", "INF" and "-INF".
std::string FloatToShortText(double x);

// Edit-control key filters: the key itself when the field accepts it, else 0 (swallowed).
char KeyFilterFloat(char key);    // Backspace, Enter, '-', '.', digits
char KeyFilterInteger(char key);  // Backspace, Enter, '-', digits
char KeyFilterDate(char key);     // Backspace, Enter, '-', '.', '/', digits

// The date entry check, day-month-year: true when the text is not a valid date nor the
// beginning of one. `complete` is set when the text is a whole valid date (see the .cpp);
// it is left alone when a part is not a number. Years run from 1900 to 9999; one or two
// digits mean 19xx, three digits from 190 on are a year still being typed.
bool CheckDateText(std::string_view text, bool& complete);

// An information message with an OK button.
void ShowInfoMessage(std::string_view msg);
void SleepMs(uint32_t ms);
// The default of optional callbacks.
void DoNothing();

}  // namespace kv
