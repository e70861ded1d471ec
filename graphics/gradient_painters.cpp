/*
 * Paints colour gradients and decorative frames onto a canvas. Bands cuts one axis into stretches
 * of one colour, and the horizontal and vertical painters fill them; the styled painters are built
 * from these two, plain fills, lines and one-pixel rings. Band colours are worked out over the
 * gradient rectangle and only then cut to the paint rectangle, so a partial repaint keeps the same
 * colours. Pen and brush are changed along the way, while painters that narrow the clip region put
 * it back.
 */
#include "graphics/gradient_painters.h"

#include <algorithm>
#include <cmath>

#include "platform/bitmap.h"
#include "platform/colors.h"

namespace kv {

using platform::TColor;

// Rounds to the nearest integer before limiting. With factor 1.15 a component of 100 becomes 115,
// 240 is held at 255 and 0 is raised to 1.
platform::TColor ColorScale(TColor color, double factor) {
  const TColor c = platform::ColorToRGB(color);
  TColor out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = std::nearbyint(((c >> shift) & 0xFF) * factor);
    out |= static_cast<TColor>(std::clamp(v, 1.0, 255.0)) << shift;
  }
  return out;
}

// The weights need not add up to 1: 0.98 and 0 give a slightly darkened c1. The top byte is taken
// from c2 as passed, before ColorToRGB.
platform::TColor ColorBlend(TColor c1, TColor c2, double w1, double w2) {
  const TColor a = platform::ColorToRGB(c1), b = platform::ColorToRGB(c2);
  TColor out = c2 & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = std::nearbyint(w1 * ((a >> shift) & 0xFF) + w2 * ((b >> shift) & 0xFF));
    out |= static_cast<TColor>(std::clamp(v, 0.0, 255.0)) << shift;
  }
  return out;
}

namespace {

// Bands along one axis: `start` and `size` on that axis; fill(a, b, colour) paints [a, b).
template <typename Fill>
void Bands(TColor c1, TColor c2, int start, int size, int steps, Fill fill) {
  // A size of 0 passes this test and ends as one band without pixels, which is not filled.
  // VerticalPart and the Qip parts can arrive here with such empty stretches.
  if (size < 0) return;
  if (steps == -1 || steps > size) steps = size;
  if (steps <= 0) steps = 1;
  const TColor a = platform::ColorToRGB(c1), b = platform::ColorToRGB(c2);
  for (int i = 0; i < steps; ++i) {
    // Both edges use the same rounding formula, so neighbouring bands meet without gap or overlap.
    // Size 10 in 4 steps gives the edges 0, 2, 5, 8 and 10.
    const int from = start + static_cast<int>(std::nearbyint(static_cast<double>(i) * size / steps));
    const int to = start + static_cast<int>(std::nearbyint(static_cast<double>(i + 1) * size / steps));
    TColor colour = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
      // The last band stops one step short of c2: from 0 to 100 in 4 steps the components are 0,
      // 25, 50 and 75. A single band is plain c1.
      colour |= static_cast<TColor>(ca + i * (cb - ca) / steps) << shift;
    }
    if (to > from) fill(from, to, colour);
  }
}

}  // namespace

void DrawGradientHorizontal(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                            const platform::TRect& gradient, int steps) {
  canvas.Brush().style = platform::TBrushStyle::bsSolid;
  // The gradient's right edge counts as a column of its own, hence the + 1; callers with an
  // exclusive edge pass one less. Across the axis the paint rectangle alone sets the extent.
  Bands(c1, c2, gradient.left, gradient.Width() + 1, steps, [&](int a, int b, TColor colour) {
    const int l = std::max(a, paint.left), r = std::min(b, paint.right);
    if (l >= r) return;
    canvas.Brush().color = colour;
    canvas.FillRect({l, paint.top, r, paint.bottom});
  });
}

void DrawGradientVertical(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                          const platform::TRect& gradient, int steps) {
  canvas.Brush().style = platform::TBrushStyle::bsSolid;
  Bands(c1, c2, gradient.top, gradient.Height() + 1, steps, [&](int a, int b, TColor colour) {
    const int t = std::max(a, paint.top), bt = std::min(b, paint.bottom);
    if (t >= bt) return;
    canvas.Brush().color = colour;
    canvas.FillRect({paint.left, t, paint.right, bt});
  });
}

}  // namespace kv

