// The view panel on an X server of the test's own: the menu bar, the attribute combos and the
// tool bars with their snap buttons, as the starter shows them after the grid snap was pressed
// by hint, match the golden picture offscreen and show the same on the screen. Skipped where
// no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

using test::RunToEnd;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The tool-bar area of the main window: two rows of bars.
constexpr int kBarsWidth = 1020, kBarsHeight = 64;

TEST(KcadViewPanelOnTheScreen, TheToolBarsCombosAndSnapButtonsAreShown) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  for (const char* d : {"data", "docs", "config"}) fs::create_directories(tmp / d);
  setenv("HOME", tmp.path().c_str(), 1);
  setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (tmp / "docs").c_str(), 1);
  setenv("KV_KEYS", "{Press Привязка к сетке}{Press Привязка к середине объекта}", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_WINDOW_PICTURE", (tmp / "offscreen.png").c_str(), 1);
  ASSERT_EQ(RunToEnd({KV_KAVROCAD}), 0);
  platform::TBitmap offscreen;
  ASSERT_TRUE(offscreen.LoadFromFile((tmp / "offscreen.png").string()));
  const platform::TBitmap bars = test::PicturePart(offscreen, 0, 0, kBarsWidth, kBarsHeight);
  EXPECT_TRUE(test::MatchesGolden(bars, "kcad_view_panel.png"));

  unsetenv("KV_WINDOW_PICTURE");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("DISPLAY", server.Display().c_str(), 1);
  fs::remove_all(tmp / "config");
  fs::create_directories(tmp / "config");
  const int64_t pid = platform::StartProcess({KV_KAVROCAD});
  ASSERT_GT(pid, 0);
  const std::string shot = (tmp / "screen.png").string();
  platform::TBitmap screen;
  bool found = false;
  for (int i = 0; i < 100 && !found; ++i) {
    std::this_thread::sleep_for(200ms);
    if (RunToEnd({IMPORT_PROGRAM, "-display", server.Display(), "-window", "root", shot}) == 0 &&
        screen.LoadFromFile(shot))
      found = test::PictureContains(screen, bars);
  }
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  unsetenv("KV_KEYS");
  EXPECT_TRUE(found) << "the screen never showed the offscreen tool bars; the last screen is " << shot;
}

}  // namespace
}  // namespace kv
