// Position leader "poz" (10): found and snapped at either end of its leader.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"

namespace kv {

namespace {

// One end in the box is enough; a leader that merely crosses the box with both ends outside is not
// found.
bool PozInBox(const uint8_t* record, TDogFindProbe& probe) {
  const TDogPozView r(record);
  return probe.PointInBox(r.X1(), r.Y1()) || probe.PointInBox(r.X2(), r.Y2());
}

// A candidate as near as the best so far is taken, so when both ends are equally far from the pick
// position the second one wins.
void PozReferencePoints(const uint8_t* record, TDogFindProbe& probe) {
  const TDogPozView r(record);
  probe.TryPoint(r.X1(), r.Y1());
  probe.TryPoint(r.X2(), r.Y2());
}

// A single text and a list are worded differently, and the font line follows only when a value
// line was written.
std::string PozDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogPozView r(record);
  std::string s = "\xCF\xEE\xE7\xE8\xF6\xE8\xFF";  // "Позиция"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X1(), r.Y1());  // "Точка вставки: "
  const int count = r.Count();
  bool valueLine = false;
  // With one text that decodes to nothing, both the value line and the font line are left out.
  if (count == 1) {
    const std::string t = DogTextDecode(r.Text(0).View());
    if (!t.empty()) {
      s += std::string(kDogCrLf) + "\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5: " + t;  // "Значение: "
      valueLine = true;
    }
  } else {
    std::string list;
    // At most six texts are read, however large the stored count is. Empty ones are skipped
    // without leaving a separator: "1", "" and "4" give "1, 4".
    for (int i = 0; i < count && i < 6; ++i) {
      const std::string t = DogTextDecode(r.Text(i).View());
      if (t.empty()) continue;
      if (!list.empty()) list += ", ";
      list += t;
    }
    s += std::string(kDogCrLf) + "\xC7\xED\xE0\xF7\xE5\xED\xE8\xFF: " + list;  // "Значения: "
    valueLine = true;
  }
  if (valueLine) s += std::string(kDogCrLf) + info.FontLine(r.FontSlot(), r.Height());
  return s;
}

// The node's attributes in the XML exchange.
void PozXml(const uint8_t* record, TDogAttributes& f) {
  const TDogPozView r(record);
  f.Int("num", r.Count()), f.Real("x1", r.X1()), f.Real("y1", r.Y1()), f.Real("x2", r.X2()), f.Real("y2", r.Y2());
  f.Bool("rgt", r.Right() != 0);
  // The num attribute above carries the stored count as it is, while the texts stop at six: a
  // count of 8 writes num 8 and text1 to text6.
  const int num = r.Count() > 6 ? 6 : r.Count();
  for (int k = 1; k <= num; ++k) f.StoredText("text" + std::to_string(k), r.Text(k - 1).Str(), true);
  f.Real("h", r.Height());
}

// The leader's ends.
void PozPoints(const uint8_t* record, TDogPoints& p) {
  const TDogPozView r(record);
  p = {{r.X1(), r.Y1()}, {r.X2(), r.Y2()}};
}

// At the leader's start looking out of it, or at the shelf turned to the side the text stands.
bool PozLockMarker(const uint8_t* record, int32_t i, double& x, double& y, double& angle) {
  const TDogPozView r(record);
  const double x1 = r.X1(), y1 = r.Y1(), x2 = r.X2(), y2 = r.Y2();
  if (i == 1) {
    x = x1, y = y1, angle = DogDirection(x2, y2, x1, y1);
  } else {
    x = x2, y = y2;
    // The leader's own direction is turned a quarter turn, one way or the other by the side flag.
    // A result of pi or more is then turned by a further half turn: 3pi/4 with the flag set gives
    // 5pi/4, which becomes 9pi/4, the same direction as pi/4.
    angle = DogDirection(x1, y1, x2, y2) + (r.Right() ? kDogPi / 2 : -kDogPi / 2);
    if (angle >= kDogPi) angle += kDogPi;
  }
  return true;
}

// What the transformations move: the two points and the text height.
TDogRecordFields PozFields(uint8_t*) {
  return TDogFieldList()
      .P(KV_DOG_PLACE(TDogPoz, X1), KV_DOG_PLACE(TDogPoz, Y1))
      .P(KV_DOG_PLACE(TDogPoz, X2), KV_DOG_PLACE(TDogPoz, Y2))
      .S(KV_DOG_PLACE(TDogPoz, Height));
}

}  // namespace

// ReferencePoints offers the same two ends that InBox tests and Points lists, so a change to what
// counts as an end has to be made in all three.
const TDogKind kDogPozKind = {.Code = kDogPoz,
                              .Name = "poz",
                              .Points = PozPoints,
                              .LockMarker = PozLockMarker,
                              .Xml = PozXml,
                              .InBox = PozInBox,
                              .ReferencePoints = PozReferencePoints,
                              .Describe = PozDescribe,
                              .ExportFlag = 8,
                              .BlockExtent = true,
                              .Settings = kDogSetsLayer | kDogSetsColour | kDogSetsFont | kDogSetsFontSize,
                              .Fields = PozFields};

}  // namespace kv
