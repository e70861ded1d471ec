/*
 * Draws the frames, bevels, arrows and marks of controls as pixel lines and clipped fills on the
 * current view. Most shapes fill their ground if asked, split one palette colour into a light and
 * a dark shade, and draw edges ring by ring inwards. Without a current view they draw nothing. Pen
 * colour and line style stay set in the view between calls, so the order of the pen and line calls
 * decides which shade covers a shared pixel. NarrowClip shrinks the viewport that the fills are
 * cut to and hands back the old limits for restoring.
 */
#include "shell/toolkit/drawing_primitives.h"

#include <algorithm>

#include "graphics/kgr_view.h"
#include "shell/console/console_state.h"

namespace kv {
namespace {

TKGRView* View() { return ApICurrentView(); }

void Pen(std::uint8_t colour) { View()->SetPenColorIndex(colour); }
void Line(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) { View()->PixelLine(x1, y1, x2, y2); }

// Light and dark, the dark black made dark grey.
void Shades(std::uint8_t colour, std::uint8_t& light, std::uint8_t& dark, bool greyForBlack) {
  SplitColour(colour, light, dark);
  // Colours 0 to 8 have black as their dark shade. Colour 7 gives light 15 and dark 0, which
  // becomes 8 here.
  if (greyForBlack && dark == 0) dark = 8;
}

void Begin(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t fillColour, bool fill) {
  // Has to come before the edges, because the fill covers the whole rectangle, edge pixels
  // included.
  if (fill) FillRectClipped(x1, y1, x2, y2, fillColour);
}

// The rings of the raised bevel from ring `from` to `to` (inclusive).
void RaisedRings(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t light,
                 std::uint8_t dark, int from, int to) {
  // Ring i lies i pixels inside the rectangle. The light lines stop one pixel short, so the bottom
  // left and top right corners belong to the dark edges: on a rectangle 0 to 9, ring 0 has light
  // on top from 0 to 8 and dark at 9.
  for (int i = from; i <= to; ++i) {
    Pen(light);
    Line(x1 + i, y1 + i, x1 + i, y2 - i - 1);
    Line(x1 + i, y1 + i, x2 - i - 1, y1 + i);
    Pen(dark);
    Line(x1 + i, y2 - i, x2 - i, y2 - i);
    Line(x2 - i, y2 - i, x2 - i, y1 + i);
  }
}

// Bands: ring 1 .. width - 1 in the band colour, then the inner and the outer edge rings.
void Band(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t band,
          std::uint8_t first, std::uint8_t second, std::uint8_t width) {
  View()->SetLineStyle(1);
  Pen(band);
  // With width 3, rings 1 and 2 get the band colour, the outer edge lies at 0 and the inner one at
  // 3. Width 1 leaves no band, just two adjoining edges. Callers return on width 0, where both
  // edges would fall on the same pixels.
  for (int i = 1; i < width; ++i) {
    Line(x1 + i, y1 + 1, x1 + i, y2 - 1);
    Line(x1 + 1, y1 + i, x2 - 1, y1 + i);
    Line(x1 + 1, y2 - i, x2 - 1, y2 - i);
    Line(x2 - i, y2 - 1, x2 - i, y1 + 1);
  }
  const int w = width;
  // The first shade takes the outer left and top and the inner right and bottom, the second shade
  // the opposite edges. Light first makes the band look raised, dark first sunken.
  Pen(first);
  Line(x1 + w, y2 - w, x2 - w, y2 - w);
  Line(x2 - w, y2 - w, x2 - w, y1 + w);
  Line(x1, y1, x1, y2);
  Line(x1, y1, x2 - 1, y1);
  Pen(second);
  Line(x1 + w, y1 + w, x1 + w, y2 - w);
  Line(x1 + w, y1 + w, x2 - w - 1, y1 + w);
  Line(x1 + 1, y2, x2, y2);
  Line(x2, y2, x2, y1);
}

}  // namespace

// Uses the low four bits of the colour. Colour 3 gives light 11 and dark 0; colour 12 gives light
// 15 and dark 4.
void SplitColour(std::uint8_t c, std::uint8_t& light, std::uint8_t& dark) {
  c &= 15;
  if (c < 8) {
    light = static_cast<std::uint8_t>(c + 8);
    dark = 0;
  } else {
    light = 15;
    dark = static_cast<std::uint8_t>(c - 8);
  }
}

void FillRectClipped(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour) {
  TKGRView* v = View();
  if (!v) return;
  std::int32_t l, t, r, b;
  v->GetViewportRect(l, t, r, b);
  x1 = std::max(x1, l);
  y1 = std::max(y1, t);
  x2 = std::min(x2, r);
  y2 = std::min(y2, b);
  // A rectangle outside the viewport or with crossed corners draws nothing, and DrawSideFrame
  // relies on this for its thin sides. Equal corners still fill one pixel.
  if (x1 > x2 || y1 > y2) return;
  v->PixelFillRectIndexRaw(x1, y1, x2, y2, colour);
}

// Unlike FillRectClipped, passes the corners on without cutting them to the viewport here.
void FillRectBlend(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t c1,
                   std::uint8_t c2, std::uint8_t c3) {
  if (TKGRView* v = View()) v->PixelFillRectMixed(x1, y1, x2, y2, c1, c2, c3);
}

void DrawRaisedBevel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                     std::uint8_t fillColour, std::uint8_t width, bool fill) {
  if (!View()) return;
  Begin(x1, y1, x2, y2, fillColour, fill);
  std::uint8_t light, dark;
  // A one-pixel bevel keeps black as its dark shade; wider ones use dark grey instead.
  Shades(colour, light, dark, width > 1);
  // Width 0 leaves just the fill.
  if (width == 0) return;
  View()->SetLineStyle(1);
  RaisedRings(x1, y1, x2, y2, light, dark, 0, width - 1);
}

