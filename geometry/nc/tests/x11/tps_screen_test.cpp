// The tool path on a real display: a child run of this test ($KV_TPS_SCREEN_CHILD 1, 2 for
// the path with the tool saved at its moves, 3 for the path DRAWCLD draws again, 4 for the
// traced working contour, 5 for a pocket with an island, 6 for MILL and AUTO, 7 for
// MTEXT) runs the path
// statements into a window on an X server of the test's own (Xvfb), and the screen must show
// the offscreen golden picture of the same path. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "geometry/nc/tests/tps_kvrun_scene.h"
#include "geometry/nc/tests/tps_mtext_scene.h"
#include "geometry/nc/tests/tps_path_scene.h"
#include "runtime/io/gps_file.h"
#include "tests/support/golden_image.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

// 1 the path, 2 the path with the tool saved at its moves, 3 the replay path drawn again by
// DRAWCLD on a cleared window, 4 the traced working contour, 5 the pocket, 6 MILL and AUTO,
// 7 MTEXT.
[[noreturn]] void ShowPath(char which) {
  TKGRView view;
  PreparePathView(view);
  GpsCreateStore();
  {
    TpsRun run;
    int errors = 0;
    if (which == '7') {
      static TempDir fonts;
      SelectTestFont(view, fonts.path());
      EngraveTestText(run);
    } else if (which == '6') {
      RunContourMachiningPath(run);
    } else if (which == '5') {
      RunPocketPath(run);
    } else if (which == '4') {
      TraceWorkingContour();
    } else if (which == '3') {
      WriteReplayPath(run, errors);
      view.ClearViewport();
      run.Statement(tps::kCodeDrawCld);
    } else {
      if (which == '2') SetPathTool(false);
      RunPathStatements(run, errors);
    }
  }
  view.Show();
  view.Repaint();
  ServeUntilEnded();
}

// The path alone, the path with the tool images saved at the ends of the moves, the path
// DRAWCLD draws again, the traced working contour and a pocket.
TEST(TpsOnTheScreen, ThePathShowsAsDrawnOffscreen) {
  if (const char* child = std::getenv("KV_TPS_SCREEN_CHILD")) ShowPath(*child);
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  struct Case {
    const char *golden, *child;
  } cases[] = {{"tps_tool_path.png", "KV_TPS_SCREEN_CHILD=1"}, {"tps_tool_save.png", "KV_TPS_SCREEN_CHILD=2"},
               {"tps_drawcld.png", "KV_TPS_SCREEN_CHILD=3"}, {"tps_working_contour.png", "KV_TPS_SCREEN_CHILD=4"},
               {"tps_pocket.png", "KV_TPS_SCREEN_CHILD=5"}, {"tps_contour_machining.png", "KV_TPS_SCREEN_CHILD=6"},
               {"tps_mtext.png", "KV_TPS_SCREEN_CHILD=7"}};
  for (const Case& c : cases) {
    platform::TBitmap golden;
    ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + c.golden));
    EXPECT_TRUE(ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM, "TpsOnTheScreen.ThePathShowsAsDrawnOffscreen",
                                   c.child, golden))
        << "the screen never showed " << c.golden;
  }
}

// The pocket program run by kvrun with the X platform on the server draws the picture it draws
// offscreen.
TEST(TpsOnTheScreen, APocketProgramRunOnAnXServerDrawsItsGoldenPicture) {
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap picture;
  std::string output;
  ASSERT_TRUE(RunPocketProgram(KV_KVRUN, "QT_QPA_PLATFORM=xcb DISPLAY=" + server.Display(), picture, output))
      << output;
  EXPECT_TRUE(MatchesGolden(picture, "tps_kvrun_pocket.png"));
}

}  // namespace
}  // namespace kv::test
