// Roughness sign "sher" (13): found at its position, where picking weighs its distance a tenth.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/kinds/dog_kind_place.h"

namespace kv {

namespace {

// The reduced distance is used for both tests and is also what gets recorded, so later shapes
// compete with the tenth. A sign 30 away counts as 3: with a catch radius of 5 and a best so far
// of 4 it is taken, and another shape must then come within 3 to replace it.
void SherPicked(const uint8_t* record, TDogFindProbe& probe) {
  const TDogSherView r(record);
  const double x = r.X(), y = r.Y();
  const long double d = probe.Distance(x, y) / 10;
  // Take records the given distance unconditionally, so the radius and the best so far have to be
  // checked here first; on a tie the sign wins.
  if (d <= probe.Zone() && d <= probe.Best()) probe.Take(x, y, static_cast<double>(d));
}

// The snap only.
void SherCharPoints(const uint8_t* record, TDogFindProbe& probe, TDogCharSearch search) {
  // The nearest-point search gets no candidate from a sign. For the snap the point goes through
  // TryPoint, without the tenth that SherPicked applies.
  const TDogSherView r(record);
  if (search == TDogCharSearch::kSnap) probe.TryPoint(r.X(), r.Y());
}

std::string SherDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogSherView r(record);
  std::string s = "\xD8\xE5\xF0\xEE\xF5\xEE\xE2\xE0\xF2\xEE\xF1\xF2\xFC";  // "Шероховатость"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X(), r.Y());  // "Точка вставки: "
  s += kDogCrLf;
  s += "\xD2\xE8\xEF: ";  // "Тип: "
  // Kinds 1 to 3 have a wording; any other value leaves the type line with its label alone.
  switch (r.Kind()) {
    case 1:
      s += "\xEE\xE1\xF0\xE0\xE1\xEE\xF2\xEA\xE0 \xED\xE5 \xEE\xEF\xF0\xE5\xE4\xE5\xEB\xE5\xED\xE0";
      break;
    case 2:
      s += "\xF3\xE4\xE0\xEB\xE5\xED\xE8\xE5 \xF1\xEB\xEE\xFF \xEC\xE5\xF2\xE0\xEB\xEB\xE0";
      break;
    case 3:
      s += "\xE1\xE5\xE7 \xF3\xE4\xE0\xEB\xE5\xED\xE8\xFF \xEC\xE5\xF2\xE0\xEB\xEB\xE0";
      break;
    default:
      break;
  }
  // The text line is dropped when the decoded text is empty, but the font line below is written
  // either way.
  const std::string t = DogTextDecode(r.Text().View());
  if (!t.empty()) s += std::string(kDogCrLf) + "\xD2\xE5\xEA\xF1\xF2: " + t;  // "Текст: "
  s += kDogCrLf;
  s += info.FontLine(r.FontSlot(), r.Height());
  return s;
}

// The node's attributes in the XML exchange.
void SherXml(const uint8_t* record, TDogAttributes& f) {
  const TDogSherView r(record);
  // The kind number goes out under the name mode, unworded, so values that SherDescribe has no
  // wording for are still exported.
  f.Int("mode", r.Kind()), f.Real("x1", r.X()), f.Real("y1", r.Y()), f.StoredText("tx1", r.Text().Str(), true);
  f.Real("a1", r.Angle()), f.Real("h1", r.Height());
}

// The sign's place.
void SherPoints(const uint8_t* record, TDogPoints& p) {
  const TDogSherView r(record);
  p = {{r.X(), r.Y()}};
}

// At the place, below the sign.
bool SherLockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogSherView r(record);
  // The marker turns with the sign: at angle 0 it points along -pi/2, straight down, and at pi/2
  // it points along 0, to the right. The result is not brought into a fixed range and can be
  // negative.
  x = r.X(), y = r.Y(), angle = r.Angle() - kDogPi / 2;
  return true;
}

// What the transformations move: the point, the angle and the size.
TDogRecordFields SherFields(uint8_t*) {
  // Only the angle is listed for turning; the lock marker needs no entry because its direction is
  // worked out from that angle on request.
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogSher, X), KV_DOG_PLACE(TDogSher, Y))
      .A(KV_DOG_PLACE(TDogSher, Angle))
      .S(KV_DOG_PLACE(TDogSher, Height));
}

}  // namespace

// Picking goes through Picked, which sets its own distance, where the format and the leader give
// ReferencePoints.
const TDogKind kDogSherKind = {.Code = kDogSher,
                               .Name = "sher",
                               .Points = SherPoints,
                               .LockMarker = SherLockMarker,
                               .Xml = SherXml,
                               .InBox = DogPlaceInBox<TDogSherView>,
                               .Picked = SherPicked,
                               .CharPoints = SherCharPoints,
                               .Describe = SherDescribe,
                               .ExportFlag = 10,
                               .BlockExtent = true,
                               .Settings = kDogSetsLayer | kDogSetsColour | kDogSetsFont | kDogSetsFontSize,
                               .Fields = SherFields};

}  // namespace kv