void DrawSunkenBevel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                     std::uint8_t fillColour, std::uint8_t width, bool fill) {
  if (!View()) return;
  Begin(x1, y1, x2, y2, fillColour, fill);
  std::uint8_t light, dark;
  Shades(colour, light, dark, width > 1);
  if (width == 0) return;
  View()->SetLineStyle(1);
  // The dark left and top edges run their full length and are drawn last, so they own the corners
  // they share with the light ones, the reverse of the raised bevel.
  for (int i = 0; i < width; ++i) {
    Pen(light);
    Line(x1 + i, y2 - i, x2 - i, y2 - i);
    Line(x2 - i, y2 - i, x2 - i, y1 + i);
    Pen(dark);
    Line(x1 + i, y1 + i, x1 + i, y2 - i);
    Line(x1 + i, y1 + i, x2 - i, y1 + i);
  }
}

void DrawPlainFrame(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                    std::uint8_t fillColour, std::uint8_t width, bool fill) {
  if (!View()) return;
  Begin(x1, y1, x2, y2, fillColour, fill);
  if (width == 0) return;
  View()->SetLineStyle(1);
  // The same colour for both shades turns the bevel rings into a plain frame.
  RaisedRings(x1, y1, x2, y2, colour, colour, 0, width - 1);
}

void DrawRaisedBand(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                    std::uint8_t fillColour, std::uint8_t width, bool fill) {
  if (!View()) return;
  Begin(x1, y1, x2, y2, fillColour, fill);
  std::uint8_t light, dark;
  // Bands use the plain split, so black stays black and is not changed to dark grey.
  SplitColour(colour, light, dark);
  if (width == 0) return;
  Band(x1, y1, x2, y2, colour, light, dark, width);
}

void DrawSunkenBand(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                    std::uint8_t fillColour, std::uint8_t width, bool fill) {
  if (!View()) return;
  Begin(x1, y1, x2, y2, fillColour, fill);
  std::uint8_t light, dark;
  SplitColour(colour, light, dark);
  if (width == 0) return;
  // The shades are swapped compared with DrawRaisedBand, and that alone makes the band look
  // sunken.
  Band(x1, y1, x2, y2, colour, dark, light, width);
}

void DrawFlatBand(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t edgeColour,
                  std::uint8_t bandColour, std::uint8_t width, bool fill) {
  if (!View()) return;
  // The ground takes the band's colour, so just the two edge rings stand out.
  Begin(x1, y1, x2, y2, bandColour, fill);
  if (width == 0) return;
  Band(x1, y1, x2, y2, bandColour, edgeColour, edgeColour, width);
}

