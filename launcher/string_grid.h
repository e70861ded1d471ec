#pragma once
// A text grid: fixed rows and columns as headings, cells of text edited where the current cell
// is, columns and rows that the user sizes by dragging a line in the fixed area.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas_control.h"

namespace kv::launcher {

class TStringGrid : public platform::TCanvasControl {
 public:
  TStringGrid();

  int ColCount() const { return static_cast<int>(colWidths_.size()); }
  int RowCount() const { return static_cast<int>(rowHeights_.size()); }
  void SetColCount(int n);
  void SetRowCount(int n);
  int FixedCols = 1, FixedRows = 1;
  int DefaultColWidth() const { return defaultColWidth_; }
  int DefaultRowHeight() const { return defaultRowHeight_; }
  // Every column (row) takes the new default size.
  void SetDefaultColWidth(int w);
  void SetDefaultRowHeight(int h);
  int ColWidth(int col) const;
  int RowHeight(int row) const;
  void SetColWidth(int col, int w);
  void SetRowHeight(int row, int h);
  // Empty outside the grid; a write outside is ignored.
  std::string Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);
  int Col = 1, Row = 1;

  // Typing into the current cell: a character (Windows-1251), Backspace (8) takes the last one.
  void TypeChar(char ansi);
  // Arrow keys move the current cell within the non-fixed cells.
  void KeyDown(uint16_t vk);

 protected:
  void Paint() override;
  void MouseDown(platform::TMouseButton button, unsigned shift, int x, int y) override;
  void MouseMove(unsigned shift, int x, int y) override;
  void MouseUp(platform::TMouseButton button, unsigned shift, int x, int y) override;

 private:
  // The column (row) whose right (bottom) line lies within 2 pixels of x (y), -1 when none.
  int ColLineAt(int x) const;
  int RowLineAt(int y) const;
  int ColAt(int x) const;
  int RowAt(int y) const;
  std::vector<int> colWidths_, rowHeights_;
  std::vector<std::vector<std::string>> cells_;  // [row][col]
  int defaultColWidth_ = 64, defaultRowHeight_ = 24;
  int sizingCol_ = -1, sizingRow_ = -1, sizingFrom_ = 0, sizingStart_ = 0;
};

}  // namespace kv::launcher
