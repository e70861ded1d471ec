#pragma once
// TTextPanel: the character-cell screen of the console, a text grid (text_grid.h) drawn with
// the panel's font: every write is drawn at once, a scroll repaints the panel on its next
// Update. The grid's shown part follows the panel's size in cells of SymPixW x SymPixH. A
// cell written as a box character is drawn as lines (box_glyphs.h).
#include <cstdint>
#include <string_view>

#include "graphics/text_grid.h"
#include "platform/canvas_control.h"

namespace kv {

class TTextPanel : public platform::TCanvasControl, public TTextGrid {
 public:
  using TTextGrid::kMaxColumns;
  using TTextGrid::kMaxRows;
  using TCell = TTextGrid::TCell;
  // The cell of a new panel, in pixels.
  static constexpr int kCellWidth = 8, kCellHeight = 16;

  explicit TTextPanel(void* owner = nullptr);

  // The shown part; a panel too small for it grows to hold it.
  void SetMaxX(std::int32_t value);
  void SetMaxY(std::int32_t value);
  void UpdateGrid();

  void SetBackColor(platform::TColor color) override { SetColor(color); }
  platform::TColor GetBackColor() const override { return Color(); }

  void PaintRow(std::int32_t row);
  void PaintCells(std::int32_t row, std::int32_t column, std::int32_t count);

  // Focus and caret: the caret is 2 pixels wide and SymPixH high at the cursor cell.
  void DoEnter();
  void DoExit();
  bool Focused() const { return focused_; }
  bool CaretShown() const { return caretShown_; }
  platform::TPoint CaretPos() const { return caretPos_; }

  std::int32_t SymPixH = kCellHeight;
  std::int32_t SymPixW = kCellWidth;

 protected:
  void Paint() override;
  void Resize() override;
  void Click() override;
  void DoFontChanged() override;

  void DrawCells(std::string_view text, std::int32_t column, std::int32_t row, const TCell& cell) override;
  void CellsChanged(std::int32_t row, std::int32_t column, std::int32_t count) override {
    PaintCells(row, column, count);
  }
  // The whole panel is drawn again before it is next shown (Update, or the window's paint),
  // so a run of scrolling lines costs one repaint, not one each.
  void GridScrolled() override { Invalidate(); }
  void GridCleared() override { EraseBackground(); }
  void CursorMoved() override;

 private:
  // Draws one run of equal colours (and all box characters or none).
  void DrawRun(std::int32_t row, std::int32_t first, std::int32_t count);
  void DrawText(std::string_view text, std::int32_t column, std::int32_t row, const TCell& cell);

  bool focused_ = false;
  bool caretShown_ = false;
  platform::TPoint caretPos_;
};

}  // namespace kv