void DrawSideFrame(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                   std::uint8_t fillColour, std::int32_t L, std::int32_t T, std::int32_t R, std::int32_t B,
                   bool fill) {
  if (!View()) return;
  Begin(x1, y1, x2, y2, fillColour, fill);
  std::uint8_t light, dark;
  SplitColour(colour, light, dark);
  // Each side has its own width, which counts both of its edges. With x1 = 0 and L = 4 the outer
  // edge is at 0, the fill covers 1 to 2 and the inner edge is at 3. With L = 2 the fill would run
  // from 1 to 0 and is dropped.
  FillRectClipped(x1 + 1, y1 + 1, x1 + L - 2, y2 - 1, colour);
  FillRectClipped(x2 - R + 2, y1 + 1, x2 - 1, y2 - 1, colour);
  // The top and bottom strips span the stretch between the inner edges of the left and right
  // sides, which are filled over the full height.
  FillRectClipped(x1 + L - 1, y1 + 1, x2 - R + 1, y1 + T - 2, colour);
  FillRectClipped(x1 + L - 1, y2 - B + 2, x2 - R + 1, y2 - 1, colour);
  View()->SetLineStyle(1);
  Pen(light);
  // Inner edges need a width of 2 or more and outer edges 1 or more, so a side of width 1 is a
  // single line and one of width 0 has none.
  if (B >= 2) Line(x1 + L - 1, y2 - B + 1, x2 - R + 1, y2 - B + 1);
  if (R >= 2) Line(x2 - R + 1, y2 - B + 1, x2 - R + 1, y1 + T - 1);
  if (L >= 1) Line(x1, y1, x1, y2);
  if (T >= 1) Line(x1, y1, x2 - 1, y1);
  Pen(dark);
  if (L >= 2) Line(x1 + L - 1, y1 + T - 1, x1 + L - 1, y2 - B + 1);
  if (T >= 2) Line(x1 + L - 1, y1 + T - 1, x2 - R + 1, y1 + T - 1);
  if (B >= 1) Line(x1 + 1, y2, x2, y2);
  if (R >= 1) Line(x2, y2, x2, y1);
}

void DrawButtonUp(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                  std::uint8_t fillColour, std::uint8_t width, bool fill) {
  if (!View()) return;
  DrawPlainFrame(x1, y1, x2, y2, 0, fillColour, width, fill);
  std::uint8_t light, dark;
  Shades(colour, light, dark, true);
  if (width == 0) return;
  // The bevel is set one ring inside the black frame and covers all of it but ring 0. With width 2
  // the frame paints rings 0 and 1, then the bevel paints 1 and 2.
  RaisedRings(x1, y1, x2, y2, light, dark, 1, width);
}

void DrawButtonDown(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                    std::uint8_t fillColour, std::uint8_t width, bool fill) {
  if (!View()) return;
  DrawPlainFrame(x1, y1, x2, y2, 0, fillColour, width, fill);
  std::uint8_t light, dark;
  Shades(colour, light, dark, true);
  if (width == 0) return;
  for (int i = 1; i <= width; ++i) {
    Pen(colour);
    Line(x1 + i, y2 - i, x2 - i, y2 - i);
    Line(x2 - i, y2 - i, x2 - i, y1 + i);
    // Just the first ring has a dark left and top edge; deeper rings use the face colour on all
    // sides.
    Pen(i == 1 ? dark : colour);
    Line(x1 + i, y1 + i, x1 + i, y2 - 1);
    Line(x1 + i, y1 + i, x2 - 1, y1 + i);
  }
}

void DrawDiamondBevel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour,
                      std::uint8_t fillColour, std::uint8_t width, bool fill) {
  if (!View()) return;
  // The halves are kept in eight bits, so the points meet in the middle for extents up to 511
  // pixels.
  const std::int32_t hw = static_cast<std::uint8_t>((x2 - x1) / 2), hh = static_cast<std::uint8_t>((y2 - y1) / 2);
  std::uint8_t light, dark;
  Shades(colour, light, dark, true);
  Begin(x1, y1, x2, y2, fillColour, fill);
  View()->SetLineStyle(1);
  // Every pass moves the strokes' ends one pixel inwards, which thickens the outline. The left
  // half is dark and the right half light.
  for (int i = 0; i < width; ++i) {
    Pen(dark);
    // Tips are measured from both sides: with x2 - x1 = 9, hw is 4 and the dark tip is at x1 + 4,
    // the light one beside it at x1 + 5.
    Line(x1 + i, y1 + hh, x1 + hw, y1 + i);
    Line(x1 + i, y2 - hh, x1 + hw, y2 - i);
    Pen(light);
    Line(x2 - hw, y1 + i, x2 - i, y1 + hh);
    Line(x2 - hw, y2 - i, x2 - i, y2 - hh);
  }
}

