/*
 * Keeps the console's characters and colours in two parallel arrays and tells a derived surface
 * about changes through virtual hooks. Write and WriteLn go through WriteAt, which clips the text,
 * stores the cells and then calls DrawCells; cursor moves end in GotoXY. Cells are stored before a
 * drawing hook runs, so a hook can read the new contents back from the grid. Positions are 1-based
 * for callers and 0-based in the arrays.
 */
#include "graphics/text_grid.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace kv {

using platform::TColor;

namespace {

// A saved block marks box characters in the top byte of the character colour.
constexpr TColor kBoxBit = 0x01000000, kColourBits = 0x00FFFFFF;

// Writes the lowest byte first whatever the byte order of the machine: 0x01FFFF00 becomes 00 FF FF
// 01.
void PutLE32(std::uint8_t* p, TColor v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TColor GetLE32(const std::uint8_t* p) {
  TColor v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<TColor>(p[i]) << (8 * i);
  return v;
}

// Scroll and TakeContents move cells with memmove and memcpy, which is valid only for such types.
static_assert(std::is_trivially_copyable_v<TTextGrid::TCell>, "grids are copied bytewise");

}  // namespace

// Fills all 180 x 50 cells, since the shown size is still 0 x 0 and may grow later without any
// clearing.
TTextGrid::TTextGrid() {
  std::memset(Chars, ' ', sizeof Chars);
  const TCell blank{0, ColorChr};
  std::fill_n(&Cells[0][0], kMaxRows * kMaxColumns, blank);
}

// Changes only the limit: cells and cursor stay as they are until the next write or GotoXY.
void TTextGrid::SetColumnCount(std::int32_t columns) { maxX_ = std::clamp(columns, 0, kMaxColumns); }

void TTextGrid::SetRowCount(std::int32_t rows) { maxY_ = std::clamp(rows, 0, kMaxRows); }

void TTextGrid::Clear() {
  column_ = row_ = 1;
  const TColor back = GetBackColor();
  for (std::int32_t r = 0; r < maxY_; ++r)
    for (std::int32_t c = 0; c < maxX_; ++c) {
      Chars[r][c] = ' ';
      Cells[r][c] = {back, ColorChr};
    }
  written_ = false;
  GridCleared();
  GotoXY(1, 1);
}

void TTextGrid::GotoXY(std::int32_t column, std::int32_t row) {
  // The upper limit is applied last, so a grid with no columns puts the cursor at 0. std::clamp
  // would be undefined there, as its lower bound 1 would exceed 0.
  column_ = std::min(std::max(column, 1), maxX_);
  row_ = std::min(std::max(row, 1), maxY_);
  CursorMoved();
}

void TTextGrid::WriteAt(std::string_view text, std::int32_t column, std::int32_t row, TColor charColor,
                        TColor backColor, bool box) {
  if (text.empty() || row > maxY_ || row < 1) return;
  // Characters left of the first column have no cell.
  if (column < 1) {
    // Column -2 with "abcdef" skips 1 - (-2) = 3 characters and writes "def" from column 1. The
    // 64-bit step keeps the subtraction from overflowing for very low columns.
    const std::size_t skip = static_cast<std::size_t>(1 - static_cast<std::int64_t>(column));
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    column = 1;
  }
  // Must come before the cut below, whose length would turn negative and then huge as an unsigned
  // number. With 80 columns, five characters at column 78 are cut to 80 - 78 + 1 = 3.
  if (column > maxX_) return;
  if (column + static_cast<std::int64_t>(text.size()) - 1 > maxX_)
    text = text.substr(0, static_cast<std::size_t>(maxX_ - column + 1));
  for (std::size_t i = 0; i < text.size(); ++i) {
    Chars[row - 1][column - 1 + i] = static_cast<std::uint8_t>(text[i]);
    Cells[row - 1][column - 1 + i] = {backColor, charColor, box};
  }
  written_ = true;
  DrawCells(text, column, row, {backColor, charColor, box});
}

void TTextGrid::Write(std::string_view text) {
  WriteAt(text, column_, row_, ColorChr, GetBackColor());
  // Text does not wrap: the cursor moves by the full length and GotoXY holds it on the last
  // column. Capping the length at 180 first keeps the cast and the sum in range.
  GotoXY(column_ + static_cast<std::int32_t>(std::min<std::size_t>(text.size(), kMaxColumns)), row_);
}

void TTextGrid::WriteLn(std::string_view text) {
  WriteAt(text, column_, row_, ColorChr, GetBackColor());
  std::int32_t row = row_;
  if (row >= maxY_)
    Scroll();
  else
    ++row;
  GotoXY(1, row);
}

void TTextGrid::Scroll() {
  // With no rows, maxY_ - 1 would become a huge byte count.
  if (maxY_ < 1) return;
  // Whole 180-cell rows move, including cells to the right of the shown part. The ranges overlap,
  // hence memmove.
  std::memmove(&Chars[0][0], &Chars[1][0], sizeof Chars[0] * static_cast<std::size_t>(maxY_ - 1));
  std::memmove(&Cells[0][0], &Cells[1][0], sizeof Cells[0] * static_cast<std::size_t>(maxY_ - 1));
  const TColor back = GetBackColor();
  for (std::int32_t c = 0; c < maxX_; ++c) {
    Chars[maxY_ - 1][c] = ' ';
    Cells[maxY_ - 1][c] = {back, ColorChr};
  }
  GridScrolled();
}

// The buffer must hold 9 x width x count bytes. For width 10 and count 2, the cell at r = 1, c = 3
// has i = 13: its character is at byte 13, its back colour at 20 + 104 = 124 and its fore colour
// at 128.
void TTextGrid::GetBlock(std::uint8_t* buffer, std::int32_t column, std::int32_t width, std::int32_t count,
                         std::int32_t firstRow) const {
  if (!buffer || width <= 0 || count <= 0) return;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(count);
  std::uint8_t* colours = buffer + n;
  for (std::int32_t r = 0; r < count; ++r)
    for (std::int32_t c = 0; c < width; ++c) {
      const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c);
      buffer[i] = CharAt(column + c, firstRow + r);
      const TCell cell = CellAt(column + c, firstRow + r);
      PutLE32(colours + 8 * i, cell.Back);
      PutLE32(colours + 8 * i + 4, cell.Box ? (cell.Fore & kColourBits) | kBoxBit : cell.Fore);
    }
}

