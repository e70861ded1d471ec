#include "graphicsdb/format/dog_record_roles.h"

#include "graphicsdb/format/dog_records.h"

namespace kv {
namespace {

struct TRoleTable {
  TDogRecordRole Of[256];
  TRoleTable() {
    for (uint8_t code : {kDogSizeL, kDogSizeR, kDogSizeA, kDogFormat, kDogTable, kDogPoz, kDogTrs, kDogSher, kDogCut,
                         kDogCrk, kDogArc, kDogBox, kDogKont, kDogString})
      Of[code].Copied = true;
    for (uint8_t code : {kDogSizeL, kDogSizeR, kDogSizeA, kDogFormat, kDogTableCell, kDogPoz, kDogTrs, kDogSher,
                         kDogString})
      Of[code].TextHead = true;
    for (uint8_t code : {kDogCut, kDogCrk, kDogArc, kDogBox, kDogKont}) Of[code].LineTyped = true;
    for (uint8_t code : {kDogTable, kDogCut, kDogCrk, kDogArc, kDogBox, kDogKont, kDogHatch})
      Of[code].Referred = Of[code].Relocated = true;
    for (uint8_t code : {kDogSizeL, kDogSizeR, kDogSizeA}) Of[code].Relocated = true;
    int n = 0;
    for (uint8_t code : {kDogCut, kDogCrk, kDogArc, kDogBox, kDogKont}) Of[code].Numbered = n++;
  }
};

}  // namespace

TDogRecordRole DogRecordRole(uint8_t code) {
  static const TRoleTable table;
  return table.Of[code];
}

}  // namespace kv
