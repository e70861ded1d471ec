#pragma once
// Drawing helpers of smart snapping: the caught colour and its fading toward the background,
// pixel lengths in world units, and the marks drawn at centres.
#include <cstdint>

#include "platform/canvas.h"

namespace kv {
class TKGRView;
}

namespace kv::cad {

// The settings' caught-element colour ("захваченый") and background colour ("Цвет фона").
platform::TColor SnapCaughtColor();
platform::TColor SnapBackColor();
// Step 0 the caught colour; step n blends f = 1 - 0.25 n of it with 1 - f of the background.
platform::TColor SnapFadeColor(int step);

// The world length of n pixels at the view's scale.
double SnapPixelsToWorld(const TKGRView& view, double n);
// The value rounded to the nearest multiple of that length; n = 0 leaves it unchanged.
double SnapRoundToPixels(const TKGRView& view, double n, double value);

// A cross of single pixels at the pixel of a world point.
void SnapDrawPixelCross(TKGRView& view, double x, double y);
// The catch mark: a cross from -8 to +8 pixels with gaps at +-5 and +-3, and a circle of
// radius 6 pixels.
void SnapDrawCatchMark(TKGRView& view, double x, double y);
// Copy mode, the colour, line style 5 (the dotted style of tracking lines).
void SnapTrackingPen(TKGRView& view, platform::TColor color);

}  // namespace kv::cad
