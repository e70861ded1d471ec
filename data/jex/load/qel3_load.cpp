// Part of libQel3.so only: the run-time's version is its resource (read on the first need),
// and the JEX and JEX3R statement modules go into the module table.
#include "data/jex/jex_module.h"
#include "data/jex/version_texts.h"

namespace {

__attribute__((constructor(500))) void InstallJexOnLoad() {
  kv::jex::SetRunTimeLibrary(reinterpret_cast<const void*>(&InstallJexOnLoad));
  kv::InstallJexModules();
}

}  // namespace
