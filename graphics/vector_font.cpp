/*
 * Measures a text by drawing it: MeasureText sets a flag, runs the derived font's DrawText, and
 * turns the box that MeasurePoint has widened meanwhile into a width and a height. The box belongs
 * to the font object, so one measurement must end before the next begins on the same font.
 */
#include "graphics/vector_font.h"

#include <cmath>

#include "platform/ansi_text.h"

namespace kv {

namespace {

constexpr double kBoxStart = 1e37;

// The box is kept in 6-byte reals; a point beyond their range widens it to the range's end.
Real48 ToReal48(double v) {
  Real48 r;
  if (Real48TryEncode(v, r)) return r;
  return Real48Encode(std::signbit(v) ? -kReal48Max : kReal48Max);
}

}  // namespace

TVectorFont::TVectorFont(std::string_view name, std::size_t, const uint8_t*)
    : name_(platform::AnsiUpperCase(name)) {}

void TVectorFont::MeasurePoint(double x, double y) {
  if (x < minX_) minX_ = x;
  if (x > maxX_) maxX_ = x;
  if (y < minY_) minY_ = y;
  if (y > maxY_) maxY_ = y;
}

void TVectorFont::MeasureText(std::string_view text, TFont2ViewStub& pen, Real48& width,
                              Real48& height) {
  // The box starts inside out, so the first ordinary point replaces all four bounds.
  minX_ = minY_ = kBoxStart;
  maxX_ = maxY_ = -kBoxStart;
  measuring_ = true;
  try {
    DrawText(text, pen);
  } catch (...) {
    // Without this reset a failed measurement would leave later DrawText calls in measuring state.
    measuring_ = false;
    throw;
  }
  measuring_ = false;
  auto stored = [](double v) { return Real48Decode(ToReal48(v)); };
  // Each bound is rounded before the subtraction, and the difference is rounded once more.
  width = ToReal48(stored(maxX_) - stored(minX_));
  height = ToReal48(stored(maxY_) - stored(minY_));
}

double SlantShear(double slantDegrees) { return std::tan(slantDegrees / 57.29577951308232); }

}  // namespace kv
