// Pages switched in `kavrocad` on an X server of the test's own: beside a new project, a project
// opened on a third page is left with Ctrl+Tab and come back to, and the screen shows its plate
// as the offscreen run pictured it after the same keys. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>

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

void FreshSettings(const fs::path& home) {
  for (const char* d : {"data", "config"}) {
    fs::remove_all(home / d);
    fs::create_directories(home / d);
  }
}

TEST(KcadPageSwitchOnTheScreen, TheProjectSwitchedBackToShowsItsPlateAsOffscreen) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  test::UseAsUserHome(tmp.path());
  const fs::path dog = tmp / "plate.dog";
  ASSERT_EQ(test::DrawPlate(dog), 0);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The old base taken into a project by the open dialog.
  setenv("KV_KEYS", "{Press Открыть}", 1);
  setenv("KV_ANSWERS", dog.c_str(), 1);
  ASSERT_EQ(RunToEnd({KV_KAVROCAD}), 0);
  const fs::path project = tmp / "plate.sgb";
  ASSERT_TRUE(fs::exists(project));

  // Pages: the start page, a new project, the plate; round the three back to the plate.
  const char* keys = "{Ctrl+N}{Press Открыть}{Ctrl+Tab}{Ctrl+Tab}{Ctrl+Tab}";
  FreshSettings(tmp.path());
  setenv("KV_KEYS", keys, 1);
  setenv("KV_ANSWERS", project.c_str(), 1);
  setenv("KV_WINDOW_PICTURE", (tmp / "offscreen.png").c_str(), 1);
  ASSERT_EQ(RunToEnd({KV_KAVROCAD}), 0);
  unsetenv("KV_WINDOW_PICTURE");
  platform::TBitmap offscreen;
  ASSERT_TRUE(offscreen.LoadFromFile((tmp / "offscreen.png").string()));
  // The tabs and the plate's upper left corner with the circle's left half.
  const platform::TBitmap part = test::PicturePart(offscreen, 195, 66, 420, 330);
  int white = 0;
  for (int y = 0; y < part.Height(); ++y)
    for (int x = 0; x < part.Width(); ++x) white += part.Pixel(x, y) == platform::RGB(255, 255, 255);
  ASSERT_GT(white, 400) << "the offscreen panel shows no plate after the switches";
  EXPECT_TRUE(test::MatchesGolden(part, "kcad_page_switch_plate.png"));

  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("DISPLAY", server.Display().c_str(), 1);
  FreshSettings(tmp.path());
  const int64_t pid = platform::StartProcess({KV_KAVROCAD});
  ASSERT_GT(pid, 0);
  const std::string shot = (tmp / "screen.png").string();
  platform::TBitmap screen;
  const bool found = test::ScreenShows(server.Display(), IMPORT_PROGRAM, shot, part, 100, screen);
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  EXPECT_TRUE(found) << "the screen never showed the plate after the switches; the last screen is " << shot;
}

}  // namespace
}  // namespace kv
