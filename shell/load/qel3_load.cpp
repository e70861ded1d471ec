// Part of libQel3.so only: loading the library puts the console and the SHELL and TREE
// statement modules into the run-time. Like the
// lower layers' load code this touches only constant-initialised state; the surfaces and the
// display form are made on first use.
#include "graphicsdb/statements/vez_editor_statements.h"
#include "graphicsdb/statements/vez_element_data.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_waits.h"
#include "shell/console/run_time_console.h"
#include "shell/help/help_viewer.h"
#include "shell/module/shell_module.h"
#include "shell/tree/tree_module.h"

namespace {

__attribute__((constructor(400))) void InstallShellOnLoad() {
  kv::InstallConsole();
  kv::InstallShellModule();
  kv::InstallTreeModule();
  // INTER of the graphics base's statements: Esc or a right click rejects the element shown,
  // any other key or click takes it.
  kv::VezConfirmAnswer = kv::ApIConfirmInput;
  // KCADWIND and KAVWIND: the editor's view pairs.
  kv::VezViewPair = kv::ApIUseViewPair;
  kv::InstallHelpViewer();
}

__attribute__((destructor(400))) void RemoveShellOnUnload() { kv::RemoveHelpViewer(); }

}  // namespace
