// Patterned stroke "strokeU" (29): a named pattern at an angle and scale in the contour before
// it; the fills draw it, and it goes into an export with the strokes' flag.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

std::string StrokeUDescribe(const uint8_t*, const TDogInfo&) {
  return std::string("\xD8\xF2\xF0\xE8\xF5\xEE\xE2\xEA\xE0 \xEF\xEE \xEE\xE1\xF0\xE0\xE7\xF6\xF3") +
         std::string(kDogCrLf);
}

// The node's attributes in the XML exchange.
void StrokeUXml(const uint8_t* record, TDogAttributes& f) {
  const TDogStrokeUView r(record);
  f.Real("a1", r.Angle()), f.StoredText("name", r.Pattern().Str(), false);
}

// What the transformations move: the hatching angle, which turns and never mirrors.
TDogRecordFields StrokeUFields(uint8_t*) { return TDogFieldList().HatchAngle(); }

}  // namespace

const TDogKind kDogStrokeUKind = {
    .Code = kDogStrokeU, .Name = "strokeU", .Xml = StrokeUXml, .Describe = StrokeUDescribe, .ExportFlag = 15,
    .Settings = kDogSetsLayer | kDogSetsColour,
    .Fields = StrokeUFields};

}  // namespace kv
