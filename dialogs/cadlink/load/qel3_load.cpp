// Part of libQel3.so only: loading the library installs the KIGI statement module.
#include "dialogs/cadlink/kigi_module.h"

namespace {

__attribute__((constructor(500))) void InstallKigiOnLoad() { kv::kigi::InstallKigiModule(); }

}  // namespace
