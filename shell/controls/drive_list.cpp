#include "shell/controls/drive_list.h"

#include <algorithm>
#include <cmath>

#include "shell/console/console_fonts.h"
#include "shell/toolkit/drawing_primitives.h"

namespace kv {
namespace {

constexpr std::int32_t kDriveBar = 20;  // scroll bar width, arrow and thumb height
constexpr std::uint8_t kFace = 7, kShade = 8, kText = 0;

}  // namespace

std::string TKhiDriveStrings::GetAt(std::int32_t position) const {
  const std::string line = TKhiStringHistory::GetAt(position);
  return line.empty() ? std::string() : "[-" + line.substr(0, 1) + "-]";
}

std::int32_t TKhiDriveList::ThumbTop(const TGeometry& g) const {
  const std::int32_t count = Count();
  if (Selected > 0 && count > 1) return g.Top + kDriveBar + 1 + (Selected - 1) * (g.Height - 60) / (count - 1);
  const std::int32_t first = std::max(FirstVisible, 1);
  return count > Rows ? g.Top + kDriveBar + 1 + (first - 1) * (g.Height - 60) / (count - Rows) : g.Top + kDriveBar + 1;
}

void TKhiDriveList::PaintScrollBar(const TGeometry& g, int pressedArrow) {
  if (!g.ScrollBar) return;
  const std::int32_t x1 = g.Right - kDriveBar, x2 = g.Right;
  auto face = [&](std::int32_t y1, std::int32_t y2, bool pressed) {
    if (pressed)
      DrawButtonDown(x1, y1, x2, y2, kFace, kFace, 2, true);
    else
      DrawButtonUp(x1, y1, x2, y2, kFace, kFace, 2, true);
  };
  face(g.Top, g.Top + kDriveBar, pressedArrow == 1);
  DrawUpArrow(x1, g.Top, x2, g.Top + kDriveBar, kFace);
  face(g.Bottom - kDriveBar, g.Bottom, pressedArrow == 2);
  DrawDownArrow(x1, g.Bottom - kDriveBar, x2, g.Bottom, kFace);
  FillRectBlend(x1 + 1, g.Top + kDriveBar + 1, x2 - 1, g.Bottom - kDriveBar - 1, kFace, kFace, kShade);
  DrawPlainFrame(x1, g.Top + kDriveBar, x2, g.Bottom - kDriveBar, kText, kText, 1, false);
  const std::int32_t thumb = ThumbTop(g);
  face(thumb, thumb + kDriveBar - 1, false);
}

void TKhiDriveList::Draw() {
  const TShRect saved = CurrentClipRect();
  if (MayOpenUp) SetClipRect(FirstWindowClient());
  const TGeometry g = Geometry();  // selects the list's font
  DrawRaisedBand(g.Left, g.Top, g.Right, g.Bottom, kFace, kFace, 1, true);
  FillRectClipped(g.Left + 3, g.Top + 3, g.Right - 3, g.Bottom - 3, kFace);
  const std::int32_t count = Count();
  if (FirstVisible == 0 && count > 0) FirstVisible = 1;
  if (Selected == 0 && count > 0) Selected = FirstVisible;
  if (Selected >= 1) PaintRow(g, Selected, true);
  {
    TClipScope scope;
    if (scope.Narrow({g.Left, g.Top, g.Right - 5, g.Bottom})) {
      const std::int32_t lift = static_cast<std::int32_t>(std::lround(0.2 * ApIFontHeight()));
      const std::int32_t last = std::min(count, FirstVisible + Rows - 1);
      for (std::int32_t r = FirstVisible; r >= 1 && r <= last; ++r)
        if (r != Selected)
          ApIFontTextOut(Source->GetAt(r), g.Left + 5, g.Top + lift + (r - FirstVisible) * g.RowHeight + 1, kText);
    }
  }
  PaintScrollBar(g, 0);
  SetClipRect(saved);
}

}  // namespace kv
