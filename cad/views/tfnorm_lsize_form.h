#pragma once
// The picker of normal linear sizes "Нормальные линейные размеры  ГОСТ 6636-69": the Ra5
// values in a grid of 7 columns by 5 rows, and beside them the finer series and the additional
// sizes of the chosen Ra5 value's interval, each a one-column grid whose rows line up with the
// values they refine. The values come from the table "Rows" of the database "gost".
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/views/kcad_normal_sizes.h"
#include "platform/button_control.h"
#include "platform/canvas_control.h"
#include "platform/form.h"

namespace kv::cad {

class TSearchBackPanel;

// A grid of texts the window paints: the selected cell of a focused grid in the highlight
// colours with a focus frame, the others in window colours, the text 2 pixels from the left.
class TNormSizeGrid : public platform::TCanvasControl {
 public:
  TNormSizeGrid(int columns, int rows, int cellWidth, int cellHeight);
  int ColCount, RowCount, CellWidth, CellHeight;
  std::vector<std::string> Cells;  // column by column
  int Col = 0, Row = 0;
  bool Focused = false;
  const std::string& Cell(int col, int row) const { return Cells[static_cast<size_t>(col * RowCount + row)]; }
  void SetCell(int col, int row, std::string text) { Cells[static_cast<size_t>(col * RowCount + row)] = std::move(text); }
  void Clear();
  // The cell at a client point; false outside.
  bool CellAt(int x, int y, int& col, int& row) const;
  std::function<void(int col, int row)> OnSelect;
  std::function<void()> OnDblClick;

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  int lastCol_ = -1, lastRow_ = -1;
  std::chrono::steady_clock::time_point lastDown_;
};

class TnormLSizeSetForm {
 public:
  TnormLSizeSetForm();
  ~TnormLSizeSetForm();

  // The table opened and its Ra5 values into the grid; false (nothing loaded) on any error.
  bool LoadTable();
  // Loads the table when needed and selects the Ra5 value nearest to `value`.
  void Preset(double value);
  // The finer series of the Ra5 value into the side grids.
  void ShowRow(double ra5);
  // Shown modally; true with OK (the chosen size then in ChosenSize, empty when none). Without
  // the table the message "Ошибка загрузки базы нормальных линейных размеров!" and false.
  bool Execute();

  // A side grid's key (VK_LEFT, VK_RIGHT, VK_HOME, VK_END): the focus to the neighbouring grid,
  // the row kept by the grids' proportions. Index 0 Ra10, 1 Ra20, 2 Ra40, 3 additional.
  void SideKey(int grid, uint16_t key);
  // A key on the window: the arrows move in the grid with the focus (Left and Right, Home and
  // End between the side grids), Enter inserts, Esc cancels. False for another key.
  bool GridKey(uint16_t key);
  // The grid with the focus: -1 the Ra5 grid, 0..3 a side grid.
  int FocusedGrid() const { return focused_; }
  void FocusGrid(int grid);
  // A cell's text chosen (Label2).
  void Choose(const std::string& text);

  platform::TForm Form;
  TNormSizeGrid Ra5StringGrid, Ra10StringGrid, Ra20StringGrid, Ra40StringGrid, RaExtStringGrid;
  platform::TButtonControl insertButton, closeButton;
  std::string Label2;  // the chosen size
  bool Loaded = false;
  std::vector<TNormSizeRow> Records;
  int ModalResult = 0;

 private:
  TNormSizeGrid* Side(int i);
  std::unique_ptr<TSearchBackPanel> back_;
  int focused_ = -1;
};

}  // namespace kv::cad
