// Angular dimension "sizeA" (6): found and snapped at its text's position.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogSizeAView r(record);
  return probe.PointInBox(r.TextX(), r.TextY());
}

void ReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const TDogSizeAView r(record);
  probe.TryPoint(r.TextX(), r.TextY());
}

}  // namespace

const TDogKind kDogSizeAKind = {
    .Code = kDogSizeA, .Name = "sizeA", .InBox = InBox, .ReferencePoints = ReferencePoints, .ExportFlag = 4};

}  // namespace kv
