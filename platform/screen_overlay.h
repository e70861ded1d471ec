#pragma once
// The screen's overlay: pixels drawn over every window without touching the windows, in the
// stand-in for drawing straight on the screen. Drawing exclusive-ors white into it, so
// drawing the same figure twice removes it; black is "nothing there".
#include "platform/bitmap.h"
#include "platform/canvas.h"

namespace kv::platform {

class TScreenOverlay {
 public:
  // The one overlay, the size of the screen's work area (1920 x 1200 without a screen).
  static TScreenOverlay& Instance();

  const TBitmap& Pixels() const { return pixels_; }
  // A dotted focus rectangle (every other pixel of its outline, as the system draws one),
  // in screen coordinates, clipped to `clip` when given.
  void XorFocusRect(const TRect& rect, const TRect* clip);
  // Nothing drawn anywhere.
  bool Clean() const;
  void Clear();

 private:
  TScreenOverlay();
  void XorPixel(int x, int y, const TRect* clip);
  TBitmap pixels_;
};

}  // namespace kv::platform
