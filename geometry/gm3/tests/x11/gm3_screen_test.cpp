// Pictures on a real display: a child run of a test ($KV_GM3_SCREEN_CHILD naming the scene)
// shows the view with the sphere and hemisphere outlines, or with the statements' plane systems
// and polyline, on an X server of the test's own (Xvfb), and the screen must show the
// offscreen golden picture of the same drawing. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/view3d.h"
#include "core/view3d_services.h"
#include "geometry/gm3/gm3_outlines.h"
#include "geometry/gm3/tests/gm3_construction_scene.h"
#include "geometry/gm3/tests/gm3_kvrun_scene.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "geometry/gm3/tests/gm3_statement_scene.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/bitmap.h"
#include "runtime/vm/interpreter_state.h"
#include "tests/support/golden_image.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

// The child: the drawing of an offscreen test, shown until it is ended.
[[noreturn]] void ShowScene(const std::string& scene) {
  TKGRView view;
  PrepareOutlineView(view, DrawSegmentOnGR);
  if (scene == "statements") {
    GpsCreateStore();
    Gm3Run(module::StartWord);
    DrawStatementScene(false);
  } else if (scene == "constructions") {
    GpsCreateStore();
    Gm3Run(module::StartWord);
    DrawConstructionScene();
  } else {
    Gm3DrawSphereOutline(5, -7, 0, 0);
    Gm3DrawCircleXY(5, 7, 0);
  }
  view.Show();
  view.Repaint();
  ServeUntilEnded();
}

// Starts this test again as the child showing `scene` on an X server of its own and waits
// until the screen holds the golden picture.
void ExpectOnTheScreen(const std::string& test, const std::string& scene, const std::string& golden_name) {
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + golden_name));
  const bool seen = ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM, "Gm3OnTheScreen." + test,
                                       "KV_GM3_SCREEN_CHILD=" + scene, golden);
  EXPECT_TRUE(seen) << "the screen never showed " << golden_name;
}

TEST(Gm3OnTheScreen, OutlinesShowAsDrawnOffscreen) {
  if (const char* scene = std::getenv("KV_GM3_SCREEN_CHILD")) ShowScene(scene);
  ExpectOnTheScreen("OutlinesShowAsDrawnOffscreen", "outlines", "gm3_sphere_outlines.png");
}

TEST(Gm3OnTheScreen, StatementsShowAsDrawnOffscreen) {
  if (const char* scene = std::getenv("KV_GM3_SCREEN_CHILD")) ShowScene(scene);
  ExpectOnTheScreen("StatementsShowAsDrawnOffscreen", "statements", "gm3_statements.png");
}

TEST(Gm3OnTheScreen, ConstructionsShowAsDrawnOffscreen) {
  if (const char* scene = std::getenv("KV_GM3_SCREEN_CHILD")) ShowScene(scene);
  ExpectOnTheScreen("ConstructionsShowAsDrawnOffscreen", "constructions", "gm3_constructions.png");
}

// The curves program run by kvrun with the X platform on the server draws the picture it draws
// offscreen.
TEST(Gm3OnTheScreen, ACurvesProgramRunOnAnXServerDrawsItsGoldenPicture) {
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap picture;
  std::string output;
  ASSERT_TRUE(RunCurvesProgram(KV_KVRUN, "QT_QPA_PLATFORM=xcb DISPLAY=" + server.Display(), picture, output))
      << output;
  EXPECT_TRUE(MatchesGolden(picture, "gm3_kvrun_curves.png"));
}

}  // namespace
}  // namespace kv::test
