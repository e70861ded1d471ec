/*
 * Parses a BGI stroke font held in memory, then draws or measures text with it. The constructor
 * sets fontHeader_ and the table pointers only once the tables are known to fit, and the other
 * methods test that pointer before they read. DrawText maps stroke words through TGlyphTransform
 * and sends them to the pen as lines or, while measuring, to MeasurePoint. The bytes are not
 * copied here, so the caller's data must outlive the font.
 */
#include "graphics/chr_font.h"

#include <cmath>
#include <cstring>

namespace kv {

namespace {

constexpr uint8_t kTextEnd = 0x1A;
constexpr uint8_t kSignature = '+';
constexpr std::size_t kFontHeaderSize = 16;

int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }

// Values above 64 are negative: 0x7F gives -1 and 0x41 gives -63.
int Seven(int v) { return v > 64 ? v - 128 : v; }

}  // namespace

TBGIFont::TBGIFont(std::string_view name, std::size_t size, const uint8_t* data)
    : TVectorFont(name, size, data), data_(data), size_(data ? size : 0) {
  if (size_ < 4) return;
  const void* found = std::memchr(data_ + 3, kTextEnd, size_ - 3);
  if (!found) return;
  const std::size_t afterText = static_cast<const uint8_t*>(found) - data_ + 1;
  if (afterText + 2 > size_) return;
  fileHeader_ = data_ + afterText;
  const std::size_t headerAt = static_cast<std::size_t>(Word(fileHeader_));
  // The first test keeps the unsigned subtraction in the second from wrapping.
  if (headerAt > size_ || size_ - headerAt < kFontHeaderSize) return;
  const uint8_t* fh = data_ + headerAt;
  // A capital height of 0 is refused because the drawing and width methods divide by it.
  if (fh[0] != kSignature || fh[8] == 0) return;
  const int count = Word(fh + 1);
  // Each character takes two offset bytes and one width byte: 10 characters put the strokes 46
  // bytes past the font header.
  const std::size_t tables = kFontHeaderSize + 3 * static_cast<std::size_t>(count);
  if (size_ - headerAt < tables) return;
  fontHeader_ = fh;
  count_ = count;
  first_ = fh[4];
  capital_ = fh[8];
  offsets_ = fh + kFontHeaderSize;
  widths_ = offsets_ + 2 * count_;
  strokes_ = fh + tables;
  strokeSize_ = size_ - headerAt - tables;
}

int TBGIFont::IndexOf(uint8_t character) const {
  if (!fontHeader_ || character < first_ || character - first_ >= count_) return -1;
  return character - first_;
}

int TBGIFont::WidthUnits(uint8_t character) const {
  const int i = IndexOf(character);
  return i < 0 ? 0 : widths_[i];
}

void TBGIFont::DrawText(std::string_view text, TFont2ViewStub& pen) {
  if (!fontHeader_) return;
  const double s = std::sin(pen.direction);
  const double c = std::cos(pen.direction);
  const double unit = pen.height / capital_;
  const double shear = SlantShear(pen.slant);
  double currentX = pen.posX, currentY = pen.posY;
  for (const char character : text) {
    const auto ch = static_cast<uint8_t>(character);
    const int i = IndexOf(ch);
    if (i < 0) continue;
    const TGlyphTransform map{shear, s, c, unit, pen.posX, pen.posY};
    // A character's strokes end at its end word or, in a damaged file, at the data's end.
    for (std::size_t at = static_cast<std::size_t>(Word(offsets_ + 2 * i));
         at + 2 <= strokeSize_; at += 2) {
      const int lo = strokes_[at], hi = strokes_[at + 1];
      const bool op1 = lo & 0x80, op2 = hi & 0x80;
      if (!op1 && !op2) break;
      double wx, wy;
      map.Map(Seven(lo & 0x7F), Seven(hi & 0x7F), wx, wy);
      // Move points are measured as well as line ends, and nothing is drawn.
      if (measuring()) {
        MeasurePoint(wx, wy);
      } else if (op2) {
        pen.MoveTo(currentX, currentY);
        pen.LineTo(wx, wy);
      }
      currentX = wx;
      currentY = wy;
    }
    // The advance follows the text direction and stays in the pen, so later text continues from
    // there.
    const double advance = CharWidth(ch, pen);
    pen.posX += advance * c;
    pen.posY += advance * s;
  }
}

double TBGIFont::TextWidth(std::string_view text, const TFont2ViewStub& pen) {
  if (!fontHeader_) return 0.0;
  // Summed wide: a long text's width does not wrap around.
  long long units = 0;
  for (const char character : text) units += WidthUnits(static_cast<uint8_t>(character));
  return static_cast<double>(units) * pen.height / capital_;
}

double TBGIFont::CharWidth(uint8_t character, const TFont2ViewStub& pen) {
  if (!fontHeader_) return 0.0;
  return WidthUnits(character) * pen.height / capital_;
}

}  // namespace kv
