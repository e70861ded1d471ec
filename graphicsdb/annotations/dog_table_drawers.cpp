// Tables (8) and their cell texts (9); both keep the last table up to date for GTABLOUT.
#include <cstring>

#include "graphicsdb/annotations/annotation_record.h"
#include "graphicsdb/annotations/dog_annotation_drawers.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

using namespace annotation;

// Shared by both drawers here, each of which overwrites it with the table it last handled.
TDogLastTable DogLastTable;

void DogDrawGTabl(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  DogSetLineStyle(1);
  Mode(mode, colour);
  // Copied before the layer test, so a table on an unusable layer still becomes the last table.
  std::memcpy(&DogLastTable.Record, r, sizeof(TDogTable));
  DogLastTable.Exists = true;
  // An offset can only be formed when the record lies inside the work page.
  if (r >= Dog.Page && r < Dog.Page + kDogPageSize)
    DogLastTable.Address = {Dog.CurrentPage, static_cast<int32_t>(r - Dog.Page)};
  if (!DogLayerUsable(Layer(r))) return;
  const TDogTable& t = DogLastTable.Record;
  const int columns = std::min<int>(t.Columns, 30), rows = std::min<int>(t.Rows, 30);
  const double x0 = Real48Decode(t.X), y0 = Real48Decode(t.Y);
  double width = 0, height = 0;
  for (int k = 0; k < columns; ++k) width += t.Width[k];
  for (int k = 0; k < rows; ++k) height += t.Height[k];
  const uint8_t layer = Layer(r);
  // Alternating directions keep the pen moving on.
  double y = y0;
  // Rows grow downwards from y0, with one line more than there are rows: heights 8 and 10 put
  // lines at y0, y0 - 8 and y0 - 18.
  for (int k = 0; k <= rows; ++k) {
    if (k % 2 == 0) DogOutLine(layer, x0, y, x0 + width, y);
    else DogOutLine(layer, x0 + width, y, x0, y);
    if (k < rows) y -= t.Height[k];
  }
  double x = x0;
  for (int k = 0; k <= columns; ++k) {
    if (k % 2 == 0) DogOutLine(layer, x, y0, x, y0 - height);
    else DogOutLine(layer, x, y0 - height, x, y0);
    if (k < columns) x += t.Width[k];
  }
}

void DogDrawGTablOut(const uint8_t* r, uint8_t mode, int32_t colour) {
  HandToXml(r);
  const int32_t page = TDogTableCellView(r).OwnerPage(), offset = TDogTableCellView(r).OwnerOffset();
  // The owner is read beside the work page, which stays where it is.
  const uint8_t* owner = page >= 0 && offset >= 0 && offset + static_cast<int32_t>(sizeof(TDogTable)) <= kDogPageSize
                             ? DogReadSecond(page)
                             : nullptr;
  // The stored address must lead to a table record; otherwise the last table stays unchanged and
  // nothing is drawn.
  if (!owner || owner[offset] != kDogTable) return;
  std::memcpy(&DogLastTable.Record, owner + offset, sizeof(TDogTable));
  DogLastTable.Address = {page, offset};
  DogLastTable.Exists = true;
  DogSetLineStyle(1);
  Mode(mode, colour);
  const TDogTable& t = DogLastTable.Record;
  const int row = TDogTableCellView(r).Row(), column = TDogTableCellView(r).Column();
  // Row and column count from 1. The last table has already been replaced here, even if the cell
  // turns out to be out of range.
  if (row < 1 || column < 1 || row > t.Rows || column > t.Columns || row > 30 || column > 30) return;
  double x = Real48Decode(t.X), y = Real48Decode(t.Y);
  for (int k = 1; k < column; ++k) x += t.Width[k - 1];
  // Includes the cell's own row, unlike the column loop, so the point is the cell's lower left
  // corner: row 2 with heights 8 and 10 lies 18 below the top.
  for (int k = 1; k <= row; ++k) y -= t.Height[k - 1];
  DogOutMultilineText(Font(r), TDogTableCellView(r).Align(), TDogTableCellView(r).Text().Str(), x, y,
                      t.Width[column - 1], t.Height[row - 1], TDogTableCellView(r).Height(), colour,
                      t.Head.Layer);
}

}  // namespace kv
