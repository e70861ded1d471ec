// Model end "modelEnd" (32): where the records of a block model stop.
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

const TDogKind kDogModelEndKind = {.Code = kDogModelEnd, .Name = "modelEnd"};

}  // namespace kv
