// Boundary stroke "stroke" (18): the angle and step of the hatch lines drawn in the contour
// before it; the fills draw it.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

std::string StrokeDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogStrokeView r(record);
  std::string s = "\xD8\xF2\xF0\xE8\xF5\xEE\xE2\xEA\xE0 \xEF\xEE \xE3\xF0\xE0\xED\xE8\xF6\xE0\xEC";
  s += kDogCrLf;
  s += "\xD3\xE3\xEE\xEB: " + info.Number(r.Angle());  // "Угол: "
  s += kDogCrLf;
  s += "\xD8\xE0\xE3: " + info.Number(r.Step());  // "Шаг: "
  return s;
}

// The node's attributes in the XML exchange.
void StrokeXml(const uint8_t* record, TDogAttributes& f) {
  const TDogStrokeView r(record);
  f.Real("a1", r.Angle()), f.Real("ux", r.Step());
}

// What the transformations move: the hatching angle, which turns and never mirrors.
TDogRecordFields StrokeFields(uint8_t*) { return TDogFieldList().HatchAngle(); }

}  // namespace

const TDogKind kDogStrokeKind = {
    .Code = kDogStroke, .Name = "stroke", .Xml = StrokeXml, .Describe = StrokeDescribe, .ExportFlag = 15,
    .Settings = kDogSetsLayer | kDogSetsColour,
    .Fields = StrokeFields};

}  // namespace kv
