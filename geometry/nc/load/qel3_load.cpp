// Part of libQel3.so only: loading the library installs the NC-programming statement module.
// It touches constant-initialised state only (the module table).
#include "geometry/nc/tps_module.h"

namespace {

__attribute__((constructor(500))) void InstallTpsOnLoad() { kv::InstallTpsModule(); }

}  // namespace
