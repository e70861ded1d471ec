/*
 * Paints the gradient one pixel row at a time, then draws the group frames on top, each with its
 * caption set into the top edge.
 */
#include "cad/tools/kcad_back_panel.h"

#include "platform/canvas.h"

namespace kv::cad {

void TKcadBackPanel::Paint() {
  platform::TCanvas& c = Canvas();
  const int h = ClientHeight();
  // The last row, y = h - 1, gets exactly b; a height of 1 would divide by zero and takes a
  // instead.
  const auto mix = [h](int a, int b, int y) { return h > 1 ? a + (b - a) * y / (h - 1) : a; };
  for (int y = 0; y < h; ++y) {
    const platform::TColor col =
        platform::RGB(mix(platform::GetRValue(BeginColor), platform::GetRValue(EndColor), y),
                      mix(platform::GetGValue(BeginColor), platform::GetGValue(EndColor), y),
                      mix(platform::GetBValue(BeginColor), platform::GetBValue(EndColor), y));
    c.Brush() = {col, platform::TBrushStyle::bsSolid};
    c.FillRect({0, y, ClientWidth(), y + 1});
  }
  c.Font() = {"DejaVu Sans", -11, platform::fsBold, platform::RGB(32, 48, 96)};
  for (const TFrame& f : Frames) {
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.Pen() = {platform::RGB(140, 152, 176), 1};
    // The outline starts 7 pixels down, so its top edge meets the 15-pixel caption strip at
    // mid-height; the strip, filled afterwards, interrupts it behind the text.
    c.Rectangle(f.Rect.left, f.Rect.top + 7, f.Rect.right, f.Rect.bottom);
    if (f.Caption.empty()) continue;
    const int w = c.TextWidth(f.Caption);
    c.Brush() = {platform::RGB(236, 240, 246), platform::TBrushStyle::bsSolid};
    c.FillRect({f.Rect.left + 6, f.Rect.top, f.Rect.left + 12 + w, f.Rect.top + 15});
    c.Brush().style = platform::TBrushStyle::bsClear;
    c.TextOut(f.Rect.left + 9, f.Rect.top, f.Caption);
  }
}

}  // namespace kv::cad
