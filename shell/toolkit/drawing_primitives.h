#pragma once
// The toolkit's pixel primitives: fills, frames, bands, buttons, etched lines and glyphs, all on
// the console's current view in its pixels, inside its viewport rectangle. Colours are indexes
// of the view's 16-colour palette; rectangles are given by inclusive corners; a width is a count
// of one-pixel rings. Edges are lit from the top left.
#include <cstdint>

namespace kv {

inline constexpr int kFrameWidth = 4;  // the toolkit's window frame

// Light and dark shades of a base colour: 0..7 give c + 8 and 0, 8..15 give 15 and c - 8.
void SplitColour(std::uint8_t c, std::uint8_t& light, std::uint8_t& dark);

void FillRectClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour);
void FillRectBlend(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t c1,
                   std::uint8_t c2, std::uint8_t c3);

void DrawRaisedBevel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                     std::uint8_t fillColour, std::uint8_t width, bool fill);
void DrawSunkenBevel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                     std::uint8_t fillColour, std::uint8_t width, bool fill);
void DrawPlainFrame(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                    std::uint8_t fillColour, std::uint8_t width, bool fill);
void DrawRaisedBand(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                    std::uint8_t fillColour, std::uint8_t width, bool fill);
void DrawSunkenBand(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                    std::uint8_t fillColour, std::uint8_t width, bool fill);
void DrawFlatBand(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t edgeColour,
                  std::uint8_t bandColour, std::uint8_t width, bool fill);
void DrawSideFrame(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                   std::uint8_t fillColour, std::int32_t left, std::int32_t top, std::int32_t right,
                   std::int32_t bottom, bool fill);
void DrawButtonUp(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                  std::uint8_t fillColour, std::uint8_t width, bool fill);
void DrawButtonDown(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                    std::uint8_t fillColour, std::uint8_t width, bool fill);
void DrawDiamondBevel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                      std::uint8_t fillColour, std::uint8_t width, bool fill);
// Horizontal when down is 0, else vertical; mode 1 a ridge (light first), other modes a groove.
void DrawEtchedLine(int mode, std::int32_t x, std::int32_t y, std::int32_t across, std::int32_t down,
                    std::uint8_t colour, std::int32_t thickness);
void DrawRectOutline(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour);

// Glyphs; their half sizes are kept in 8 bits, so marks sit for the size modulo 256.
void DrawDropGlyph(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour);
void DrawBarGlyph(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour);
void DrawDownArrow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour);
void DrawUpArrow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour);
void DrawDiamondMark(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour);
void DrawCheckMark(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour);

// Narrows the viewport rectangle to its intersection with the rectangle; the old sides come
// back for the caller to put back, and whether any side moved.
void NarrowClip(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t& oldLeft,
                std::int32_t& oldTop, std::int32_t& oldRight, std::int32_t& oldBottom, bool& changed);

}  // namespace kv
