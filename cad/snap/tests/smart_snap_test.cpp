// The controller: taking elements, the history of three, tracking the cursor onto lines and
// special points, the middle button's results, anchoring and the fading of the near lines.
#include <cmath>

#include "cad/base/geo2d_analytic.h"
#include "cad/snap/snap_drawing.h"
#include "cad/snap/tests/snap_fixture.h"
#include "graphics/gradient_painters.h"

namespace kv::cad::test {
namespace {

class SmartSnapControl : public SnapTest {
 protected:
  void SetUp() override {
    SnapTest::SetUp();
    for (int i = 0; i < 5; ++i) PutCut(1, 10 * (i + 1), 0, 20.0 * i, 100, 20.0 * i + 50);
  }
  void TakeSegment(int i, double along = 40) { smart.TakeElement(0, kElemCut, along, 20.0 * i + along / 2, 1, 10 * (i + 1)); }
  std::vector<int32_t> HistoryOffsets() const {
    std::vector<int32_t> v;
    for (const auto& h : smart.History) v.push_back(h ? h->RecB : 0);
    return v;
  }
};

TEST_F(SmartSnapControl, WithDynamicSnappingOffNothingHappensAndTheButtonTakesNothing) {
  SnapSetInclude(Catches, kCatchDynamic, false);
  view.Clear();
  TakeSegment(0);
  EXPECT_EQ(smart.ObjectHigh(), -1);
  double px, py;
  EXPECT_FALSE(smart.Track(0, 40, 20, px, py));
  EXPECT_EQ(smart.TakeResult(), 1);
  smart.Redraw();
  smart.Reset();
  EXPECT_TRUE(view.Log.empty());
  EXPECT_EQ(restores, 0);
}

TEST_F(SmartSnapControl, TheSameElementAtTheSamePointIsTakenOnce) {
  TakeSegment(0);
  tSnapObject* first = smart.Current;
  view.Clear();
  TakeSegment(0);
  EXPECT_EQ(smart.Current, first);
  EXPECT_EQ(smart.ObjectHigh(), 0);
  EXPECT_EQ(smart.History[0], nullptr);
  // It only draws its lines again.
  EXPECT_EQ(view.Count("lineq"), 4);
}

TEST_F(SmartSnapControl, TheHistoryKeepsThreeElementsEachOnce) {
  TakeSegment(0);
  TakeSegment(1);
  TakeSegment(0);  // retaken: its old entry leaves the history first
  EXPECT_EQ(HistoryOffsets(), (std::vector<int32_t>{20, 0, 0}));
  TakeSegment(2);
  TakeSegment(3);
  EXPECT_EQ(HistoryOffsets(), (std::vector<int32_t>{30, 10, 20}));
  std::weak_ptr<tSnapObject> oldest = smart.History[2];
  TakeSegment(4);
  EXPECT_EQ(HistoryOffsets(), (std::vector<int32_t>{40, 30, 10}));
  EXPECT_TRUE(oldest.expired());
  // Removing slot 0 or slot 1 moves the rest up and empties the last slot.
  smart.ForgetElement(1, 40);
  EXPECT_EQ(HistoryOffsets(), (std::vector<int32_t>{30, 10, 0}));
  smart.ForgetElement(1, 10);
  EXPECT_EQ(HistoryOffsets(), (std::vector<int32_t>{30, 0, 0}));
}

TEST_F(SmartSnapControl, OnTheOwnLineTheDistanceFromTheBaseIsAWholeNumberOfPixels) {
  view.SetWindow(0, 0, 40, 30);  // about 10 pixels a unit
  const double pixel = SnapPixelsToWorld(view, 1);
  ASSERT_GT(pixel, 0.09);
  ASSERT_LT(pixel, 0.11);
  TakeSegment(0);
  double px, py;
  ASSERT_TRUE(smart.Track(0, 60.03, 30.04, px, py));
  EXPECT_EQ(smart.Cursor.Mode, kCurLine);
  const double d = Geo2dDistance(40, 20, px, py);
  EXPECT_NEAR(d / pixel, std::round(d / pixel), 1e-6);
  EXPECT_NEAR(py, px / 2, 1e-9);  // on the line
  const std::string label = smart.Cursor.LabelText();
  ASSERT_EQ(label[0], 'r');
  EXPECT_NEAR(std::stod(label.substr(1)), d, 0.0005);
}

TEST_F(SmartSnapControl, NearASpecialPointTheCursorJumpsToItUnlessShiftIsHeld) {
  TakeSegment(0);
  TakeSegment(1);  // the first segment is history now
  // The horizontal through the second's taken point (40, 40) crosses the first segment's
  // line at (80, 40).
  double px, py;
  ASSERT_TRUE(smart.Track(0, 79, 41, px, py));
  EXPECT_NEAR(px, 80, 1e-9);
  EXPECT_NEAR(py, 40, 1e-9);
  EXPECT_EQ(smart.Cursor.Mode, kCurLinePoint);
  tDirection* line = smart.Current->Locked;
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Type, kTrHorizontal);
  ASSERT_NE(line->SelectedPoint(), nullptr);
  EXPECT_EQ(line->SelectedPoint()->Kind, kSpElement);
  // With Shift: the projection on the line, no point selected.
  ASSERT_TRUE(smart.Track(1, 79, 41, px, py));
  EXPECT_NEAR(px, 79, 1e-9);
  EXPECT_NEAR(py, 40, 1e-9);
  EXPECT_EQ(line->SelectedPoint(), nullptr);
}

TEST_F(SmartSnapControl, TheMiddleButtonTakesAPointOnALineOrAnAnchoredPointButNotASpecialPoint) {
  TakeSegment(0);
  TakeSegment(1);
  double px, py;
  ASSERT_TRUE(smart.Track(0, 79, 41, px, py));  // a special point
  EXPECT_EQ(smart.TakeResult(), 1);
  ASSERT_TRUE(smart.Track(0, 120, 41, px, py));  // plainly on the horizontal
  EXPECT_EQ(smart.TakeResult(), 2);
  EXPECT_EQ(smart.Cursor.Mode, kCurTakenPoint);
  smart.HoldTaken();
  EXPECT_EQ(smart.Cursor.Mode, kCurHeld);
  ASSERT_TRUE(smart.Track(0, 120, 41, px, py));
  smart.Anchor();
  EXPECT_EQ(restores, 1);
  EXPECT_EQ(smart.ObjectHigh(), 1);
  EXPECT_EQ(smart.Current->Kind, kSnapAnchored);
  EXPECT_EQ(smart.TakeResult(), 3);
}

TEST_F(SmartSnapControl, AnAnchoredPointThatOnlyRepeatsItsPredecessorIsDropped) {
  TakeSegment(0);
  double px, py;
  ASSERT_TRUE(smart.Track(0, 70, 35.5, px, py));  // locks the own line
  smart.Anchor();
  ASSERT_EQ(smart.ObjectHigh(), 1);
  // Going on along the same line: the anchored point gave nothing new.
  EXPECT_FALSE(smart.Track(0, 90, 45.2, px, py));
  EXPECT_EQ(smart.ObjectHigh(), 0);
  EXPECT_EQ(smart.Cursor.BaseX, 40);
  // Once a point relative to it was taken, it stays.
  ASSERT_TRUE(smart.Track(0, 70, 35.5, px, py));
  smart.Anchor();
  smart.MarkPreviousUsed();
  EXPECT_TRUE(smart.Track(0, 90, 45.2, px, py));
  EXPECT_EQ(smart.ObjectHigh(), 1);
}

TEST_F(SmartSnapControl, TheNearLinesFadeInFourStepsToTheBackground) {
  KcadSetUp().CatchCol = 0x0000FF;
  KcadSetUp().FieldCol = 0xFFFFFF;
  EXPECT_EQ(SnapFadeColor(0), 0x0000FFu);
  EXPECT_EQ(SnapFadeColor(1), ColorBlend(0x0000FF, 0xFFFFFF, 0.75, 0.25));
  EXPECT_EQ(SnapFadeColor(2), ColorBlend(0x0000FF, 0xFFFFFF, 0.5, 0.5));
  EXPECT_EQ(SnapFadeColor(4), 0xFFFFFFu);
  TakeSegment(0);
  double px, py;
  ASSERT_TRUE(smart.Track(0, 70, 35.5, px, py));
  ASSERT_EQ(smart.Current->RelationHigh(), 0);
  for (int step = 0; step <= 4; ++step) {
    view.Clear();
    smart.FadeRelations(step);
    ASSERT_EQ(view.Count("lineq"), 1);
    EXPECT_EQ(view.Count("pen " + [&] {
                char b[16];
                std::snprintf(b, sizeof b, "%06X", static_cast<unsigned>(SnapFadeColor(step)));
                return std::string(b);
              }()),
              1);
  }
  smart.Reset();
  EXPECT_EQ(smart.ObjectHigh(), -1);
  EXPECT_EQ(smart.History[0]->RecB, 10);
}

TEST_F(SmartSnapControl, AChainFromTheRunTimeOutlivesAReset) {
  smart.TakeElement(kSnapFromRunTime, kElemCut, 40, 20, 1, 10);
  smart.Reset();
  EXPECT_EQ(smart.ObjectHigh(), 0);
  EXPECT_EQ(smart.History[0], nullptr);
  smart.ClearAll();
  EXPECT_EQ(smart.ObjectHigh(), -1);
}

}  // namespace
}  // namespace kv::cad::test
