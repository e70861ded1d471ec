// Hatching on a real display: kavrocad on an X server of the test's own (Xvfb) takes the keys
// of hatch_scene.h, and the screen must show the three squares as the offscreen golden
// picture kcad_hatch.png holds them. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "cad/tools/tests/hatch_scene.h"
#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/x_server.h"

namespace kv::cad::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(HatchesOnTheScreen, TheSquaresShowTheirHatchPatternAndFill) {
  kv::test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  kv::test::TempDir tmp;
  kv::test::UseAsUserHome(tmp.path());
  ASSERT_TRUE(MakeSquaresBase(tmp.path(), tmp / "squares.dog"));
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_hatch.png"));
  setenv("KV_KEYS", HatchKeys().c_str(), 1);
  setenv("KV_ANSWERS", "7", 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  setenv("DISPLAY", server.Display().c_str(), 1);
  const int64_t pid = platform::StartProcess({KV_KAVROCAD, "base=" + (tmp / "squares.dog").string()});
  ASSERT_GT(pid, 0);
  const std::string shot = (tmp / "screen.png").string();
  platform::TBitmap screen;
  bool found = false;
  for (int i = 0; i < 100 && !found; ++i) {
    std::this_thread::sleep_for(200ms);
    if (kv::test::RunToEnd({KV_IMPORT_PROGRAM, "-display", server.Display(), "-window", "root", shot}) == 0 &&
        screen.LoadFromFile(shot))
      found = kv::test::PictureContains(screen, golden);
  }
  kill(static_cast<pid_t>(pid), SIGTERM);
  platform::WaitProcess(pid, 100, {});
  unsetenv("KV_KEYS");
  unsetenv("KV_ANSWERS");
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  EXPECT_TRUE(found) << "the screen never showed kcad_hatch.png; the last screen is " << shot;
}

}  // namespace
}  // namespace kv::cad::test
