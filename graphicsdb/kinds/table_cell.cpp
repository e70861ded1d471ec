// Table cell "gTablOut" (9): its text in a cell of its table, found when the pick position lies
// in the cell.
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

bool InBox(const uint8_t*, TDogFindProbe& probe) { return probe.PickInTableCell(); }

// The pick position itself, at the catch radius.
void Picked(const uint8_t*, TDogFindProbe& probe) { probe.Take(probe.PickX(), probe.PickY(), probe.Zone()); }

}  // namespace

const TDogKind kDogTableCellKind = {
    .Code = kDogTableCell, .Name = "gTablOut", .InBox = InBox, .Picked = Picked, .ExportFlag = 7};

}  // namespace kv
