/*
 * Keeps rows of strings with one current cell and paints them as a header strip over rows of equal
 * height. Row numbers count data rows from 0, without the header, and -1 means that no row is
 * current. Changes to cells, rows or selection call Invalidate, so a later Paint shows them.
 * OnSelect is raised by SelectCell alone, not when the row methods shift the current row.
 */
#include "cad/editor/kcad_string_grid.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/colors.h"

namespace kv::cad {

// Columns must be filled first, as every row is fitted to their number. A negative count acts as
// 0, and emptying the grid leaves row_ at -1.
void TKcadStringGrid::SetRowCount(int rows) {
  cells_.resize(static_cast<size_t>(std::max(rows, 0)));
  for (auto& r : cells_) r.resize(Columns.size());
  if (row_ >= RowCount()) row_ = RowCount() - 1;
  Invalidate();
}

// A position outside the grid yields a static empty string, so the returned reference is valid in
// that case too.
const std::string& TKcadStringGrid::Cell(int row, int column) const {
  static const std::string none;
  if (row < 0 || row >= RowCount() || column < 0 || column >= static_cast<int>(cells_[row].size())) return none;
  return cells_[row][column];
}

void TKcadStringGrid::SetCell(int row, int column, const std::string& text) {
  if (row < 0 || row >= RowCount() || column < 0 || column >= static_cast<int>(Columns.size())) return;
  cells_[row].resize(Columns.size());
  cells_[row][column] = text;
  Invalidate();
}

// Only the sign of by counts: MoveRow(2, -5) swaps rows 2 and 1, and 0 moves down.
bool TKcadStringGrid::MoveRow(int row, int by) {
  const int to = row + (by < 0 ? -1 : 1);
  if (row < 0 || row >= RowCount() || to < 0 || to >= RowCount()) return false;
  std::swap(cells_[row], cells_[to]);
  if (row_ == row) row_ = to;
  Invalidate();
  return true;
}

void TKcadStringGrid::DeleteRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  cells_.erase(cells_.begin() + row);
  if (row_ >= RowCount()) row_ = RowCount() - 1;
  Invalidate();
}

// The position is clamped, so RowCount() or more appends. Texts are padded with empty cells or cut
// to the number of columns.
void TKcadStringGrid::InsertRow(int row, const std::vector<std::string>& texts) {
  row = std::clamp(row, 0, RowCount());
  std::vector<std::string> r = texts;
  r.resize(Columns.size());
  cells_.insert(cells_.begin() + row, std::move(r));
  Invalidate();
}

// A row out of range clears the current row, while the column is clamped. The handler runs last
// and sees the new position.
void TKcadStringGrid::SelectCell(int row, int column) {
  row_ = row >= 0 && row < RowCount() ? row : -1;
  col_ = std::clamp(column, 0, std::max(0, static_cast<int>(Columns.size()) - 1));
  Invalidate();
  if (OnSelect) OnSelect();
}

void TKcadStringGrid::MouseDown(platform::TMouseButton button, unsigned, int x, int y) {
  if (button != platform::mbLeft || y < RowHeight) return;
  // Adds up widths until x falls inside: with widths 80 and 100, x = 95 stops at column 1.
  int column = 0;
  for (int left = 0; column < static_cast<int>(Columns.size()); ++column) {
    left += Columns[column].Width;
    if (x < left) break;
  }
  if (column >= static_cast<int>(Columns.size())) return;
  // The header takes one row height: with 18, y = 40 gives (40 - 18) / 18 = row 1.
  const int row = (y - RowHeight) / RowHeight;
  if (row < RowCount()) SelectCell(row, column);
}

void TKcadStringGrid::Paint() {
  platform::TCanvas& c = Canvas();
  const platform::TColor face = platform::ColorToRGB(platform::clBtnFace);
  c.Brush() = {platform::RGB(255, 255, 255), platform::TBrushStyle::bsSolid};
  c.FillRect(ClientRect());
  c.Font() = {"DejaVu Sans", -11, 0, 0};
  const auto cell = [&](int left, int top, int width, const std::string& text, platform::TColor back, platform::TColor fore) {
    c.Brush() = {back, platform::TBrushStyle::bsSolid};
    c.FillRect({left, top, left + width, top + RowHeight});
    c.Brush() = {platform::RGB(160, 160, 160), platform::TBrushStyle::bsSolid};
    // One pixel larger than the cell, so neighbouring frames share a line.
    c.FrameRect({left, top, left + width + 1, top + RowHeight + 1});
    c.Brush() = {back, platform::TBrushStyle::bsSolid};
    c.Font().color = fore;
    c.TextRect({left + 1, top + 1, left + width - 1, top + RowHeight - 1}, left + 3, top + 2, text);
  };
  int left = 0;
  for (const TColumn& col : Columns) {
    cell(left, 0, col.Width, col.Title, face, 0);
    left += col.Width;
  }
  for (int r = 0; r < RowCount(); ++r) {
    left = 0;
    for (int k = 0; k < static_cast<int>(Columns.size()); ++k) {
      // With column 0 current, all cells of the row are highlighted.
      const bool current = r == row_ && (RowSelect() || k == col_);
      const platform::TColor back = current ? platform::RGB(0, 0, 128) : platform::RGB(255, 255, 255);
      cell(left, RowHeight * (r + 1), Columns[k].Width, cells_[r][k], back, current ? platform::RGB(255, 255, 255) : 0);
      left += Columns[k].Width;
    }
  }
}

}  // namespace kv::cad
