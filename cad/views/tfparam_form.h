#pragma once
// The parameters window "Параметры": the model's parameter table as a grid of six columns
// (name, value, expression, connection, visibility, title) over a header row; a name that is
// no valid name and a numeric value that is no number are painted red; the visibility is a
// mark, shown or not. A click makes a cell current.
#include <functional>

#include "cad/views/kigi_param_table.h"
#include "platform/canvas_control.h"
#include "platform/form.h"

namespace kv::cad {

class TParamGrid : public platform::TCanvasControl {
 public:
  explicit TParamGrid(TParamTable& table) : table_(table) {}
  int ColWidths[pcCount] = {80, 81, 157, 25, 30, 441};
  int RowHeight = 18;
  int Row() const { return row_; }
  int Col() const { return col_; }
  void SelectCell(int row, int column);
  // Whether the cell is painted red.
  bool CellInvalid(int row, int column) const;
  std::function<void()> OnSelect;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  TParamTable& table_;
  int row_ = 0, col_ = 0;
};

class TFParamForm {
 public:
  // In `host` (the dock's content), else in a window of its own.
  TFParamForm(TParamTable& table, platform::TNativeWindow* host);
  ~TFParamForm();
  // The table again, after its rows changed.
  void Refresh();

  platform::TForm Form;
  TParamGrid VarGrid;
};

}  // namespace kv::cad
