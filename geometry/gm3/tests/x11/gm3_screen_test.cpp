// Outlines on a real display: a child run of this test ($KV_GM3_SCREEN_CHILD set) shows the
// view with the sphere and hemisphere outlines on an X server of the test's own (Xvfb), and
// the screen must show the offscreen golden picture of the same drawing. Skipped where no X
// server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/view3d.h"
#include "core/view3d_services.h"
#include "geometry/gm3/gm3_outlines.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "platform/bitmap.h"
#include "runtime/vm/interpreter_state.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::test {
namespace {

// The child: the drawing of the offscreen test, shown until it is ended.
[[noreturn]] void ShowOutlines() {
  TKGRView view;
  PrepareOutlineView(view, DrawSegmentOnGR);
  Gm3DrawSphereOutline(5, -7, 0, 0);
  Gm3DrawCircleXY(5, 7, 0);
  view.Show();
  view.Repaint();
  ServeUntilEnded();
}

TEST(Gm3OnTheScreen, OutlinesShowAsDrawnOffscreen) {
  if (std::getenv("KV_GM3_SCREEN_CHILD")) ShowOutlines();
  TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/gm3_sphere_outlines.png"));
  const bool seen = ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                       "Gm3OnTheScreen.OutlinesShowAsDrawnOffscreen", "KV_GM3_SCREEN_CHILD=1", golden);
  EXPECT_TRUE(seen) << "the screen never showed the outlines";
}

}  // namespace
}  // namespace kv::test
