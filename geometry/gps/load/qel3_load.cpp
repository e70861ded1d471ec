// Part of libQel3.so only: loading the library installs the geometric processor's statement
// module. It touches constant-initialised state only (the module table).
#include "geometry/gps/gps_module.h"

namespace {

__attribute__((constructor(500))) void InstallGpsOnLoad() { kv::InstallGpsModule(); }

}  // namespace
