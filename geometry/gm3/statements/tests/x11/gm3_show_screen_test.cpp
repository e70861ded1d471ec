// SHOW on a real display (Xvfb, an X server of the test's own): its scene on the screen as
// drawn offscreen, and the SHOW program run by kvrun with the X platform saving the windows it
// saves offscreen. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "geometry/gm3/gm3_module.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/statements/tests/gm3_show_kvrun_scene.h"
#include "geometry/gm3/statements/tests/gm3_show_scene.h"
#include "geometry/gm3/surfaces/gm3_mesh_store.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "graphics/kgr_view.h"
#include "tests/support/x_screen.h"
#include "tests/support/golden_image.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

// A child run of the test shows SHOW's scene in a view of its own on the server, and the
// screen must show the offscreen golden picture of it.
TEST(Gm3ShowOnTheScreen, TheSceneShowsAsDrawnOffscreen) {
  if (std::getenv("KV_GM3_SHOW_CHILD")) {
    TKGRView view;
    PrepareOutlineView(view, DrawSegmentOnGR);
    Gm3InstallSurfaceCacheHooks();
    Gm3SurfaceHooks.MeshStoreCreate = Gm3MeshCreate;
    Gm3SurfaceHooks.MeshStoreFree = Gm3MeshFree;
    Gm3InstallStatements();
    GpsCreateStore();
    Gm3Run(module::StartWord);
    DrawShowScene();
    view.Show();
    view.Repaint();
    ServeUntilEnded();
  }
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/gm3_show_scene.png"));
  EXPECT_TRUE(ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM, "Gm3ShowOnTheScreen.TheSceneShowsAsDrawnOffscreen",
                                 "KV_GM3_SHOW_CHILD=1", golden))
      << "the screen never showed gm3_show_scene.png";
}

TEST(Gm3ShowOnTheScreen, AShowProgramOnAnXServerDrawsItsGoldenPictures) {
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap first, turned;
  std::string output;
  ASSERT_TRUE(RunShowProgram(KV_KVRUN, "QT_QPA_PLATFORM=xcb DISPLAY=" + server.Display(), first, turned, output))
      << output;
  EXPECT_TRUE(MatchesGolden(first, "gm3_show_first.png"));
  EXPECT_TRUE(MatchesGolden(turned, "gm3_show_turned.png"));
}

}  // namespace
}  // namespace kv::test
