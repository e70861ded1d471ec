/*
 * Supplies the colours, the pixel-to-world conversion and the small marks that snapping draws
 * with. Colours are read from the settings on each call, so a changed setting shows at the next
 * drawing.
 */
#include "cad/snap/snap_drawing.h"

#include <cmath>

#include "cad/editor/kcad_setup_record.h"
#include "graphics/gradient_painters.h"
#include "graphics/kgr_view.h"

namespace kv::cad {

platform::TColor SnapCaughtColor() { return static_cast<platform::TColor>(KcadSetUp().CatchCol); }
platform::TColor SnapBackColor() { return static_cast<platform::TColor>(KcadSetUp().FieldCol); }

platform::TColor SnapFadeColor(int step) {
  if (step <= 0) return SnapCaughtColor();
  // Step 1 mixes 0.75 of the caught colour with 0.25 of the background, and step 4 is pure
  // background; larger steps would make f negative.
  const double f = 1 - 0.25 * step;
  return ColorBlend(SnapCaughtColor(), SnapBackColor(), f, 1 - f);
}

double SnapPixelsToWorld(const TKGRView& view, double n) {
  // The magnitude is taken because a mirrored axis has a negative scale.
  const double scale = std::fabs(view.scaleX);
  return scale > 0 ? n / scale : 0;
}

double SnapRoundToPixels(const TKGRView& view, double n, double value) {
  const double step = SnapPixelsToWorld(view, n);
  // A zero scale gives a zero step, and this test prevents the division by it. At scale 2 and n =
  // 1 the step is 0.5, so 1.3 becomes 1.5.
  if (n == 0 || !(step > 0)) return value;
  return std::round(value / step) * step;
}

void SnapDrawPixelCross(TKGRView& view, double x, double y) {
  int32_t px, py;
  view.WorldToPixel(px, py, x, y);
  view.PixelLine(px - 3, py, px + 4, py);
  view.PixelLine(px, py - 3, px, py + 4);
}

void SnapDrawCatchMark(TKGRView& view, double x, double y) {
  int32_t px, py;
  view.WorldToPixel(px, py, x, y);
  for (int d = -8; d <= 8; ++d) {
    const int a = std::abs(d);
    if (a == 5 || a == 3) continue;
    view.PutPixel(px + d, py);
    view.PutPixel(px, py + d);
  }
  view.PixelCircle(px, py, 6);
}

void SnapTrackingPen(TKGRView& view, platform::TColor color) {
  view.SetCopyMode();
  view.SetPenColorRGB(color);
  view.SetLineStyle(5);
}

}  // namespace kv::cad
