#pragma once
// Stroked fonts in the BGI .CHR layout (16-bit words little-endian):
//
//   "PK\b\bBGI ..." text header, ended by 0x1A (looked for from the fourth byte on)
//   word     header size = offset of the font header from the start of the file
//   font header:  +0 '+'   +1 character count n (word)   +4 first code
//                 +8 capital height above the origin (the scale unit)
//                 +16 n words: stroke offsets, from the start of the stroke data
//                 then n bytes: advance widths;  the stroke data follows at +16 + 3n
//
//   stroke word:  low byte  [op1 | x:7]   high byte [op2 | y:7]   (7-bit two's complement)
//                 op1 op2 = 0 0 end of character, x 1 line to (x, y), 1 0 move to (x, y)
//
// y points up. Anything that does not fit (no '+', tables past the end, capital height 0)
// leaves the font without glyphs.
#include "graphics/vector_font.h"

namespace kv {

class TBGIFont : public TVectorFont {
 public:
  TBGIFont(std::string_view name, std::size_t size, const uint8_t* data);

  void DrawText(std::string_view text, TFont2ViewStub& pen) override;
  double TextWidth(std::string_view text, const TFont2ViewStub& pen) override;
  double CharWidth(uint8_t character, const TFont2ViewStub& pen) override;

  bool HasGlyphs() const { return fontHeader_ != nullptr; }
  int FirstCode() const { return first_; }
  int CharCount() const { return count_; }

 private:
  // Index of the character in the tables, or -1 when it has none.
  int IndexOf(uint8_t character) const;
  int WidthUnits(uint8_t character) const;

  const uint8_t* data_;
  std::size_t size_;
  const uint8_t* fileHeader_ = nullptr;  // what follows the text header's 0x1A
  const uint8_t* fontHeader_ = nullptr;
  const uint8_t* offsets_ = nullptr;
  const uint8_t* widths_ = nullptr;
  const uint8_t* strokes_ = nullptr;
  std::size_t strokeSize_ = 0;
  int count_ = 0;
  int first_ = 0;
  int capital_ = 0;
};

}  // namespace kv
