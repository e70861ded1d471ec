/*
 * Draws a list of equal-height rows and turns clicks and keys into selection and check changes.
 * The items are held here while the scroll object keeps the selected row and the top row, and
 * painting, hit testing and row rectangles all derive from that top row. Items can be edited
 * directly, so ItemsChanged must follow to bring the scroll state back in range before the next
 * use. Callbacks run after the state has changed, so a handler sees the new selection or check.
 */
#include "planning/common/item_list.h"

#include <algorithm>
#include <chrono>

#include "platform/colors.h"
#include "platform/virtual_keys.h"

namespace kv::planning {

TItemListControl::TItemListControl() {
  SetColor(platform::ColorToRGB(platform::clWindow));
  SetOpaque(true);
}

// The two border pixels are taken off and a partly shown last row is not counted: height 100 with
// rows of 16 gives 6. At least 1 is returned, so scrolling has a row to work with in a tiny
// control.
int TItemListControl::VisibleRows() const { return std::max(1, (Height() - 2) / itemHeight_); }

void TItemListControl::ItemsChanged() {
  scroll_.Fit(static_cast<int>(Items.size()), VisibleRows());
  Invalidate();
}

void TItemListControl::SetItemIndex(int index) {
  scroll_.Select(index, static_cast<int>(Items.size()), VisibleRows());
  Invalidate();
}

// Computed for any index, shown or not. With Top 3 and rows of 16, item 5 spans 33 to 49.
platform::TRect TItemListControl::RowRect(int index) const {
  const int top = 1 + (index - scroll_.Top) * itemHeight_;
  return {1, top, Width() - 1, top + itemHeight_};
}

// The inverse of RowRect, with the top border pixel excluded: with Top 3 and rows of 16, y 33
// gives item 5. Space below the last item gives -1.
int TItemListControl::ItemAt(int x, int y) const {
  if (x < 0 || x >= Width() || y < 1) return -1;
  const int index = scroll_.Top + (y - 1) / itemHeight_;
  return index < static_cast<int>(Items.size()) ? index : -1;
}

// An index outside the list is ignored, which lets HandleKey pass the selection on even when it is
// -1.
void TItemListControl::Toggle(int index) {
  if (index < 0 || index >= static_cast<int>(Items.size())) return;
  Items[static_cast<size_t>(index)].Checked = !Items[static_cast<size_t>(index)].Checked;
  Invalidate();
  if (OnCheck) OnCheck();
}

bool TItemListControl::HandleKey(std::uint16_t vk) {
  const int n = static_cast<int>(Items.size());
  if (n == 0) return false;
  if (vk == platform::VK_SPACE) {
    if (!checkBoxes_) return false;
    Toggle(scroll_.Item);
    return true;
  }
  const int moved = scroll_.MovedBy(vk, n);
  // -2 marks a key that is not for the list; -1 would not do, as it stands for no selection.
  if (moved == -2) return false;
  SetItemIndex(moved);
  if (OnClick) OnClick();
  return true;
}

void TItemListControl::DrawCheckBox(platform::TCanvas& canvas, const platform::TRect& row, bool checked) {
  const int top = row.top + (row.Height() - 13) / 2, left = row.left + 2;
  canvas.Brush() = {0xFFFFFF, platform::TBrushStyle::bsSolid};
  canvas.Pen() = {platform::ColorToRGB(platform::clBtnShadow), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  canvas.Rectangle(left, top, left + 13, top + 13);
  if (!checked) return;
  canvas.Pen() = {0x000000, 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  for (int d = 0; d < 3; ++d) {  // a tick three pixels thick
    canvas.MoveTo(left + 3, top + 5 + d);
    canvas.LineTo(left + 5, top + 7 + d);
    canvas.LineTo(left + 10, top + 2 + d);
  }
}

// The clear brush keeps the highlight already painted under the text. Height is measured on a
// fixed sample, so texts with and without descenders sit on one line.
void TItemListControl::DrawText(platform::TCanvas& canvas, int x, const platform::TRect& row, const std::string& text,
                                bool selected) {
  canvas.Font() = Font();
  canvas.Font().color =
      selected ? platform::ColorToRGB(platform::clHighlightText) : platform::ColorToRGB(platform::clWindowText);
  canvas.Brush().style = platform::TBrushStyle::bsClear;
  const int y = row.top + (row.Height() - canvas.TextHeight("Wg")) / 2;
  canvas.TextRect(row, std::max(x, row.left + 2), y, text);
}

void TItemListControl::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush() = {Color(), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Brush().style = platform::TBrushStyle::bsClear;
  c.Pen() = {platform::ColorToRGB(platform::clBtnShadow), 1, platform::TPenStyle::psSolid, platform::TPenMode::pmCopy};
  c.Rectangle(0, 0, Width(), Height());
  const int n = static_cast<int>(Items.size());
  for (int i = scroll_.Top; i < n && i < scroll_.Top + VisibleRows(); ++i) {
    const platform::TRect row = RowRect(i);
    const bool selected = i == scroll_.Item;
    // A handler replaces the whole row drawing, check box and highlight included; it can call
    // DrawCheckBox and DrawText for those parts.
    if (OnDrawItem) {
      OnDrawItem(c, i, row, selected);
      continue;
    }
    int textLeft = row.left + 2;
    if (checkBoxes_) {
      DrawCheckBox(c, row, Items[static_cast<size_t>(i)].Checked);
      textLeft = row.left + 20;
    }
    if (selected) {
      c.Brush() = {platform::ColorToRGB(platform::clHighlight), platform::TBrushStyle::bsSolid};
      // The highlight starts just left of the text, so the check box stays on the plain
      // background.
      c.FillRect({textLeft - 1, row.top, row.right, row.bottom});
    }
    DrawText(c, textLeft, {textLeft, row.top, row.right, row.bottom}, Items[static_cast<size_t>(i)].Text, selected);
  }
}

void TItemListControl::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft) return;
  const int index = ItemAt(x, y);
  if (index < 0) return;
  const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch()).count();
  // A double click is two presses on the same item less than 400 ms apart, timed by a steady clock
  // that changes of the system time do not disturb.
  const bool twice = index == lastClickItem_ && now - lastClickTick_ < 400;
  lastClickItem_ = index;
  lastClickTick_ = now;
  SetItemIndex(index);
  // The box takes 13 pixels from 2 right of the row's edge, and the click zone adds 2 more: with
  // the row's left at 1, x below 18 turns the check over.
  if (checkBoxes_ && x < RowRect(index).left + 17) Toggle(index);
  if (OnClick) OnClick();
  if (twice && OnDoubleClick) OnDoubleClick();
}

}  // namespace kv::planning
