// Linear dimension "sizeL" (4): found and snapped at its text's position.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogSizeLView r(record);
  return probe.PointInBox(r.TextX(), r.TextY());
}

void ReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const TDogSizeLView r(record);
  probe.TryPoint(r.TextX(), r.TextY());
}

}  // namespace

const TDogKind kDogSizeLKind = {
    .Code = kDogSizeL, .Name = "sizeL", .InBox = InBox, .ReferencePoints = ReferencePoints, .ExportFlag = 2};

}  // namespace kv
