// Angular dimension "sizeA" (6): found and snapped at its text's position.
#include <cmath>
#include <string>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/kinds/dog_kind_place.h"

namespace kv {

namespace {

// Degrees, minutes and seconds of an angular dimension shown to its fraction digits.
std::string AngularValue(int d, int m, int sec, int fract) {
  const bool showSeconds = fract == 2 && sec > 0;
  if (!showSeconds && sec > 29 && ++m == 60) {
    m = 0;
    ++d;
  }
  const bool showMinutes = fract >= 1 && m > 0;
  if (!showMinutes && m > 29 && ++d == 360) d = 0;
  std::string s;
  if (d != 0 || showMinutes || showSeconds) s += std::to_string(d) + "\xB0";  // "°"
  if (showMinutes) s += std::to_string(m) + "'";
  if (showSeconds) s += std::to_string(sec) + "\"";
  return s;
}

std::string SizeADescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogSizeAView r(record);
  std::string s = "\xD3\xE3\xEB\xEE\xE2\xEE\xE9 \xF0\xE0\xE7\xEC\xE5\xF0";  // "Угловой размер"
  s += kDogCrLf;
  s += "\xD6\xE5\xED\xF2\xF0: " + info.Point(r.CX(), r.CY());  // "Центр: "
  s += kDogCrLf;
  s += "\xD0\xE0\xE7\xEC\xE5\xF0: ";  // "Размер: "
  const std::string t1 = DogTextDecode(r.Text1().View()), t2 = DogTextDecode(r.Text2().View());
  if (!t1.empty()) s += t1 + " ";
  s += AngularValue(r.Degrees(), r.Minutes(), r.Seconds(), r.Form());
  if (!t2.empty()) s += " " + t2;
  s += kDogCrLf;
  s += info.FontLine(r.FontSlot(), r.Height());
  return s;
}

// The node's attributes in the XML exchange.
void SizeAXml(const uint8_t* record, TDogAttributes& f) {
  const TDogSizeAView r(record);
  f.Real("x1", r.CX()), f.Real("y1", r.CY()), f.Real("x2", r.LX()), f.Real("y2", r.LY());
  f.Real("a1", r.StartAngle()), f.Real("a2", r.EndAngle()), f.Real("r", r.Radius()), f.Real("r2", r.ExtRadius());
  f.Int("angG", r.Degrees()), f.Int("angM", r.Minutes()), f.Int("angS", r.Seconds());
  f.Int("sFract", r.Form()), f.Bool("pol", r.Leader() != 0), f.Int("ux", r.TextX()), f.Int("uy", r.TextY());
  f.StoredText("tx1", r.Text1().Str(), true), f.StoredText("tx2", r.Text2().Str(), true), f.Int("txShift", r.Shift());
  f.Real("h1", r.Height()), f.Real("h2", r.CharWidth());
}

// The centre, the leader point, the text's place, the arc's ends and middle, and the extension
// arc's ends where it stands apart on the screen.
void SizeAPoints(const uint8_t* record, TDogPoints& p) {
  const TDogSizeAView r(record);
  const double cx = r.CX(), cy = r.CY(), a1 = r.StartAngle(), a2 = r.EndAngle();
  const double r1 = r.Radius(), r2 = r.ExtRadius();
  p = {{cx, cy}, {r.LX(), r.LY()}, {r.TextX(), r.TextY()}};
  DogPolarPoint(p, cx, cy, r1, a1);
  DogPolarPoint(p, cx, cy, r1, a2);
  DogPolarPoint(p, cx, cy, r1, DogFoldAngle(a1 + DogFoldAngle(a2 - a1) / 2));
  TKGRView* v = GR();
  if (v && std::fabs(r2 - r1) * std::fabs(v->scaleX) > 1) {
    DogPolarPoint(p, cx, cy, r2, a1);
    DogPolarPoint(p, cx, cy, r2, a2);
  }
}

// At the centre, looking away from the middle of the sweep.
bool SizeALockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogSizeAView r(record);
  x = r.CX(), y = r.CY();
  angle = (r.StartAngle() + r.EndAngle()) / 2 + kDogPi;
  return true;
}

// What the transformations move: the two points, the text point and shift, the two angles (which
// change places under a mirror), the text height and width.
TDogRecordFields SizeAFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogSizeA, CX), KV_DOG_PLACE(TDogSizeA, CY))
      .P(KV_DOG_PLACE(TDogSizeA, LX), KV_DOG_PLACE(TDogSizeA, LY))
      .I(KV_DOG_PLACE(TDogSizeA, TextX), KV_DOG_PLACE(TDogSizeA, TextY))
      .A(KV_DOG_PLACE(TDogSizeA, StartAngle))
      .A(KV_DOG_PLACE(TDogSizeA, EndAngle))
      .S(KV_DOG_PLACE(TDogSizeA, Height))
      .S(KV_DOG_PLACE(TDogSizeA, CharWidth))
      .Shift(KV_DOG_PLACE(TDogSizeA, Shift))
      .SwapAnglesMirrored();
}

}  // namespace

const TDogKind kDogSizeAKind = {.Code = kDogSizeA,
                                .Name = "sizeA",
                                .Points = SizeAPoints,
                                .LockMarker = SizeALockMarker,
                                .Xml = SizeAXml,
                                .InBox = DogTextPlaceInBox<TDogSizeAView>,
                                .ReferencePoints = DogTryTextPlace<TDogSizeAView>,
                                .Describe = SizeADescribe,
                                .ExportFlag = 4,
                                .BlockExtent = true,
                                .Settings = kDogSetsLayer | kDogSetsColour | kDogSetsFont | kDogSetsFontSize,
                                .Fields = SizeAFields};

}  // namespace kv
