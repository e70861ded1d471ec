// The graphic view and the memo as the window paints them: a GRVIEW whose paint subroutine
// draws 1,000 SLINEs, and the picture of a memo of 1,000 lines.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/long_string.h"
#include "platform/memo_editor.h"
#include "platform/paths.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/tests/code_builder.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/controls/memo.h"
#include "shell/module/shell_module.h"
#include "shell/module/tests/statement_run.h"
#include "tests/support/statement_bus.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"
#include "bench/shell_module_console.h"
#include "bench/started_program.h"

namespace {

using namespace kv;
using kv::test::TStatementBus;

// Executes one built statement. The benchmarks use it only to set up windows and controls; the
// timed loops call the window manager directly.
void Run(TStatementBus& cells) { kv::test::RunShellStatement(cells); }

// The console, the module started, the system window and panel 1 over the screen.
struct TShell {
  bench::TShellModuleConsole console;
  TShell() {
    TStatementBus sys;
    sys.Tag(shw::Create).Tag(shw::Win, 0).Tag(shw::Type).Str("SYSWIND").Param("NOEXITKEY", 1).Param("NOSTATUSBOX", 1);
    Run(sys);
    TStatementBus panel = TStatementBus::At(40);
    panel.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Type).Str("OBJPANEL");
    Run(panel);
    // Looked up by number after the CREATE has run. The lookup may yield null, so both benchmarks
    // test the pointer before they ask the panel for an object.
    Panel = ShellManager()->ShellFindWindow(1);
  }
  TKhiWindow* Panel = nullptr;
};

void BM_GraphicViewRedrawWith1000Lines(benchmark::State& state) {
  test::CodeBuilder main, paint;
  main.Header().End();
  paint.Header().Op(op::Sub);
  for (int i = 0; i < 1000; ++i) {
    // The lines cross the view from top to bottom: i = 0 runs from (0, 0) to (299, 199) and i =
    // 299 from (299, 0) to (0, 199), then the pattern repeats. The coordinates stay below the
    // view's size of 304 by 204, and the colours cycle through 0 to 15.
    paint.Op(shw::SLine).Num(i % 300).Num(0).Num(299 - i % 300).Num(199).Op(shw::SColor, i % 16);
    paint.Words(op::ModuleCall, kShellModuleIndex, 6);
  }
  paint.Op(op::SubEnd);
  // The resource name PAINT is the one ONPAINT gives below; the two must stay equal for the view
  // to find its subroutine.
  kvbench::TStartedProgram program(main.Bytes(), {{"PAINT", paint.Bytes()}});
  if (!program.Loaded()) {
    state.SkipWithError("the program and its paint subroutine did not load");
    return;
  }
  {
    // The inner block closes the shell before the program that holds the paint subroutine is
    // stopped.
    TShell shell;
    TStatementBus view;
    view.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Obj, 1).Tag(shw::Type).Str("GRVIEW").Param("X", 50)
        .Param("Y", 50).Param("SIZEX", 304).Param("SIZEY", 204).Param("ONPAINT", "PAINT").Param("SHOWVECT", 1)
        .Tag(shw::NoShow);
    Run(view);
    TKhiObject* v = shell.Panel ? shell.Panel->ObjectByNumber(1) : nullptr;
    if (!v) {
      state.SkipWithError("no view");
    } else {
      // The view is created once above, so a round measures the redraw alone, with the overlap
      // handling of the manager.
      for (auto _ : state) ShellManager()->DrawObjectWithOverlap(shell.Panel, v);
      state.counters["lines"] = 1000;
    }
  }
}
BENCHMARK(BM_GraphicViewRedrawWith1000Lines)->Unit(benchmark::kMillisecond);

void BM_MemoPictureOf1000Lines(benchmark::State& state) {
  TShell shell;
  TStatementBus memo;
  memo.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Obj, 1).Tag(shw::Type).Str("SHMEMO").Param("X", 20)
      .Param("Y", 20).Param("SIZEX", 500).Param("SIZEY", 400).Tag(shw::NoShow);
  Run(memo);
  // The cast gives null both for a missing object and for one of another type, so one test below
  // covers each failed setup.
  auto* m = shell.Panel ? dynamic_cast<TKhiMemo*>(shell.Panel->ObjectByNumber(1)) : nullptr;
  if (!m) {
    state.SkipWithError("no memo");
    return;
  }
  // The text is added before the timed loop, so a round pays for the picture and not for filling
  // the editor.
  for (int i = 0; i < 1000; ++i) m->Editor->AddLine("line " + std::to_string(i) + " of the memo's text");
  for (auto _ : state) ShellManager()->DrawObjectWithOverlap(shell.Panel, m);
  // Read from the editor instead of written as 1,000, so the report shows how many lines it really
  // holds.
  state.counters["lines"] = m->Editor->LineCount();
}
BENCHMARK(BM_MemoPictureOf1000Lines)->Unit(benchmark::kMillisecond);

}  // namespace
