// Patterned stroke "strokeU" (29): a named pattern at an angle and scale in the contour before
// it; the fills draw it, and no export flag lets it into a DXF or XML export of chosen kinds.
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

const TDogKind kDogStrokeUKind = {.Code = kDogStrokeU, .Name = "strokeU"};

}  // namespace kv
