// The debugger on an X server of the test's own: a model file given to the starter shows its
// program with the marks of its lines and the error list on the screen as it did offscreen.
// Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "cad/views/tests/selparam_scene.h"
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

TEST(KigiDebuggerOnTheScreen, TheProgramWithItsMarksAndErrorsIsShown) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  test::UseAsUserHome(tmp.path());
  const std::string model = "model=" + (tmp / "RT.s").string();
  test::WriteFileBytes(tmp / "RT.s", "p11=x(1),y(2)\nzz=0\nqq=5/zz\np14=x(3),y(4)\n");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("KV_WINDOW_PICTURE", (tmp / "offscreen.png").c_str(), 1);
  ASSERT_EQ(RunToEnd({KV_KAVROCAD, model}), 0);
  platform::TBitmap offscreen;
  ASSERT_TRUE(offscreen.LoadFromFile((tmp / "offscreen.png").string()));
  // The gutter with its two marks and the first lines of the program.
  const platform::TBitmap lines = test::PicturePart(offscreen, 0, offscreen.Height() - 270, 140, 60);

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
      at = test::PicturePlace(screen, lines);
  }
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  EXPECT_GE(at.first, 0) << "the screen never showed the program's lines; the last screen is " << shot;
}

// The parameter choice shown by a child run of this test ($KV_SELPARAM_CHILD) stands on the
// screen as its offscreen golden picture.
TEST(KigiSelParamOnTheScreen, TheParametersWithTheSelectedOneAreShown) {
  if (std::getenv("KV_SELPARAM_CHILD")) {
    cad::TFSelParam form;
    cad::test::ShowSelParamScene(form);
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_selparam.png"));
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), IMPORT_PROGRAM,
                                       "KigiSelParamOnTheScreen.TheParametersWithTheSelectedOneAreShown",
                                       "KV_SELPARAM_CHILD=1", golden));
}

}  // namespace
}  // namespace kv
