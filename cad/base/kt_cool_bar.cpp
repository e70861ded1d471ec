/*
 * Paints the bar as one horizontal gradient, then repaints a strip of that gradient above the
 * controls in Bands, with dots added when Vertical is set. Under visual themes Paint fills a flat
 * colour and returns before the grips. A resize invalidates the band controls first and then calls
 * OnParentResize.
 */
#include "cad/base/kt_cool_bar.h"

#include "graphics/gradient_painters.h"
#include "platform/colors.h"

namespace kv::cad {

using platform::TCanvas;
using platform::TRect;
using namespace platform;  // the system colours

TKtCoolBar::TKtCoolBar() { SetOpaque(true); }

TRect TKtCoolBar::GripRect(const TCanvasControl& control) {
  // The strip ends two pixels above the control: Left 10, Top 20 and Width 100 give {11, 12, 108,
  // 18}.
  return {control.Left() + 1, control.Top() - 8, control.Left() + control.Width() - 2, control.Top() - 2};
}

// One gradient over the whole bar, so that the grips line up with the background.
void TKtCoolBar::PaintGradient(TCanvas& c, const TRect& rect) {
  DrawGradientHorizontal(c, ColorScale(clInfoBk, 1.08), ColorToRGB(cl3DLight), rect, ClientRect(), -1);
}

void TKtCoolBar::PaintBandGrips(TCanvas& c) {
  for (const TCanvasControl* band : Bands) {
    if (!band) continue;
    PaintGradient(c, GripRect(*band));
    if (Vertical) DrawGripDots(c, band->Left(), band->Top() - 10);
  }
}

void TKtCoolBar::DrawGripDots(TCanvas& c, int x, int y) {
  const TColor dot[3][3] = {{clInactiveBorder, clBtnShadow, cl3DLight},
                            {clBtnShadow, cl3DDkShadow, clBtnHighlight},
                            {cl3DLight, clBtnHighlight, clBtnHighlight}};
  // Dots are three pixels wide with a one-pixel gap. Called with y = Top() - 10, they fill rows
  // Top() - 5 to Top() - 3, inside the strip.
  for (int i = 0; i < 6; ++i)
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) c.SetPixel(x + 3 + 4 * i + col, y + 5 + row, ColorToRGB(dot[row][col]));
}

void TKtCoolBar::Paint() {
  TCanvas& c = Canvas();
  if (ThemesEnabled()) {
    c.Brush().color = ColorToRGB(Color());
    c.FillRect(ClientRect());
    return;
  }
  PaintGradient(c, ClientRect());
  PaintBandGrips(c);
}

void TKtCoolBar::Resize() {
  for (TCanvasControl* band : Bands)
    if (band) band->Invalidate();
  if (OnParentResize) OnParentResize();
}

}  // namespace kv::cad
