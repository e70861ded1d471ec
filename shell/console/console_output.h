#pragma once
// Console output on the text screen (the current text panel) and the graphic screen (the
// current view), both addressed in 1-based cells: writes, saved and moved rectangles.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"

namespace kv {

void ShowTextScreen();
void ShowGraphicScreen();
// 0 text screen, 1 graphic screen, 2 on the graphic screen: any key or click, then the text
// screen; other values nothing.
void ApISetScreenMode(std::uint8_t request);

// Text in the attribute's colours: low four bits the text colour, high four the background.
void ApIWriteAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute);
// The same with box characters of code page 866 (frames) on the text screen.
void ApIWriteBoxAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute);
// The same; on the graphic screen in the view's system font.
void ApIWriteSystemFontAt(std::string_view text, std::int32_t column, std::int32_t row, std::uint8_t attribute);
// At the cursor, which moves on; WriteLn goes to the next row's start (the graphic screen
// does not scroll: after the last row comes the first).
void ApIWrite(std::string_view text);
void ApIWriteLn(std::string_view text);

// A saved rectangle of the screen.
//   Left, Top, Width, Height: cells on the text screen, pixels on the graphic screen
//   Mode: the screen it was saved from
//   Cells (text screen): Width x Height characters row by row, then Width x Height colour
//   pairs (int32 background, int32 text colour, little-endian) row by row
//   Picture (graphic screen): the pixels
struct TApIScreenSave {
  std::int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  std::int32_t Mode = 0;
  std::vector<std::uint8_t> Cells;
  std::unique_ptr<platform::TBitmap> Picture;
};

void ApISaveScreenRect(std::unique_ptr<TApIScreenSave>& save, std::int32_t column, std::int32_t row,
                       std::int32_t height, std::int32_t width);
// Puts the rectangle back at its Left and Top; with `free` the record goes.
void ApIRestoreScreenRect(std::unique_ptr<TApIScreenSave>& save, bool free);
void ApIMoveScreenRect(std::int32_t sourceColumn, std::int32_t sourceRow, std::int32_t targetColumn,
                       std::int32_t targetRow, std::int32_t height, std::int32_t width);

}  // namespace kv
