#pragma once
// An 800 x 600 console with a window manager and one panel over the screen, for the
// benchmarks of the SHELL controls.
#include <memory>

#include "core/library_folder.h"
#include "platform/paths.h"
#include "platform/scripted_input.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/obj_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/tests/test_console.h"
#include "shell/windows/window_manager.h"

namespace kv::bench {

struct TControlsScreen {
  std::unique_ptr<TKhiWindowManager> manager;
  TKhiObjPanel* panel = nullptr;
  TControlsScreen() {
    SetLibraryFolder(platform::ExecutableFolder() + "/../lib");
    test::OpenTestConsole(800, 600);
    platform::SetScriptedInput("");
    manager = std::make_unique<TKhiWindowManager>();
    SetShellManager(manager.get());
    panel = new TKhiObjPanel;
    panel->Construct(kv::ParamCells(1, 0));
    panel->SetBounds(-1, -1, 802, 602);
    manager->AddWindow(0, panel, true);
    panel->Layout();
  }
  ~TControlsScreen() {
    manager.reset();
    SetShellManager(nullptr);
    ApIClose();
  }
};

}  // namespace kv::bench
