// Part of libQel3.so only: loading the library puts the console into the run-time. Like the
// lower layers' load code this touches only constant-initialised state; the surfaces and the
// display form are made on first use.
#include "shell/console/run_time_console.h"

namespace {

__attribute__((constructor(400))) void InstallOnLoad() { kv::InstallConsole(); }

}  // namespace