void DrawEtchedLine(int mode, std::int32_t x, std::int32_t y, std::int32_t a, std::int32_t d, std::uint8_t colour,
                    std::int32_t t) {
  if (!View()) return;
  std::uint8_t light, dark;
  Shades(colour, light, dark, true);
  // Mode 1 puts the light line first; any other mode puts the dark one first.
  const std::uint8_t first = mode == 1 ? light : dark, second = mode == 1 ? dark : light;
  View()->SetLineStyle(1);
  // With d at 0 the line is horizontal and a is its length. Otherwise it is vertical with length
  // d, and a is not used.
  if (d == 0) {
    Pen(first);
    Line(x, y, x + a, y);
    Pen(second);
    Line(x, y + t, x + a, y + t);
    Pen(colour);
    // Fills the gap between the two edges: with t = 3 they lie at y and y + 3, and rows y + 1 and
    // y + 2 get the plain colour.
    for (int k = 1; k < t; ++k) Line(x, y + k, x + a, y + k);
  } else {
    Pen(first);
    Line(x, y, x, y + d);
    Pen(second);
    Line(x + t, y, x + t, y + d);
    Pen(colour);
    for (int k = 1; k < t; ++k) Line(x + k, y, x + k, y + d);
  }
}

void DrawRectOutline(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour) {
  if (!View()) return;
  View()->SetLineStyle(1);
  Pen(colour);
  Line(x1, y1, x2, y1);
  Line(x2, y1, x2, y2);
  Line(x2, y2, x1, y2);
  Line(x1, y2, x1, y1);
}

void DrawBarGlyph(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour) {
  if (!View()) return;
  // Sizes are kept in eight bits, so the proportions hold for extents up to 255 pixels, here and
  // in the glyphs below.
  const std::int32_t W = static_cast<std::uint8_t>(x2 - x1), H = static_cast<std::uint8_t>(y2 - y1);
  std::uint8_t light, dark;
  SplitColour(colour, light, dark);
  // Each quotient is cut separately, so merging the terms can shift the glyph by a pixel. With W =
  // 40 the bar runs from x1 + 12 to x2 - 12; with H = 40 it spans y1 + 16 to y1 + 24.
  const std::int32_t left = x1 + W / 20 + W / 2 - W / 4, right = x2 + W / 4 - W / 2 - W / 20;
  const std::int32_t top = y1 + H / 2 - H / 10, bottom = top + H / 5;
  View()->SetLineStyle(1);
  Pen(dark);
  Line(left, top, right, top);
  Line(left, top, left, bottom);
  Pen(light);
  Line(left + 1, bottom, right, bottom);
  Line(right, top + 1, right, bottom);
}

namespace {

void ArrowSides(std::int32_t x1, std::int32_t x2, std::int32_t W, std::int32_t& left, std::int32_t& right,
                std::int32_t& h) {
  left = x1 + W / 2 - W / 4 - W / 32 - 1;
  right = x2 + W / 4 + W / 32 - W / 2 + 1;
  // Half the base serves as the height, so the arrow's sides slope at 45 degrees. With W = 32 the
  // base runs from x1 + 6 to x1 + 26 and h is 10.
  h = (right - left) / 2;
}

}  // namespace

void DrawDownArrow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour) {
  if (!View()) return;
  const std::int32_t W = static_cast<std::uint8_t>(x2 - x1), H = static_cast<std::uint8_t>(y2 - y1);
  std::uint8_t light, dark;
  Shades(colour, light, dark, true);
  std::int32_t left, right, h;
  ArrowSides(x1, x2, W, left, right, h);
  // H is at most 255, so the remainders change nothing. With H = 32 the base lies at y1 + 12, and
  // the tip h rows below it.
  const std::int32_t top = y1 + (H / 2) % 128 - (H / 8) % 32;
  View()->SetLineStyle(1);
  Pen(light);
  Line(right, top, right - h, top + h);
  Pen(dark);
  // Drawn after the light side, so the corner at the right end of the base comes out dark.
  Line(left, top, right, top);
  Line(left, top, left + h, top + h);
}

void DrawUpArrow(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour) {
  if (!View()) return;
  const std::int32_t W = static_cast<std::uint8_t>(x2 - x1), H = static_cast<std::uint8_t>(y2 - y1);
  std::uint8_t light, dark;
  Shades(colour, light, dark, true);
  std::int32_t left, right, h;
  ArrowSides(x1, x2, W, left, right, h);
  // With H = 32 the tip is at y1 + 12 and the base h rows lower. The height comes from the width,
  // so a wide, low box lets the arrow reach past its bottom.
  const std::int32_t top = y1 + H / 2 + H / 8 - H / 4, base = top + h;
  View()->SetLineStyle(1);
  Pen(light);
  Line(left, base, right, base);
  Line(right, base, right - h, top);
  Pen(dark);
  Line(left, base, left + h, top);
}

