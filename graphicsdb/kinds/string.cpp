// Text line "text" (19): found and snapped at its position.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogStringView r(record);
  return probe.PointInBox(r.X(), r.Y());
}

void ReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const TDogStringView r(record);
  probe.TryPoint(r.X(), r.Y());
}

}  // namespace

const TDogKind kDogStringKind = {
    .Code = kDogString, .Name = "text", .InBox = InBox, .ReferencePoints = ReferencePoints, .ExportFlag = 16};

}  // namespace kv
