// Linear dimension "sizeL" (4): found and snapped at its text's position.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/kinds/dog_kind_place.h"

namespace kv {

namespace {

std::string SizeLDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogSizeLView r(record);
  std::string s = "\xCB\xE8\xED\xE5\xE9\xED\xFB\xE9 \xF0\xE0\xE7\xEC\xE5\xF0";  // "Линейный размер"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE8 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X1(), r.Y1()) + " / " +
       info.Point(r.X2(), r.Y2());
  s += kDogCrLf;
  return s + info.DimensionLines(r.Text1().View(), r.Value(), r.UpperDev(), r.LowerDev(), r.Text2().View(),
                                 r.FontSlot(), r.Height());
}

// The node's attributes in the XML exchange.
void SizeLXml(const uint8_t* record, TDogAttributes& f) {
  const TDogSizeLView r(record);
  f.Int("sFract", r.Fract()), f.Real("wl", r.Offset()), f.Real("a1", r.Angle()), f.Real("valSize", r.Value());
  f.Real("o1", r.UpperDev()), f.Real("o2", r.LowerDev()), f.Real("x1", r.X1()), f.Real("y1", r.Y1());
  f.Real("x2", r.X2()), f.Real("y2", r.Y2()), f.Int("ux", r.TextX()), f.Int("uy", r.TextY());
  f.Int("txShift", r.Shift()), f.StoredText("tx1", r.Text1().Str(), true), f.StoredText("tx2", r.Text2().Str(), true);
  f.Real("h1", r.Height()), f.Real("h2", r.TolHeight());
}

// The ends of the measured line and the text's place.
void SizeLPoints(const uint8_t* record, TDogPoints& p) {
  const TDogSizeLView r(record);
  p = {{r.X1(), r.Y1()}, {r.X2(), r.Y2()}, {r.TextX(), r.TextY()}};
}

// The two ends of the measured line, looking back along the dimension.
bool SizeLLockMarker(const uint8_t* record, int32_t i, double& x, double& y, double& angle) {
  if (i < 1 || i > 2) return false;
  const TDogSizeLView r(record);
  x = i == 1 ? r.X1() : r.X2(), y = i == 1 ? r.Y1() : r.Y2(), angle = r.Angle() + kDogPi;
  return true;
}

// What the transformations move: the two points, the text point and shift, the angle, the text
// height and width.
TDogRecordFields SizeLFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogSizeL, X1), KV_DOG_PLACE(TDogSizeL, Y1))
      .P(KV_DOG_PLACE(TDogSizeL, X2), KV_DOG_PLACE(TDogSizeL, Y2))
      .I(KV_DOG_PLACE(TDogSizeL, TextX), KV_DOG_PLACE(TDogSizeL, TextY))
      .A(KV_DOG_PLACE(TDogSizeL, Angle))
      .S(KV_DOG_PLACE(TDogSizeL, Height))
      .S(KV_DOG_PLACE(TDogSizeL, TolHeight))
      .Shift(KV_DOG_PLACE(TDogSizeL, Shift));
}

}  // namespace

const TDogKind kDogSizeLKind = {.Code = kDogSizeL,
                                .Name = "sizeL",
                                .Points = SizeLPoints,
                                .LockMarker = SizeLLockMarker,
                                .Xml = SizeLXml,
                                .InBox = DogTextPlaceInBox<TDogSizeLView>,
                                .ReferencePoints = DogTryTextPlace<TDogSizeLView>,
                                .Describe = SizeLDescribe,
                                .ExportFlag = 2,
                                .BlockExtent = true,
                                .Settings = kDogSetsLayer | kDogSetsColour | kDogSetsFont | kDogSetsFontSize,
                                .Fields = SizeLFields};

}  // namespace kv
