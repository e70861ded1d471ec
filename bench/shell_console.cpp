// The console: a whole screen saved on the text screen and restored on the graphic screen, a
// screen of WriteLn, and the processor time a key wait takes while nothing comes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

#include "core/library_folder.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/paths.h"
#include "platform/scripted_input.h"
#include "platform/timer.h"
#include "platform/virtual_keys.h"
#include "shell/console/console_output.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/console/keyboard.h"

namespace {

void Console() {
  static const bool ready = [] {
    kv::SetLibraryFolder(kv::platform::ExecutableFolder() + "/../lib");
    kv::SetWindSize(640, 480);
    kv::ApIInit();
    return true;
  }();
  (void)ready;
}

// A text screen of 80 x 30 cells in runs of changing colours.
void FillText() {
  kv::ApISetScreenMode(0);
  for (int row = 1; row <= 30; ++row)
    for (int column = 1; column <= 80; column += 10)
      kv::ApIWriteAt("Cell text.", column, row, static_cast<std::uint8_t>((row + column / 10) & 0x7F));
}

void BM_TextSaveRestoredOnTheGraphicScreen(benchmark::State& state) {
  Console();
  FillText();
  std::unique_ptr<kv::TApIScreenSave> save;
  kv::ApISaveScreenRect(save, 1, 1, 30, 80);
  kv::ApISetScreenMode(1);
  for (auto _ : state) kv::ApIRestoreScreenRect(save, false);
  kv::ApIRestoreScreenRect(save, true);
}
BENCHMARK(BM_TextSaveRestoredOnTheGraphicScreen)->Unit(benchmark::kMillisecond);

void BM_WriteLnFullScreen(benchmark::State& state) {
  Console();
  kv::ApISetScreenMode(0);
  const std::string line = "A console line of the program's output, " + std::string(38, '-');
  for (auto _ : state) {
    for (int i = 0; i < kv::ApIRows; ++i) kv::ApIWriteLn(line);
    kv::ApICurrentTextPanel->Update();
  }
}
BENCHMARK(BM_WriteLnFullScreen)->Unit(benchmark::kMillisecond);

// A key wait with nobody typing for one second: the share of a core it keeps busy.
void BM_KeyWaitIdleForOneSecond(benchmark::State& state) {
  Console();
  kv::SetConsoleInputExpected(true);
  double share = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpu = std::clock();
    // The key comes as the window system would bring it, after a second.
    static int owner;
    kv::platform::SetTimer(&owner, 1, 1000, [] {
      kv::platform::KillTimer(&owner, 1);
      kv::Keyboard().KeyDown(kv::platform::VK_RETURN, 0);
    });
    kv::ApIReadKey();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    share = 100.0 * (static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC) / wall;
  }
  kv::SetConsoleInputExpected(false);
  state.counters["core_percent"] = share;
}
BENCHMARK(BM_KeyWaitIdleForOneSecond)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
