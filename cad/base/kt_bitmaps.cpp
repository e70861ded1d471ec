/*
 * Draws the control glyphs pixel by pixel, encodes them as BMP files in memory, and loads a bitmap
 * by name. Loading tries the resource bundle of the containing module first and falls back to the
 * same drawn files, so both routes pass through the BMP decoder. The names in the file list are
 * therefore also the lookup keys, and the tile order in the strips is a contract with the controls
 * that cut them up.
 */
#include "cad/base/kt_bitmaps.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "platform/library.h"
#include "platform/resource_bundle.h"

namespace kv::cad {

using platform::RGB;
using platform::TBitmap;
using platform::TColor;

namespace {

// Blends channel by channel, t = 0 giving a and t = 1 giving b, rounded to nearest: 220 to 255 at
// t = 0.5 gives 238.
TColor Mix(TColor a, TColor b, double t) {
  auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return RGB(ch(platform::GetRValue(a), platform::GetRValue(b)), ch(platform::GetGValue(a), platform::GetGValue(b)),
             ch(platform::GetBValue(a), platform::GetBValue(b)));
}

struct GlyphColours {
  TColor frame, top, bottom, mark;
};
const GlyphColours kEnabled{RGB(28, 81, 128), RGB(220, 220, 215), RGB(255, 255, 255), RGB(33, 161, 33)};
const GlyphColours kDisabled{RGB(202, 200, 187), RGB(236, 236, 232), RGB(250, 250, 250), RGB(160, 160, 160)};

void RadioGlyph(TBitmap& b, int x0, const GlyphColours& c, bool checked) {
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 15; ++x) {
      // Distance from the centre pixel (7, 7). On row 7, x = 0 is background, x = 1 is frame, and
      // the mark covers x = 5 to 9. The mark is tested last because it replaces the fill.
      const double d = std::hypot(x - 7.0, y - 7.0);
      TColor p = kRadioGlyphBackground;
      if (d <= 6.6 && d > 5.6) p = c.frame;
      else if (d <= 5.6) p = Mix(c.top, c.bottom, y / 14.0);
      if (checked && d <= 2.6) p = c.mark;
      b.SetPixel(x0 + x, y, p);
    }
}

void CheckGlyph(TBitmap& b, int x0, const GlyphColours& c, bool checked) {
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      const bool edge = x == 0 || y == 0 || x == 12 || y == 12;
      b.SetPixel(x0 + x, y, edge ? c.frame : Mix(c.top, c.bottom, y / 12.0));
    }
  if (!checked) return;
  // The tick: down from (3, 5) to (5, 7), then up to (9, 3), three pixels deep.
  const int tick[][2] = {{3, 5}, {4, 6}, {5, 7}, {6, 6}, {7, 5}, {8, 4}, {9, 3}};
  // The lowest tick pixel is (5, 9), so the mark stays clear of the frame at row 12.
  for (const auto& t : tick)
    for (int k = 0; k < 3; ++k) b.SetPixel(x0 + t[0], t[1] + k, c.mark);
}

// A drop-button face: a grey gradient inside a frame one pixel wide.
void Face(TBitmap& b, int x0, int top, int bottom, int frame) {
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 26; ++x) {
      const bool edge = x == 0 || y == 0 || x == 25 || y == 25;
      // Inner rows 1 to 24 map onto 0 to 1, so row 1 has exactly the top grey and row 24 the
      // bottom grey.
      const int g = edge ? frame : static_cast<int>(std::lround(top + (bottom - top) * (y - 1) / 23.0));
      b.SetPixel(x0 + x, y, RGB(g, g, g));
    }
}

// BMP fields are little-endian, so the low byte goes first whatever the host's byte order.
void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

std::string Encode24Bmp(const TBitmap& p) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16. The
  // padding appended after each row must agree with this stride, or later rows shear.
  const int w = p.Width(), h = p.Height(), stride = (w * 3 + 3) & ~3;
  std::string s;
  s += "BM";
  // The pixels begin at 54: a 14-byte file header plus the 40-byte info header.
  Put32(s, static_cast<uint32_t>(54 + stride * h));
  Put32(s, 0);
  Put32(s, 54);
  Put32(s, 40), Put32(s, static_cast<uint32_t>(w)), Put32(s, static_cast<uint32_t>(h));
  Put16(s, 1), Put16(s, 24);
  Put32(s, 0), Put32(s, static_cast<uint32_t>(stride * h)), Put32(s, 2835), Put32(s, 2835), Put32(s, 0), Put32(s, 0);
  // A positive height in the header means bottom-up storage, so the last row is written first.
  // Within a pixel the order is blue, green, red.
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const TColor c = p.Pixel(x, y);
      s.push_back(static_cast<char>(platform::GetBValue(c)));
      s.push_back(static_cast<char>(platform::GetGValue(c)));
      s.push_back(static_cast<char>(platform::GetRValue(c)));
    }
    s.append(static_cast<size_t>(stride - w * 3), '\0');
  }
  return s;
}

}  // namespace

