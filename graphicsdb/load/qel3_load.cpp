// Part of libQel3.so only: loading the library puts the VEZ statement module into the
// run-time's module table (constant-initialised state only, see graphics/load).
#include "graphicsdb/statements/vez_module.h"

namespace {

__attribute__((constructor(300))) void InstallVezOnLoad() { kv::InstallVezModule(); }

}  // namespace
