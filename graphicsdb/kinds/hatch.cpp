// Hatch "hatch" (30): a seed hatch whose lines are the hatch line records (34) that name it;
// the hatch layer draws it.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/store/dog_store.h"

namespace kv {

namespace {

std::string HatchDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogHatchView r(record);
  std::string s = "\xD8\xF2\xF0\xE8\xF5\xEE\xE2\xEA\xE0";  // "Штриховка"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X(), r.Y());  // "Точка вставки: "
  s += kDogCrLf;
  s += "\xD3\xE3\xEE\xEB: " + info.Number(r.Angle());  // "Угол: "
  s += kDogCrLf;
  s += "\xD8\xE0\xE3: " + info.Number(r.Step());  // "Шаг: "
  return s;
}

// The hatching's origin.
void HatchPoints(const uint8_t* record, TDogPoints& p) {
  const TDogHatchView r(record);
  p = {{r.X(), r.Y()}};
}

bool HatchLockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogHatchView r(record);
  x = r.X(), y = r.Y(), angle = 0;
  return true;
}

// The node's attributes in the XML exchange, with the record's address, by which its lines
// find it.
void HatchXml(const uint8_t* record, TDogAttributes& f) {
  const TDogHatchView r(record);
  f.Real("x1", r.X()), f.Real("y1", r.Y()), f.Real("a1", r.Angle()), f.Real("ux", r.Step());
  f.Int("o1", Dog.CurrentPage), f.Int("o2", Dog.Offset);
}

// What the transformations move: the point, the angle and the step.
TDogRecordFields HatchFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogHatch, X), KV_DOG_PLACE(TDogHatch, Y))
      .A(KV_DOG_PLACE(TDogHatch, Angle))
      .S(KV_DOG_PLACE(TDogHatch, Step));
}

}  // namespace

const TDogKind kDogHatchKind = {.Code = kDogHatch,
                                .Name = "hatch",
                                .Points = HatchPoints,
                                .LockMarker = HatchLockMarker,
                                .Xml = HatchXml,
                                .Describe = HatchDescribe,
                                .ExportFlag = 17,
                                .Settings = kDogSetsLayer | kDogSetsColour,
                                .Fields = HatchFields};

}  // namespace kv
