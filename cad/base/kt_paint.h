#pragma once
// Small drawing steps the maker's controls share: lines and fills in any colour, system
// colours included.
#include "platform/canvas.h"
#include "platform/colors.h"

namespace kv::cad {

// From (x0, y0) to (x1, y1), the last point left out.
inline void KtLine(platform::TCanvas& c, platform::TColor color, int x0, int y0, int x1, int y1) {
  c.Pen().color = platform::ColorToRGB(color);
  c.MoveTo(x0, y0);
  c.LineTo(x1, y1);
}

inline void KtFill(platform::TCanvas& c, const platform::TRect& r, platform::TColor color) {
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(color);
  c.FillRect(r);
}

}  // namespace kv::cad
