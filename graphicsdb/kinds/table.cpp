// Table "gTabl" (8): found and snapped at its position.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogTableView r(record);
  return probe.PointInBox(r.X(), r.Y());
}

void ReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const TDogTableView r(record);
  probe.TryPoint(r.X(), r.Y());
}

}  // namespace

const TDogKind kDogTableKind = {
    .Code = kDogTable, .Name = "gTabl", .InBox = InBox, .ReferencePoints = ReferencePoints, .ExportFlag = 6};

}  // namespace kv
