// Radial dimension "sizeR" (5): found and snapped at its text's position.
#include <cmath>
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/kinds/dog_kind_place.h"

namespace kv {

namespace {

std::string SizeRDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogSizeRView r(record);
  std::string s = "\xD0\xE0\xE4\xE8\xE0\xEB\xFC\xED\xFB\xE9 \xF0\xE0\xE7\xEC\xE5\xF0";  // "Радиальный размер"
  s += kDogCrLf;
  s += "\xD6\xE5\xED\xF2\xF0: " + info.Point(r.CX(), r.CY()) + ". R=" + info.Number(r.Radius());  // "Центр: "
  s += kDogCrLf;
  return s + info.DimensionLines(r.Text1().View(), r.Value(), r.UpperDev(), r.LowerDev(), r.Text2().View(),
                                 r.FontSlot(), r.Height());
}

// The node's attributes in the XML exchange.
void SizeRXml(const uint8_t* record, TDogAttributes& f) {
  const TDogSizeRView r(record);
  f.Int("tip", r.Kind()), f.Int("sFract", r.Fract()), f.Real("x1", r.CX()), f.Real("y1", r.CY());
  f.Real("r", r.Radius()), f.Real("a1", r.Angle()), f.Real("valSize", r.Value());
  f.StoredText("tx1", r.Text1().Str(), true), f.StoredText("tx2", r.Text2().Str(), true);
  f.Real("o1", r.UpperDev()), f.Real("o2", r.LowerDev()), f.Int("ux", r.TextX()), f.Int("uy", r.TextY());
  f.Int("wl", r.Shelf()), f.Int("txShift", r.Shift()), f.Real("h1", r.Height()), f.Real("h2", r.TolHeight());
}

// The centre, the arrow's end (both ends for a diameter), the shelf's end and the text's place.
void SizeRPoints(const uint8_t* record, TDogPoints& p) {
  const TDogSizeRView r(record);
  const double cx = r.CX(), cy = r.CY(), radius = std::fabs(r.Radius()), a = r.Angle();
  const uint8_t kind = r.Kind();
  p.emplace_back(cx, cy);
  DogPolarPoint(p, cx, cy, radius, a);
  if (kind == 2) DogPolarPoint(p, cx, cy, radius, a + kDogPi);
  DogPolarPoint(p, cx, cy, kind == 3 ? radius - r.Shelf() : radius + r.Shelf(), a);
  p.emplace_back(r.TextX(), r.TextY());
}

// At the centre, turned by the dimension's kind.
bool SizeRLockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogSizeRView r(record);
  x = r.CX(), y = r.CY(), angle = r.Angle();
  const uint8_t kind = r.Kind();
  if (kind == 1) angle += kDogPi;
  else if (kind == 2) angle += r.Shelf() != 0 ? kDogPi / 2 : -kDogPi / 2;
  else if (kind == 3) angle -= kDogPi / 2;
  return true;
}

// What the transformations move: the centre, the text point and shift, the angle, the radius, the
// text height and width.
TDogRecordFields SizeRFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogSizeR, CX), KV_DOG_PLACE(TDogSizeR, CY))
      .I(KV_DOG_PLACE(TDogSizeR, TextX), KV_DOG_PLACE(TDogSizeR, TextY))
      .A(KV_DOG_PLACE(TDogSizeR, Angle))
      .L(KV_DOG_PLACE(TDogSizeR, Radius))
      .S(KV_DOG_PLACE(TDogSizeR, Height))
      .S(KV_DOG_PLACE(TDogSizeR, TolHeight))
      .Shift(KV_DOG_PLACE(TDogSizeR, Shift));
}

}  // namespace

const TDogKind kDogSizeRKind = {.Code = kDogSizeR,
                                .Name = "sizeR",
                                .Points = SizeRPoints,
                                .LockMarker = SizeRLockMarker,
                                .Xml = SizeRXml,
                                .InBox = DogTextPlaceInBox<TDogSizeRView>,
                                .ReferencePoints = DogTryTextPlace<TDogSizeRView>,
                                .Describe = SizeRDescribe,
                                .ExportFlag = 3,
                                .BlockExtent = true,
                                .Settings = kDogSetsLayer | kDogSetsColour | kDogSetsFont | kDogSetsFontSize,
                                .Fields = SizeRFields};

}  // namespace kv
