// Loading the launcher library loads the run-time library and binds it; unloading frees it.
#include "launcher/binding/qel_binding.h"

namespace {

__attribute__((constructor(600))) void LoadLauncher() { kv::launcher::KavroLoadQELLibrary(); }
__attribute__((destructor(600))) void UnloadLauncher() { kv::launcher::KavroUnloadQELLibrary(); }

}  // namespace
