#pragma once
// The KGM statements built so far, plugged into the module's handler table.
#include "geometry/solids/kgm_module.h"

namespace kv {

void KgmPlugStatements(TKgmHandlers& handlers);

}  // namespace kv
