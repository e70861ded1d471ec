// Roughness sign "sher" (13): found at its position, where picking weighs its distance a tenth.
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogSherView r(record);
  return probe.PointInBox(r.X(), r.Y());
}

void Picked(const uint8_t* record, TDogFindProbe& probe) {
  const TDogSherView r(record);
  const double x = r.X(), y = r.Y();
  const long double d = probe.Distance(x, y) / 10;
  if (d <= probe.Zone() && d <= probe.Best()) probe.Take(x, y, static_cast<double>(d));
}

// The snap only.
void CharPoints(const uint8_t* record, TDogFindProbe& probe, TDogCharSearch search) {
  const TDogSherView r(record);
  if (search == TDogCharSearch::kSnap) probe.TryPoint(r.X(), r.Y());
}

}  // namespace

const TDogKind kDogSherKind = {
    .Code = kDogSher, .Name = "sher", .InBox = InBox, .Picked = Picked, .CharPoints = CharPoints, .ExportFlag = 10};

}  // namespace kv
