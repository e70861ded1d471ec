#pragma once
// A fresh 640 x 480 console on the display form (host kind 1, text screen) for each test,
// with the system's fonts and resource library of the build and no script of keys.
#include <gtest/gtest.h>

#include <string>

#include "core/library_folder.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"
#include "platform/scripted_input.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/display_form.h"
#include "shell/console/keyboard.h"

namespace kv::test {

inline void UseBuiltLibraryFolder() { SetLibraryFolder(KV_LIB_DIR); }

class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    UseBuiltLibraryFolder();
    platform::SetScriptedInput("");
    EndOfWork = 0;
    DisplayWidth = DisplayHeight = 0;
    ApIInsideCad = 0;
    ApIClose();
    ApIHostKind = hkOwnForm;
    ApISavedLeft = ApISavedTop = ApISavedWidth = ApISavedHeight = -1;
    ConsoleUnitInit();
    SetApICurrentView(ApIView(2));
    ApICurrentTextPanel = ApITextPanel(2);
    SetWindSize(640, 480);
    ApIInit();
  }
  void TearDown() override {
    platform::SetScriptedInput("");
    EndOfWork = 0;
    ApIInsideCad = 0;
    ApIClose();
  }
  TTextPanel& panel() { return *ApITextPanel(2); }
  TKGRView& view() { return *ApIView(2); }
  TDisp& disp() { return *ApIDisp(); }
  std::string Cells(int column, int row, int count) {
    std::string s;
    for (int c = column; c < column + count; ++c) s += static_cast<char>(panel().CharAt(c, row));
    return s;
  }
  // Pixels of a colour in a rectangle of a surface.
  static int Count(const platform::TBitmap& b, int x1, int y1, int x2, int y2, platform::TColor c) {
    int n = 0;
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) n += b.Pixel(x, y) == c;
    return n;
  }
};

}  // namespace kv::test
