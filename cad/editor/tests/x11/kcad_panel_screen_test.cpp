// A line drawn with the mouse in the standalone editor's drawing panel, on an X server of the
// test's own: the scripted clicks give the line offscreen, and the screen shows the same
// drawing. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

using test::RunToEnd;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A line through two points clicked on nothing: each becomes a free point.
constexpr char kScript[] = "{Press Определение прямой}{Click 60 300}{Click 360 60}";

platform::TBitmap Part(const platform::TBitmap& b, int left, int top, int width, int height) {
  platform::TBitmap part(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) part.SetPixel(x, y, b.Pixel(left + x, top + y));
  return part;
}

bool Contains(const platform::TBitmap& whole, const platform::TBitmap& part) {
  for (int oy = 0; oy + part.Height() <= whole.Height(); ++oy)
    for (int ox = 0; ox + part.Width() <= whole.Width(); ++ox) {
      bool same = true;
      for (int y = 0; y < part.Height() && same; y += 2)
        for (int x = 0; x < part.Width() && same; x += 2) same = whole.Pixel(ox + x, oy + y) == part.Pixel(x, y);
      if (same) return true;
    }
  return false;
}

TEST(KcadPanelOnTheScreen, ALineDrawnWithTheMouse) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  for (const char* d : {"data", "docs", "config"}) fs::create_directories(tmp / d);
  setenv("HOME", tmp.path().c_str(), 1);
  setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (tmp / "docs").c_str(), 1);
  setenv("KV_KEYS", kScript, 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_WINDOW_PICTURE", (tmp / "offscreen.png").c_str(), 1);
  ASSERT_EQ(RunToEnd({KV_KAVROCAD}), 0);
  platform::TBitmap offscreen;
  ASSERT_TRUE(offscreen.LoadFromFile((tmp / "offscreen.png").string()));
  // The line's pixels, in the settings' line colour, across the drawing area.
  int linePixels = 0;
  for (int y = 0; y < offscreen.Height(); ++y)
    for (int x = 0; x < offscreen.Width(); ++x) linePixels += offscreen.Pixel(x, y) == 0xFF0000;
  EXPECT_GE(linePixels, 300) << "no line on " << (tmp / "offscreen.png");
  const platform::TBitmap drawing = Part(offscreen, 250, 100, 300, 240);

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
      found = Contains(screen, drawing);
  }
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  unsetenv("KV_KEYS");
  EXPECT_TRUE(found) << "the screen never showed the drawn line; the last screen is " << shot;
  if (const char* update = std::getenv("KV_UPDATE_GOLDEN"); update && *update == '1')
    EXPECT_TRUE(screen.SaveToFile(std::string(KV_TEST_DATA) + "/golden/kcad_panel_x11.png"));
}

}  // namespace
}  // namespace kv
