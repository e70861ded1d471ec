/*
 * Holds a grid of text cells, draws it and lets the user edit and resize it. The vectors of widths
 * and heights also define how many columns and rows there are, so the cell rows are resized along
 * with them. Hit testing and painting walk these vectors the same way, giving a column or row its
 * size plus one pixel for its line. A left press either starts sizing or moves the current cell;
 * moves then resize from values saved at the press, and the release ends it.
 */
#include "launcher/string_grid.h"

#include <algorithm>

#include "platform/colors.h"
#include "platform/virtual_keys.h"

namespace kv::launcher {

TStringGrid::TStringGrid() {
  SetColCount(5);
  SetRowCount(5);
  SetColor(platform::clWindow);
}

void TStringGrid::SetColCount(int n) {
  // At least one column remains, which keeps the upper bound of the clamp below from falling under
  // 0. Added columns get the default width; text in removed columns is lost.
  colWidths_.resize(static_cast<size_t>(std::max(n, 1)), defaultColWidth_);
  for (auto& row : cells_) row.resize(colWidths_.size());
  Col = std::clamp(Col, 0, ColCount() - 1);
  Invalidate();
}

void TStringGrid::SetRowCount(int n) {
  rowHeights_.resize(static_cast<size_t>(std::max(n, 1)), defaultRowHeight_);
  // Rows already there keep their text and their length; only added rows are built here, with one
  // empty string per column.
  cells_.resize(rowHeights_.size(), std::vector<std::string>(colWidths_.size()));
  Row = std::clamp(Row, 0, RowCount() - 1);
  Invalidate();
}

void TStringGrid::SetDefaultColWidth(int w) {
  defaultColWidth_ = w;
  std::fill(colWidths_.begin(), colWidths_.end(), w);
  Invalidate();
}

void TStringGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = h;
  std::fill(rowHeights_.begin(), rowHeights_.end(), h);
  Invalidate();
}

int TStringGrid::ColWidth(int col) const { return col >= 0 && col < ColCount() ? colWidths_[static_cast<size_t>(col)] : 0; }
int TStringGrid::RowHeight(int row) const {
  return row >= 0 && row < RowCount() ? rowHeights_[static_cast<size_t>(row)] : 0;
}

void TStringGrid::SetColWidth(int col, int w) {
  if (col < 0 || col >= ColCount()) return;
  // Dragging far to the left can ask for a negative width: 64 + 50 - 130 is -16, stored as 0. Such
  // a column still takes one pixel for its line.
  colWidths_[static_cast<size_t>(col)] = std::max(w, 0);
  Invalidate();
}

void TStringGrid::SetRowHeight(int row, int h) {
  if (row < 0 || row >= RowCount()) return;
  rowHeights_[static_cast<size_t>(row)] = std::max(h, 0);
  Invalidate();
}

std::string TStringGrid::Cell(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return {};
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return;
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
  Invalidate();
}

void TStringGrid::TypeChar(char ansi) {
  std::string text = Cell(Col, Row);
  if (ansi == 8) {
    if (!text.empty()) text.pop_back();
  } else if (static_cast<unsigned char>(ansi) >= 32) {
    text += ansi;
  }
  SetCell(Col, Row, text);
}

void TStringGrid::KeyDown(uint16_t vk) {
  switch (vk) {
    case platform::VK_LEFT: Col = std::max(FixedCols, Col - 1); break;
    case platform::VK_RIGHT: Col = std::min(ColCount() - 1, Col + 1); break;
    case platform::VK_UP: Row = std::max(FixedRows, Row - 1); break;
    case platform::VK_DOWN: Row = std::min(RowCount() - 1, Row + 1); break;
    // Other keys leave before the repaint, as nothing has changed.
    default: return;
  }
  Invalidate();
}

int TStringGrid::ColLineAt(int x) const {
  int right = 0;
  for (int c = 0; c < ColCount(); ++c) {
    // The sum is the left edge of the next column. With a width of 64 it is 65, so x from 63 to 67
    // finds column 0; where columns are narrow, the leftmost match wins.
    right += ColWidth(c) + 1;
    if (std::abs(x - right) <= 2) return c;
  }
  return -1;
}

int TStringGrid::RowLineAt(int y) const {
  int bottom = 0;
  for (int r = 0; r < RowCount(); ++r) {
    bottom += RowHeight(r) + 1;
    if (std::abs(y - bottom) <= 2) return r;
  }
  return -1;
}

