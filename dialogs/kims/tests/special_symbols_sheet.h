#pragma once
// The special-symbol picker's grid as its dialog lays it out with no item chosen: row by row,
// each cell in the middle of its item on white.
#include <vector>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/colors.h"
#include "platform/search_dialogs.h"

namespace kv::test {

inline platform::TBitmap SymbolSheet(const std::vector<platform::TBitmap>& cells, const platform::TSymbolGrid& grid) {
  const int count = static_cast<int>(cells.size());
  const int rows = (count + grid.Columns - 1) / grid.Columns;
  platform::TBitmap sheet(grid.Columns * grid.ItemWidth, rows * grid.ItemHeight);
  sheet.Canvas().Brush() = {platform::clWhite, platform::TBrushStyle::bsSolid};
  sheet.Canvas().FillRect({0, 0, sheet.Width(), sheet.Height()});
  for (int i = 0; i < count; ++i)
    sheet.Canvas().Draw((i % grid.Columns) * grid.ItemWidth + (grid.ItemWidth - cells[i].Width()) / 2,
                        (i / grid.Columns) * grid.ItemHeight + (grid.ItemHeight - cells[i].Height()) / 2, cells[i]);
  return sheet;
}

}  // namespace kv::test
