// The picture smart snapping draws: tracking lines of a taken sloped segment, a selected
// special point with its guide, the snap cursor and its label.
#include "cad/snap/tests/snap_tracking_scene.h"
#include "tests/support/golden_image.h"

namespace kv::cad::test {
namespace {

TEST(SnapPicture, ATakenSegmentWithItsTrackingLinesAndTheCursorOnASpecialPoint) {
  TKGRView view;
  view.SetSize(320, 240);
  view.Loaded();
  tSmartSnap smart;
  DrawTrackingScene(view, smart);
  ASSERT_EQ(smart.Cursor.Mode, kCurLinePoint);
  EXPECT_NEAR(smart.Cursor.X, 200, 1e-6);
  EXPECT_TRUE(kv::test::MatchesGolden(view.BackBuffer().Bitmap(), "kcad_snap_tracking.png"));
  SnapUseBaseRecords();
  Catches = {};
  KcadSetUp() = {};
}

}  // namespace
}  // namespace kv::cad::test
