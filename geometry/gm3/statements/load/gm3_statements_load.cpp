// Part of libQel3.so only: loading the library gives the GM3 module its 3-D statements. It
// touches constant-initialised state only (the module's handler table).
#include "geometry/gm3/statements/gm3_statements.h"

namespace {

__attribute__((constructor(520))) void InstallGm3StatementsOnLoad() { kv::Gm3InstallStatements(); }

}  // namespace
