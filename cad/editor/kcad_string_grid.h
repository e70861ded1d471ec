#pragma once
// A small grid of texts for the settings dialog: a header row of column titles over rows of
// cells; a click makes a cell current. While column 0 is current the grid selects whole rows,
// in another column the single cell.
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas_control.h"

namespace kv::cad {

class TKcadStringGrid : public platform::TCanvasControl {
 public:
  struct TColumn {
    std::string Title;  // Windows-1251
    int Width = 80;
  };
  std::vector<TColumn> Columns;
  int RowHeight = 18;
  std::function<void()> OnSelect;

  void SetRowCount(int rows);
  int RowCount() const { return static_cast<int>(cells_.size()); }
  const std::string& Cell(int row, int column) const;
  void SetCell(int row, int column, const std::string& text);
  // Moves the row one place up or down (negative: up); false at an end.
  bool MoveRow(int row, int by);
  void DeleteRow(int row);
  void InsertRow(int row, const std::vector<std::string>& texts);

  int Row() const { return row_; }
  int Col() const { return col_; }
  void SelectCell(int row, int column);
  bool RowSelect() const { return col_ == 0; }

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  std::vector<std::vector<std::string>> cells_;
  int row_ = -1, col_ = 0;
};

}  // namespace kv::cad
