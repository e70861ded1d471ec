#pragma once
// Owned<T>: a unique_ptr that frees a library object the way every curve, evaluator, former
// and rasteriser is freed (FreeMapper).
#include <memory>

#include "core/obj_mapper.h"

namespace kv {

struct FreeMapperDeleter {
  void operator()(TObjMapper* m) const { FreeMapper(m); }
};
template <class T>
using Owned = std::unique_ptr<T, FreeMapperDeleter>;

}  // namespace kv
