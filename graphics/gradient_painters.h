#pragma once
// Gradient painters shared by the drawing surface and the maker's panels: bands of colours
// between two colours over a gradient rectangle, drawn where they meet the paint rectangle.
#include "platform/canvas.h"

namespace kv {

// Components scaled and limited to 1..255 (a component never becomes 0).
platform::TColor ColorScale(platform::TColor color, double factor);
// w1 * c1 + w2 * c2 per component, limited to 255; the top byte from c2.
platform::TColor ColorBlend(platform::TColor c1, platform::TColor c2, double w1, double w2);

// Steps of -1 or more than the size give one band per pixel; 0 gives one band.
void DrawGradientHorizontal(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                            const platform::TRect& paint, const platform::TRect& gradient, int steps);
void DrawGradientVertical(platform::TCanvas& canvas, platform::TColor c1, platform::TColor c2,
                          const platform::TRect& paint, const platform::TRect& gradient, int steps);

}  // namespace kv
