#pragma once
// An 800 x 600 console with the SHELL module started, for the benchmarks of the module: the
// build's library folder, no scripted keys; the module stopped and the console closed with it.
#include "core/library_folder.h"
#include "platform/paths.h"
#include "platform/scripted_input.h"
#include "shell/module/shell_module.h"
#include "shell/module/tests/statement_run.h"
#include "shell/windows/tests/test_console.h"

namespace kv::bench {

struct TShellModuleConsole {
  TShellModuleConsole() {
    SetLibraryFolder(platform::ExecutableFolder() + "/../lib");
    platform::SetScriptedInput("");
    test::OpenTestConsole(800, 600);
    InstallShellModule();
    test::ShellControl(0);
  }
  ~TShellModuleConsole() {
    test::ShellControl(44);
    ApIClose();
  }
};

}  // namespace kv::bench
