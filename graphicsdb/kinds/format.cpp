// Drawing format "format" (7): found and snapped at its position.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogFormatView r(record);
  return probe.PointInBox(r.X(), r.Y());
}

void ReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const TDogFormatView r(record);
  probe.TryPoint(r.X(), r.Y());
}

}  // namespace

const TDogKind kDogFormatKind = {
    .Code = kDogFormat, .Name = "format", .InBox = InBox, .ReferencePoints = ReferencePoints, .ExportFlag = 5};

}  // namespace kv
