#pragma once
// An owner-drawn list of one-line items in rows of one height, each with a check box when the
// list has them; one item selected. The window's lists are made of it: the check list of
// CheckMenu, the line lists of kvList and the font list. A click selects the item under it and
// turns its check over when it lands on the box; the arrows move the selection.
#include <functional>
#include <string>
#include <vector>

#include "planning/common/list_scroll.h"
#include "platform/canvas_control.h"

namespace kv::planning {

struct TListItem {
  std::string Text;  // Windows-1251
  bool Checked = false;
};

class TItemListControl : public platform::TCanvasControl {
 public:
  TItemListControl();

  std::vector<TListItem> Items;
  // The items changed: the top row and the selection are kept inside them, and it repaints.
  void ItemsChanged();
  bool CheckBoxes() const { return checkBoxes_; }
  void SetCheckBoxes(bool on) { checkBoxes_ = on; }
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int h) { itemHeight_ = h > 0 ? h : 1; }
  int ItemIndex() const { return scroll_.Item; }
  // Selects and scrolls into view; -1 selects nothing.
  void SetItemIndex(int index);
  int TopIndex() const { return scroll_.Top; }
  int ItemAt(int x, int y) const;
  void Toggle(int index);
  // A key the list handles (arrows, Home, End, Space for the check); false for others.
  bool HandleKey(std::uint16_t vk);

  std::function<void()> OnClick, OnDoubleClick, OnCheck;
  // Draws item `index` into `rect` (the row); the default draws the check box and the text.
  std::function<void(platform::TCanvas&, int index, const platform::TRect& rect, bool selected)> OnDrawItem;

  // The row of an item, its check box and the room of its text.
  platform::TRect RowRect(int index) const;
  void DrawCheckBox(platform::TCanvas& canvas, const platform::TRect& row, bool checked);
  void DrawText(platform::TCanvas& canvas, int x, const platform::TRect& row, const std::string& text, bool selected);

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  int VisibleRows() const;
  bool checkBoxes_ = false;
  int itemHeight_ = 16;
  TListScroll scroll_;
  long long lastClickTick_ = -1000;
  int lastClickItem_ = -1;
};

}  // namespace kv::planning
