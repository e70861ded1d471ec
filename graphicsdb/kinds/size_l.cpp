// Linear dimension "sizeL" (4): found and snapped at its text's position.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_place.h"

namespace kv {

namespace {

std::string Describe(const uint8_t* record, const TDogInfo& info) {
  const TDogSizeLView r(record);
  std::string s = "\xCB\xE8\xED\xE5\xE9\xED\xFB\xE9 \xF0\xE0\xE7\xEC\xE5\xF0";  // "Линейный размер"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE8 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X1(), r.Y1()) + " / " +
       info.Point(r.X2(), r.Y2());
  s += kDogCrLf;
  s += "\xD0\xE0\xE7\xEC\xE5\xF0: " + DogTextDecode(r.Text1().View()) +  // "Размер: "
       info.DimensionValue(r.Value(), r.UpperDev(), r.LowerDev()) + DogTextDecode(r.Text2().View());
  s += kDogCrLf;
  s += info.FontLine(r.FontSlot(), r.Height());
  return s;
}

}  // namespace

const TDogKind kDogSizeLKind = {.Code = kDogSizeL,
                                .Name = "sizeL",
                                .InBox = DogTextPlaceInBox<TDogSizeLView>,
                                .ReferencePoints = DogTryTextPlace<TDogSizeLView>,
                                .Describe = Describe,
                                .ExportFlag = 2};

}  // namespace kv
