/*
 * Draws dotted outlines into one process-wide bitmap by inverting its pixels. Each dot goes
 * through XorPixel, which drops what lies outside the clip or the bitmap, so callers may pass
 * rectangles that reach off the screen.
 */
#include "platform/screen_overlay.h"

#include "platform/screen_metrics.h"

namespace kv::platform {

TScreenOverlay& TScreenOverlay::Instance() {
  static TScreenOverlay overlay;
  return overlay;
}

TScreenOverlay::TScreenOverlay() {
  TWorkArea a = ScreenWorkArea();
  if (a.Width <= 0 || a.Height <= 0) a = {1920, 1200};
  pixels_.SetSize(a.Width, a.Height);
  // Clean compares with black, so the new bitmap has to start black throughout.
  Clear();
}

void TScreenOverlay::Clear() {
  TCanvas& c = pixels_.Canvas();
  c.Brush().color = 0;
  c.Brush().style = TBrushStyle::bsSolid;
  c.FillRect({0, 0, pixels_.Width(), pixels_.Height()});
}

void TScreenOverlay::XorPixel(int x, int y, const TRect* clip) {
  if (clip && (x < clip->left || x >= clip->right || y < clip->top || y >= clip->bottom)) return;
  if (x < 0 || y < 0 || x >= pixels_.Width() || y >= pixels_.Height()) return;
  pixels_.SetPixel(x, y, pixels_.Pixel(x, y) ^ 0xFFFFFF);
}

// The count n runs on through clipped pixels, so the pattern does not shift with the clip. A 3 x 3
// rectangle has outline pixels 0 to 7; the even ones are its four corners.
void TScreenOverlay::XorFocusRect(const TRect& r, const TRect* clip) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  // The dots run round the outline; each pixel of it once.
  int n = 0;
  for (int x = r.left; x < r.right; ++x, ++n)
    if (n % 2 == 0) XorPixel(x, r.top, clip);
  for (int y = r.top + 1; y < r.bottom; ++y, ++n)
    if (n % 2 == 0) XorPixel(r.right - 1, y, clip);
  // In a rectangle one pixel high this side would be the top row again, and its dots would cancel.
  if (r.bottom - r.top > 1)
    for (int x = r.right - 2; x >= r.left; --x, ++n)
      if (n % 2 == 0) XorPixel(x, r.bottom - 1, clip);
  if (r.right - r.left > 1)
    for (int y = r.bottom - 2; y > r.top; --y, ++n)
      if (n % 2 == 0) XorPixel(r.left, y, clip);
}

bool TScreenOverlay::Clean() const {
  for (int y = 0; y < pixels_.Height(); ++y)
    for (int x = 0; x < pixels_.Width(); ++x)
      if (pixels_.Pixel(x, y) != 0) return false;
  return true;
}

}  // namespace kv::platform
