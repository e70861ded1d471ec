#pragma once
// An 800 x 600 console with the build's fonts, a window manager on it, windows made from
// operand cells, test controls that fill their rectangle, and input given step by step from
// inside the waits (each round of the console's message loop runs the next step).
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "core/library_folder.h"
#include "graphics/arc_geometry.h"
#include "graphics/kgr_view.h"
#include "platform/scripted_input.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/keyboard.h"
#include "shell/console/resource_library.h"
#include "shell/toolkit/drawing_primitives.h"
#include "tests/support/statement_bus.h"
#include "shell/windows/khi_object.h"
#include "shell/windows/khi_window.h"
#include "shell/windows/obj_window.h"
#include "shell/windows/shell_state.h"
#include "shell/windows/tests/test_console.h"
#include "tests/support/golden_image.h"
#include "shell/windows/window_manager.h"

namespace kv::test {

// Fills its rectangle (or, transparent, draws a line across its middle) and counts events.
class TBlock : public TKhiObject {
 public:
  TBlock(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint8_t colour, std::int32_t code = 1,
         bool transparent = false)
      : colour_(colour) {
    InitDirect(x, y, w, h, "", 99, code, nullptr, nullptr, -1);
    Transparent = transparent;
  }
  void Draw() override {
    ++draws;
    if (Transparent) {
      TKGRView* v = ApICurrentView();
      v->SetPenColorIndex(colour_);
      v->PixelLine(ScreenRect.x1, (ScreenRect.y1 + ScreenRect.y2) / 2, ScreenRect.x2, (ScreenRect.y1 + ScreenRect.y2) / 2);
    } else {
      FillRectClipped(ScreenRect.x1, ScreenRect.y1, ScreenRect.x2, ScreenRect.y2, colour_);
    }
  }
  std::int32_t HandleEvent() override {
    ++events;
    return 1;
  }
  std::int32_t RunHandler() override {
    ++handled;
    return answer;
  }
  int draws = 0, events = 0, handled = 0;
  std::int32_t answer = 0;

 private:
  std::uint8_t colour_;
};

class WindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLibraryFolder(KV_LIB_DIR);
    platform::SetScriptedInput("");
    EndOfWork = 0;
    DisplayWidth = DisplayHeight = 0;
    OpenTestConsole(800, 600);
    ASSERT_NE(ResourceLibrary(), nullptr) << "the console's cursors come from the build's resource library";
    ResetConsoleInput();
    now = 1000;
    SetShellClock([this] { return now; });
    manager = std::make_unique<TKhiWindowManager>();
    SetShellManager(manager.get());
  }
  void TearDown() override {
    platform::SetInputResponder(nullptr);
    SetShellClock(nullptr);
    manager.reset();
    SetShellManager(nullptr);
    platform::SetScriptedInput("");
    EndOfWork = 0;
    ApIClose();
  }
  TKGRView& view() { return *ApICurrentView(); }
  platform::TColor At(int x, int y) { return view().BackBuffer().Bitmap().Pixel(x, y); }
  static platform::TColor C(int index) { return KgrPaletteColor(index); }

  // The system window over the whole view, without status line and exit key.
  TKhiSysWindow* AddSystemWindow(std::int32_t number = 0) {
    auto* w = new TKhiSysWindow;
    TStatementBus cells;
    cells.Param("CAPTION", "System").Param("NOSTATUSBOX", 1).Param("NOEXITKEY", 1);
    EXPECT_EQ(w->Construct(cells.Params()), 0);
    manager->AddWindow(number, w, true);
    return w;
  }
  template <typename TKind = TKhiObjWindow>
  TKind* AddWindow(std::int32_t number, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                   std::string_view caption = "Window") {
    auto* window = new TKind;
    TStatementBus cells;
    cells.Param("X", x).Param("Y", y).Param("SIZEX", w).Param("SIZEY", h).Param("CAPTION", caption);
    EXPECT_EQ(window->Construct(cells.Params()), 0);
    manager->AddWindow(number, window, true);
    return window;
  }

  // Each call of the responder (one round of the message loop that found nothing) runs the
  // next step.
  void Steps(std::deque<std::function<void()>> steps) {
    auto queue = std::make_shared<std::deque<std::function<void()>>>(std::move(steps));
    platform::SetInputResponder([queue]() -> std::optional<platform::TInputEvent> {
      if (!queue->empty()) {
        auto step = std::move(queue->front());
        queue->pop_front();
        step();
      }
      return std::nullopt;
    });
  }
  static void Press(int x, int y) { Mouse().MouseDown(platform::mbLeft, platform::ssLeft, x, y); }
  static void MoveTo(int x, int y) { Mouse().MouseMove(platform::ssLeft, x, y); }
  static void Release(int x, int y) { Mouse().MouseUp(platform::mbLeft, 0, x, y); }

  std::unique_ptr<TKhiWindowManager> manager;
  double now = 0;
};

}  // namespace kv::test
