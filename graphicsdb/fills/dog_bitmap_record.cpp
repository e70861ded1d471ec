// The picture of a bitmap record (35), through the output layer; the output writes the
// picture's pixel size back into the record.
#include <cstring>

#include "core/unaligned.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/fills/dog_fill_drawers.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

// Draws from a local copy of the record, then patches the size in the record itself. With info
// given, it receives the rectangle the output reports as drawn.
void DogDrawBitmapRecordImpl(const uint8_t* record, uint8_t mode, int32_t colour, TDogInfoArea* info) {
  (void)mode;
  TDogBitmap b;
  std::memcpy(&b, record, sizeof b);
  if (colour >= 0) DogSetColor(colour);
  // Separate variables, which the output may change, so that b still holds the stored size to
  // compare with.
  int32_t width = b.PixelWidth, height = b.PixelHeight;
  TDogPixelRect drawn;
  DogOutBitmap(DogBitmapFileName(b.FileName.View()), b.Visible != 0, width, height, b.NoScale != 0,
               b.Transparent != 0, b.TransparentColor, Real48Decode(b.Scale), Real48Decode(b.X), Real48Decode(b.Y), drawn);
  uint8_t* out = const_cast<uint8_t*>(record);
  if (width != b.PixelWidth || height != b.PixelHeight) {
    TDogBitmapEdit(out).SetPixelWidth(width);
    TDogBitmapEdit(out).SetPixelHeight(height);
    // Only a record inside the store's page buffer marks that page as changed; one held elsewhere
    // is patched without it.
    if (record >= Dog.Page && record < Dog.Page + kDogPageSize) Dog.Dirty = 1;
  }
  if (info) *info = {drawn.Left, drawn.Top, drawn.Right, drawn.Bottom};
}

}  // namespace kv
