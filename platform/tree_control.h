#pragma once
// A tree control over a TTreeModel: visible rows of fixed height, the columns of its header,
// the focused item and the selection, and the selecting by mouse. Descendants change the
// selecting through the three virtual operations, which keep this order.
//
// Item parts under the mouse: 0 none of them (the indentation, or right of every column),
// 1 the text, 2 a column of the header other than the first, 3 the rest of the first
// column's row, 4 the item's image.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/canvas_control.h"
#include "platform/tree_model.h"

namespace kv::platform {

struct TTreeHeaderSection {
  int Width = 120;
  bool ClickSelect = true;
};

class TTreeControl {
 public:
  virtual ~TTreeControl() = default;

  // --- the selecting operations ---
  virtual void DoClearSelection();                     // 1
  virtual void DoFocusedChange(TTreeNode* item);       // 2
  virtual void MouseDown(TMouseButton button, unsigned shift, int x, int y);  // 3

  TTreeModel Items;
  std::vector<TTreeHeaderSection> Sections = std::vector<TTreeHeaderSection>(1);
  bool MultiSelect = false;
  bool MultiSelectLevel0 = false;  // a multiple selection stays on one level of the tree
  bool AlwaysKeepSelection = false;
  bool FullRowSelect = false;
  int SelectionMode = 1;  // 0: the selection follows the focus only
  int ItemHeight = 16, Indent = 16, CharWidth = 8, ImageWidth = 16;

  TTreeNode* Focused() const { return focused_; }
  bool Selected(const TTreeNode* item) const;
  void SetSelected(TTreeNode* item, bool on);
  std::vector<TTreeNode*> Selection() const;  // in row order
  size_t SelectedCount() const { return selected_.size(); }
  void SetEnabled(TTreeNode* item, bool on);
  bool Enabled(const TTreeNode* item) const;
  // Focus moves to the item (none: nullptr) through DoFocusedChange.
  void SetFocused(TTreeNode* item);

  // The item under the pixel (rows from the top, the expanded ones' children shown), with
  // its part; nullptr below the last row.
  TTreeNode* ItemAt(int x, int y, int& part) const;
  // Rows in display order.
  std::vector<TTreeNode*> VisibleItems() const;
  int Level(const TTreeNode* item) const;
  // The header section under the pixel's column; nullptr right of them all.
  const TTreeHeaderSection* SectionAt(int x) const;

 protected:
  // The selection-changing operations of single items.
  void SelectItem(TTreeNode* item) { SetSelected(item, true); }
  void UnselectItem(TTreeNode* item) { SetSelected(item, false); }
  // The focus field alone, no selecting.
  void SetFocusField(TTreeNode* item) { focused_ = item; }

 private:
  TTreeNode* focused_ = nullptr;
  std::vector<const TTreeNode*> selected_;
  std::vector<const TTreeNode*> disabled_;
};

}  // namespace kv::platform
