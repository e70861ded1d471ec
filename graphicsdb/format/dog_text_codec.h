#pragma once
// Stored texts (code page 866) and the program text that writes them (1251). Program text
// made from stored data is compiled and run again, so every text must stay a literal:
//
//   DogTextDecode  stored -> program text: the bytes 124, 127, 176..223 and 240..255 (no
//                  1251 counterpart), '"', '%' and every byte below 32 become "%" and two
//                  upper-case hexadecimal digits; every other byte goes from 866 to 1251.
//   DogTextEncode  program text -> stored: "%" and two hexadecimal digits is that byte (a
//                  "%" without them stays); every other character goes from 1251 to 866.
//
// DogTextEncode(DogTextDecode(t)) == t for every stored text t, and a decoded text never
// holds a '"' or a control character.
#include <string>
#include <string_view>

namespace kv {

std::string DogTextDecode(std::string_view stored);
std::string DogTextEncode(std::string_view program);

// Numbers of program text: at most 11 significant digits, no trailing zeros or point; an
// angle (radians) is written in degrees.
std::string XbFloatToText(double x);
std::string XbAngleToText(double radians);

// A name the codec does not cover (bitmap, font, pattern names) as a program-text string
// expression: quoted pieces, with a '"' or a control character joined in as CHR(n):
// a"b -> "a" + CHR(34) + "b".
std::string DogProgramLiteral(std::string_view name);

}  // namespace kv
