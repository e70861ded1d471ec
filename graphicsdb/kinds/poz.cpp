// Position leader "poz" (10): found and snapped at either end of its leader.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogPozView r(record);
  return probe.PointInBox(r.X1(), r.Y1()) || probe.PointInBox(r.X2(), r.Y2());
}

void ReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const TDogPozView r(record);
  probe.TryPoint(r.X1(), r.Y1());
  probe.TryPoint(r.X2(), r.Y2());
}

}  // namespace

const TDogKind kDogPozKind = {
    .Code = kDogPoz, .Name = "poz", .InBox = InBox, .ReferencePoints = ReferencePoints, .ExportFlag = 8};

}  // namespace kv