int TStringGrid::ColAt(int x) const {
  // A column owns its line: with a width of 64, column 0 covers x 0 to 64 and column 1 starts at
  // 65. The step adds the width of the column just passed, so it must come before ++c.
  for (int c = 0, left = 0; c < ColCount(); left += ColWidth(c) + 1, ++c)
    if (x >= left && x < left + ColWidth(c) + 1) return c;
  return -1;
}

int TStringGrid::RowAt(int y) const {
  for (int r = 0, top = 0; r < RowCount(); top += RowHeight(r) + 1, ++r)
    if (y >= top && y < top + RowHeight(r) + 1) return r;
  return -1;
}

void TStringGrid::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft) return;
  const int row = RowAt(y), col = ColAt(x);
  // The line is looked up apart from the column under the pointer: x = 66 lies in column 1 but
  // sizes column 0, whose line is near. A miss stores -1, and the row lines are then tried if the
  // press is in a fixed column.
  if (row >= 0 && row < FixedRows && (sizingCol_ = ColLineAt(x)) >= 0) {
    sizingFrom_ = x;
    sizingStart_ = ColWidth(sizingCol_);
  } else if (col >= 0 && col < FixedCols && (sizingRow_ = RowLineAt(y)) >= 0) {
    sizingFrom_ = y;
    sizingStart_ = RowHeight(sizingRow_);
  } else if (row >= FixedRows && col >= FixedCols) {
    Col = col;
    Row = row;
    Invalidate();
  }
  if (sizingCol_ >= 0 || sizingRow_ >= 0) SetCapture();
}

void TStringGrid::MouseMove(unsigned, int x, int y) {
  // The size comes from the values at the press, not from the last move, so clamping at 0 builds
  // up no error. A press at 65 on a width of 64, moved to 90, gives 89.
  if (sizingCol_ >= 0) SetColWidth(sizingCol_, sizingStart_ + x - sizingFrom_);
  if (sizingRow_ >= 0) SetRowHeight(sizingRow_, sizingStart_ + y - sizingFrom_);
}

void TStringGrid::MouseUp(platform::TMouseButton, unsigned shift, int x, int y) {
  // The final position is applied while the sizing is still active; the indexes are cleared last
  // because the release of the capture depends on them.
  MouseMove(shift, x, y);
  if (sizingCol_ >= 0 || sizingRow_ >= 0) ReleaseCapture();
  sizingCol_ = sizingRow_ = -1;
}

void TStringGrid::Paint() {
  platform::TCanvas& c = Canvas();
  c.Brush().style = platform::TBrushStyle::bsSolid;
  c.Brush().color = platform::ColorToRGB(platform::clAppWorkSpace);
  // Fills the whole client area first, since the cells may end before its right or bottom edge.
  c.FillRect(ClientRect());
  c.Font() = Font();
  int top = 0;
  for (int r = 0; r < RowCount() && top < Height(); top += RowHeight(r) + 1, ++r) {
    int left = 0;
    for (int col = 0; col < ColCount() && left < Width(); left += ColWidth(col) + 1, ++col) {
      const bool fixed = r < FixedRows || col < FixedCols;
      const bool current = r == Row && col == Col;
      const platform::TRect cell{left, top, left + ColWidth(col), top + RowHeight(r)};
      // A fixed cell keeps its heading colour even when it is the current one.
      c.Brush().color = platform::ColorToRGB(fixed ? platform::clBtnFace : current ? platform::clHighlight : platform::clWindow);
      c.FillRect(cell);
      c.Font().color = platform::ColorToRGB(current && !fixed ? platform::clHighlightText : platform::clWindowText);
      c.TextRect(cell, cell.left + 2, cell.top + 2, Cell(col, r));
      c.Brush().color = platform::ColorToRGB(fixed ? platform::clBtnShadow : platform::clBtnFace);
      // The lines lie just outside the cell's rectangle. For a first cell of 64 by 24 they are at
      // x = 64 and y = 24, and both include the corner pixel.
      c.FillRect({cell.right, cell.top, cell.right + 1, cell.bottom + 1});
      c.FillRect({cell.left, cell.bottom, cell.right + 1, cell.bottom + 1});
    }
  }
}

}  // namespace kv::launcher
