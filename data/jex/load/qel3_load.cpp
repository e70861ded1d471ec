// Part of libQel3.so only: the run-time's version is read from its resource as it loads, and
// the JEX and JEX3R statement modules go into the module table.
#include "data/jex/jex_module.h"
#include "data/jex/version_texts.h"

namespace {

__attribute__((constructor(500))) void InstallOnLoad() {
  try {
    kv::jex::RunTimeVersion();
  } catch (...) {
  }
  kv::InstallJexModules();
}

}  // namespace
