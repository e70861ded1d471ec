#pragma once
// Texts of the program text the CAD editor makes from drawings and model parameters. Every
// text put between quotes stays one literal: no byte of a drawing can close it or end its
// line.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

// A name ending in "$" names a string variable.
bool IsStringVarName(std::string_view name);
// A comma after the first character, and no opening double quote: a list of values.
bool IsListText(std::string_view value);
// No double quote between the first and the last character.
bool XbQuoteFreeInside(std::string_view value);

// An element's stored text (code page 866) as the inside of a literal: a double quote closes
// the literal and joins chr(34) in ("+chr(34)+"); every other byte goes through the stored
// text codec (DogTextDecode), whose "%XX" the graphics base's reader turns back into the byte.
std::string XbOemToLiteral(std::string_view stored);
// A name that reader takes as it stands (bitmap and pattern files, fonts, models and their
// arguments) as the inside of a literal: a double quote or a control character n is joined
// in as "+chr(n)+"; every other byte stays.
std::string XbNameLiteral(std::string_view name);

// The pieces of a statement: a number in its shortest form, an angle in degrees, an integer,
// a point "p[x(1), y(2)]", a stored text and a name between quotes.
namespace xbtext {
std::string Num(double x);
std::string Ang(double radians);
std::string Int(int64_t v);
std::string Pt(double x, double y);
std::string Text(std::string_view stored);
std::string Name(std::string_view name);
}  // namespace xbtext

}  // namespace kv
