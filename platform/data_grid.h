#pragma once
// A data grid window (rows and columns of cells). Bound to a dataset it shows the dataset's
// rows through its columns (all fields when it has none), follows and moves the dataset's
// current record, edits cells in place and remembers the selected rows by record number.
// Without a dataset it is a plain grid of SetSize's rows and columns.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/scripted_input.h"

namespace kv::platform {

namespace db {
class TDataset;
}

// The option set, one bit each.
enum TGridOption : uint32_t {
  goEditing = 1,
  goAlwaysShowEditor = 2,
  goTitles = 4,
  goIndicator = 8,
  goColumnResize = 16,
  goColLines = 32,
  goRowLines = 64,
  goTabs = 128,
  goRowSelect = 256,
  goAlwaysShowSelection = 512,
  goConfirmDelete = 1024,
  goCancelOnExit = 2048,
  goMultiSelect = 4096,
};
constexpr uint32_t kDefaultGridOptions = 3325;

struct TGridColumn {
  std::string FieldName;
  std::string Title;  // empty: the field name
  int Width = -1;     // -1: the grid's default
  bool ReadOnly = false;
  std::string DisplayFormat;  // "0.000" style: that many decimals for numbers; empty: as read
};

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
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetVisible(bool visible);
  bool Visible() const;
  void SetFocus();
  bool Focused() const;

  void SetSize(int rows, int columns);
  int Rows() const;
  int Columns() const;
  // The selected column, -1 for none.
  int SelectedIndex() const;
  void SetSelectedIndex(int column);
  // Redraws the grid from its data.
  void Update();
  int Updates() const { return updates_; }

  // The dataset outlives the binding; nullptr unbinds. `active` false shows no rows.
  void SetDataset(db::TDataset* dataset);
  db::TDataset* Dataset() const { return dataset_; }
  void SetActive(bool active);
  bool Active() const { return active_; }
  void SetColumns(std::vector<TGridColumn> columns);
  const std::vector<TGridColumn>& ColumnList() const { return columns_; }
  std::vector<TGridColumn>& ColumnList() { return columns_; }
  void SetOptions(uint32_t options);
  uint32_t Options() const { return options_; }
  bool Has(TGridOption o) const { return (options_ & o) != 0; }
  void SetFontName(const std::string& name);
  std::string FontName() const;
  void SetReadOnly(bool value);
  bool ReadOnly() const { return readOnly_; }
  // The field a grid column shows (its own or the dataset's field of that place); empty for none.
  std::string ColumnField(int column) const;
  // The record numbers of the selected rows, in row order.
  std::vector<int32_t> SelectedRecords() const;
  void SelectRecord(int32_t recNo, bool selected);

  // The in-place editor is open.
  bool Editing() const;
  // The row shown first (1-based record number), 0 without rows.
  int TopRecord() const;
  // Shows the dataset's current record as the current row again (after the dataset moved).
  void FollowDataset();

  // What the user did; set by the owner. OnKeyDown sees the keys the grid gets while no
  // in-place editor is open; true keeps the key from the grid.
  std::function<bool(uint16_t key, unsigned shift)> OnKeyDown;
  std::function<void()> OnExit;
  std::function<void(uint16_t key, unsigned shift)> OnKeyUp;
  std::function<void()> OnCellClick;
  std::function<void()> OnDoubleClick;

  // A scripted key or click (a click at grid pixels) delivered as the window system would.
  void Deliver(const TInputEvent& event);
  // The grid's look at its present size.
  TBitmap Picture();

  struct Widget;
  struct Model;

 private:
  std::unique_ptr<Model> model_;
  std::unique_ptr<Widget> widget_;
  TNativeWindow* parent_ = nullptr;
  db::TDataset* dataset_ = nullptr;
  std::vector<TGridColumn> columns_;
  uint32_t options_ = kDefaultGridOptions;
  bool readOnly_ = false;
  bool active_ = true;
  int updates_ = 0;
  friend struct Model;
  friend struct Widget;
};

}  // namespace kv::platform
