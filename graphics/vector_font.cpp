#include "graphics/vector_font.h"

#include <cmath>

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
    : name_(FontNameUpper(name)) {}

void TVectorFont::MeasurePoint(double x, double y) {
  if (x < minX_) minX_ = x;
  if (x > maxX_) maxX_ = x;
  if (y < minY_) minY_ = y;
  if (y > maxY_) maxY_ = y;
}

void TVectorFont::MeasureText(std::string_view text, TFont2ViewStub& pen, Real48& width,
                              Real48& height) {
  minX_ = minY_ = kBoxStart;
  maxX_ = maxY_ = -kBoxStart;
  measuring_ = true;
  try {
    DrawText(text, pen);
  } catch (...) {
    measuring_ = false;
    throw;
  }
  measuring_ = false;
  auto stored = [](double v) { return Real48Decode(ToReal48(v)); };
  width = ToReal48(stored(maxX_) - stored(minX_));
  height = ToReal48(stored(maxY_) - stored(minY_));
}

std::string FontNameUpper(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= 'a' && b <= 'z') || b >= 0xE0)
      ch = static_cast<char>(b - 0x20);
    else if (b == 0xB8)  // yo
      ch = static_cast<char>(0xA8);
  }
  return out;
}

double SlantShear(double slantDegrees) { return std::tan(slantDegrees / 57.29577951308232); }

}  // namespace kv
