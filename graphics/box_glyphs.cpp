#include "graphics/box_glyphs.h"

namespace kv {

namespace {

// Arms up, down, left, right of 0xB3..0xDA, one hexadecimal digit each.
constexpr std::uint16_t kArms[0xDA - 0xB3 + 1] = {
    0x1100,  // B3 │
    0x1110,  // B4 ┤
    0x1120,  // B5 ╡
    0x2210,  // B6 ╢
    0x0210,  // B7 ╖
    0x0120,  // B8 ╕
    0x2220,  // B9 ╣
    0x2200,  // BA ║
    0x0220,  // BB ╗
    0x2020,  // BC ╝
    0x2010,  // BD ╜
    0x1020,  // BE ╛
    0x0110,  // BF ┐
    0x1001,  // C0 └
    0x1011,  // C1 ┴
    0x0111,  // C2 ┬
    0x1101,  // C3 ├
    0x0011,  // C4 ─
    0x1111,  // C5 ┼
    0x1102,  // C6 ╞
    0x2201,  // C7 ╟
    0x2002,  // C8 ╚
    0x0202,  // C9 ╔
    0x2022,  // CA ╩
    0x0222,  // CB ╦
    0x2202,  // CC ╠
    0x0022,  // CD ═
    0x2222,  // CE ╬
    0x1022,  // CF ╧
    0x2011,  // D0 ╨
    0x0122,  // D1 ╤
    0x0211,  // D2 ╥
    0x2001,  // D3 ╙
    0x1002,  // D4 ╘
    0x0102,  // D5 ╒
    0x0201,  // D6 ╓
    0x2211,  // D7 ╫
    0x1122,  // D8 ╪
    0x1010,  // D9 ┘
    0x0101,  // DA ┌
};

// The frame pieces of the menu window, double lines where the console font has no letter of
// Russian text: corners 9C 8D 9B 8E, sides 8C, top and bottom A0.
std::uint16_t FrameArms(std::uint8_t byte) {
  switch (byte) {
    case 0x9C: return 0x0202;  // ╔
    case 0x8D: return 0x0220;  // ╗
    case 0x9B: return 0x2002;  // ╚
    case 0x8E: return 0x2020;  // ╝
    case 0x8C: return 0x2200;  // ║
    case 0xA0: return 0x0022;  // ═
    default: return 0;
  }
}

}  // namespace

bool BoxGlyphArms(std::uint8_t oemByte, TBoxArms& arms) {
  const std::uint16_t frame = FrameArms(oemByte);
  if (frame == 0 && (oemByte < 0xB3 || oemByte > 0xDA)) return false;
  const std::uint16_t a = frame != 0 ? frame : kArms[oemByte - 0xB3];
  arms = {static_cast<std::uint8_t>(a >> 12), static_cast<std::uint8_t>((a >> 8) & 15),
          static_cast<std::uint8_t>((a >> 4) & 15), static_cast<std::uint8_t>(a & 15)};
  return true;
}

bool IsBoxGlyph(std::uint8_t oemByte) { return oemByte >= 0xB0 && oemByte <= 0xDF; }

namespace {

// ░ ▒ ▓: one pixel in four, every other pixel, three in four.
void DrawShade(platform::TCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
               std::uint8_t oemByte, platform::TColor color) {
  for (std::int32_t j = 0; j < height; ++j)
    for (std::int32_t i = 0; i < width; ++i) {
      const bool oddColumn = i % 2 != 0, oddRow = j % 2 != 0;
      const bool on = oemByte == 0xB0 ? !oddColumn && !oddRow : oemByte == 0xB1 ? oddColumn == oddRow : !(oddColumn && oddRow);
      if (on) canvas.SetPixel(x + i, y + j, color);
    }
}

// █ ▄ ▌ ▐ ▀.
platform::TRect BlockRect(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, std::uint8_t oemByte) {
  switch (oemByte) {
    case 0xDC: return {x, y + height / 2, x + width, y + height};
    case 0xDD: return {x, y, x + width / 2, y + height};
    case 0xDE: return {x + width / 2, y, x + width, y + height};
    case 0xDF: return {x, y, x + width, y + height / 2};
    default: return {x, y, x + width, y + height};
  }
}

}  // namespace

void DrawBoxGlyph(platform::TCanvas& canvas, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::uint8_t oemByte, platform::TColor color) {
  if (oemByte >= 0xB0 && oemByte <= 0xB2) return DrawShade(canvas, x, y, width, height, oemByte, color);
  if (oemByte >= 0xDB && oemByte <= 0xDF) {
    const platform::TBrush saved = canvas.Brush();
    canvas.Brush() = {color, platform::TBrushStyle::bsSolid};
    canvas.FillRect(BlockRect(x, y, width, height, oemByte));
    canvas.Brush() = saved;
    return;
  }
  TBoxArms arms;
  if (!BoxGlyphArms(oemByte, arms) || width < 3 || height < 3) return;
  const std::int32_t cx = x + width / 2, cy = y + height / 2;
  const platform::TBrush saved = canvas.Brush();
  canvas.Brush() = {color, platform::TBrushStyle::bsSolid};
  // Where a double arm meets a crossing one, the lines reach the crossing's outer line so
  // that corners close.
  const bool doubleAcross = arms.Left == 2 || arms.Right == 2, doubleDown = arms.Up == 2 || arms.Down == 2;
  // One line in the middle, or two a pixel either side of it.
  auto lines = [](std::uint8_t kind, auto draw) {
    if (kind == 1) draw(0);
    if (kind == 2) draw(-1), draw(1);
  };
  auto vertical = [&](std::uint8_t kind, std::int32_t from, std::int32_t to) {
    lines(kind, [&](std::int32_t d) { canvas.FillRect({cx + d, from, cx + d + 1, to}); });
  };
  auto horizontal = [&](std::uint8_t kind, std::int32_t from, std::int32_t to) {
    lines(kind, [&](std::int32_t d) { canvas.FillRect({from, cy + d, to, cy + d + 1}); });
  };
  const std::int32_t reachY = doubleAcross ? 1 : 0, reachX = doubleDown ? 1 : 0;
  vertical(arms.Up, y, cy + 1 + reachY);
  vertical(arms.Down, cy - reachY, y + height);
  horizontal(arms.Left, x, cx + 1 + reachX);
  horizontal(arms.Right, cx - reachX, x + width);
  canvas.Brush() = saved;
}

}  // namespace kv
