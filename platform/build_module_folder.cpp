// The one source of the layer that names a folder of the build: the others compile the same in
// every checkout, and the compiler cache serves them to a clone in another folder.
#include "platform/system_module.h"

namespace kv::platform {

const char* BuildModuleFolder() {
#ifdef KV_EDITOR_MODULE_DIR
  return KV_EDITOR_MODULE_DIR;
#else
  return nullptr;
#endif
}

}  // namespace kv::platform
