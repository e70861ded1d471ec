// Boundary stroke "stroke" (18): the angle and step of the hatch lines drawn in the contour
// before it; the fills draw it.
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

const TDogKind kDogStrokeKind = {.Code = kDogStroke, .Name = "stroke", .ExportFlag = 15};

}  // namespace kv
