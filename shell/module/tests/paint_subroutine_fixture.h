#pragma once
// Controls whose face a program subroutine PAINT draws with the SHELL drawing statements
// (SLINE 0, 0, 0, 0, SCOLOR 12: one pixel at the drawing origin), on a panel whose client
// corner is the screen's.
#include <gtest/gtest.h>

#include "core/library_folder.h"
#include "graphics/kgr_view.h"
#include "runtime/tests/api_fixture.h"
#include "shell/console/console_state.h"
#include "shell/module/shell_module.h"
#include "shell/module/tests/statement_run.h"
#include "tests/support/statement_bus.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/tests/test_console.h"
#include "shell/windows/window_manager.h"

namespace kv::test {

class PaintSubroutineTest : public ApiTest {
 protected:
  void SetUp() override {
    ApiTest::SetUp();
    SetLibraryFolder(KV_LIB_DIR);
    CodeBuilder paint;
    paint.Header().Op(op::Sub).Op(shw::SLine).Num(0).Num(0).Num(0).Num(0).Op(shw::SColor, 12);
    paint.Words(op::ModuleCall, kShellModuleIndex, 6).Op(op::SubEnd);
    ASSERT_TRUE(StartProgramWith(dir.path(), "PAINT", paint));
    OpenTestConsole(800, 600);
    InstallShellModule();
    ShellControl(module::StartWord);
  }
  void TearDown() override {
    ShellControl(module::StopWord);
    ApIClose();
    ApiTest::TearDown();
  }
  // The system window and, above it, panel 1.
  static TKhiWindow* ScreenPanel() {
    TStatementBus sys;
    sys.Tag(shw::Create).Tag(shw::Win, 0).Tag(shw::Type).Str("SYSWIND").Param("NOEXITKEY", 1).Param("NOSTATUSBOX", 1);
    TStatementBus panel = TStatementBus::At(40);
    panel.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Type).Str("OBJPANEL");
    if (RunShellStatement(sys) != 0 || RunShellStatement(panel) != 0) return nullptr;
    TKhiWindow* w = ShellManager()->ShellFindWindow(1);
    w->SetBounds(-1, -1, 802, 602);
    w->Layout();
    return w;
  }
  platform::TColor At(int x, int y) { return ApICurrentView()->BackBuffer().Bitmap().Pixel(x, y); }
};

}  // namespace kv::test
