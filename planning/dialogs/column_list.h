#pragma once
// An owner-drawn list with a header of columns: the stand-in for the dialogs' grids and
// multi-column trees. Items are rows of cell texts, each with an optional image before the
// first cell, its own text colour and boldness, and a level that indents the first cell (a
// tree shown expanded). One item is selected; a click selects, a second click on the same item
// within 400 ms is a double click; a click on an item's check box turns it over.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "planning/common/list_scroll.h"
#include "platform/canvas_control.h"
#include "platform/colors.h"

namespace kv::planning {

struct TListColumn {
  std::string Title;  // Windows-1251
  int Width = 100;
};

struct TListRow {
  std::vector<std::string> Cells;  // Windows-1251; may hold more texts than columns
  int Image = -1;
  int Level = 0;
  bool Bold = false, Italic = false;
  platform::TColor TextColor = platform::clWindowText;
  bool HasCheck = false, Checked = false, CheckEnabled = true;
  std::intptr_t Data = 0;
};

// Draws image `index` of the dialogs' image list (16 x 16) at (x, y).
void DrawDialogImage(platform::TCanvas& canvas, int index, int x, int y);
// The images: envelopes unread and read, a group, the find glass, a user, a user without a
// session.
enum : int { imgUnread = 0, imgRead = 1, imgGroup = 0, imgFind = 3, imgUser = 4, imgOffline = 5 };

class TColumnList : public platform::TCanvasControl {
 public:
  TColumnList();

  std::vector<TListColumn> Columns;
  std::vector<TListRow> Rows;
  bool ShowHeader = true;
  bool GroupImages = false;  // image 0 is a group (the user tree) instead of an envelope

  void Changed();
  int ItemIndex() const { return scroll_.Item; }
  void SetItemIndex(int index);
  int ItemAt(int x, int y) const;
  int RowHeight() const { return 17; }
  int HeaderHeight() const { return ShowHeader ? 19 : 0; }
  // Arrows, Home, End; Space turns the selected item's check over. False for other keys.
  bool HandleKey(std::uint16_t vk);
  void Toggle(int index);

  std::function<void()> OnSelect, OnDoubleClick;
  std::function<void(int index)> OnCheck;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  int VisibleRows() const;
  int CheckLeft(const TListRow& row) const { return 4 + row.Level * 16; }
  TListScroll scroll_;
  long long lastClickTick_ = -1000;
  int lastClickItem_ = -1;
};

}  // namespace kv::planning
