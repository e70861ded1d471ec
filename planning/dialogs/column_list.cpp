#include "planning/dialogs/column_list.h"

#include <algorithm>
#include <chrono>

#include "platform/virtual_keys.h"

namespace kv::planning {

using platform::ColorToRGB;
using platform::TBrushStyle;
using platform::TPenMode;
using platform::TPenStyle;

namespace {

void PenOf(platform::TCanvas& c, platform::TColor colour) { c.Pen() = {colour, 1, TPenStyle::psSolid, TPenMode::pmCopy}; }
void BrushOf(platform::TCanvas& c, platform::TColor colour) { c.Brush() = {colour, TBrushStyle::bsSolid}; }

void DrawPerson(platform::TCanvas& c, int x, int y, platform::TColor body, platform::TColor head) {
  PenOf(c, 0x404040);
  BrushOf(c, head);
  c.Ellipse(x + 5, y + 1, x + 11, y + 7);
  BrushOf(c, body);
  c.RoundRect(x + 3, y + 8, x + 13, y + 16, 4, 4);
}

void DrawEnvelope(platform::TCanvas& c, int x, int y, bool open) {
  PenOf(c, 0x404040);
  BrushOf(c, open ? 0xE0E0E0 : 0xFFFFFF);
  c.Rectangle(x + 1, y + 4, x + 15, y + 14);
  if (open) {
    c.MoveTo(x + 1, y + 4);
    c.LineTo(x + 8, y + 0);
    c.LineTo(x + 15, y + 4);
  }
  c.MoveTo(x + 1, y + 4);
  c.LineTo(x + 8, y + 10);
  c.LineTo(x + 15, y + 4);
  if (!open) {
    BrushOf(c, 0x0000C0);
    c.Ellipse(x + 11, y + 1, x + 16, y + 6);
  }
}

}  // namespace

void DrawDialogImage(platform::TCanvas& c, int index, int x, int y) {
  switch (index) {
    case imgRead: DrawEnvelope(c, x, y, true); break;
    case imgFind:
      PenOf(c, 0x202020);
      BrushOf(c, 0xFFF0D0);
      c.Ellipse(x + 2, y + 2, x + 11, y + 11);
      c.Pen().width = 3;
      c.MoveTo(x + 10, y + 10);
      c.LineTo(x + 14, y + 14);
      break;
    case imgUser: DrawPerson(c, x, y, 0xB06020, 0x80C0F0); break;
    case imgOffline: DrawPerson(c, x, y, 0xA0A0A0, 0xD0D0D0); break;
    default: break;
  }
}

namespace {
void DrawGroup(platform::TCanvas& c, int x, int y) {
  DrawPerson(c, x - 3, y, 0x208040, 0x80C0F0);
  DrawPerson(c, x + 3, y, 0x20A0C0, 0x80C0F0);
}
}  // namespace

TColumnList::TColumnList() {
  SetColor(ColorToRGB(platform::clWindow));
  SetOpaque(true);
}

int TColumnList::VisibleRows() const { return std::max(1, (Height() - 2 - HeaderHeight()) / RowHeight()); }

void TColumnList::Changed() {
  scroll_.Fit(static_cast<int>(Rows.size()), VisibleRows());
  Invalidate();
}

void TColumnList::SetItemIndex(int index) {
  scroll_.Select(index, static_cast<int>(Rows.size()), VisibleRows());
  Invalidate();
}

int TColumnList::ItemAt(int x, int y) const {
  if (x < 0 || x >= Width() || y < 1 + HeaderHeight()) return -1;
  const int index = scroll_.Top + (y - 1 - HeaderHeight()) / RowHeight();
  return index < static_cast<int>(Rows.size()) ? index : -1;
}

void TColumnList::Toggle(int index) {
  if (index < 0 || index >= static_cast<int>(Rows.size())) return;
  TListRow& row = Rows[static_cast<size_t>(index)];
  if (!row.HasCheck || !row.CheckEnabled) return;
  row.Checked = !row.Checked;
  if (OnCheck) OnCheck(index);
  Invalidate();
}

bool TColumnList::HandleKey(std::uint16_t vk) {
  const int n = static_cast<int>(Rows.size());
  if (n == 0) return false;
  if (vk == platform::VK_SPACE) {
    Toggle(scroll_.Item);
    return true;
  }
  const int moved = scroll_.MovedBy(vk, n);
  if (moved == -2) return false;
  SetItemIndex(moved);
  if (OnSelect) OnSelect();
  return true;
}

void TColumnList::Paint() {
  platform::TCanvas& c = Canvas();
  BrushOf(c, Color());
  c.FillRect(ClientRect());
  c.Font() = Font();
  const int textHeight = c.TextHeight("Wg");
  int x = 1;
  if (ShowHeader) {
    for (const TListColumn& col : Columns) {
      const platform::TRect cell{x, 1, x + col.Width, 1 + HeaderHeight()};
      BrushOf(c, ColorToRGB(platform::clBtnFace));
      c.FillRect(cell);
      PenOf(c, ColorToRGB(platform::clBtnShadow));
      c.MoveTo(cell.right - 1, cell.top);
      c.LineTo(cell.right - 1, cell.bottom);
      c.MoveTo(cell.left, cell.bottom - 1);
      c.LineTo(cell.right, cell.bottom - 1);
      c.Font().color = ColorToRGB(platform::clBtnText);
      c.Brush().style = TBrushStyle::bsClear;
      c.TextRect({cell.left + 2, cell.top, cell.right - 3, cell.bottom}, cell.left + 4,
                 cell.top + (HeaderHeight() - textHeight) / 2, col.Title);
      x += col.Width;
    }
  }
  const int n = static_cast<int>(Rows.size());
  for (int i = scroll_.Top; i < n && i < scroll_.Top + VisibleRows(); ++i) {
    const TListRow& row = Rows[static_cast<size_t>(i)];
    const int top = 1 + HeaderHeight() + (i - scroll_.Top) * RowHeight();
    const bool selected = i == scroll_.Item;
    int left = CheckLeft(row);
    if (row.HasCheck) {
      const int bt = top + 2;
      PenOf(c, ColorToRGB(row.CheckEnabled ? platform::clBtnShadow : platform::clGrayText));
      BrushOf(c, row.CheckEnabled ? 0xFFFFFF : ColorToRGB(platform::clBtnFace));
      c.Rectangle(left, bt, left + 13, bt + 13);
      if (row.Checked) {
        PenOf(c, 0x000000);
        for (int d = 0; d < 3; ++d) {
          c.MoveTo(left + 3, bt + 5 + d);
          c.LineTo(left + 5, bt + 7 + d);
          c.LineTo(left + 10, bt + 2 + d);
        }
      }
      left += 16;
    }
    if (row.Image >= 0) {
      if (GroupImages && row.Image == imgGroup)
        DrawGroup(c, left, top);
      else if (!GroupImages && row.Image == imgUnread)
        DrawEnvelope(c, left, top, false);
      else
        DrawDialogImage(c, row.Image, left, top);
      left += 19;
    }
    c.Font() = Font();
    c.Font().style = (row.Bold ? platform::fsBold : 0u) | (row.Italic ? platform::fsItalic : 0u);
    int colLeft = 1;
    for (size_t k = 0; k < Columns.size() || (k == 0 && Columns.empty()); ++k) {
      const int width = Columns.empty() ? Width() - 2 : Columns[k].Width;
      const int textLeft = k == 0 ? left : colLeft + 4;
      const platform::TRect cell{k == 0 ? left - 1 : colLeft, top, colLeft + width - 1, top + RowHeight()};
      if (selected) {
        BrushOf(c, ColorToRGB(platform::clHighlight));
        c.FillRect(cell);
      }
      c.Font().color = ColorToRGB(selected ? platform::clHighlightText : row.TextColor);
      c.Brush().style = TBrushStyle::bsClear;
      if (k < row.Cells.size())
        c.TextRect({cell.left, cell.top, cell.right - 2, cell.bottom}, textLeft, top + (RowHeight() - textHeight) / 2,
                   row.Cells[k]);
      colLeft += width;
    }
  }
  PenOf(c, ColorToRGB(platform::clBtnShadow));
  c.Brush().style = TBrushStyle::bsClear;
  c.Rectangle(0, 0, Width(), Height());
}

void TColumnList::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft) return;
  const int index = ItemAt(x, y);
  if (index < 0) return;
  const long long now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const bool twice = index == lastClickItem_ && now - lastClickTick_ < 400;
  lastClickItem_ = index;
  lastClickTick_ = now;
  const TListRow& row = Rows[static_cast<size_t>(index)];
  SetItemIndex(index);
  if (row.HasCheck && x >= CheckLeft(row) && x < CheckLeft(row) + 14) Toggle(index);
  if (OnSelect) OnSelect();
  if (twice && OnDoubleClick) OnDoubleClick();
}

}  // namespace kv::planning
