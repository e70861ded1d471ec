// The SHELL module: a POST and the dispatch pass that runs the addressed window's handler
// subroutine of a loaded program (the round trip a program's message makes), and CREATE of 200
// controls in one window.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "core/long_string.h"
#include "platform/paths.h"
#include "runtime/api/api_exports.h"
#include "runtime/api/program_run.h"
#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/tests/code_builder.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "shell/module/shell_module.h"
#include "shell/module/tests/statement_run.h"
#include "tests/support/statement_bus.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/window_manager.h"
#include "bench/shell_module_console.h"
#include "bench/started_program.h"

namespace {

using namespace kv;
using kv::test::TStatementBus;

// Executes the one statement whose cells the caller has built. The callers below make a new bus
// for each statement, so no operands carry over from the one before.
void Run(TStatementBus& cells) { kv::test::RunShellStatement(cells); }

// The console, the module started and the windows 0 and 1.
struct TShell {
  // As a member it is constructed before the constructor body runs, so the module is already
  // started when the CREATE statements execute, and it is destroyed after the body's windows have
  // been used.
  bench::TShellModuleConsole console;
  TShell() {
    for (double n : {0, 1}) {
      TStatementBus c;
      c.Tag(shw::Create).Tag(shw::Win, n).Tag(shw::Type).Str(n == 0 ? "SYSWIND" : "OBJWIND");
      // Only window 1 names a handler; the text must match the subroutine's name in the program
      // that the dispatch benchmark loads.
      if (n == 1) c.Param("HANDLER", "ONMSG");
      Run(c);
    }
  }
};

void BM_PostAndDispatchThroughAWindowHandler(benchmark::State& state) {
  // A program whose subroutine ONMSG returns at once.
  test::CodeBuilder main, handler;
  main.Header().End();
  handler.Header().Op(op::Sub).Op(op::SubEnd);
  // Declared before the shell, so it is destroyed after it: the program is still loaded while the
  // console and module shut down.
  kvbench::TStartedProgram program(main.Bytes(), {{"ONMSG", handler.Bytes()}});
  if (!program.Loaded()) {
    state.SkipWithError("the program and its handler did not load");
    return;
  }
  TShell shell;
  TKhiWindowManager& m = *ShellManager();
  std::int64_t handled = 0;
  for (auto _ : state) {
    TStatementBus post;
    post.Tag(shw::Post).Tag(shw::Message).Tag(shw::Colon).Param("TOWIN", 1).Param("CODE", 500);
    Run(post);
    ShellDispatchEvents(m, false);
    // Counts the rounds after which the current event has kind 0. The counter averages this over
    // the iterations, so 1 means that every round ended so, and 900 of 1,000 would show 0.9.
    handled += m.Current->Kind == 0;
  }
  state.counters["handled"] = benchmark::Counter(static_cast<double>(handled), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PostAndDispatchThroughAWindowHandler)->Unit(benchmark::kMicrosecond);

void BM_Create200Controls(benchmark::State& state) {
  TShell shell;
  TKhiWindow* w = ShellManager()->ShellFindWindow(1);
  const char* kinds[4] = {"TBUTTON", "STEXT", "FRAME", "BORDERLI"};
  for (auto _ : state) {
    for (int n = 1; n <= 200; ++n) {
      TStatementBus c;
      // The kinds take turns, 50 controls of each: n = 1 is STEXT and n = 4 is TBUTTON.
      c.Tag(shw::Create).Tag(shw::Win, 1).Tag(shw::Obj, n).Tag(shw::Type).Str(kinds[n % 4]);
      // A grid with steps of 30 by 25 for controls of 28 by 20, so they don't overlap: n = 1 lies
      // at (30, 0), n = 20 at (0, 25) and n = 200 at (0, 250).
      c.Param("X", (n % 20) * 30).Param("Y", (n / 20) * 25).Param("SIZEX", 28).Param("SIZEY", 20).Param("CAPTION", "C");
      Run(c);
    }
    // The removal stays out of the time. It takes away numbers 1 to 200 so that the next round
    // creates the same numbers in the window again.
    state.PauseTiming();
    for (int n = 1; n <= 200; ++n) w->RemoveObject(n, false);
    state.ResumeTiming();
  }
  state.counters["controls"] = 200;
}
BENCHMARK(BM_Create200Controls)->Unit(benchmark::kMillisecond);

}  // namespace
