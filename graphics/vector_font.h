#pragma once
// Stroke fonts: a text is drawn as line strokes through a pen, so it scales, turns and slants
// with the world coordinates of the surface. The font data is never copied: it stays in the
// font container that loaded it, which outlives every font.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/real48.h"
#include "graphics/vector_font_pen.h"

namespace kv {

class TVectorFont {
 public:
  // `name` is the file name, kept upper-cased ("FONT.FNT").
  TVectorFont(std::string_view name, std::size_t size, const uint8_t* data);
  virtual ~TVectorFont() = default;
  TVectorFont(const TVectorFont&) = delete;
  TVectorFont& operator=(const TVectorFont&) = delete;

  // Draws `text` (Windows-1251 bytes) at the pen's position and advances the pen past it.
  virtual void DrawText(std::string_view text, TFont2ViewStub& pen) = 0;
  // The extent of the text's stroke points (the advance does not count); the pen advances as
  // in DrawText. A text without stroke points gives -2e37 for both.
  virtual void MeasureText(std::string_view text, TFont2ViewStub& pen, Real48& width,
                           Real48& height);
  virtual double TextWidth(std::string_view text, const TFont2ViewStub& pen) = 0;
  virtual double CharWidth(uint8_t character, const TFont2ViewStub& pen) = 0;

  const std::string& GetName() const { return name_; }

 protected:
  // A stroke point in world units: widens the box while measuring.
  void MeasurePoint(double x, double y);
  bool measuring() const { return measuring_; }

 private:
  std::string name_;
  bool measuring_ = false;
  // The box is a box of 6-byte reals. Rounding keeps order, so the extremes are kept exact
  // while measuring and rounded once at the end, which gives the same box.
  double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
};

// Where a glyph point lands: glyph units (x, y) sheared by the slant factor, turned by the
// direction (sine, cosine), scaled by `unit` and placed at the pen's position.
struct TGlyphTransform {
  double shear, sine, cosine, unit, originX, originY;
  void Map(double x, double y, double& outX, double& outY) const {
    const double xs = x + y * shear;
    outX = (xs * cosine - y * sine) * unit + originX;
    outY = (xs * sine + y * cosine) * unit + originY;
  }
};

// tan of the slant in degrees, the factor that shears glyph x by glyph y.
double SlantShear(double slantDegrees);

}  // namespace kv
