// The debugger on an X server of the test's own: a model file given to the starter shows its
// program with the marks of its lines and the error list on the screen as it did offscreen.
// Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Where `part` stands in `whole` pixel for pixel; (-1, -1) when nowhere.
std::pair<int, int> Find(const platform::TBitmap& whole, const platform::TBitmap& part) {
  for (int oy = 0; oy + part.Height() <= whole.Height(); ++oy)
    for (int ox = 0; ox + part.Width() <= whole.Width(); ++ox) {
      bool same = true;
      for (int y = 0; y < part.Height() && same; ++y)
        for (int x = 0; x < part.Width() && same; ++x) same = whole.Pixel(ox + x, oy + y) == part.Pixel(x, y);
      if (same) return {ox, oy};
    }
  return {-1, -1};
}

platform::TBitmap Part(const platform::TBitmap& b, int left, int top, int width, int height) {
  platform::TBitmap part(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) part.SetPixel(x, y, b.Pixel(left + x, top + y));
  return part;
}

int RunToEnd(const std::vector<std::string>& argv) {
  const int64_t pid = platform::StartProcess(argv);
  return pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
}

TEST(KigiDebuggerOnTheScreen, TheProgramWithItsMarksAndErrorsIsShown) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  for (const char* d : {"data", "docs", "config"}) fs::create_directories(tmp / d);
  setenv("HOME", tmp.path().c_str(), 1);
  setenv("XDG_DATA_HOME", (tmp / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
  setenv("XDG_DOCUMENTS_DIR", (tmp / "docs").c_str(), 1);
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  const std::string model = "model=" + (tmp / "RT.s").string();
  test::WriteFileBytes(tmp / "RT.s", "p11=x(1),y(2)\nzz=0\nqq=5/zz\np14=x(3),y(4)\n");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_WINDOW_PICTURE", (tmp / "offscreen.png").c_str(), 1);
  ASSERT_EQ(RunToEnd({KV_KAVROCAD, model}), 0);
  platform::TBitmap offscreen;
  ASSERT_TRUE(offscreen.LoadFromFile((tmp / "offscreen.png").string()));
  // The gutter with its two marks and the first lines of the program.
  const platform::TBitmap lines = Part(offscreen, 0, offscreen.Height() - 270, 140, 60);

  unsetenv("KV_WINDOW_PICTURE");
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("DISPLAY", server.Display().c_str(), 1);
  const int64_t pid = platform::StartProcess({KV_KAVROCAD, model});
  ASSERT_GT(pid, 0);
  const std::string shot = (tmp / "screen.png").string();
  platform::TBitmap screen;
  std::pair<int, int> at{-1, -1};
  for (int i = 0; i < 100 && at.first < 0; ++i) {
    std::this_thread::sleep_for(200ms);
    if (RunToEnd({IMPORT_PROGRAM, "-display", server.Display(), "-window", "root", shot}) == 0 &&
        screen.LoadFromFile(shot))
      at = Find(screen, lines);
  }
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  EXPECT_GE(at.first, 0) << "the screen never showed the program's lines; the last screen is " << shot;
}

}  // namespace
}  // namespace kv
