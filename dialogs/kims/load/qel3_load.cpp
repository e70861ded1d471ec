// Part of libQel3.so only: loading the library installs the KIMS statement module.
#include "dialogs/kims/kims_module.h"

namespace {

__attribute__((constructor(500))) void InstallKimsOnLoad() { kv::InstallKimsModule(); }

}  // namespace
