#pragma once
// The system's own stroke font format. The file is the glyphs of the codes 33..255 one after
// the other, each a run of stroke bytes closed by 0:
//
//   0        end of the glyph
//   255      pen up: the next point starts a new stroke
//   253/254  as a glyph's first byte only: coordinates and advance times 2 / times 4
//   b        a point: x = b & 15 (0..15), y = (b >> 4) - 3 (-3..12)
//
// The cell is 13 units high with the baseline at y = 0; every glyph advances 12 units.
#include <array>

#include "graphics/vector_font.h"

namespace kv {

class TFNTFont : public TVectorFont {
 public:
  static constexpr int kFirstCode = 33;
  static constexpr int kGlyphCount = 223;

  TFNTFont(std::string_view name, std::size_t size, const uint8_t* data);

  void DrawText(std::string_view text, TFont2ViewStub& pen) override;
  double TextWidth(std::string_view text, const TFont2ViewStub& pen) override;
  double CharWidth(uint8_t character, const TFont2ViewStub& pen) override;

  // 1-based start of the glyph of `code` (33..255) in the data; 0 for other codes.
  int32_t GetCharIndex(int code) const;
  // The data byte at a 1-based position; 0 (end of glyph) outside the data.
  uint8_t GetStrokeByte(int32_t position) const;

 private:
  const uint8_t* data_;
  std::size_t size_;
  std::array<int32_t, kGlyphCount> starts_{};
};

}  // namespace kv
