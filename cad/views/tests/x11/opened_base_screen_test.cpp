// An old base opened with `kavrocad base=` on an X server of the test's own: the plate a kvrun
// program drew into the base shows in the drawing panel as the offscreen run pictured it.
// Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "cad/views/tests/plate_drawing.h"
#include "platform/bitmap.h"
#include "platform/colors.h"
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

TEST(KcadOpenedBaseOnTheScreen, TheBasesDrawingShowsAsDrawnOffscreen) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  test::UseAsUserHome(tmp.path());
  const fs::path dog = tmp / "plate.dog";
  ASSERT_EQ(test::DrawPlate(dog), 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_WINDOW_PICTURE", (tmp / "offscreen.png").c_str(), 1);
  ASSERT_EQ(RunToEnd({KV_KAVROCAD, "base=" + dog.string()}), 0);
  platform::TBitmap offscreen;
  ASSERT_TRUE(offscreen.LoadFromFile((tmp / "offscreen.png").string()));
  // The plate's upper left corner and the circle's left half.
  const platform::TBitmap part = test::PicturePart(offscreen, 230, 100, 320, 300);
  int white = 0;
  for (int y = 0; y < part.Height(); ++y)
    for (int x = 0; x < part.Width(); ++x) white += part.Pixel(x, y) == platform::RGB(255, 255, 255);
  ASSERT_GT(white, 400) << "the offscreen panel shows no drawing";
  EXPECT_TRUE(test::MatchesGolden(part, "kcad_opened_base_corner.png"));
  // The switches the loaded segment set: its auto-lock on, beside the filter button.
  const platform::TBitmap switches = test::PicturePart(offscreen, 955, 2, 50, 28);
  EXPECT_TRUE(test::MatchesGolden(switches, "kcad_opened_base_switches.png"));

  unsetenv("KV_WINDOW_PICTURE");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("DISPLAY", server.Display().c_str(), 1);
  // A run of its own: the base is opened afresh, with settings of no earlier run.
  for (const char* d : {"data", "config"}) {
    fs::remove_all(tmp / d);
    fs::create_directories(tmp / d);
  }
  const int64_t pid = platform::StartProcess({KV_KAVROCAD, "base=" + dog.string()});
  ASSERT_GT(pid, 0);
  const std::string shot = (tmp / "screen.png").string();
  platform::TBitmap screen;
  const bool found = test::ScreenShows(server.Display(), IMPORT_PROGRAM, shot, part, 100, screen);
  const bool switched = found && test::ScreenShows(server.Display(), IMPORT_PROGRAM, shot, switches, 50, screen);
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  EXPECT_TRUE(found) << "the screen never showed the offscreen drawing; the last screen is " << shot;
  EXPECT_TRUE(switched) << "the screen never showed the segment's switches; the last screen is " << shot;
}

}  // namespace
}  // namespace kv
