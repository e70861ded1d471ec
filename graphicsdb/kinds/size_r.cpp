// Radial dimension "sizeR" (5): found and snapped at its text's position.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogSizeRView r(record);
  return probe.PointInBox(r.TextX(), r.TextY());
}

void ReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const TDogSizeRView r(record);
  probe.TryPoint(r.TextX(), r.TextY());
}

}  // namespace

const TDogKind kDogSizeRKind = {
    .Code = kDogSizeR, .Name = "sizeR", .InBox = InBox, .ReferencePoints = ReferencePoints, .ExportFlag = 3};

}  // namespace kv
