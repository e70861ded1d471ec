#include "graphics/text_panel.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/box_glyphs.h"

namespace kv {

using platform::TColor;

namespace {

// A saved block marks box characters in the top byte of the character colour.
constexpr TColor kBoxBit = 0x01000000, kColourBits = 0x00FFFFFF;

void PutLE32(std::uint8_t* p, TColor v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TColor GetLE32(const std::uint8_t* p) {
  TColor v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<TColor>(p[i]) << (8 * i);
  return v;
}

}  // namespace

TTextPanel::TTextPanel(void*) {
  SetColor(0);
  std::memset(Chars, ' ', sizeof Chars);
  for (auto& row : Cells)
    for (TCell& c : row) c = {0, ColorChr};
  UpdateGrid();
  column_ = row_ = 1;
}

void TTextPanel::SetMaxX(std::int32_t value) {
  if (SymPixW == 0) return;
  maxX_ = std::clamp(value, 0, kMaxColumns);
  if (Width() < maxX_ * SymPixW) SetSize(maxX_ * SymPixW, Height());
}

void TTextPanel::SetMaxY(std::int32_t value) {
  if (SymPixH == 0) return;
  maxY_ = std::clamp(value, 0, kMaxRows);
  if (Height() < maxY_ * SymPixH) SetSize(Width(), maxY_ * SymPixH);
}

void TTextPanel::UpdateGrid() {
  if (SymPixH == 0 || SymPixW == 0) return;
  SetMaxY(Height() / SymPixH);
  SetMaxX(Width() / SymPixW);
}

void TTextPanel::Resize() { UpdateGrid(); }

void TTextPanel::Clear() {
  column_ = row_ = 1;
  for (std::int32_t r = 0; r < maxY_; ++r)
    for (std::int32_t c = 0; c < maxX_; ++c) {
      Chars[r][c] = ' ';
      Cells[r][c] = {Color(), ColorChr};
    }
  EraseBackground();
  GotoXY(1, 1);
}

void TTextPanel::GotoXY(std::int32_t column, std::int32_t row) {
  column = std::min(std::max(column, 1), maxX_);
  row = std::min(std::max(row, 1), maxY_);
  column_ = column;
  row_ = row;
  if (focused_) caretPos_ = {(column_ - 1) * SymPixW, (row_ - 1) * SymPixH};
}

void TTextPanel::WriteAt(std::string_view text, std::int32_t column, std::int32_t row, TColor charColor,
                         TColor backColor, bool box) {
  if (text.empty() || row > maxY_ || row < 1) return;
  // Characters left of the first column have no cell.
  if (column < 1) {
    const std::size_t skip = static_cast<std::size_t>(1 - static_cast<std::int64_t>(column));
    if (skip >= text.size()) return;
    text.remove_prefix(skip);
    column = 1;
  }
  if (column > maxX_) return;
  if (column + static_cast<std::int64_t>(text.size()) - 1 > maxX_)
    text = text.substr(0, static_cast<std::size_t>(maxX_ - column + 1));
  for (std::size_t i = 0; i < text.size(); ++i) {
    Chars[row - 1][column - 1 + i] = static_cast<std::uint8_t>(text[i]);
    Cells[row - 1][column - 1 + i] = {backColor, charColor, box};
  }
  const bool caret = focused_ && caretShown_;
  if (caret) caretShown_ = false;
  DrawText(text, column, row, {backColor, charColor, box});
  if (caret) caretShown_ = true;
  Canvas().Brush().color = Color();
}

void TTextPanel::DrawText(std::string_view text, std::int32_t column, std::int32_t row, const TCell& cell) {
  platform::TCanvas& c = Canvas();
  const std::int32_t x = (column - 1) * SymPixW, y = (row - 1) * SymPixH;
  c.Brush() = {cell.Back, platform::TBrushStyle::bsSolid};
  if (cell.Box) {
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

void TTextPanel::Write(std::string_view text) {
  WriteAt(text, column_, row_, ColorChr, Color());
  GotoXY(column_ + static_cast<std::int32_t>(std::min<std::size_t>(text.size(), kMaxColumns)), row_);
}

void TTextPanel::WriteLn(std::string_view text) {
  WriteAt(text, column_, row_, ColorChr, Color());
  std::int32_t row = row_;
  if (row >= maxY_)
    Scroll();
  else
    ++row;
  GotoXY(1, row);
}

void TTextPanel::Scroll() {
  if (maxY_ < 1) return;
  std::memmove(&Chars[0][0], &Chars[1][0], sizeof Chars[0] * static_cast<std::size_t>(maxY_ - 1));
  std::memmove(&Cells[0][0], &Cells[1][0], sizeof Cells[0] * static_cast<std::size_t>(maxY_ - 1));
  for (std::int32_t c = 0; c < maxX_; ++c) {
    Chars[maxY_ - 1][c] = ' ';
    Cells[maxY_ - 1][c] = {Color(), ColorChr};
  }
  // The whole panel is drawn again before it is next shown (Update, or the window's paint),
  // so a run of scrolling lines costs one repaint, not one each.
  Invalidate();
}

void TTextPanel::GetBlock(std::uint8_t* buffer, std::int32_t column, std::int32_t width, std::int32_t count,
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

void TTextPanel::PutBlock(const std::uint8_t* buffer, std::int32_t column, std::int32_t width, std::int32_t count,
                          std::int32_t firstRow) {
  if (!buffer || width <= 0 || count <= 0) return;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(count);
  const std::uint8_t* colours = buffer + n;
  for (std::int32_t r = 0; r < count; ++r) {
    const std::int32_t row = firstRow + r;
    for (std::int32_t c = 0; c < width; ++c) {
      if (!InGrid(column + c, row)) continue;
      const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c);
      Chars[row - 1][column + c - 1] = buffer[i];
      const TColor fore = GetLE32(colours + 8 * i + 4);
      const bool box = (fore & ~kColourBits) == kBoxBit;
      Cells[row - 1][column + c - 1] = {GetLE32(colours + 8 * i), box ? fore & kColourBits : fore, box};
    }
    if (row >= 1 && row <= maxY_) PaintCells(row, std::max(column, 1), width - std::max(1 - column, 0));
  }
}

std::uint8_t TTextPanel::CharAt(std::int32_t column, std::int32_t row) const {
  return InGrid(column, row) ? Chars[row - 1][column - 1] : ' ';
}

TTextPanel::TCell TTextPanel::CellAt(std::int32_t column, std::int32_t row) const {
  return InGrid(column, row) ? Cells[row - 1][column - 1] : TCell{Color(), ColorChr};
}

void TTextPanel::DrawRun(std::int32_t row, std::int32_t first, std::int32_t count) {
  DrawText(std::string_view(reinterpret_cast<const char*>(&Chars[row - 1][first - 1]), static_cast<std::size_t>(count)),
           first, row, Cells[row - 1][first - 1]);
}

void TTextPanel::PaintCells(std::int32_t row, std::int32_t column, std::int32_t count) {
  if (row < 1 || row > maxY_ || count <= 0) return;
  column = std::max(column, 1);
  const std::int32_t last = std::min<std::int64_t>(static_cast<std::int64_t>(column) + count - 1, maxX_);
  std::int32_t start = column;
  for (std::int32_t c = column + 1; c <= last + 1; ++c) {
    if (c <= last) {
      const TCell& a = Cells[row - 1][start - 1];
      const TCell& b = Cells[row - 1][c - 1];
      if (a.Back == b.Back && a.Fore == b.Fore && a.Box == b.Box) continue;
    }
    DrawRun(row, start, c - start);
    start = c;
  }
  Canvas().Brush().color = Color();
}

void TTextPanel::PaintRow(std::int32_t row) { PaintCells(row, 1, maxX_); }

void TTextPanel::Paint() {
  for (std::int32_t r = 1; r <= maxY_; ++r) PaintRow(r);
}

void TTextPanel::DoFontChanged() { Canvas().Font() = Font(); }

void TTextPanel::DoEnter() {
  focused_ = true;
  caretShown_ = true;
  caretPos_ = {(column_ - 1) * SymPixW, (row_ - 1) * SymPixH};
}

void TTextPanel::DoExit() {
  focused_ = false;
  caretShown_ = false;
}

void TTextPanel::Click() {
  if (!focused_) DoEnter();
}

}  // namespace kv
