/*
 * Draws the text grid on a canvas control, turning 1-based cells into pixels of SymPixW x SymPixH.
 * Writes arrive through DrawCells and are drawn at once, changed blocks go through PaintCells, and
 * a full Paint goes row by row; all of them end in DrawText. The drawing changes the canvas brush,
 * so the outer methods set it back to the panel colour afterwards.
 */
#include "graphics/text_panel.h"

#include <algorithm>
#include <string>

#include "graphics/box_glyphs.h"

namespace kv {

using platform::TColor;

TTextPanel::TTextPanel(void*) {
  SetColor(0);
  UpdateGrid();
}

void TTextPanel::SetMaxX(std::int32_t value) {
  if (SymPixW == 0) return;
  SetColumnCount(value);
  // Uses MaxX() and not value, because the grid may have limited it. 100 columns in a panel 640
  // wide widen it to 800; a wider panel is left alone.
  if (Width() < MaxX() * SymPixW) SetSize(MaxX() * SymPixW, Height());
}

void TTextPanel::SetMaxY(std::int32_t value) {
  if (SymPixH == 0) return;
  SetRowCount(value);
  if (Height() < MaxY() * SymPixH) SetSize(Width(), MaxY() * SymPixH);
}

// Division drops a partial cell: 645 pixels at 8 give 80 columns. These need no more room than
// there is, so the setters do not resize the panel from here. Call it after changing SymPixW or
// SymPixH, which are plain fields.
void TTextPanel::UpdateGrid() {
  if (SymPixH == 0 || SymPixW == 0) return;
  SetMaxY(Height() / SymPixH);
  SetMaxX(Width() / SymPixW);
}

void TTextPanel::Resize() { UpdateGrid(); }

void TTextPanel::CursorMoved() {
  // Without focus the position is left stale; DoEnter computes it afresh.
  if (focused_) caretPos_ = {(CursorColumn() - 1) * SymPixW, (CursorRow() - 1) * SymPixH};
}

void TTextPanel::DrawCells(std::string_view text, std::int32_t column, std::int32_t row, const TCell& cell) {
  const bool caret = focused_ && caretShown_;
  // The caret counts as hidden while the cells under it are drawn.
  if (caret) caretShown_ = false;
  DrawText(text, column, row, cell);
  if (caret) caretShown_ = true;
  Canvas().Brush().color = Color();
}

void TTextPanel::DrawText(std::string_view text, std::int32_t column, std::int32_t row, const TCell& cell) {
  platform::TCanvas& c = Canvas();
  const std::int32_t x = (column - 1) * SymPixW, y = (row - 1) * SymPixH;
  c.Brush() = {cell.Back, platform::TBrushStyle::bsSolid};
  if (cell.Box) {
    // The background is filled for the whole run first, as the glyphs are then drawn over it one
    // by one.
    c.FillRect({x, y, x + static_cast<std::int32_t>(text.size()) * SymPixW, y + SymPixH});
    for (std::size_t i = 0; i < text.size(); ++i)
      DrawBoxGlyph(c, x + static_cast<std::int32_t>(i) * SymPixW, y, SymPixW, SymPixH,
                   static_cast<std::uint8_t>(text[i]), cell.Fore);
    return;
  }
  c.Font() = Font();
  c.Font().color = cell.Fore;
  c.TextOut(x, y, text);
}

// Takes the colours of the first cell for the whole run, so the caller must pass cells that look
// alike.
void TTextPanel::DrawRun(std::int32_t row, std::int32_t first, std::int32_t count) {
  DrawText(std::string_view(reinterpret_cast<const char*>(RowChars(row) + first - 1), static_cast<std::size_t>(count)),
           first, row, Cell(first, row));
}

void TTextPanel::PaintCells(std::int32_t row, std::int32_t column, std::int32_t count) {
  if (row < 1 || row > MaxY() || count <= 0) return;
  column = std::max(column, 1);
  const std::int32_t last = std::min<std::int64_t>(static_cast<std::int64_t>(column) + count - 1, MaxX());
  std::int32_t start = column;
  // Goes one step past the last cell to draw the final run, without reading a cell there. If
  // columns 1-3 and 4-5 differ in colour, c = 4 draws three cells and c = 6 draws two.
  for (std::int32_t c = column + 1; c <= last + 1; ++c) {
    if (c <= last) {
      const TCell& a = Cell(start, row);
      const TCell& b = Cell(c, row);
      if (a.Back == b.Back && a.Fore == b.Fore && a.Box == b.Box) continue;
    }
    DrawRun(row, start, c - start);
    start = c;
  }
  Canvas().Brush().color = Color();
}

void TTextPanel::PaintRow(std::int32_t row) { PaintCells(row, 1, MaxX()); }

void TTextPanel::Paint() {
  for (std::int32_t r = 1; r <= MaxY(); ++r) PaintRow(r);
}

void TTextPanel::DoFontChanged() { Canvas().Font() = Font(); }

void TTextPanel::DoEnter() {
  focused_ = true;
  caretShown_ = true;
  caretPos_ = {(CursorColumn() - 1) * SymPixW, (CursorRow() - 1) * SymPixH};
}

void TTextPanel::DoExit() {
  focused_ = false;
  caretShown_ = false;
}

// A click on a panel that already has focus changes nothing.
void TTextPanel::Click() {
  if (!focused_) DoEnter();
}

}  // namespace kv
