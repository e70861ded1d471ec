// The standalone editor on an X server of the test's own with the project tree's dock shown
// (the view panel's "Проект" button pressed by the script): the dock's button bar shows as the
// offscreen run pictured it. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

using namespace std::chrono_literals;

TEST(ProjectTreeDockOnTheScreen, TheEditorsProjectDockShowsTheTreesBar) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  test::UseAsUserHome(tmp.path());
  setenv("KV_KEYS", "{Press Проект}", 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_WINDOW_PICTURE", (tmp / "offscreen.png").c_str(), 1);
  ASSERT_EQ(test::RunToEnd({KV_KAVROCAD}), 0);
  platform::TBitmap offscreen;
  ASSERT_TRUE(offscreen.LoadFromFile((tmp / "offscreen.png").string()));
  // The dock's caption and the tree's button bar below it.
  const platform::TBitmap bar = test::PicturePart(offscreen, 0, 70, 190, 42);

  unsetenv("KV_WINDOW_PICTURE");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("DISPLAY", server.Display().c_str(), 1);
  const int64_t pid = platform::StartProcess({KV_KAVROCAD});
  ASSERT_GT(pid, 0);
  const std::string shot = (tmp / "screen.png").string();
  platform::TBitmap screen;
  const bool seen = test::ScreenShows(server.Display(), KV_IMPORT_PROGRAM, shot, bar, 150, screen);
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  unsetenv("KV_KEYS");
  EXPECT_TRUE(seen) << "the screen never showed the project dock's bar; the last screen is " << shot;
}

}  // namespace
}  // namespace kv
