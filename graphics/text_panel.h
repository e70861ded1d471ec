#pragma once
// TTextPanel: the character-cell screen of the console. A grid of at most 180 columns by
// 50 rows; each cell holds a character and its background and character colours and is
// drawn with the panel's font. Rows keep a stride of 180 cells whatever MaxX is; cells
// outside 1..MaxY x 1..MaxX keep what they held and are not drawn. A cell written as a box
// character holds a byte of code page 866 and is drawn as lines (box_glyphs.h).
#include <cstdint>
#include <string_view>

#include "platform/canvas_control.h"

namespace kv {

class TTextPanel : public platform::TCanvasControl {
 public:
  static constexpr int kMaxColumns = 180;
  static constexpr int kMaxRows = 50;

  struct TCell {
    platform::TColor Back = 0;
    platform::TColor Fore = 0;
    bool Box = false;
  };

  explicit TTextPanel(void* owner = nullptr);

  std::int32_t MaxX() const { return maxX_; }
  std::int32_t MaxY() const { return maxY_; }
  void SetMaxX(std::int32_t value);
  void SetMaxY(std::int32_t value);
  void UpdateGrid();

  void Clear();
  void GotoXY(std::int32_t column, std::int32_t row);
  // `box`: the bytes are box characters of code page 866 (frames).
  void WriteAt(std::string_view text, std::int32_t column, std::int32_t row, platform::TColor charColor,
               platform::TColor backColor, bool box = false);
  void Write(std::string_view text);
  // On the last row the screen scrolls; the panel is repainted on its next Update.
  void WriteLn(std::string_view text);
  void SetBackColor(platform::TColor color) { SetColor(color); }
  platform::TColor GetBackColor() const { return Color(); }

  // Count rows from FirstRow, Width cells each from Column: the characters (Count x Width
  // bytes), then their colour pairs (Count x Width x 8 bytes: back, then fore, little-endian;
  // bit 24 of fore marks a box character).
  // A block must lie inside the grid: cells outside it read as blanks and are not written.
  void GetBlock(std::uint8_t* buffer, std::int32_t column, std::int32_t width, std::int32_t count,
                std::int32_t firstRow) const;
  void PutBlock(const std::uint8_t* buffer, std::int32_t column, std::int32_t width, std::int32_t count,
                std::int32_t firstRow);

  void PaintRow(std::int32_t row);
  void PaintCells(std::int32_t row, std::int32_t column, std::int32_t count);

  // Cell contents, 1-based; out of the grid: blank.
  std::uint8_t CharAt(std::int32_t column, std::int32_t row) const;
  TCell CellAt(std::int32_t column, std::int32_t row) const;
  std::int32_t CursorColumn() const { return column_; }
  std::int32_t CursorRow() const { return row_; }

  // Focus and caret: the caret is 2 pixels wide and SymPixH high at the cursor cell.
  void DoEnter();
  void DoExit();
  bool Focused() const { return focused_; }
  bool CaretShown() const { return caretShown_; }
  platform::TPoint CaretPos() const { return caretPos_; }

  platform::TColor ColorChr = 0xFFFF00;
  std::int32_t SymPixH = 16;
  std::int32_t SymPixW = 8;

 protected:
  void Paint() override;
  void Resize() override;
  void Click() override;
  void DoFontChanged() override;

 private:
  // Draws one run of equal colours (and all box characters or none).
  void DrawRun(std::int32_t row, std::int32_t first, std::int32_t count);
  void DrawText(std::string_view text, std::int32_t column, std::int32_t row, const TCell& cell);
  void Scroll();
  bool InGrid(std::int32_t column, std::int32_t row) const {
    return column >= 1 && column <= kMaxColumns && row >= 1 && row <= kMaxRows;
  }

  std::uint8_t Chars[kMaxRows][kMaxColumns];
  TCell Cells[kMaxRows][kMaxColumns];
  std::int32_t maxY_ = 0;
  std::int32_t maxX_ = 0;
  std::int32_t column_ = 1;
  std::int32_t row_ = 1;
  bool focused_ = false;
  bool caretShown_ = false;
  platform::TPoint caretPos_;
};

}  // namespace kv
