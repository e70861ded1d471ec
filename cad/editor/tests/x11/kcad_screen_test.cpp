// The standalone editor on an X server of the test's own: its window shows what the
// offscreen run pictured. The screen is kept as kcad_main_window_x11.png when the goldens are
// rewritten. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

using test::RunToEnd;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(KcadOnTheScreen, TheStandaloneEditorShowsItsMainWindow) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  // Given back at the end: the program's later tests run in this process.
  test::TScopedEnv env;
  for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "KV_KEYS", "KV_ANSWERS", "DISPLAY"})
    env.Unset(v);
  test::UseAsUserHome(tmp.path());
  // Offscreen first: the picture the screen must show.
  env.Set("QT_QPA_PLATFORM", "offscreen");
  env.Set("KV_WINDOW_PICTURE", (tmp / "offscreen.png").string());
  ASSERT_EQ(RunToEnd({KV_KAVROCAD}), 0);
  platform::TBitmap offscreen;
  ASSERT_TRUE(offscreen.LoadFromFile((tmp / "offscreen.png").string()));
  // The page tab and the drawing area below it, and the left dock's tabs.
  const platform::TBitmap tabs = test::PicturePart(offscreen, 196, 38, 400, 200);
  const platform::TBitmap dockTabs = test::PicturePart(offscreen, 0, offscreen.Height() - 90, 190, 30);

  env.Unset("KV_WINDOW_PICTURE");
  env.Set("QT_QPA_PLATFORM", "xcb");
  env.Set("DISPLAY", server.Display());
  const int64_t pid = platform::StartProcess({KV_KAVROCAD});
  ASSERT_GT(pid, 0);
  const std::string shot = (tmp / "screen.png").string();
  platform::TBitmap screen;
  std::pair<int, int> at{-1, -1};
  for (int i = 0; i < 100 && at.first < 0; ++i) {
    std::this_thread::sleep_for(200ms);
    if (RunToEnd({IMPORT_PROGRAM, "-display", server.Display(), "-window", "root", shot}) == 0 &&
        screen.LoadFromFile(shot))
      at = test::PicturePlace(screen, tabs);
  }
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  ASSERT_GE(at.first, 0) << "the screen never showed the page tabs; the last screen is " << shot;
  EXPECT_GE(test::PicturePlace(screen, dockTabs).first, 0) << "no dock tabs on " << shot;
  const platform::TBitmap window =
      test::PicturePart(screen, at.first - 196, at.second - 38, offscreen.Width(), offscreen.Height());
  if (const char* update = std::getenv("KV_UPDATE_GOLDEN"); update && *update == '1') {
    EXPECT_TRUE(window.SaveToFile(std::string(KV_TEST_DATA) + "/golden/kcad_main_window_x11.png"));
  }
}

}  // namespace
}  // namespace kv
