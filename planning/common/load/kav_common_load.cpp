// Loading libKavCommon.so binds the run-time library and the outside document library by their
// bare names; unloading lets them go.
#include "planning/common/bindings.h"

namespace {

__attribute__((constructor)) void BindOnLoad() {
  kv::planning::BindQel();
  kv::planning::BindJex();
}

__attribute__((destructor)) void FreeOnUnload() { kv::planning::FreeBindings(); }

}  // namespace
