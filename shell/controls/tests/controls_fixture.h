#pragma once
// Controls made from operand cells in a window of the windows' fixture, and the pictures their
// kinds show, written as files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/bitmap.h"
#include "shell/console/keyboard.h"
#include "shell/controls/control_kinds.h"
#include "shell/windows/tests/windows_fixture.h"
#include "tests/support/temp_dir.h"

namespace kv::test {

class ControlsTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The last key and the mouse's state stay in the console: each test starts from none.
    Keyboard() = TKeyboard{};
    Mouse() = TMouse{};
    ApIMouseX = ApIMouseY = 0;
    ApIMouseButtons = 0;
    system = AddSystemWindow();
    // A panel whose client corner is the screen's: rectangles are screen pixels.
    panel = AddWindow<TKhiObjPanel>(1, 0, 0, 802, 602);
    panel->SetBounds(-1, -1, 802, 602);
    panel->Layout();
    // Pictures by short names, as programs give them.
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
  }
  void TearDown() override {
    std::filesystem::current_path(saved_);
    WindowsTest::TearDown();
  }
  // A left click at (x, y), the mouse there, as the current event.
  TShellEvent& ClickAt(int x, int y) {
    click_ = {};
    click_.Kind = 1;
    click_.Buttons = 1;
    click_.X = x;
    click_.Y = y;
    ApIMouseX = static_cast<std::uint16_t>(x);
    ApIMouseY = static_cast<std::uint16_t>(y);
    manager->Current = &click_;
    return click_;
  }
  // The control of the kind from the cells, taken in by the window under the number; nil when
  // the constructor refused.
  template <typename TKind = TKhiObject>
  TKind* Make(std::string_view kind, TStatementBus& cells, TKhiWindow* window = nullptr, std::int32_t number = 0) {
    window = window ? window : panel;
    std::int32_t status = -1;
    std::unique_ptr<TKhiObject> made = MakeControl(kind, window, cells.Params(), status);
    if (!made || status != 0) return nullptr;
    TKhiObject* o = made.release();
    EXPECT_TRUE(window->AddObject(o, number ? number : window->FreeObjectNumber()));
    return dynamic_cast<TKind*>(o);
  }
  // A picture of one colour in the current folder.
  void Picture(const std::string& name, int w, int h, platform::TColor colour) {
    platform::TBitmap picture(w, h);
    picture.Canvas().Brush() = {colour, platform::TBrushStyle::bsSolid};
    picture.Canvas().FillRect({0, 0, w, h});
    EXPECT_TRUE(picture.SaveToFile((dir / (name + ".BMP")).string()));
  }
  const platform::TBitmap& Screen() { return view().BackBuffer().Bitmap(); }
  void Paint() { manager->RepaintScreenArea(manager->FirstWindow()->Rect()); }

  TKhiSysWindow* system = nullptr;
  TKhiObjPanel* panel = nullptr;
  TempDir dir;

 private:
  std::filesystem::path saved_;
  TShellEvent click_;
};

}  // namespace kv::test
