#pragma once
// An 800 x 600 console with the SHELL module started, and statements run from operand cells
// laid out as the translator leaves them.
#include <gtest/gtest.h>

#include <string>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "core/library_folder.h"
#include "platform/scripted_input.h"
#include "runtime/image/instruction_codes.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/keyboard.h"
#include "shell/console/resource_library.h"
#include "shell/module/shell_module.h"
#include "shell/module/tests/statement_run.h"
#include "tests/support/statement_bus.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/tests/test_console.h"
#include "shell/windows/window_manager.h"

namespace kv::test {

class ShellModuleTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLibraryFolder(KV_LIB_DIR);
    platform::SetScriptedInput("");
    EndOfWork = 0;
    OpenTestConsole(800, 600);
    ASSERT_NE(ResourceLibrary(), nullptr) << "the console's cursors come from the build's resource library";
    ResetConsoleInput();
    InstallShellModule();
    Control(module::StartWord);
  }
  void TearDown() override {
    Control(module::StopWord);
    EndOfWork = 0;
    ApIClose();
  }
  // Module start (module::StartWord) or stop (module::StopWord).
  static void Control(int code) { ShellControl(code); }
  // Runs the statement of the cells; the error byte it left.
  static int Run(TStatementBus& cells) { return RunShellStatement(cells); }
  static double Number() { return OperandBus.Cells[OperandBus.ArgBase()].Number(); }
  // The text result, its cell freed (the next statement's cells start there too).
  static std::string Text() {
    const int first = OperandBus.ArgBase();
    std::string text(HeapStrView(OperandBus.Cells[first].HeapStr()));
    BusFreeCells(first, first);
    return text;
  }
  static TKhiWindowManager& Manager() { return *ShellManager(); }
};

}  // namespace kv::test
