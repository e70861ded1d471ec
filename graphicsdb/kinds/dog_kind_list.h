#pragma once
// The entries the kind files fill; only the table of kinds reads them by name.
#include "graphicsdb/kinds/dog_kind.h"

namespace kv {

extern const TDogKind kDogCutKind;  // 14, cut.cpp
extern const TDogKind kDogCrkKind;  // 15, crk.cpp
extern const TDogKind kDogArcKind;  // 16, arc.cpp
extern const TDogKind kDogBoxKind;  // 17, box.cpp

}  // namespace kv
