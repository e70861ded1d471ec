#pragma once
// The drawing characters of the console font, the bytes 0xB0..0xDF of code page 866: the
// shades 0xB0..0xB2, single and double lines 0xB3..0xDA drawn through the middle of the
// character cell, and the blocks 0xDB..0xDF; besides them the console font's double frame of
// the menu window, 0x9C 0xA0 0x8D over 0x8C and 0x9B 0xA0 0x8E.
#include <cstdint>

#include "platform/canvas.h"

namespace kv {

// The four arms of a box character: 0 none, 1 single line, 2 double line.
struct TBoxArms {
  std::uint8_t Up = 0, Down = 0, Left = 0, Right = 0;
};

// False for a byte that is no box-drawing character nor a frame piece.
bool BoxGlyphArms(std::uint8_t oemByte, TBoxArms& arms);

// True for 0xB0..0xDF.
bool IsBoxGlyph(std::uint8_t oemByte);

// Draws the character into the cell at (x, y) of the given size in `color`; the cell's
// background is left as it is.
void DrawBoxGlyph(platform::TCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::uint8_t oemByte, platform::TColor color);

}  // namespace kv
