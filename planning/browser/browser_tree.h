#pragma once
// The multi-column tree of the object browser, its filter panel and the property editor: items
// that draw their own cells, header sections that can be hidden and resized, sorting on a
// header click by the owner's comparison, expansion buttons shown before any child is loaded,
// check boxes, a focused item and a selection, and updates that can be suspended.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/canvas_control.h"

namespace kv::planning {

class TBrowserTree;

class TTPTreeItem {
 public:
  TTPTreeItem() = default;
  virtual ~TTPTreeItem();
  TTPTreeItem(const TTPTreeItem&) = delete;
  TTPTreeItem& operator=(const TTPTreeItem&) = delete;

  // Column 0 shows Text, column n the (n-1)th ColumnText; items of the browser override it.
  virtual void DrawCell(platform::TCanvas& canvas, const platform::TRect& rect, int column);
  // Text on one line, vertically centred, cut with an ellipsis.
  static void DrawCellText(platform::TCanvas& canvas, const platform::TRect& rect, const std::string& text);

  // The parent item; nullptr at the top level.
  TTPTreeItem* Parent() const;
  TBrowserTree* Tree() const { return tree_; }
  const std::vector<std::unique_ptr<TTPTreeItem>>& Children() const { return children_; }
  size_t Count() const { return children_.size(); }
  TTPTreeItem* Child(size_t i) const { return children_[i].get(); }
  // Appends (or inserts at `at`) a child; the item returned is the one handed in.
  TTPTreeItem* Add(std::unique_ptr<TTPTreeItem> child, size_t at = SIZE_MAX);
  void DeleteChildren();
  // Deletes this item and its subtree (it must not be used afterwards).
  void Delete();
  int Level() const;
  bool HasChildren() const { return !children_.empty(); }

  std::string Text;
  std::vector<std::string> ColumnText;
  bool Expanded = false;
  bool ForceButton = false;  // the expansion button shows without children
  int ImageIndex = -1;
  bool ShowCheckBox = false;
  bool Checked = false;
  bool Bold = false, Underlined = false;

 private:
  friend class TBrowserTree;
  TTPTreeItem* parent_ = nullptr;
  TBrowserTree* tree_ = nullptr;
  std::vector<std::unique_ptr<TTPTreeItem>> children_;
};

struct TTreeSection {
  std::string Caption;
  int Width = 100;
  int MinWidth = 10;
  bool Visible = true;
  bool Editable = false;
};

class TBrowserTree : public platform::TCanvasControl {
 public:
  TBrowserTree();
  ~TBrowserTree() override;

  static constexpr int kHeader = 20, kLine = 19, kIndent = 16;

  std::vector<TTreeSection> Sections;
  bool ShowColumns = true;
  bool MultiSelect = false;
  std::vector<platform::TBitmap> Images;

  TTPTreeItem& Root() { return root_; }
  // Top-level items.
  size_t Count() const { return root_.Count(); }
  TTPTreeItem* Item(size_t i) const { return root_.Child(i); }
  TTPTreeItem* Add(std::unique_ptr<TTPTreeItem> item) { return root_.Add(std::move(item)); }
  void Clear();
  // Every item in tree order.
  std::vector<TTPTreeItem*> AllItems() const;
  // Rows as they show, top to bottom.
  std::vector<TTPTreeItem*> Displayed() const;

  TTPTreeItem* Focused() const { return focused_; }
  // Focus (and, without multiple selection, the selection) moves to the item; OnItemFocused.
  void SetFocused(TTPTreeItem* item);
  bool Selected(const TTPTreeItem* item) const;
  void SetSelected(TTPTreeItem* item, bool on);
  std::vector<TTPTreeItem*> Selection() const;  // in tree order
  void SelectAll();
  // Expanding asks OnExpanding first (it may load the children).
  void Expand(TTPTreeItem* item, bool recursive);
  void Collapse(TTPTreeItem* item, bool recursive);
  void ScrollIntoView(TTPTreeItem* item);

  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  bool Updating() const { return updating_ > 0; }

  // Sorting every level by a column; the comparison's negative result puts the first item
  // first, and a descending sort reverses it.
  int SortColumn = -1;
  bool SortAscending = true;
  void Sort();
  void SortBy(int column);

  // Pixels: the item and the column under a point of the client area.
  TTPTreeItem* ItemAt(int y) const;
  int ColumnAt(int x) const;
  platform::TRect CellRect(const TTPTreeItem* item, int column) const;
  // A person's click and double click on an item's text in column 0 and on its parts.
  void ClickItem(TTPTreeItem* item, unsigned shift = 0);
  void DoubleClickItem(TTPTreeItem* item, int column = 0);
  void ClickCheckBox(TTPTreeItem* item);
  // A key on the tree: Up and Down move the focus, Page Up and Page Down by a page, Home and
  // End to the first and last row, Right expands, Left collapses or goes to the parent, Space
  // flips a check box; every key reaches OnKeyDown first (0 drops it). True when the key was
  // taken (the tree's own or dropped by OnKeyDown).
  bool SendKey(std::uint16_t vk, unsigned shift);
  // The rows shown move by `rows` (down the list when positive), within the list.
  void ScrollBy(int rows);
  int TopRow() const { return top_; }
  // Rows the client area shows below the header.
  int VisibleRows() const;
  static constexpr int kWheelRows = 3;

  std::function<void(TTPTreeItem*)> OnExpanding;
  std::function<void()> OnItemFocused;
  std::function<int(TTPTreeItem*, TTPTreeItem*, int)> OnCompare;
  std::function<void(TTPTreeItem*, int)> OnDblClick;
  std::function<void(TTPTreeItem*)> OnCheckChange;
  std::function<void(int)> OnColumnResize;
  std::function<void(std::uint16_t& key, unsigned shift)> OnKeyDown;
  // Before an item is deleted (to unbind what it shows).
  std::function<void(TTPTreeItem*)> OnDeletion;
  // The rows shown moved (what is placed over a row must follow or go).
  std::function<void()> OnScrolled;
  // A press of the right button, before the tree's menu opens on its release.
  std::function<void()> OnContextPopup;
  // Dragging: allowed only from a press of the left button with Ctrl held; a release over
  // another item drops there when OnDragOver allows it.
  std::function<bool(TTPTreeItem* target)> OnDragOver;
  std::function<void(TTPTreeItem* target)> OnDragDrop;
  TTPTreeItem* Dragged() const { return dragged_; }

  void Forget(TTPTreeItem* item);

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;
  // A notch away from the user shows rows further up.
  void DoMouseWheel(int steps, unsigned shift, int x, int y) override;
  void DoKeyDown(std::uint16_t& key, unsigned shift) override;

 private:
  int SectionLeft(int column) const;
  void SetTop(int row);
  TTPTreeItem root_;
  TTPTreeItem* focused_ = nullptr;
  std::vector<const TTPTreeItem*> selected_;
  int updating_ = 0;
  int top_ = 0;  // the first row shown
  int resizing_ = -1;
  long long lastClick_ = -1000;
  TTPTreeItem* lastItem_ = nullptr;
  TTPTreeItem* dragged_ = nullptr;
};

}  // namespace kv::planning
