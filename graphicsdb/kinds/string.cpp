// Text line "text" (19): found and snapped at its position.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/kinds/dog_kind_place.h"

namespace kv {

namespace {

// The labels are spelled as Windows-1251 bytes, and the decoded text is joined straight onto them.
std::string StringDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogStringView r(record);
  std::string s = "\xD2\xE5\xEA\xF1\xF2";  // "Текст"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X(), r.Y());  // "Точка вставки: "
  s += kDogCrLf;
  s += "\xD2\xE5\xEA\xF1\xF2: " + DogTextDecode(r.Text().View());  // "Текст: "
  s += kDogCrLf;
  s += info.FontLine(r.FontSlot(), r.Height());
  return s;
}

// The text's place.
void StringPoints(const uint8_t* record, TDogPoints& p) {
  const TDogStringView r(record);
  // Assignment replaces whatever the list held, so a text ends up with exactly one point.
  p = {{r.X(), r.Y()}};
}

// At the place, looking back along the text.
bool StringLockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogStringView r(record);
  // The index is ignored, so each value gives the same marker. Half a turn is added without
  // folding: an angle of 0 gives pi, and 3*pi/2 gives 5*pi/2.
  x = r.X(), y = r.Y(), angle = r.Angle() + kDogPi;
  return true;
}

// The node's attributes in the XML exchange.
void StringXml(const uint8_t* record, TDogAttributes& f) {
  const TDogStringView r(record);
  // The text goes out through Str(), not through the decoder that the description uses; the font
  // slot is not written.
  f.Real("x1", r.X()), f.Real("y1", r.Y()), f.Real("a1", r.Angle()), f.Real("h", r.Height());
  f.StoredText("tx1", r.Text().Str(), true);
}

// What the transformations move: the point, the angle and the height.
TDogRecordFields StringFields(uint8_t*) {
  // The list names places in the record, not values, and these are the same for each text, so the
  // record argument is unused. A new coordinate, angle or size in the record needs an entry here,
  // or the transformations will leave it behind.
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogString, X), KV_DOG_PLACE(TDogString, Y))
      .A(KV_DOG_PLACE(TDogString, Angle))
      .S(KV_DOG_PLACE(TDogString, Height));
}

}  // namespace

// Designated initialisers must follow the order in which TDogKind declares its members, so a new
// entry goes at its declared position.
const TDogKind kDogStringKind = {.Code = kDogString,
                                 .Name = "text",
                                 .Points = StringPoints,
                                 .LockMarker = StringLockMarker,
                                 .Xml = StringXml,
                                 .InBox = DogPlaceInBox<TDogStringView>,
                                 .ReferencePoints = DogTryPlace<TDogStringView>,
                                 .Describe = StringDescribe,
                                 .ExportFlag = 16,
                                 .BlockExtent = true,
                                 .Settings = kDogSetsLayer | kDogSetsColour | kDogSetsFont | kDogSetsFontSize,
                                 .Fields = StringFields};

}  // namespace kv
