// Part of libQel3.so only: loading the library installs the KGM statement module. It touches
// constant-initialised state only (the module table).
#include "geometry/solids/kgm_module.h"

namespace {

__attribute__((constructor(500))) void InstallKgmOnLoad() { kv::InstallKgmModule(); }

}  // namespace
