// Constructions in the standalone editor's drawing panel, on an X server of the test's own: a
// line drawn with the mouse, a circle about a point whose values were typed. The scripted run
// gives the drawing offscreen, and the screen shows the same drawing. Skipped where no X
// server can be made.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

#include "cad/editor/kcad_setup_record.h"
#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/golden_image.h"
#include "tests/support/scoped_state.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

using test::RunToEnd;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The editor run by `script` offscreen (its picture checked by `offscreenCheck`), then on the
// X server until `shows` finds on the screen what the offscreen picture had. The last screen
// is kept as `x11Golden` when goldens are updated.
using TShows = std::function<bool(const platform::TBitmap& offscreen, const platform::TBitmap& screen)>;
void RunOffscreenAndOnTheScreen(const char* script, const std::function<void(const platform::TBitmap&)>& offscreenCheck,
                                const TShows& shows, const char* x11Golden) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  for (const char* d : {"data", "docs", "config"}) fs::create_directories(tmp / d);
  // Given back at the end: the program's later tests run in this process.
  test::TScopedEnv env;
  env.Set("HOME", tmp.path().string());
  env.Set("XDG_DATA_HOME", (tmp / "data").string());
  env.Set("XDG_CONFIG_HOME", (tmp / "config").string());
  env.Set("XDG_DOCUMENTS_DIR", (tmp / "docs").string());
  env.Set("KV_KEYS", script);
  env.Set("QT_QPA_PLATFORM", "offscreen");
  env.Set("KV_WINDOW_PICTURE", (tmp / "offscreen.png").string());
  ASSERT_EQ(RunToEnd({KV_KAVROCAD}), 0);
  platform::TBitmap offscreen;
  ASSERT_TRUE(offscreen.LoadFromFile((tmp / "offscreen.png").string()));
  offscreenCheck(offscreen);

  env.Unset("KV_WINDOW_PICTURE");
  env.Set("QT_QPA_PLATFORM", "xcb");
  env.Set("DISPLAY", server.Display());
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
      found = shows(offscreen, screen);
  }
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  EXPECT_TRUE(found) << "the screen never showed the offscreen drawing; the last screen is " << shot;
  if (const char* update = std::getenv("KV_UPDATE_GOLDEN"); update && *update == '1') {
    EXPECT_TRUE(screen.SaveToFile(std::string(KV_TEST_DATA) + "/golden/" + x11Golden));
  }
}

// Pixels of `colour` next to one of `field`: what is drawn on the drawing area.
int PixelsOn(const platform::TBitmap& b, int32_t colour, int32_t field) {
  const auto is = [&b](int x, int y, int32_t c) { return b.Pixel(x, y) == static_cast<platform::TColor>(c); };
  int n = 0;
  for (int y = 1; y + 1 < b.Height(); ++y)
    for (int x = 1; x + 1 < b.Width(); ++x)
      n += is(x, y, colour) && (is(x - 1, y, field) || is(x + 1, y, field) || is(x, y - 1, field) || is(x, y + 1, field));
  return n;
}

int PixelsOf(const platform::TBitmap& b, int32_t colour) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == static_cast<platform::TColor>(colour);
  return n;
}

TEST(KcadPanelOnTheScreen, ALineDrawnWithTheMouse) {
  // A line through two points clicked on nothing: each becomes a free point; its pixels, in
  // the settings' line colour, run across the drawing area.
  RunOffscreenAndOnTheScreen(
      "{Press Определение прямой}{Click 60 300}{Click 360 60}",
      [](const platform::TBitmap& b) { EXPECT_GE(PixelsOf(b, cad::tSetUpRec().LineCol), 300) << "no line"; },
      [](const platform::TBitmap& offscreen, const platform::TBitmap& screen) {
        return test::PictureContains(screen, test::PicturePart(offscreen, 250, 100, 300, 240));
      },
      "kcad_panel_x11.png");
}

TEST(KcadPanelOnTheScreen, ACircleAboutATypedPoint) {
  // The point's X and Y typed into the inspector's boxes, the circle's centre picked on it and
  // its radius typed. The screen's window has a size of its own, and with it the drawing's
  // scale: there the circle and its centre show in their colours.
  RunOffscreenAndOnTheScreen(
      "{Press Определение точки}300{ENTER}250{ENTER}{Press Определение окружности}{Press Центр окружности}"
      "{Click 292 335}80{ENTER}",
      [](const platform::TBitmap& b) { EXPECT_TRUE(test::MatchesGolden(b, "kcad_panel_typed_values.png")); },
      [](const platform::TBitmap&, const platform::TBitmap& screen) {
        return PixelsOf(screen, cad::tSetUpRec().CircleCol) >= 400 && PixelsOf(screen, cad::tSetUpRec().PointCol) >= 12;
      },
      "kcad_panel_typed_values_x11.png");
}

TEST(KcadPanelOnTheScreen, AContourCornerRounded) {
  // A contour drawn freely, ended, and its corner rounded with the radius typed into R.
  RunOffscreenAndOnTheScreen(
      "{Press Рисование контура}{Click 100 400}{Click 400 400}{Click 400 150}{Press Конец контура}"
      "{Press Скругление контура}40{ENTER}{Click 400 400}",
      [](const platform::TBitmap& b) { EXPECT_TRUE(test::MatchesGolden(b, "kcad_panel_fillet.png")); },
      [](const platform::TBitmap&, const platform::TBitmap& screen) {
        // The contour's black on the drawing area (the screen around the window is black too).
        return PixelsOn(screen, cad::tSetUpRec().ProfCol, cad::tSetUpRec().FieldCol) >= 400;
      },
      "kcad_panel_fillet_x11.png");
}

}  // namespace
}  // namespace kv
