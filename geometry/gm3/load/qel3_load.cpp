// Part of libQel3.so only: loading the library installs the GM3 statement module. It touches
// constant-initialised state only (the module table).
#include "geometry/gm3/gm3_module.h"

namespace {

__attribute__((constructor(500))) void InstallGm3OnLoad() { kv::InstallGm3Module(); }

}  // namespace
