// Part of libQel3.so only: loading the library puts the console and the SHELL and TREE
// statement modules into the run-time. Like the
// lower layers' load code this touches only constant-initialised state; the surfaces and the
// display form are made on first use.
#include "shell/console/run_time_console.h"
#include "shell/module/shell_module.h"
#include "shell/tree/tree_module.h"

namespace {

__attribute__((constructor(400))) void InstallOnLoad() {
  kv::InstallConsole();
  kv::InstallShellModule();
  kv::InstallTreeModule();
}

}  // namespace
