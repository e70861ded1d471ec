#include "graphics/gradient_painters.h"

#include <algorithm>
#include <cmath>

#include "platform/colors.h"

namespace kv {

using platform::TColor;

platform::TColor ColorScale(TColor color, double factor) {
  const TColor c = platform::ColorToRGB(color);
  TColor out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double v = std::nearbyint(((c >> shift) & 0xFF) * factor);
    out |= static_cast<TColor>(std::clamp(v, 1.0, 255.0)) << shift;
  }
  return out;
}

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
  if (size < 0) return;
  if (steps == -1 || steps > size) steps = size;
  if (steps <= 0) steps = 1;
  const TColor a = platform::ColorToRGB(c1), b = platform::ColorToRGB(c2);
  for (int i = 0; i < steps; ++i) {
    const int from = start + static_cast<int>(std::nearbyint(static_cast<double>(i) * size / steps));
    const int to = start + static_cast<int>(std::nearbyint(static_cast<double>(i + 1) * size / steps));
    TColor colour = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int ca = static_cast<int>((a >> shift) & 0xFF), cb = static_cast<int>((b >> shift) & 0xFF);
      colour |= static_cast<TColor>(ca + i * (cb - ca) / steps) << shift;
    }
    if (to > from) fill(from, to, colour);
  }
}

}  // namespace

void DrawGradientHorizontal(platform::TCanvas& canvas, TColor c1, TColor c2, const platform::TRect& paint,
                            const platform::TRect& gradient, int steps) {
  canvas.Brush().style = platform::TBrushStyle::bsSolid;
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
