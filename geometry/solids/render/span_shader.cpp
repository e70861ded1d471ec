/*
 * Shades horizontal spans pixel by pixel and passes them on as runs of equal appearance. DrawSpan
 * loads the depth slice, calls Start once, then alternates Step and Pixel along the row. Pixel
 * sets Visible through TestDepth and leaves the colour and level in the shader or the shared span
 * state, where DrawSpan compares them. The perspective shaders take depth from a plane instead of
 * a gradient, so SetPlane has to come before their first span.
 */
#include "geometry/solids/render/span_shader.h"

#include <cmath>

namespace kv {

void TKgmSpanShader::Start(int x, int y) {
  for (TKgmGradient& g : Grad) KgmGradientMoveTo(g, x, y);
  Column = 0;
}

void TKgmSpanShader::Step() {
  // Added as unsigned so that a value running past 32 bits wraps instead of being a signed
  // overflow.
  for (TKgmGradient& g : Grad) g.Value = static_cast<std::int32_t>(static_cast<std::uint32_t>(g.Value) + g.DADX), ++g.GX;
  ++Column;
}

// Larger is nearer and the test is strict: at equal depth the pixel drawn first stays, and depth 0
// does not show over a fresh buffer.
void TKgmSpanShader::TestDepth(int depth) {
  Visible = row[Column] < depth;
  if (Visible) row[Column] = static_cast<std::int16_t>(depth);
}

void TKgmSpanShader::DrawSpan(int x1, int y, int x2) {
  if (x2 < x1) return;
  TKgmSpanState& state = target.State;
  target.Depth.LoadRow(x1, y, x2 - x1 + 1);
  row = target.Depth.Row();
  Start(x1, y);
  Pixel();
  struct Key {
    bool visible;
    int colour, level;
    std::uint8_t r, g, b;
    bool operator==(const Key&) const = default;
  };
  auto key = [&] {
    return Key{Visible, state.SpanRGBOn ? 0 : Colour, Level, state.SpanRed, state.SpanGreen, state.SpanBlue};
  };
  int runStart = x1;
  // The shader runs one pixel ahead, so a run ends where the next pixel differs. For columns 10 to
  // 14 with colours 1, 1, 2, 2, 2, the pass at 11 sends 10..11 and the pass at 14 sends 12..14.
  for (int x = x1; x <= x2; ++x) {
    const Key current = key();
    const bool rgb = state.SpanRGBOn;
    // The last pixel has no successor; stepping on would test a depth past the loaded slice.
    if (x < x2) {
      Step();
      Pixel();
    }
    const Key next = key();
    const bool ends = x == x2 || next.visible != current.visible || next.level != current.level ||
                      (rgb ? (next.r != current.r || next.g != current.g || next.b != current.b)
                           : next.colour != current.colour);
    if (!ends) continue;
    if (current.visible) {
      // The shared state already holds the next pixel's colour. The run's own colour is put in for
      // the output, then the next one is put back, because the following pass reads it as current.
      const bool saveOn = state.SpanRGBOn;
      const std::uint8_t r = state.SpanRed, g = state.SpanGreen, b = state.SpanBlue;
      state.SpanRGBOn = rgb;
      state.SpanRed = current.r;
      state.SpanGreen = current.g;
      state.SpanBlue = current.b;
      KgmPutSpan(target.Sink, target.Intensities, state, runStart, x, y, current.colour, current.level, nullptr);
      state.SpanRGBOn = saveOn;
      state.SpanRed = r;
      state.SpanGreen = g;
      state.SpanBlue = b;
    }
    runStart = x + 1;
  }
}

namespace {

// The texel of a visible pixel into the shader's colour or the span output's true colour.
void Texel(const TKgmTexture& texture, TKgmSpanState& state, std::int16_t& colour, std::int32_t u, std::int32_t v) {
  std::uint8_t r, g, b;
  state.SpanRGBOn = texture.RGB(u, v, r, g, b);
  if (state.SpanRGBOn) {
    state.SpanRed = r;
    state.SpanGreen = g;
    state.SpanBlue = b;
  } else {
    colour = static_cast<std::int16_t>(texture.Color(u, v));
  }
}

}  // namespace

void TKgmTexturedShader::Pixel() {
  TestDepth(KgmFixedToInt(Grad[0].Value));
  if (Visible) Texel(Texture, target.State, Colour, KgmFixedToInt(Grad[1].Value), KgmFixedToInt(Grad[2].Value));
}

void TKgmPerspTexShader::Pixel() {
  // Worked out at the first pixel and kept for the shader's life, so later changes to the view or
  // the texture extents have no effect here.
  if (!scalesSet) {
    const double front = Real48Decode(target.View.Front);
    TexScaleU = static_cast<float>(target.Setup.Perspective.Near * (-Texture.ExtentU / 65536.0) / front);
    TexScaleV = static_cast<float>(target.Setup.Perspective.Near * (-Texture.ExtentV / 65536.0) / front);
    scalesSet = true;
  }
  // Goes first because it sets both Visible and the Z that the texture coordinates are multiplied
  // by.
  TKgmPerspShader::Pixel();
  if (!Visible) return;
  const auto u = static_cast<std::int32_t>(std::lround(static_cast<float>(Grad[0].Value) * TexScaleU * Z));
  const auto v = static_cast<std::int32_t>(std::lround(Z * static_cast<float>(Grad[1].Value) * TexScaleV));
  Texel(Texture, target.State, Colour, u, v);
}

TKgmPerspShader::TKgmPerspShader(TKgmRenderTarget& t, int colour, int attrCount) : TKgmSpanShader(t, attrCount) {
  Colour = static_cast<std::int16_t>(colour);
  const TKgmPixelPlaneMap map(t.Setup);
  ScaleX = map.ScaleX;
  ScaleY = map.ScaleY;
  OffsetX = map.OffsetX;
  OffsetY = map.OffsetY;
  F = map.F;
}

// Folds the pixel mapping into the coefficients, which makes W linear in x and y, so Step only has
// to add PA per column.
void TKgmPerspShader::SetPlane(const double plane[4]) {
  PA = plane[0] * ScaleX;
  PB = plane[1] * ScaleY;
  PC = target.Setup.Perspective.Near * plane[2] + plane[0] * OffsetX + plane[1] * OffsetY;
  PD = plane[3];
}

void TKgmPerspShader::Start(int x, int y) {
  TKgmSpanShader::Start(x, y);
  W = static_cast<float>(x * PA + y * PB + PC);
  RX = x * ScaleX + OffsetX;
  RY = y * ScaleY + OffsetY;
  // Neither term changes along a row, so Step leaves this sum alone.
  R2 = RY * RY + F * F;
}

void TKgmPerspShader::Step() {
  TKgmSpanShader::Step();
  W = static_cast<float>(W + PA);
  RX += ScaleX;
}

void TKgmPerspShader::Pixel() {
  // With Near -10 and the plane (0, 0, 1, 20), W is -10 and Z is -2.
  Z = static_cast<float>(PD / W);
  TestDepth(Gm3DepthToInt(target.View, Z));
  // Squaring drops the sign of W, so a plane and its reverse shade alike. A root of 1 gives 124;
  // 0.5 gives 60.5, rounded to 61, plus 3 = 64.
  Level = static_cast<std::int16_t>(std::lround(std::sqrt(W * W / (RX * RX + R2)) * 121) + 3);
}

}  // namespace kv
