// The user's session of a placed model (model_session.h) on an X server of the test's own: the
// frame edited to its new length is drawn on the screen as the same session drew it offscreen.
// Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "cad/models/tests/model_session.h"
#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::cad::test {
namespace {

using namespace std::chrono_literals;

// The drawing around the frame in the window's picture: the frame lies inside the drawing
// area, the one area of the view's background colour (the picture's commonest); the part is
// its bounds and 12 pixels around them. Empty when nothing is drawn on that background.
platform::TBitmap FramePart(const platform::TBitmap& window) {
  const int w = window.Width(), h = window.Height();
  std::vector<std::pair<platform::TColor, int>> counts;
  for (int y = 0; y < h; y += 3)
    for (int x = 0; x < w; x += 3) {
      const platform::TColor c = window.Pixel(x, y);
      auto it = std::find_if(counts.begin(), counts.end(), [c](const auto& e) { return e.first == c; });
      if (it == counts.end()) counts.emplace_back(c, 1);
      else ++it->second;
    }
  const platform::TColor back =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
  int ax = w, ay = h, bx = -1, by = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (window.Pixel(x, y) == back) ax = std::min(ax, x), ay = std::min(ay, y), bx = std::max(bx, x), by = std::max(by, y);
  int fx = w, fy = h, gx = -1, gy = -1;
  for (int y = ay + 3; y < by - 3; ++y)
    for (int x = ax + 3; x < bx - 3; ++x)
      if (window.Pixel(x, y) != back) fx = std::min(fx, x), fy = std::min(fy, y), gx = std::max(gx, x), gy = std::max(gy, y);
  if (gx < 0) return platform::TBitmap(1, 1);
  const int left = std::max(ax, fx - 12), top = std::max(ay, fy - 12);
  return kv::test::PicturePart(window, left, top, std::min(bx, gx + 12) - left + 1, std::min(by, gy + 12) - top + 1);
}

// The session's keys run offscreen and on the X server: the frame part of the offscreen
// window must show on the screen. The offscreen frame part is handed back.
void ExpectFrameOnScreen(const std::string& keys, platform::TBitmap& frame) {
  kv::test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  // Offscreen: the window as the session left it.
  kv::test::TempDir offscreenHome;
  TModelSession offscreen;
  ASSERT_TRUE(offscreen.Make(offscreenHome.path(), KV_KVRUN));
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_WINDOW_PICTURE", (offscreenHome / "window.png").c_str(), 1);
  ASSERT_EQ(offscreen.Run(KV_KAVROCAD, keys, "6,6"), 0);
  unsetenv("KV_WINDOW_PICTURE");
  platform::TBitmap window;
  ASSERT_TRUE(window.LoadFromFile((offscreenHome / "window.png").string()));
  frame = FramePart(window);
  ASSERT_GT(frame.Width(), 40) << "the offscreen window shows no frame";

  // The same session on the X server, its window left open once the keys are used up.
  kv::test::TempDir screenHome;
  TModelSession onScreen;
  ASSERT_TRUE(onScreen.Make(screenHome.path(), KV_KVRUN));
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("DISPLAY", server.Display().c_str(), 1);
  setenv("KV_KEYS", keys.c_str(), 1);
  setenv("KV_ANSWERS", "6,6", 1);
  const int64_t pid = platform::StartProcess({KV_KAVROCAD, "model=" + onScreen.page.string()});
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  ASSERT_GT(pid, 0);
  const std::string shot = (screenHome / "screen.png").string();
  platform::TBitmap screen;
  bool seen = false;
  for (int i = 0; i < 150 && !seen; ++i) {
    std::this_thread::sleep_for(200ms);
    seen = kv::test::RunToEnd({KV_IMPORT_PROGRAM, "-display", server.Display(), "-window", "root", shot}) == 0 &&
           screen.LoadFromFile(shot) && kv::test::PictureContains(screen, frame);
  }
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  unsetenv("DISPLAY");
  EXPECT_TRUE(seen) << "the screen never showed the frame; the last screen is " << shot;
}

TEST(ModelSessionOnTheScreen, TheEditedModelIsDrawnAsOffscreen) {
  platform::TBitmap frame;
  ExpectFrameOnScreen(TModelSession::kKeys, frame);
  if (IsSkipped() || HasFatalFailure()) return;
  // 70 by 20 drawn at the view's scale (about a pixel a unit): the 40 long frame placed first
  // would be less than three times as wide as high.
  EXPECT_GT(frame.Width() - 24, 3 * (frame.Height() - 24));
}

// A frame placed by a press on the drawing is drawn there on the screen as offscreen.
TEST(ModelSessionOnTheScreen, AModelPlacedAtAPickedPointIsDrawnThereAsOffscreen) {
  platform::TBitmap frame;
  ExpectFrameOnScreen("{Press frame}{Press Выполнить модель}{Click 100 80}", frame);
}

}  // namespace
}  // namespace kv::cad::test
