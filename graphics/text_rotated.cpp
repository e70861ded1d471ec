#include "graphics/text_rotated.h"

#include "platform/bitmap.h"

namespace kv {

using platform::TBitmap;
using platform::TRect;

void DrawTextRotated(platform::TCanvas& canvas, std::string_view text, const TRect& rect, int angle) {
  const int tw = canvas.TextWidth(text), th = canvas.TextHeight(text);
  const platform::TBrushStyle brush = canvas.Brush().style;
  canvas.Brush().style = platform::TBrushStyle::bsClear;
  if (rect.Width() >= tw + 5 || angle == 0) {
    canvas.TextOut(rect.left + (rect.Width() - tw) / 2, rect.top + (rect.Height() - th) / 2, text);
    canvas.Brush().style = brush;
    return;
  }
  // The rectangle's pixels turned so that the text runs along x, the text written on them,
  // and the result turned back: the text lies on what was there, without a mask.
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  const bool up = angle > 0;
  TBitmap turned(h, w);
  // Upwards: turned(u, v) = canvas(left + v, bottom - 1 - u); downwards: canvas(right - 1 - v, top + u).
  auto source = [&](int u, int v, int& x, int& y) {
    if (up) {
      x = rect.left + v, y = rect.bottom - 1 - u;
    } else {
      x = rect.right - 1 - v, y = rect.top + u;
    }
  };
  for (int v = 0; v < w; ++v)
    for (int u = 0; u < h; ++u) {
      int x, y;
      source(u, v, x, y);
      turned.SetPixel(u, v, canvas.GetPixel(x, y));
    }
  platform::TCanvas& t = turned.Canvas();
  t.Font() = canvas.Font();
  t.Brush().style = platform::TBrushStyle::bsClear;
  t.TextOut((h - tw) / 2, (w - th) / 2, text);
  for (int v = 0; v < w; ++v)
    for (int u = 0; u < h; ++u) {
      int x, y;
      source(u, v, x, y);
      const platform::TColor c = turned.Pixel(u, v);
      if (c != canvas.GetPixel(x, y)) canvas.SetPixel(x, y, c);
    }
  canvas.Brush().style = brush;
}

}  // namespace kv
