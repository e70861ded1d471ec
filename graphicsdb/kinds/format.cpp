// Drawing format "format" (7): found and snapped at its position.
#include <cmath>
#include <string>
#include <utility>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_math.h"
#include "graphicsdb/kinds/dog_kind_place.h"

namespace kv {

namespace {

// The sheet's name: the standard sizes by name, any other by its size in millimetres.
std::string SheetName(const TDogFormatView& r) {
  const int code = r.Number();
  // The named sizes return before the rotation flag is read, so a turned sheet of code 12 has the
  // same name as an upright one.
  switch (code) {
    case 11:
      return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0"
             "4";  // "Формат А4"
    case 12:
      return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0"
             "3";  // "Формат А3"
    case 22:
      return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0"
             "2";  // "Формат А2"
    case 24:
      return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0"
             "1";  // "Формат А1"
    case 44:
      return "\xD4\xEE\xF0\xEC\xE0\xF2 \xC0"
             "0";  // "Формат А0"
    default:
      break;
  }
  // The units digit counts widths of 210.25 and the tens digit heights of 297.25, each product cut
  // to whole millimetres: code 13 gives 3 * 210.25 = 630 by 297.
  int w = static_cast<int>(std::trunc((code % 10) * 210.25));
  int h = static_cast<int>(std::trunc((code / 10) * 297.25));
  // Code 11 and those below it keep their sides whatever the flag says; code 13 turned reads
  // 297x630.
  if (code > 11 && r.Rotated() != 0) std::swap(w, h);
  // "Пользовательский формат "
  return "\xCF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xFC\xF1\xEA\xE8\xE9 \xF4\xEE\xF0\xEC\xE0\xF2 " +
         std::to_string(w) + "x" + std::to_string(h);
}

// The heading, insertion point and sheet name are always given; the designation and the name get a
// line only when their decoded text is not empty, so no blank lines appear.
std::string FormatDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogFormatView r(record);
  std::string s = "\xD4\xEE\xF0\xEC\xE0\xF2";  // "Формат"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X(), r.Y());  // "Точка вставки: "
  s += kDogCrLf;
  s += SheetName(r);
  // Field indexes count from 0: fields 10 and 11 are the ones FormatXml writes as text11 and
  // text12.
  const std::string designation = DogTextDecode(r.FieldText(10).View());
  if (!designation.empty()) s += std::string(kDogCrLf) + designation;
  std::string name = DogTextDecode(r.FieldText(11).View());
  // Each $ is shown as a space in this local copy only; the record, and so the XML text, keeps it.
  for (char& c : name)
    if (c == '$') c = ' ';
  if (!name.empty()) s += std::string(kDogCrLf) + name;
  return s;
}

// The node's attributes in the XML exchange.
void FormatXml(const uint8_t* record, TDogAttributes& f) {
  const TDogFormatView r(record);
  f.Int("formSize", r.Number()), f.Bool("rot", r.Rotated() != 0), f.Real("x1", r.X()), f.Real("y1", r.Y());
  // Attribute names count from 1 and the record's fields from 0, hence k - 1: flag1 is field 0 and
  // text15 is field 14.
  for (int k = 1; k <= 15; ++k) f.Int(("flag" + std::to_string(k)).c_str(), r.FieldFlag(k - 1));
  for (int k = 1; k <= 15; ++k) f.Int(("high" + std::to_string(k)).c_str(), r.FieldHeight(k - 1));
  for (int k = 1; k <= 15; ++k) f.StoredText("text" + std::to_string(k), r.FieldText(k - 1).Str(), true);
}

// The sheet's corners.
void FormatPoints(const uint8_t* record, TDogPoints& p) {
  const TDogFormatView r(record);
  const uint8_t n = r.Number();
  // The digit rule of SheetName, applied here to the named sizes as well: code 24 gives 841 wide
  // and 594 high. The division n / 10 is between integers, so it drops the units digit before the
  // multiplication.
  double w = std::trunc((n % 10) * 210.25), h = std::trunc(std::trunc(n / 10) * 297.25);
  if (n > 11 && r.Rotated() == 1) std::swap(w, h);
  const double x = r.X(), y = r.Y();
  // The corners go round counter-clockwise (y upwards) from the stored position, and the
  // assignment replaces whatever p held.
  p = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

// At the sheet's origin, looking down and left.
bool FormatLockMarker(const uint8_t* record, int32_t, double& x, double& y, double& angle) {
  const TDogFormatView r(record);
  x = r.X(), y = r.Y(), angle = 5 * kDogPi / 4;
  return true;
}

// What the transformations move: the corner.
TDogRecordFields FormatFields(uint8_t*) { return TDogFieldList().P(KV_DOG_PLACE(TDogFormat, X), KV_DOG_PLACE(TDogFormat, Y)); }

}  // namespace

// Designated initialisers must keep the order in which TDogKind declares its members; a member not
// named here takes its default.
const TDogKind kDogFormatKind = {.Code = kDogFormat,
                                 .Name = "format",
                                 .Points = FormatPoints,
                                 .LockMarker = FormatLockMarker,
                                 .Xml = FormatXml,
                                 .InBox = DogPlaceInBox<TDogFormatView>,
                                 .ReferencePoints = DogTryPlace<TDogFormatView>,
                                 .Describe = FormatDescribe,
                                 .ExportFlag = 5,
                                 .BlockExtent = true,
                                 .Settings = kDogSetsLayer | kDogSetsColour | kDogSetsFont,
                                 .Fields = FormatFields};

}  // namespace kv
