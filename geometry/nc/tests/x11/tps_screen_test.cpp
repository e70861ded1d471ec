// The tool path on a real display: a child run of this test ($KV_TPS_SCREEN_CHILD set) runs
// the path statements into a window on an X server of the test's own (Xvfb), and the screen
// must show the offscreen golden picture of the same path. Skipped where no X server can be
// made.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "geometry/nc/tests/tps_path_scene.h"
#include "platform/application.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

using namespace std::chrono_literals;

[[noreturn]] void ShowPath() {
  TKGRView view;
  PreparePathView(view);
  {
    TpsRun run;
    int errors = 0;
    RunPathStatements(run, errors);
  }
  view.Show();
  view.Repaint();
  for (int i = 0; i < 9000; ++i) {  // the parent ends it sooner
    platform::ProcessMessages();
    std::this_thread::sleep_for(10ms);
  }
  std::_Exit(0);
}

TEST(TpsOnTheScreen, ThePathShowsAsDrawnOffscreen) {
  if (std::getenv("KV_TPS_SCREEN_CHILD")) ShowPath();
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/tps_tool_path.png"));
  EXPECT_TRUE(ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM, "TpsOnTheScreen.ThePathShowsAsDrawnOffscreen",
                                 "KV_TPS_SCREEN_CHILD=1", golden))
      << "the screen never showed the tool path";
}

}  // namespace
}  // namespace kv::test
