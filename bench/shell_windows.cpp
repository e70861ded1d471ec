// The toolkit's windows: bringing the bottom one of 20 overlapping windows with 20 controls
// each to the front, one full repaint of an 800 x 600 screen (with the pixels the controls
// write, which overlap avoidance keeps at one per visible pixel), and the processor time of
// a second's wait with no input.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/library_folder.h"
#include "graphics/kgr_view.h"
#include "platform/canvas.h"
#include "platform/paths.h"
#include "platform/scripted_input.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/console_waits.h"
#include "shell/toolkit/drawing_primitives.h"
#include "shell/toolkit/named_operands.h"
#include "shell/windows/event_loop.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/obj_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/tests/test_console.h"
#include "shell/windows/window_manager.h"

namespace {

using namespace kv;

std::int64_t gPixels = 0;

// Fills its rectangle and counts the pixels the fill reaches under the view's clip.
class TCountingBlock : public TKhiObject {
 public:
  TCountingBlock(std::int32_t x, std::int32_t y, std::uint8_t colour) : colour_(colour) {
    InitDirect(x, y, 60, 30, "", 99, 1, nullptr, nullptr, -1);
  }
  void Draw() override {
    TKGRView* v = ApICurrentView();
    const TShRect fill = Intersection(ScreenRect, CurrentClipRect());
    if (fill.Empty()) return;
    TClipRegions pair;
    v->GetClipRegions(pair);
    if (pair.buffer) {
      for (const platform::TRect& r : pair.buffer->Rects()) {
        const TShRect c = Intersection(fill, {r.left, r.top, r.right - 1, r.bottom - 1});
        if (!c.Empty()) gPixels += std::int64_t(c.x2 - c.x1 + 1) * (c.y2 - c.y1 + 1);
      }
    } else {
      gPixels += std::int64_t(fill.x2 - fill.x1 + 1) * (fill.y2 - fill.y1 + 1);
    }
    platform::DeleteObject(pair.screen);
    if (pair.buffer != pair.screen) platform::DeleteObject(pair.buffer);
    FillRectClipped(ScreenRect.x1, ScreenRect.y1, ScreenRect.x2, ScreenRect.y2, colour_);
  }

 private:
  std::uint8_t colour_;
};

struct TScreen {
  std::unique_ptr<TKhiWindowManager> manager;
  TScreen() {
    SetLibraryFolder(platform::ExecutableFolder() + "/../lib");
    test::OpenTestConsole(800, 600);
    manager = std::make_unique<TKhiWindowManager>();
    SetShellManager(manager.get());
    auto* sys = new TKhiSysWindow;
    sys->Construct(kv::ParamCells(1, 0));
    manager->AddWindow(0, sys, true);
    for (int w = 1; w <= 20; ++w) {
      auto* window = new TKhiObjWindow;
      window->Construct(kv::ParamCells(1, 0));
      window->SetBounds(20 + w * 15, 30 + w * 12, 400, 300);
      for (int i = 0; i < 20; ++i)
        window->AddObject(new TCountingBlock(5 + (i % 5) * 70, 5 + (i / 5) * 60, static_cast<std::uint8_t>(1 + (w + i) % 14)), i + 1);
      manager->AddWindow(w, window, true);
    }
  }
  ~TScreen() {
    manager.reset();
    SetShellManager(nullptr);
    ApIClose();
  }
};

void BM_BringBottomWindowToFront(benchmark::State& state) {
  TScreen screen;
  for (auto _ : state) screen.manager->BringToFront(2, false);
}
BENCHMARK(BM_BringBottomWindowToFront)->Unit(benchmark::kMillisecond);

void BM_RepaintWholeScreen(benchmark::State& state) {
  TScreen screen;
  std::int64_t pixels = 0, repaints = 0;
  for (auto _ : state) {
    gPixels = 0;
    screen.manager->RepaintScreenArea({0, 0, 799, 599});
    pixels += gPixels;
    ++repaints;
  }
  state.counters["control_pixels_per_repaint"] = double(pixels) / double(repaints);
  state.counters["screen_pixels"] = 800.0 * 600.0;
}
BENCHMARK(BM_RepaintWholeScreen)->Unit(benchmark::kMillisecond);

// One wait that ends with the timer after a second; the wait sleeps in between.
void BM_IdleWaitOfOneSecond(benchmark::State& state) {
  TScreen screen;
  platform::SetScriptedInput("");
  SetConsoleInputExpected(true);
  for (auto _ : state) {
    screen.manager->TimerPeriod = 1000;
    screen.manager->TimerStart = ShellNow();
    TShellEvent e;
    ShellWaitEvent(*screen.manager, e);
    benchmark::DoNotOptimize(e.Code);
  }
  SetConsoleInputExpected(false);
}
BENCHMARK(BM_IdleWaitOfOneSecond)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