TBitmap DrawRadioGlyphs() {
  TBitmap b(60, 15);
  RadioGlyph(b, 0, kEnabled, false);
  RadioGlyph(b, 15, kEnabled, true);
  RadioGlyph(b, 30, kDisabled, false);
  RadioGlyph(b, 45, kDisabled, true);
  return b;
}

TBitmap DrawCheckGlyphs() {
  TBitmap b(52, 13);
  CheckGlyph(b, 0, kEnabled, false);
  CheckGlyph(b, 13, kEnabled, true);
  CheckGlyph(b, 26, kDisabled, false);
  CheckGlyph(b, 39, kDisabled, true);
  return b;
}

// A face starts at its tile number times 26, which is how the combo box picks it, so reordering
// these calls changes the states shown.
TBitmap DrawComboButtonSkin() {
  TBitmap b(104, 26);
  Face(b, 0, 246, 214, 170);   // normal
  Face(b, 26, 255, 228, 150);  // hot
  Face(b, 52, 200, 226, 130);  // pressed
  Face(b, 78, 238, 238, 205);  // disabled
  return b;
}

std::string EncodeGreyBmp(const TBitmap& p) {
  const int w = p.Width(), h = p.Height(), stride = (w + 3) & ~3;
  // The 256 four-byte palette entries sit between headers and pixels, moving the pixels to 1078.
  // The 104 x 26 skin thus makes a file of 1078 + 2704 = 3782 bytes.
  const uint32_t offset = 54 + 256 * 4;
  std::string s;
  s += "BM";
  Put32(s, offset + static_cast<uint32_t>(stride * h));
  Put32(s, 0);
  Put32(s, offset);
  Put32(s, 40), Put32(s, static_cast<uint32_t>(w)), Put32(s, static_cast<uint32_t>(h));
  Put16(s, 1), Put16(s, 8);
  Put32(s, 0), Put32(s, static_cast<uint32_t>(stride * h)), Put32(s, 2835), Put32(s, 2835), Put32(s, 256), Put32(s, 0);
  // Entry i is the grey (i, i, i), so a pixel's index is also its level.
  for (int i = 0; i < 256; ++i) Put32(s, static_cast<uint32_t>(i | i << 8 | i << 16));
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) s.push_back(static_cast<char>(platform::GetRValue(p.Pixel(x, y))));
    s.append(static_cast<size_t>(stride - w), '\0');
  }
  return s;
}

std::vector<TBitmapResourceFile> BitmapResourceFiles() {
  return {{"RB4", Encode24Bmp(DrawRadioGlyphs())},
          {"CB4", Encode24Bmp(DrawCheckGlyphs())},
          {"btn", EncodeGreyBmp(DrawComboButtonSkin())}};
}

TBitmap LoadKcadBitmap(std::string_view name) {
  // Opened once, on the first call. The address of this very function identifies the module, so
  // the bundle is sought by the library that holds this code rather than by the running program.
  static const platform::TResourceBundle& bundle = [] () -> const platform::TResourceBundle& {
    static platform::TResourceBundle b;
    b.Open(platform::ModuleFileOf(reinterpret_cast<const void*>(&LoadKcadBitmap)));
    return b;
  }();
  TBitmap picture;
  const platform::HRSRC r = bundle.FindResource(kBitmapResourceType, name);
  if (const void* data = bundle.LoadResource(r)) {
    if (picture.LoadFromBytes({static_cast<const char*>(data), platform::TResourceBundle::SizeofResource(r)}))
      return picture;
  }
  // Reached when the resource is absent or its bytes do not decode. Names compare without regard
  // to case; lengths are checked first because std::equal would otherwise read past the end of a
  // shorter name. With no match the picture stays empty.
  for (const TBitmapResourceFile& f : BitmapResourceFiles())
    if (f.name.size() == name.size() && std::equal(f.name.begin(), f.name.end(), name.begin(), [](char a, char b) {
          return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        }))
      picture.LoadFromBytes(f.bytes);
  return picture;
}

}  // namespace kv::cad
