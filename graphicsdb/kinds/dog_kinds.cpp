/*
 * Finds the kind that describes a record from the record's code byte, in an array filled once from
 * a fixed list, so a kind left out of that list is never found.
 */
#include "graphicsdb/kinds/dog_kind.h"

#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {
namespace {

struct TDogKindTable {
  const TDogKind* ByCode[kDogCodeCount] = {};
  TDogKindTable() {
    for (const TDogKind* k : {&kDogSizeLKind, &kDogSizeRKind, &kDogSizeAKind, &kDogFormatKind, &kDogTableKind,
                              &kDogTableCellKind, &kDogPozKind, &kDogTrsKind, &kDogSherKind, &kDogCutKind,
                              &kDogCrkKind, &kDogArcKind, &kDogBoxKind, &kDogStrokeKind, &kDogStringKind,
                              &kDogKontKind, &kDogFillKind, &kDogStrokeUKind, &kDogHatchKind, &kDogModelKind,
                              &kDogModelEndKind, &kDogHatchLineKind, &kDogBitmapKind})
      ByCode[k->Code] = k;
  }
};

}  // namespace

// The table is built at the first call; null comes back for a code past the array and for one that
// no listed kind claims.
const TDogKind* DogKind(uint8_t code) {
  static const TDogKindTable table;
  return code < kDogCodeCount ? table.ByCode[code] : nullptr;
}

}  // namespace kv
