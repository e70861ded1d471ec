// Picture (35): found and snapped at its position; the XML exchange gives it no node of its own.
#include <cstring>
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_place.h"
#include "graphicsdb/output/dog_output.h"
#include "platform/codepage.h"

namespace kv {

namespace {

std::string BitmapDescribe(const uint8_t* record, const TDogInfo& info) {
  const TDogBitmapView r(record);
  std::string s = "\xD0\xE0\xF1\xF2\xF0";  // "Растр"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X(), r.Y());  // "Точка вставки: "
  const std::string name = platform::OemToAnsi(r.FileName().View());
  if (!name.empty()) s += std::string(kDogCrLf) + "\xC8\xEC\xFF \xF4\xE0\xE9\xEB\xE0: " + name;  // "Имя файла: "
  return s;
}

// The corners and the middle of the picture as it is shown; none where it has no extent.
void BitmapPoints(const uint8_t* record, TDogPoints& p) {
  TDogBitmap b;
  std::memcpy(&b, record, sizeof b);
  double w = 0, h = 0;
  if (!DogBitmapExtent(b, w, h)) return;
  const TDogBitmapView r(record);
  const double x = r.X(), y = r.Y();
  p = {{x, y}, {x, y - h}, {x + w, y - h}, {x + w, y}, {x + w / 2, y - h / 2}};
}

// What the transformations move: the corner.
TDogRecordFields BitmapFields(uint8_t*) { return TDogFieldList().P(KV_DOG_PLACE(TDogBitmap, X), KV_DOG_PLACE(TDogBitmap, Y)); }

}  // namespace

const TDogKind kDogBitmapKind = {.Code = kDogBitmap,
                                 .Name = nullptr,
                                 .Points = BitmapPoints,
                                 .InBox = DogPlaceInBox<TDogBitmapView>,
                                 .ReferencePoints = DogTryPlace<TDogBitmapView>,
                                 .Describe = BitmapDescribe,
                                 .Settings = kDogSetsLayer,
                                 .Fields = BitmapFields};

}  // namespace kv
