// Loading libKavroTP.so binds the run-time library and the outside document library, then
// libTavik.so and libKavCommon.so, each by its bare name (the error texts are a table that is
// there before any code runs); unloading lets them go in the reverse order.
#include "planning/common/bindings.h"
#include "planning/metadata/errors.h"
#include "planning/module/module_bindings.h"

namespace {

__attribute__((constructor)) void BindOnLoad() {
  kv::planning::BindQel();
  kv::planning::QelTransactionBind();
  kv::planning::BindJex();
  kv::planning::TavikBind();
  kv::planning::KavCommonBind();
}

__attribute__((destructor)) void FreeOnUnload() {
  kv::planning::KavCommonUnbind();
  kv::planning::TavikUnbind();
  kv::planning::ForgetLastError();
  kv::planning::QelTransactionUnbind();
  kv::planning::FreeBindings();
}

}  // namespace
