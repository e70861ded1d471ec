#pragma once
// TTextGrid: the character cells of the console, without a surface. At most 180 columns by
// 50 rows; each cell holds a character and its background and character colours. Rows keep a
// stride of 180 cells whatever MaxX is; cells outside 1..MaxY x 1..MaxX keep what they held
// and are not shown. A cell written as a box character holds a byte of code page 866.
//
// The text panel (text_panel.h) is a grid that draws what changes; a console without a window
// yet writes to a plain grid, which the panel takes over when it is made.
#include <cstdint>
#include <string_view>

#include "platform/canvas.h"

namespace kv {

class TTextGrid {
 public:
  static constexpr int kMaxColumns = 180;
  static constexpr int kMaxRows = 50;

  struct TCell {
    platform::TColor Back = 0;
    platform::TColor Fore = 0;
    bool Box = false;
  };

  TTextGrid();
  virtual ~TTextGrid() = default;
  TTextGrid(const TTextGrid&) = default;
  TTextGrid& operator=(const TTextGrid&) = default;

  std::int32_t MaxX() const { return maxX_; }
  std::int32_t MaxY() const { return maxY_; }
  // The shown part of the grid, kept within 180 x 50.
  void SetColumnCount(std::int32_t columns);
  void SetRowCount(std::int32_t rows);

  // Blanks the shown cells in the present colours; the cursor goes to the first cell.
  void Clear();
  void GotoXY(std::int32_t column, std::int32_t row);
  // `box`: the bytes are box characters of code page 866 (frames).
  void WriteAt(std::string_view text, std::int32_t column, std::int32_t row, platform::TColor charColor,
               platform::TColor backColor, bool box = false);
  void Write(std::string_view text);
  // On the last row the shown rows scroll up.
  void WriteLn(std::string_view text);
  virtual void SetBackColor(platform::TColor color) { back_ = color; }
  virtual platform::TColor GetBackColor() const { return back_; }

  // Count rows from FirstRow, Width cells each from Column: the characters (Count x Width
  // bytes), then their colour pairs (Count x Width x 8 bytes: back, then fore, little-endian;
  // bit 24 of fore marks a box character).
  // A block must lie inside the grid: cells outside it read as blanks and are not written.
  void GetBlock(std::uint8_t* buffer, std::int32_t column, std::int32_t width, std::int32_t count,
                std::int32_t firstRow) const;
  void PutBlock(const std::uint8_t* buffer, std::int32_t column, std::int32_t width, std::int32_t count,
                std::int32_t firstRow);

  // Cell contents, 1-based; out of the grid: blank.
  std::uint8_t CharAt(std::int32_t column, std::int32_t row) const;
  TCell CellAt(std::int32_t column, std::int32_t row) const;
  std::int32_t CursorColumn() const { return column_; }
  std::int32_t CursorRow() const { return row_; }
  // Something was written since the last Clear (a blank grid needs no drawing).
  bool Written() const { return written_; }

  // Every cell, the cursor (kept on this grid's shown part) and the character colour of
  // `other`; the size and the background stay this grid's.
  void TakeContents(const TTextGrid& other);

  platform::TColor ColorChr = 0xFFFF00;

 protected:
  // What a surface showing the grid draws: `text` went into the cells of `row` from `column`
  // in one cell's colours; cells of a row changed; the shown rows moved up one; the grid was
  // blanked; the cursor moved.
  virtual void DrawCells(std::string_view /*text*/, std::int32_t /*column*/, std::int32_t /*row*/,
                         const TCell& /*cell*/) {}
  virtual void CellsChanged(std::int32_t /*row*/, std::int32_t /*column*/, std::int32_t /*count*/) {}
  virtual void GridScrolled() {}
  virtual void GridCleared() {}
  virtual void CursorMoved() {}

  const std::uint8_t* RowChars(std::int32_t row) const { return Chars[row - 1]; }
  const TCell& Cell(std::int32_t column, std::int32_t row) const { return Cells[row - 1][column - 1]; }

 private:
  void Scroll();
  static bool InGrid(std::int32_t column, std::int32_t row) {
    return column >= 1 && column <= kMaxColumns && row >= 1 && row <= kMaxRows;
  }

  std::uint8_t Chars[kMaxRows][kMaxColumns];
  TCell Cells[kMaxRows][kMaxColumns];
  std::int32_t maxY_ = 0;
  std::int32_t maxX_ = 0;
  std::int32_t column_ = 1;
  std::int32_t row_ = 1;
  platform::TColor back_ = 0;
  bool written_ = false;
};

}  // namespace kv
