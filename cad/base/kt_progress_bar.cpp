/*
 * Paints progress as two gradients with a one-pixel divider between them. SetPosition picks the
 * route: inside a status bar, with themes off, PaintBar draws straight onto the status bar's
 * canvas at the control's own offset, while Paint draws at (0, 0) of the control.
 */
#include "cad/base/kt_progress_bar.h"

#include "graphics/gradient_painters.h"

namespace kv::cad {

using platform::TRect;

TKtProgressBar::TKtProgressBar() { SetOpaque(true); }

void TKtProgressBar::SetPosition(int value) {
  if (value == position_) return;
  position_ = value;
  if (StatusBar) {
    // PaintBar draws nothing at Max, so the status bar is repainted to clear the bar away.
    if (position_ == Max)
      StatusBar->Invalidate();
    else if (!platform::ThemesEnabled())
      PaintBar(StatusBar->Canvas(), Left(), Top());
    else
      Repaint();
  } else if (!platform::ThemesEnabled()) {
    Invalidate();
  }
}

void TKtProgressBar::PaintBar(platform::TCanvas& c, int x, int y) {
  if (CompleteInStatusBar() || platform::ThemesEnabled() || Width() == 0) return;
  const int h = Height();
  int w = 0;
  if (Max > Min) {
    // The 64-bit product avoids overflow for large ranges. Position 25 of 0 to 100 at width 200
    // gives w = 50: done covers columns 0 to 49, the divider 50, the rest 51 to 199.
    w = static_cast<int>(static_cast<long long>(position_ - Min) * Width() / (Max - Min));
    if (position_ > Min) {
      const TRect done{x, y, x + w, y + h};
      DrawGradientHorizontal(c, progressBegin_, progressEnd_, done, done, -1);
    }
  }
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = Max > Min && position_ > Min ? ColorScale(progressEnd_, 2) : platform::ColorToRGB(backBegin_);
  c.FillRect({x + w, y, x + w + 1, y + h});
  const TRect rest{x + w + 1, y, x + Width(), y + h};
  DrawGradientHorizontal(c, backBegin_, backEnd_, rest, rest, -1);
}

void TKtProgressBar::Paint() {
  if (CompleteInStatusBar()) return;
  if (platform::ThemesEnabled()) {
    // The native bar: a plain block in the highlight colour.
    platform::TCanvas& c = Canvas();
    c.Brush().color = platform::ColorToRGB(platform::clBtnFace);
    c.FillRect(ClientRect());
    if (Max > Min) {
      c.Brush().color = platform::ColorToRGB(platform::clHighlight);
      c.FillRect({0, 0, static_cast<int>(static_cast<long long>(position_ - Min) * Width() / (Max - Min)), Height()});
    }
    return;
  }
  PaintBar(Canvas(), 0, 0);
}

}  // namespace kv::cad
