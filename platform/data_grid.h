#pragma once
// A data grid window (rows and columns of cells) that the database modules fill; here only
// what its hosts do with it: place it, focus it, bring it to the front and redraw it.
#include <memory>

#include "platform/canvas_control.h"

namespace kv::platform {

class TDataGrid {
 public:
  TDataGrid();
  ~TDataGrid();
  TDataGrid(const TDataGrid&) = delete;
  TDataGrid& operator=(const TDataGrid&) = delete;

  void SetParentWindow(TNativeWindow* parent);
  TNativeWindow* ParentWindow() const { return parent_; }
  TNativeWindow* NativeWindow();
  void SetBounds(int left, int top, int width, int height);
  void SetSize(int rows, int columns);
  int Rows() const;
  int Columns() const;
  // The selected column, -1 for none.
  int SelectedIndex() const;
  void SetSelectedIndex(int column);
  // Redraws the grid from its data.
  void Update();
  int Updates() const { return updates_; }

  struct Widget;

 private:
  std::unique_ptr<Widget> widget_;
  TNativeWindow* parent_ = nullptr;
  int updates_ = 0;
};

}  // namespace kv::platform