void DrawDropGlyph(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour) {
  if (!View()) return;
  const std::int32_t W = static_cast<std::uint8_t>(x2 - x1), H = static_cast<std::uint8_t>(y2 - y1);
  std::uint8_t light, dark;
  Shades(colour, light, dark, true);
  // For an odd W the two centres are neighbouring columns, which keeps the glyph symmetric; for an
  // even W they coincide.
  const std::int32_t q = W / 4, cx = x1 + W / 2, cxr = x2 - W / 2;
  const std::int32_t row = y1 + H / 24 + H / 2 - H / 4 - 1;
  View()->SetLineStyle(1);
  Pen(dark);
  Line(cx - q - 1, row, cxr + q + 1, row);
  Line(cx - q - 1, row, cx, row + q + 1);
  Pen(light);
  Line(cxr + q, row + 1, cxr, row + q + 1);
  // The box starts two rows below the triangle's tip and is a third as high as the triangle is
  // wide. With W = H = 32, row is y1 + 8, the tip y1 + 17, b y1 + 19 and e y1 + 25.
  const std::int32_t b = row + q + 3, e = b + (cxr - cx + 2 * q + 2) / 3;
  Pen(dark);
  Line(cx - q, b, cxr + q, b);
  Line(cx - q, b, cx - q, e);
  Pen(light);
  Line(cx - q, e, cxr + q, e);
  Line(cxr + q, b, cxr + q, e);
}

void DrawDiamondMark(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour) {
  if (!View()) return;
  const std::int32_t W = static_cast<std::uint8_t>(x2 - x1), H = static_cast<std::uint8_t>(y2 - y1);
  const std::int32_t hw = W / 2, hh = H / 2, a = W / 8, b = H / 8, n = std::min(a, b);
  View()->SetLineStyle(1);
  Pen(colour);
  // The cross is drawn from both sides, so an odd extent gives it two adjoining lines and an even
  // one a single line.
  Line(x1 + hw - a, y1 + hh, x2 - hw + a, y1 + hh);
  Line(x1 + hw - a, y2 - hh, x2 - hw + a, y2 - hh);
  Line(x1 + hw, y1 + hh - b, x1 + hw, y2 - hh + b);
  Line(x2 - hw, y1 + hh - b, x2 - hw, y2 - hh + b);
  // The strokes from the side points towards the top and bottom points, moved inwards.
  const std::int32_t lx = x1 + hw - a, rx = x2 - hw + a, ty = y1 + hh - b, by = y2 - hh + b;
  const std::int32_t cx = x1 + hw, cy = y1 + hh;
  // The smaller arm limits the passes, so the moving ends stop short of the centre. Below 8 pixels
  // in either direction n is 0 and just the cross is left.
  for (int i = 0; i < n; ++i) {
    Line(lx + i, cy, cx, ty + i);
    Line(lx + i, cy, cx, by - i);
    Line(rx - i, cy, cx, ty + i);
    Line(rx - i, cy, cx, by - i);
  }
}

void DrawCheckMark(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::uint8_t colour) {
  if (!View()) return;
  const std::int32_t W = static_cast<std::uint8_t>(x2 - x1), H = static_cast<std::uint8_t>(y2 - y1);
  // H / 4 is at most 63, so the mask changes nothing.
  const std::int32_t q = (H / 4) & 63;
  View()->SetLineStyle(1);
  Pen(colour);
  // Each pass lifts the shared lower end by one pixel, which gives the mark its thickness. With W
  // = H = 32, q is 8 and that end moves from y2 - 8 to y2 - 15. Below a height of 4 nothing is
  // drawn.
  for (int i = 0; i < q; ++i) {
    Line(x1 + W / 4, y1 + H / 2, x1 + W / 2, y2 - q - i);
    Line(x2 - W / 4, y1 + q, x2 - W / 2, y2 - q - i);
  }
}

void NarrowClip(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t& oldLeft,
                std::int32_t& oldTop, std::int32_t& oldRight, std::int32_t& oldBottom, bool& changed) {
  // Set first, so that without a view the caller sees false; the old limits are then left unset
  // and must not be used.
  changed = false;
  TKGRView* v = View();
  if (!v) return;
  v->GetViewportRect(oldLeft, oldTop, oldRight, oldBottom);
  std::int32_t l = oldLeft, t = oldTop, r = oldRight, b = oldBottom;
  // Limits move inwards alone: a viewport 0 to 99 asked for 10 to 200 becomes 10 to 99.
  if (x1 > l) l = x1, changed = true;
  if (y1 > t) t = y1, changed = true;
  if (x2 < r) r = x2, changed = true;
  if (y2 < b) b = y2, changed = true;
  // When changed comes back true, the caller has to set the old limits again, or later drawing
  // stays cut to this area.
  if (changed) v->SetViewportRect(l, t, r, b);
}

}  // namespace kv
