// Part of libQel3.so only: loading the library puts the KBDE statement module into the
// run-time's module table and its field access into the SETS module's interface, and the KDB
// module with its table field lists.
#include "data/kbde/kbde_module.h"
#include "data/kdb/kdb_module.h"

namespace {

__attribute__((constructor(500))) void InstallKbdeKdbOnLoad() {
  kv::InstallKbdeModule();
  kv::InstallKdbModule();
}

}  // namespace
