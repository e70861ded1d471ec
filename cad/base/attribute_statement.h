#pragma once
// The attribute statements of program lines (layer, colour, line type, font, font size) and
// the field readers that take their values apart. Texts are Windows-1251.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::cad {

// Line kinds of the program-line map.
enum : uint8_t {
  kLineLayer = 0,
  kLineColour = 1,
  kLineLineType = 2,
  kLineFont = 3,
  kLineFontSizeIndex = 4,
  kLineFontSizeReal = 5,
  kLineEmpty = 6,
  kLineDrawing = 7,
  kLineOther = 8,
};

// The attribute values in effect.
struct TAttributeValues {
  uint8_t LineType = 1;
  int32_t Colour = 0;
  std::string FontName;
  double FontAngle = 0;
  double FontSize = 0;
  int32_t Layer = 1;
};

// Field readers: each trims its input and gives `def` for an empty one.
int32_t ReadLeadingInt(std::string_view text, int32_t def);
double ReadLeadingReal(std::string_view text, double def);
int32_t ReadLayerNumber(std::string_view text, int32_t def);
std::string ReadQuotedName(std::string_view text, const std::string& def);

// The kind of a line's text; an attribute statement with a valid value also sets it in
// `current`.
uint8_t ParseAttributeStatement(std::string_view text, TAttributeValues& current);

// Whether a drawn element of graphics record code `code` takes attribute `attr` (0 layer,
// 1 colour, 2 line type, 3 font, 4 and 5 font size).
bool CodeTakesAttribute(int attr, int32_t code);

}  // namespace kv::cad
