// The five primitives on a real display: a child run of the test draws them through their
// statements on an X server of the test's own (Xvfb), and the screen must show the offscreen
// golden picture of the same drawing. Skipped where no X server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "geometry/gm3/statements/tests/gm3_primitive_scene.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "graphics/kgr_view.h"
#include "platform/bitmap.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

TEST(Gm3PrimitivesOnTheScreen, ShowAsDrawnOffscreen) {
  if (std::getenv("KV_GM3_SCREEN_CHILD")) {
    TKGRView view;
    PrepareOutlineView(view, DrawSegmentOnGR);
    GpsCreateStore();
    Gm3Run(module::StartWord);
    DrawPrimitiveScene();
    view.Show();
    view.Repaint();
    ServeUntilEnded();
  }
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/gm3_primitives.png"));
  EXPECT_TRUE(ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM, "Gm3PrimitivesOnTheScreen.ShowAsDrawnOffscreen",
                                 "KV_GM3_SCREEN_CHILD=1", golden))
      << "the screen never showed gm3_primitives.png";
}

}  // namespace
}  // namespace kv::test
