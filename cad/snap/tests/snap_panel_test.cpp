// Smart snapping driven by the drawing panel's mouse moves and its two timers on a hand-stepped
// clock: the element the mouse rests on is taken after the snap delay, moves along its lines
// snap, and leaving them fades the near lines in four steps before the smart snap ends.
#include <filesystem>

#include "cad/editor/tdogpanel.h"
#include "cad/snap/snap_drawing.h"
#include "cad/snap/snap_panel_link.h"
#include "cad/snap/tests/snap_fixture.h"
#include "platform/timer.h"
#include "tests/support/temp_dir.h"

namespace kv::cad::test {
namespace {

class SnapPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    UseFakeBase();
    KcadSetUp() = {};
    KcadSetUp().SnapDelay = 1000;
    KcadSetUp().CatchCol = 0x0000FF;
    KcadSetUp().FieldCol = 0xFFFFFF;
    Catches = {};
    SnapSetInclude(Catches, kCatchDynamic, true);
    platform::UseManualClock();
    panel.FormCreate(std::filesystem::path(KV_BUILD_DIR) / "lib", tmp.path());
    panel.InitView(&view);
    view.SetWindow(0, 0, 400, 300);
    PutCut(1, 10, 0, 0, 100, 50);
    panel.CatchAt = [](double x, double y, TSnapCaught& c) {
      if (std::hypot(x - 40, y - 20) > 3) return false;
      c = {false, 0, 14, 1, 10, 40, 20};
      return true;
    };
    SmartSnapPanelLink().Snapped = [this](double x, double y) { snapped.push_back({x, y}); };
  }
  void TearDown() override {
    SmartSnapPanelLink().Snapped = nullptr;
    panel.FormDestroy();
    FreeSmartSnap();
    platform::UseRealClock();
    SnapUseBaseRecords();
    Catches = {};
    KcadSetUp() = {};
  }
  void MoveTo(double x, double y) {
    int32_t px, py;
    view.WorldToPixel(px, py, x, y);
    panel.ViewMouseMove(0, px, py);
  }

  kv::test::TempDir tmp;
  TRecordingView view{400, 300};
  TDogPanel panel;
  std::vector<std::pair<double, double>> snapped;
};

TEST_F(SnapPanel, RestingOnAnElementTakesItAfterTheDelayAndMovesAlongItsLinesSnap) {
  MoveTo(40, 20);
  EXPECT_TRUE(panel.SnapTimerRunning());
  platform::AdvanceManualClock(999);
  ASSERT_NE(SmartSnap(), nullptr);
  EXPECT_EQ(SmartSnap()->ObjectHigh(), -1);
  platform::AdvanceManualClock(1);
  ASSERT_EQ(SmartSnap()->ObjectHigh(), 0);
  EXPECT_EQ(SmartSnap()->Current->Code, kElemCut);
  EXPECT_FALSE(panel.SnapTimerRunning());
  // Along the segment's own line: the snapped point lies on it.
  MoveTo(80, 41);
  ASSERT_EQ(snapped.size(), 1u);
  EXPECT_NEAR(snapped[0].second, snapped[0].first / 2, 1e-9);
  EXPECT_FALSE(panel.LeaveTimerRunning());
}

TEST_F(SnapPanel, LeavingTheLinesFadesThemInFourTicksAndEndsTheSmartSnap) {
  MoveTo(40, 20);
  platform::AdvanceManualClock(1000);
  MoveTo(80, 41);  // the own line becomes the near one
  MoveTo(300, 250);
  ASSERT_TRUE(panel.LeaveTimerRunning());
  EXPECT_EQ(panel.FadeStep(), 0);
  platform::AdvanceManualClock(3 * 250);
  EXPECT_EQ(panel.FadeStep(), 3);
  EXPECT_EQ(SmartSnap()->ObjectHigh(), 0);
  view.Clear();
  platform::AdvanceManualClock(250);
  EXPECT_EQ(panel.FadeStep(), 4);
  // The fourth tick draws the near line in the background colour, then the snap ends.
  EXPECT_EQ(view.Count("pen FFFFFF"), 1);
  EXPECT_EQ(view.Count("lineq"), 1);
  EXPECT_FALSE(panel.LeaveTimerRunning());
  EXPECT_EQ(SmartSnap()->ObjectHigh(), -1);
  ASSERT_NE(SmartSnap()->History[0], nullptr);
  EXPECT_EQ(SmartSnap()->History[0]->RecB, 10);
}

TEST_F(SnapPanel, LeavingTheViewStopsBothTimersAndEndsTheSmartSnap) {
  MoveTo(40, 20);
  platform::AdvanceManualClock(1000);
  MoveTo(300, 250);
  panel.ViewMouseLeave();
  EXPECT_FALSE(panel.SnapTimerRunning());
  EXPECT_FALSE(panel.LeaveTimerRunning());
  EXPECT_EQ(SmartSnap()->ObjectHigh(), -1);
}

TEST_F(SnapPanel, WithDynamicSnappingOffTheTimerTakesNothing) {
  SnapSetInclude(Catches, kCatchDynamic, false);
  MoveTo(40, 20);
  platform::AdvanceManualClock(1000);
  EXPECT_TRUE(SmartSnap() == nullptr || SmartSnap()->ObjectHigh() == -1);
}

}  // namespace
}  // namespace kv::cad::test
