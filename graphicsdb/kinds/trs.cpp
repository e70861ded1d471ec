// Section line "trs" (11): up to 20 points, found and snapped at each.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

namespace {

// The point count; a count lost outside 1..20 is mended to 2 in the store's current record,
// and the mended page is written back.
int Count(const uint8_t* record) {
  const TDogTrsView r(record);
  if (r.Count() >= 1 && r.Count() <= 20) return r.Count();
  if (record == DogRecordPtr()) {
    TDogTrsEdit(DogRecordPtr()).SetCount(2);
    Dog.Dirty = 1;
  }
  return 2;
}

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const int n = Count(record);
  const TDogTrsView r(record);
  for (int i = 0; i < n; ++i)
    if (probe.PointInBox(r.X(i), r.Y(i))) return true;
  return false;
}

void ReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const int n = Count(record);
  const TDogTrsView r(record);
  for (int i = 0; i < n; ++i) probe.TryPoint(r.X(i), r.Y(i));
}

}  // namespace

const TDogKind kDogTrsKind = {.Code = kDogTrs, .Name = "trs", .InBox = InBox, .ReferencePoints = ReferencePoints, .ExportFlag = 9};

}  // namespace kv
