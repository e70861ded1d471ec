#pragma once
// The entries the kind files fill; only the table of kinds reads them by name.
#include "graphicsdb/kinds/dog_kind.h"

namespace kv {

extern const TDogKind kDogSizeLKind;      // 4, size_l.cpp
extern const TDogKind kDogSizeRKind;      // 5, size_r.cpp
extern const TDogKind kDogSizeAKind;      // 6, size_a.cpp
extern const TDogKind kDogFormatKind;     // 7, format.cpp
extern const TDogKind kDogTableKind;      // 8, table.cpp
extern const TDogKind kDogTableCellKind;  // 9, table_cell.cpp
extern const TDogKind kDogPozKind;        // 10, poz.cpp
extern const TDogKind kDogTrsKind;        // 11, trs.cpp
extern const TDogKind kDogSherKind;       // 13, sher.cpp
extern const TDogKind kDogCutKind;        // 14, cut.cpp
extern const TDogKind kDogCrkKind;        // 15, crk.cpp
extern const TDogKind kDogArcKind;        // 16, arc.cpp
extern const TDogKind kDogBoxKind;        // 17, box.cpp
extern const TDogKind kDogStrokeKind;     // 18, stroke.cpp
extern const TDogKind kDogStringKind;     // 19, string.cpp
extern const TDogKind kDogKontKind;       // 20, kont.cpp
extern const TDogKind kDogFillKind;       // 27, fill.cpp
extern const TDogKind kDogStrokeUKind;    // 29, stroke_u.cpp
extern const TDogKind kDogHatchKind;      // 30, hatch.cpp
extern const TDogKind kDogModelKind;      // 31, model.cpp
extern const TDogKind kDogModelEndKind;   // 32, model_end.cpp
extern const TDogKind kDogHatchLineKind;  // 34, hatch_line.cpp
extern const TDogKind kDogBitmapKind;     // 35, bitmap.cpp

// The fields of contour element records 1, 2 and 3, which belong to their contour (kont.cpp).
TDogRecordFields DogContourElementFields(uint8_t code);

}  // namespace kv
