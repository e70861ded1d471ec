// Picture (35): found and snapped at its position; the XML exchange gives it no node of its own.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogBitmapView r(record);
  return probe.PointInBox(r.X(), r.Y());
}

void ReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const TDogBitmapView r(record);
  probe.TryPoint(r.X(), r.Y());
}

}  // namespace

const TDogKind kDogBitmapKind = {
    .Code = kDogBitmap, .Name = nullptr, .InBox = InBox, .ReferencePoints = ReferencePoints};

}  // namespace kv