void TTextGrid::PutBlock(const std::uint8_t* buffer, std::int32_t column, std::int32_t width, std::int32_t count,
                         std::int32_t firstRow) {
  if (!buffer || width <= 0 || count <= 0) return;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(count);
  const std::uint8_t* colours = buffer + n;
  for (std::int32_t r = 0; r < count; ++r) {
    const std::int32_t row = firstRow + r;
    for (std::int32_t c = 0; c < width; ++c) {
      // Skipped cells still use up their place in the buffer, because i comes from r and c. The
      // test is against the full 180 x 50, so cells that are not shown are stored too.
      if (!InGrid(column + c, row)) continue;
      const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c);
      Chars[row - 1][column + c - 1] = buffer[i];
      const TColor fore = GetLE32(colours + 8 * i + 4);
      const bool box = (fore & ~kColourBits) == kBoxBit;
      Cells[row - 1][column + c - 1] = {GetLE32(colours + 8 * i), box ? fore & kColourBits : fore, box};
      written_ = true;
    }
    // Reports only the part from column 1 on: column -1 with width 5 gives 5 - 2 = 3 cells.
    if (row >= 1 && row <= maxY_) CellsChanged(row, std::max(column, 1), width - std::max(1 - column, 0));
  }
}

std::uint8_t TTextGrid::CharAt(std::int32_t column, std::int32_t row) const {
  return InGrid(column, row) ? Chars[row - 1][column - 1] : ' ';
}

TTextGrid::TCell TTextGrid::CellAt(std::int32_t column, std::int32_t row) const {
  return InGrid(column, row) ? Cells[row - 1][column - 1] : TCell{GetBackColor(), ColorChr};
}

// Of the hooks only CursorMoved is called, so a surface showing this grid is not redrawn by this
// call.
void TTextGrid::TakeContents(const TTextGrid& other) {
  std::memcpy(Chars, other.Chars, sizeof Chars);
  std::memcpy(Cells, other.Cells, sizeof Cells);
  written_ = other.written_;
  ColorChr = other.ColorChr;
  GotoXY(other.column_, other.row_);
}

}  // namespace kv