namespace kv {

// A component over 255 gives its full excess to both of the others, not a share. Components are
// settled in order, so a later one can spill again: 300, 230, 50 becomes 255, 275, 95 and then
// 255, 255, 115.
platform::TColor ColorBlendSpill(TColor c1, TColor c2, double w1, double w2) {
  const TColor a = platform::ColorToRGB(c1), b = platform::ColorToRGB(c2);
  double v[3];
  int out[3];
  for (int i = 0; i < 3; ++i) v[i] = w1 * ((a >> (8 * i)) & 0xFF) + w2 * ((b >> (8 * i)) & 0xFF);
  for (int i = 0; i < 3; ++i) {
    if (v[i] > 255) {
      const double excess = v[i] - 255;
      v[i] = 255;
      for (int j = 0; j < i; ++j) out[j] = std::min(255, static_cast<int>(std::nearbyint(out[j] + excess)));
      for (int j = i + 1; j < 3; ++j) v[j] += excess;
    }
    out[i] = std::min(255, static_cast<int>(std::nearbyint(v[i])));
  }
  return (c2 & 0xFF000000u) | static_cast<TColor>(out[0]) | (static_cast<TColor>(out[1]) << 8) |
         (static_cast<TColor>(out[2]) << 16);
}

namespace {

platform::TRect Intersect(const platform::TRect& a, const platform::TRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

void Fill(platform::TCanvas& canvas, TColor color, const platform::TRect& r) {
  if (r.IsEmpty()) return;
  canvas.Brush() = {platform::ColorToRGB(color), platform::TBrushStyle::bsSolid};
  canvas.FillRect(r);
}

void GradientLine(platform::TCanvas& canvas, TColor color, int x1, int y1, int x2, int y2) {
  canvas.Pen().color = platform::ColorToRGB(color);
  canvas.Pen().mode = platform::TPenMode::pmCopy;
  canvas.Pen().style = platform::TPenStyle::psSolid;
  canvas.Pen().width = 1;
  canvas.MoveTo(x1, y1);
  canvas.LineTo(x2, y2);
}

// A vertical gradient over rows [from, to) of the gradient rectangle, cut to the paint one.
void VerticalPart(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                  const platform::TRect& g, int from, int to, int steps) {
  const platform::TRect band{g.left, from, g.right, to};
  // Passing to - 1 undoes the extra row that DrawGradientVertical adds, so from 10 to 30 makes 20
  // one-row bands with steps of -1, and from == to paints nothing.
  DrawGradientVertical(canvas, c1, c2, Intersect(paint, band), {g.left, from, g.right, to - 1}, steps);
}

// Ring 1 is 0.98 of c1. The weights shift evenly until ring 8, where c1's weight reaches 0 and the
// colour is c2.
TColor Kt2006Ring(TColor c1, TColor c2, int k) { return ColorBlend(c1, c2, 0.98 - (k - 1) / 7.1428571429, (k - 1) / 7.0); }

void SetPen(platform::TCanvas& canvas, TColor color) {
  canvas.Pen() = {platform::ColorToRGB(color), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
}

// The three pixels at each corner of r, and for `outer` the two beyond them along the edges.
void CornerPixels(platform::TCanvas& canvas, const platform::TRect& r, TColor color, bool near, bool outer) {
  const TColor c = platform::ColorToRGB(color);
  const int xs[2] = {r.left, r.right - 1}, ys[2] = {r.top, r.bottom - 1};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      const int dx = i == 0 ? 1 : -1, dy = j == 0 ? 1 : -1, x = xs[i], y = ys[j];
      if (near) {
        canvas.SetPixel(x, y, c);
        canvas.SetPixel(x + dx, y, c);
        canvas.SetPixel(x, y + dy, c);
      }
      if (outer) {
        canvas.SetPixel(x + 2 * dx, y, c);
        canvas.SetPixel(x, y + 2 * dy, c);
      }
    }
}

// Eight rings from the outside in, 1-5 square, 6-8 rounded; corners of rings 2-8 take the
// previous ring's colour so that they look round.
void Kt2006Rings(platform::TCanvas& canvas, platform::TRect r, TColor c1, TColor c2) {
  // With a clear brush Rectangle and RoundRect draw outlines only, leaving what lies inside the
  // ring as it was.
  canvas.Brush().style = platform::TBrushStyle::bsClear;
  for (int k = 1; k <= 8 && !r.IsEmpty(); ++k) {
    SetPen(canvas, Kt2006Ring(c1, c2, k));
    if (k <= 5)
      canvas.Rectangle(r.left, r.top, r.right, r.bottom);
    else
      canvas.RoundRect(r.left, r.top, r.right, r.bottom, k, k);
    // Rings 2 to 6 recolour the three inner pixels of each corner, ring 7 all five, ring 8 just
    // the two outer ones. This follows the outline, which would otherwise cover it.
    if (k >= 2) CornerPixels(canvas, r, Kt2006Ring(c1, c2, k - 1), k <= 7, k >= 7);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  canvas.Brush().style = platform::TBrushStyle::bsSolid;
}

// Eight rings of which only the top and left edges move in; 6-8 rounded at the top-left.
void VeltaRings(platform::TCanvas& canvas, const platform::TRect& g, TColor dark, TColor c2) {
  for (int k = 1; k <= 8; ++k) {
    const int l = g.left + k - 1, t = g.top + k - 1;
    if (l >= g.right || t >= g.bottom) break;
    SetPen(canvas, ColorBlend(dark, c2, 0.98 - (k - 1) / 8.0, (k - 1) / 8.0));
    if (k <= 5) {
      canvas.MoveTo(l, g.bottom);
      canvas.LineTo(l, t);
      canvas.LineTo(g.right, t);
    } else {
      // A quarter ellipse of k pixels joins the two edges.
      const int half = k / 2;
      // Both edges stop short of the corner by half to leave room for the arc; k = 7 leaves 3
      // pixels.
      canvas.MoveTo(l, g.bottom);
      canvas.LineTo(l, t + half);
      canvas.Arc(l, t, l + k, t + k, l + half, t, l, t + half);
      canvas.MoveTo(l + half, t);
      canvas.LineTo(g.right, t);
    }
  }
}

}  // namespace

void DrawGradientQip(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                     const platform::TRect& g) {
  // Across a width of 80, c1 runs to the middle colour in columns 0 to 9 and on towards c2 up to
  // column 29; columns 30 to 49 are plain c2, and the rest mirrors the way back. Half as many
  // steps as pixels gives bands about two pixels wide.
  const int w = g.Width(), l = g.left;
  const TColor m = ColorBlend(c1, c2, 0.5, 0.5);
  auto part = [&](TColor a, TColor b, int from, int to) {
    const platform::TRect band{l + from, g.top, l + to, g.bottom};
    DrawGradientHorizontal(canvas, a, b, Intersect(paint, band), {l + from, g.top, l + to - 1, g.bottom},
                           (to - from) / 2);
  };
  part(c1, m, 0, w / 8);
  part(m, c2, w / 8, 3 * w / 8);
  Fill(canvas, c2, Intersect(paint, {l + 3 * w / 8, g.top, l + 5 * w / 8, g.bottom}));
  part(c2, m, 5 * w / 8, 7 * w / 8);
  part(m, c1, w - w / 8, w);
  // The band between 7w/8 and w - w/8 (a pixel at most, from rounding) takes the middle colour.
  Fill(canvas, m, Intersect(paint, {l + 7 * w / 8, g.top, l + w - w / 8, g.bottom}));
}

void DrawGradientMac(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                     const platform::TRect& g) {
  DrawGradientQip(canvas, c1, ColorScale(c1, 1.15), paint, g);
  // Stripes are counted from the gradient's left edge, not the paint's, so they keep their columns
  // in a partial repaint. With left edges 0 and 5 the first one drawn is at 6.
  for (int x = g.left; x < paint.right; x += 2)
    if (x >= paint.left) GradientLine(canvas, c2, x, paint.top, x, paint.bottom + 1);
}

void DrawGradientKt2006(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                        const platform::TRect& g) {
  Fill(canvas, c2, paint);
  platform::TRegion saved;
  const bool hadClip = canvas.GetClipRgn(saved) == 1;
  // The rings are drawn for the full gradient rectangle, so a smaller paint rectangle needs the
  // clip. Selecting a null region afterwards removes it when no clip was set before.
  if (!(paint == g)) canvas.IntersectClipRect(paint.left, paint.top, paint.right, paint.bottom);
  Kt2006Rings(canvas, g, c1, c2);
  canvas.SelectClipRgn(hadClip ? &saved : nullptr);
}

void DrawCaptionTab(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& inner, int tabRight,
                    int tabBottom) {
  // Ring k runs two pixels inside the tab's frame lines, as the body's rings run inside its frame.
  for (int k = 1; k <= 8; ++k) {
    // The ring bends at column x and row y, just outside the tab: with tabRight 50, ring 1 lies at
    // column 52 and ring 8 at 59. The first ring to leave the body ends the loop.
    const int x = tabRight + 1 + k, y = tabBottom + 1 + k;
    if (x >= inner.right || y >= inner.bottom) break;
    SetPen(canvas, Kt2006Ring(c1, c2, k));
    const int cut = k >= 6 ? 1 : 0;  // the inner rings turn round
    canvas.MoveTo(x, inner.top + k - 1);
    canvas.LineTo(x, y - cut + 1);
    canvas.MoveTo(x - cut, y);
    canvas.LineTo(inner.left + k - 2, y);
  }
}

void DrawGradientVelta(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                       const platform::TRect& g) {
  DrawGradientQip(canvas, ColorBlend(c2, c1, 0.9, 0.1), ColorBlend(c2, c1, 0.7, 0.3), paint, g);
  platform::TRegion saved;
  const bool hadClip = canvas.GetClipRgn(saved) == 1;
  const platform::TBrushStyle style = canvas.Brush().style;
  const TColor dark = ColorScale(c1, 0.75);
  // Only the top eight rows and the left eight columns show the rings.
  canvas.IntersectClipRect(g.left, g.top, g.right, g.top + 8);
  VeltaRings(canvas, g, dark, c2);
  // IntersectClipRect can only shrink the region, so the earlier clip must come back before the
  // second strip; otherwise just the 8 by 8 corner shared by both strips would be drawn.
  canvas.SelectClipRgn(hadClip ? &saved : nullptr);
  canvas.IntersectClipRect(g.left, g.top, g.left + 8, g.bottom);
  VeltaRings(canvas, g, dark, c2);
  canvas.SelectClipRgn(hadClip ? &saved : nullptr);
  const TColor edge = ColorScale(c2, 0.96), inner = ColorScale(dark, 1.23);
  GradientLine(canvas, edge, g.left, g.bottom - 1, g.right - 1, g.bottom - 1);
  GradientLine(canvas, edge, g.right - 1, g.top, g.right - 1, g.bottom);
  GradientLine(canvas, inner, g.left + 4, g.bottom - 5, g.right - 5, g.bottom - 5);
  GradientLine(canvas, inner, g.right - 5, g.top + 4, g.right - 5, g.bottom - 4);
  canvas.Brush().style = style;
}

void DrawGradientVista(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                       const platform::TRect& g) {
  // At a height of 50 the upper part takes 20 rows. At the split c1's share drops from about nine
  // tenths to seven tenths in one row, which makes a visible edge.
  const int split = g.top + static_cast<int>(std::nearbyint(g.Height() * 0.4));
  VerticalPart(canvas, c1, ColorBlendSpill(c1, c2, 0.9, 0.1), paint, g, g.top, split, -1);
  VerticalPart(canvas, ColorBlendSpill(c1, c2, 0.7, 0.3), c2, paint, g, split, g.bottom, -1);
}

void DrawGradientBar(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                     const platform::TRect& g) {
  const TColor m = ColorBlendSpill(c1, c2, 0.5, 0.5);
  // A height of 50 gives 10 rows from c1 to the middle colour, 30 plain rows and 10 rows on
  // towards c2.
  const int a = g.top + static_cast<int>(std::nearbyint(g.Height() * 0.2));
  const int b = g.top + static_cast<int>(std::nearbyint(g.Height() * 0.8));
  VerticalPart(canvas, c1, m, paint, g, g.top, a, -1);
  Fill(canvas, m, Intersect(paint, {g.left, a, g.right, b}));
  VerticalPart(canvas, m, c2, paint, g, b, g.bottom, -1);
}

void DrawGradientFlat(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                      const platform::TRect& g) {
  // Two white ends make the whole Qip gradient white. The lines come after it, since it would
  // paint over them.
  DrawGradientQip(canvas, 0xFFFFFF, 0xFFFFFF, paint, g);
  GradientLine(canvas, c1, g.left, g.top, g.right, g.top);
  GradientLine(canvas, c2, g.left, g.bottom - 1, g.right, g.bottom - 1);
}

void DrawGradientStyle(platform::TCanvas& canvas, TColor c1, TColor c2, int style, const platform::TRect& paint,
                       const platform::TRect& gradient) {
  switch (style) {
    case gdKT2006: DrawGradientKt2006(canvas, c1, c2, paint, gradient); break;
    case gdQIPStyle: DrawGradientQip(canvas, c1, c2, paint, gradient); break;
    case gdVeltaStyle: DrawGradientVelta(canvas, c1, c2, paint, gradient); break;
    case gdVistaStyle: DrawGradientVista(canvas, c1, c2, paint, gradient); break;
    case gdBarStyle: DrawGradientBar(canvas, c1, c2, paint, gradient); break;
    case gdFlatStyle: DrawGradientFlat(canvas, c1, c2, paint, gradient); break;
    default: break;
  }
}

void DrawGlassOverlay(platform::TCanvas& canvas, const platform::TRect& rect, TColor color) {
  const int w = rect.Width(), h = rect.Height();
  if (w <= 0 || h <= 0) return;
  platform::TBitmap work(w, h);
  const platform::TRect whole{0, 0, w, h};
  const TColor dim = ColorScale(color, 0.9), bright = ColorScale(color, 2);
  // Both halves take the full height as their gradient and show only their own part of it: the
  // colour climbs from dim to about halfway to bright at the middle, then falls back to dim.
  // bright itself is not reached.
  DrawGradientVertical(work.Canvas(), dim, bright, {0, 0, w, h / 2}, whole, -1);
  DrawGradientVertical(work.Canvas(), bright, dim, {0, h / 2, w, h}, whole, -1);
  canvas.AlphaBlend(rect, work, whole, 180);
}

}  // namespace kv
