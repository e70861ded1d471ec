// The tool path on a real display: a child run of this test ($KV_TPS_SCREEN_CHILD 1, or 2 for
// the path with the tool saved at its moves) runs the path statements into a window on an X
// server of the test's own (Xvfb), and the screen must show the offscreen golden picture of
// the same path. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "geometry/nc/tests/tps_path_scene.h"
#include "runtime/io/gps_file.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

[[noreturn]] void ShowPath(bool withTool) {
  TKGRView view;
  PreparePathView(view);
  GpsCreateStore();
  {
    TpsRun run;
    if (withTool) SetPathTool(false);
    int errors = 0;
    RunPathStatements(run, errors);
  }
  view.Show();
  view.Repaint();
  ServeUntilEnded();
}

// The path alone, and the path with the tool images saved at the ends of the moves.
TEST(TpsOnTheScreen, ThePathShowsAsDrawnOffscreen) {
  if (const char* child = std::getenv("KV_TPS_SCREEN_CHILD")) ShowPath(*child == '2');
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  struct Case {
    const char *golden, *child;
  } cases[] = {{"tps_tool_path.png", "KV_TPS_SCREEN_CHILD=1"}, {"tps_tool_save.png", "KV_TPS_SCREEN_CHILD=2"}};
  for (const Case& c : cases) {
    platform::TBitmap golden;
    ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + c.golden));
    EXPECT_TRUE(ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM, "TpsOnTheScreen.ThePathShowsAsDrawnOffscreen",
                                   c.child, golden))
        << "the screen never showed " << c.golden;
  }
}

}  // namespace
}  // namespace kv::test
