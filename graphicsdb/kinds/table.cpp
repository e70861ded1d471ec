// Table "gTabl" (8): found and snapped at its position.
#include <string>

#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"
#include "graphicsdb/kinds/dog_kind_place.h"

namespace kv {

namespace {

std::string Describe(const uint8_t* record, const TDogInfo& info) {
  const TDogTableView r(record);
  std::string s = "\xD2\xE0\xE1\xEB\xE8\xF6\xE0";  // "Таблица"
  s += kDogCrLf;
  s += "\xD2\xEE\xF7\xEA\xE0 \xE2\xF1\xF2\xE0\xE2\xEA\xE8: " + info.Point(r.X(), r.Y());  // "Точка вставки: "
  s += kDogCrLf;
  s += "\xD0\xE0\xE7\xEC\xE5\xF0: " + std::to_string(r.Columns()) + "x" + std::to_string(r.Rows());  // "Размер: "
  return s;
}

}  // namespace

const TDogKind kDogTableKind = {.Code = kDogTable,
                                .Name = "gTabl",
                                .InBox = DogPlaceInBox<TDogTableView>,
                                .ReferencePoints = DogTryPlace<TDogTableView>,
                                .Describe = Describe,
                                .ExportFlag = 6};

}  // namespace kv
