#include "runtime/vm/geo_usage.h"

#include <cstdlib>

namespace kv {

tGeomExtElem::tGeomExtElem(int32_t kind, int32_t number)
    : ElemKind(kind < 0 ? -kind : kind), ElemNumber(number), ElemSign(kind <= 0 ? -1 : 1) {}

tGeomExtElem* tGeomExtElem::GetSubElem(int32_t kind, int32_t number) {
  // Kinds are kept as absolute values, so a reversed reference finds its element.
  const int32_t k = std::abs(kind);
  for (const auto& e : SubElems)
    if (e->ElemKind == k && e->ElemNumber == number) return e.get();
  SubElems.push_back(std::make_unique<tGeomExtElem>(kind, number));
  return SubElems.back().get();
}

bool tGeomExtElem::FirstIs(int32_t kind, int32_t number) const {
  return !SubElems.empty() && SubElems.front()->ElemKind == std::abs(kind) &&
         SubElems.front()->ElemNumber == number;
}

}  // namespace kv
