/*
 * Draws text from stroke bytes. The constructor scans the data once and notes where each glyph
 * starts; DrawText then walks a glyph's bytes from that start and turns its points into pen lines,
 * or only reports them while measuring. The data is not copied, so the caller's buffer must
 * outlive the font.
 */
#include "graphics/fnt_font.h"

#include <cmath>

namespace kv {

namespace {

constexpr uint8_t kStrokeEnd = 0;
constexpr uint8_t kPenUp = 255;
constexpr uint8_t kTimes2 = 253;
constexpr uint8_t kTimes4 = 254;
constexpr double kCellHeight = 13.0;
constexpr int kAdvance = 12;

}  // namespace

TFNTFont::TFNTFont(std::string_view name, std::size_t size, const uint8_t* data)
    : TVectorFont(name, size, data), data_(data), size_(data ? size : 0) {
  // Starts left at 0 read as the end of a glyph in GetStrokeByte, so text still advances but draws
  // nothing.
  if (name.empty() || data_ == nullptr || size_ == 0) return;
  // Positions past the data stay in the table; reading them gives the end of a glyph.
  std::size_t position = 1;
  // Glyphs lie back to back, so a start is found by stepping over the 0 of the glyph before. With
  // the bytes 17 0 0 34 0 the first starts are 1, 3 and 4; the second glyph is empty.
  for (int i = 0; i < kGlyphCount; ++i) {
    starts_[i] = static_cast<int32_t>(position);
    while (position <= size_ && data_[position - 1] != kStrokeEnd) ++position;
    ++position;
  }
}

int32_t TFNTFont::GetCharIndex(int code) const {
  if (code < kFirstCode || code >= kFirstCode + kGlyphCount) return 0;
  return starts_[code - kFirstCode];
}

uint8_t TFNTFont::GetStrokeByte(int32_t position) const {
  if (position < 1 || static_cast<std::size_t>(position) > size_) return kStrokeEnd;
  return data_[position - 1];
}

void TFNTFont::DrawText(std::string_view text, TFont2ViewStub& pen) {
  const double shear = SlantShear(pen.slant);
  const double s = std::sin(pen.direction);
  const double c = std::cos(pen.direction);
  const double unit = pen.height / kCellHeight;
  int scale = 0;
  bool connected = false;
  double lastX = 0.0, lastY = 0.0;
  // Every character is drawn: the widths count them all too.
  for (const char character : text) {
    const auto ch = static_cast<uint8_t>(character);
    if (ch >= kFirstCode) {
      int32_t position = GetCharIndex(ch);
      uint8_t b = GetStrokeByte(position);
      connected = false;
      if (b == kTimes2 || b == kTimes4) {
        scale = b == kTimes2 ? 1 : 2;
        b = GetStrokeByte(++position);
      } else {
        scale = 0;
      }
      const TGlyphTransform map{shear, s, c, unit, pen.posX, pen.posY};
      for (; b != kStrokeEnd; b = GetStrokeByte(++position)) {
        if (b == kPenUp) {
          connected = false;
          continue;
        }
        const double x = (b & 15) << scale;
        // y may be negative, so it is multiplied rather than shifted. After a times-2 prefix the
        // byte 0x57 gives x = 14 and y = 4.
        const double y = ((b >> 4) - 3) * (1 << scale);
        double wx, wy;
        map.Map(x, y, wx, wy);
        if (measuring()) {
          MeasurePoint(wx, wy);
        } else if (connected) {
          // Each segment sets its own start, so a stroke of a single point draws nothing.
          pen.MoveTo(lastX, lastY);
          pen.LineTo(wx, wy);
        } else {
          connected = true;
        }
        lastX = wx;
        lastY = wy;
      }
    }
    // Characters without a glyph advance by the scale of the glyph before them.
    const double advance = kAdvance * (1 << scale) * pen.height / kCellHeight;
    pen.posX += advance * c;
    pen.posY += advance * s;
  }
}

double TFNTFont::TextWidth(std::string_view text, const TFont2ViewStub& pen) {
  return static_cast<double>(text.size()) * pen.height * kAdvance / kCellHeight;
}

double TFNTFont::CharWidth(uint8_t, const TFont2ViewStub& pen) {
  return pen.height * kAdvance / kCellHeight;
}

}  // namespace kv
