// Loading libTavik.so binds the run-time library's structure accessors by its bare name (its
// numbers are formatted with "." whatever the locale: the library formats with to_chars);
// unloading lets it go and clears the last error.
#include "planning/common/bindings.h"
#include "planning/metadata/errors.h"

namespace {

__attribute__((constructor)) void BindOnLoad() { kv::planning::BindQel(); }

__attribute__((destructor)) void FreeOnUnload() {
  kv::planning::FreeBindings();
  kv::planning::ForgetLastError();
}

}  // namespace
