// Fill (27): the solid fill of the contour before it; the fills draw it.
#include <string>

#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/kinds/dog_kind_info.h"
#include "graphicsdb/kinds/dog_kind_list.h"

namespace kv {

namespace {

std::string FillDescribe(const uint8_t*, const TDogInfo&) {
  return std::string("\xC7\xE0\xEB\xE8\xE2\xEA\xE0") + std::string(kDogCrLf);  // "Заливка"
}

}  // namespace

const TDogKind kDogFillKind = {.Code = kDogFill, .Describe = FillDescribe, .Settings = kDogSetsLayer | kDogSetsColour};

}  // namespace kv
