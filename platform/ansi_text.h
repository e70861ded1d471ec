#pragma once
// Letter case and collation of the ANSI code page (Windows-1251), the rules behind the
// system's upper-casing and its case-insensitive comparisons of names and texts.
//
// Letter case follows the code page exactly: Latin A-Z/a-z, Cyrillic А-Я/а-я (0xC0-0xDF /
// 0xE0-0xFF) and the paired letters Ђ/ђ, Ѓ/ѓ, Љ/љ, Њ/њ, Ќ/ќ, Ћ/ћ, Џ/џ, Ў/ў, Ј/ј, Ґ/ґ, Ё/ё,
// Є/є, Ї/ї, І/і, Ѕ/ѕ. Every other byte has no case and stays as it is.
//
// Collation (one fixed order, the same on every machine):
//   1. characters that are neither letters nor digits, by their byte value;
//   2. the digits 0-9;
//   3. the Latin letters A-Z;
//   4. the Cyrillic letters in alphabetical order, each extra letter after the one it comes
//      from: А Б В Г Ґ Д Ђ Ѓ Е Ё Є Ж З Ѕ И І Ї Й Ј К Л Љ М Н Њ О П Р С Т Ћ Ќ У Ў Ф Х Ц Ч Џ
//      Ш Щ Ъ Ы Ь Э Ю Я.
// Texts compare character by character by the rank of the upper-cased character; a text that
// is the beginning of the other sorts first. Without NORM_IGNORECASE, texts equal that way are
// then told apart by the first character that differs in case, the lower-case one first.
#include <cstddef>
#include <string>
#include <string_view>

namespace kv::platform {

char AnsiUpperChar(char c);
char AnsiLowerChar(char c);
bool IsAnsiLetter(char c);

std::string AnsiUpperCase(std::string_view text);
std::string AnsiLowerCase(std::string_view text);

// In place over `length` bytes (zero bytes included); returns `length`.
size_t CharUpperBuff(char* buffer, size_t length);
size_t CharLowerBuff(char* buffer, size_t length);

// Flags and results as the Windows comparison call numbers them.
enum : unsigned { NORM_IGNORECASE = 0x1 };
enum : int { CSTR_LESS_THAN = 1, CSTR_EQUAL = 2, CSTR_GREATER_THAN = 3 };

// CSTR_LESS_THAN, CSTR_EQUAL or CSTR_GREATER_THAN by the collation above.
int CompareStringA(unsigned flags, std::string_view a, std::string_view b);

// -1, 0 or 1.
int AnsiCompareStr(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);

}  // namespace kv::platform
