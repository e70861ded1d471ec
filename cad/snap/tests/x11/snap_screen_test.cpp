// Smart snapping on a real display: a child run of the test shows the view with a taken
// segment's tracking lines and the cursor on a special point, on an X server of the test's
// own (Xvfb), and the screen must show the offscreen golden picture of it. Skipped where no X
// server can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cad/snap/tests/snap_tracking_scene.h"
#include "platform/bitmap.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::cad::test {
namespace {

TEST(SnapOnTheScreen, TheTrackingPictureShowsAsDrawnOffscreen) {
  if (std::getenv("KV_SNAP_SCREEN_CHILD")) {
    TKGRView view;
    view.SetSize(320, 240);
    view.Loaded();
    tSmartSnap smart;
    view.Show();
    DrawTrackingScene(view, smart);
    view.Repaint();
    kv::test::ServeUntilEnded();
  }
  kv::test::TXServer server("640x480x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  platform::TBitmap golden;
  ASSERT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/kcad_snap_tracking.png"));
  EXPECT_TRUE(kv::test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                           "SnapOnTheScreen.TheTrackingPictureShowsAsDrawnOffscreen",
                                           "KV_SNAP_SCREEN_CHILD=1", golden))
      << "the screen never showed kcad_snap_tracking.png";
}

}  // namespace
}  // namespace kv::cad::test
