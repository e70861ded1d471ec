#include "cad/tools/kcad_back_panel.h"

#include "platform/canvas.h"

namespace kv::cad {

void TKcadBackPanel::Paint() {
  platform::TCanvas& c = Canvas();
  const int h = ClientHeight();
  const auto mix = [h](int a, int b, int y) { return h > 1 ? a + (b - a) * y / (h - 1) : a; };
  for (int y = 0; y < h; ++y) {
    const platform::TColor col =
        platform::RGB(mix(platform::GetRValue(BeginColor), platform::GetRValue(EndColor), y),
                      mix(platform::GetGValue(BeginColor), platform::GetGValue(EndColor), y),
                      mix(platform::GetBValue(BeginColor), platform::GetBValue(EndColor), y));
    c.Brush() = {col, platform::TBrushStyle::bsSolid};
    c.FillRect({0, y, ClientWidth(), y + 1});
  }
}

}  // namespace kv::cad
