#pragma once
// Drawing the store's current record in the forms the exports, the walks and the statements
// need: through its kind's drawer, with what a form does apart for the dimensions, 3-D
// records, hatchings, hatch lines and pictures.
//
//   Draw_elem             a negative colour is the record's own; erasing (255) a line-like
//                         record draws it solid; the position stays on a contour record
//   DogDrawCurrentRecord  mode and colour as given; a contour leaves the position on its last
//                         element; hatch lines (34) are drawn through their hatch
//   DogShowCurrentRecord  the walks' form: copy mode, the record's colour
//   DogShowReaderRecord   the same for the current record of a page reader
#include <cstdint>

#include "graphicsdb/format/dog_records.h"

namespace kv {

class TDogPageReader;

// The info area of the bitmap drawer: the drawn pixel rectangle.
struct TDogInfoArea {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

using TDogRecordDrawer = void (*)(const uint8_t* record, uint8_t mode, int32_t colour);
using TDogHatchDrawer = bool (*)(TDogHatch record, uint8_t mode, int32_t colour);
using TDogBitmapDrawer = void (*)(const uint8_t* record, uint8_t mode, int32_t colour, TDogInfoArea* info);

// The drawers of the codes whose kind draws nothing itself (null: the code draws nothing):
// the 3-D segment and the hatch line are filled here; the parts of the annotations, fills and
// strokes fill theirs.
extern TDogRecordDrawer DogRecordDrawers[kDogCodeCount];
// The drawer of a code: its kind's, else the one filled in above.
TDogRecordDrawer DogDrawerOf(uint8_t code);
extern TDogHatchDrawer DrawHatch;
extern TDogBitmapDrawer DogDrawBitmapRecord;
// A model from its header at the current record to its end record.
extern void (*drawCurrentModel)(uint8_t mode, int32_t colour);

// Settings the dimension drawers read.
struct TDogDrawState {
  uint8_t Notch = 0;
  uint8_t ProportionalArrows = 0;
  uint8_t RecalcDimension = 0;
};
extern TDogDrawState DogDraw;

// The editor's notch setting when it is attached, else the base's.
bool DogGetNotch();

void DogDrawElem(uint8_t mode, int32_t colour, TDogInfoArea* info);
void DogDrawCurrentRecord(uint8_t mode, int32_t colour);
void DogShowCurrentRecord();
void DogShowReaderRecord(TDogPageReader& reader);
// DOG_DRAW: the record at (page, offset), a model header drawing its model; false for an
// address the base does not hold.
bool DogDrawAt(int32_t page, int32_t offset, int32_t colour, uint8_t mode, int32_t& code, TDogInfoArea* info);

}  // namespace kv
