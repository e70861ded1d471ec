// Hatch "hatch" (30): a seed hatch whose lines are the hatch line records (34) that name it;
// the hatch layer draws it.
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

const TDogKind kDogHatchKind = {.Code = kDogHatch, .Name = "hatch", .ExportFlag = 17};

}  // namespace kv
