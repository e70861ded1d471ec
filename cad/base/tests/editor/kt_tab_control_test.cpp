/*
 * Drives a tab control through its public calls and simulated mouse events, then checks its state,
 * its events and its drawn surface. The shared fixture builds three tabs with the first selected
 * and counts change events, so a test can tell a selection made by the user from one set in code.
 * Mouse points are derived from the control's own tab rectangles, which keeps the tests free of
 * fixed tab widths. Timed highlighting runs on a manual clock that has to be handed back
 * afterwards, and the painted results are compared with stored images or single pixels.
 */
#include "cad/base/kt_tab_control.h"

#include <gtest/gtest.h>

#include "platform/timer.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

using platform::mbLeft;
using platform::mbRight;
using platform::ssLeft;

// OnChange is hooked up last, after the first tab has been selected, so changes starts at zero for
// every test.
struct Tabs3 : ::testing::Test {
  void SetUp() override {
    tabs.SetBounds(0, 0, 240, 120);
    tabs.Tabs = {"One", "Two", "Three"};
    tabs.SetTabIndex(0);
    tabs.OnChange = [this](TKtTabControl&) { ++changes; };
  }
  // Gives the middle of tab i as it is laid out at the moment of the call. Take the points again
  // after anything that moves the tabs, such as a new tab position.
  platform::TPoint Centre(int i) const {
    const platform::TRect r = tabs.TabRect(i);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  TKtTabControl tabs;
  int changes = 0;
};

TEST_F(Tabs3, BottomTabsAreRefused) {
  tabs.SetTabPosition(tpLeft);
  try {
    // The refused position has to leave the earlier tpLeft in place, which is why the test first
    // moves away from the initial value.
    tabs.SetTabPosition(tpBottom);
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    // The message is compared byte for byte. It is spelled in hex escapes so that the encoding of
    // the source file cannot alter it.
    EXPECT_STREQ(e.what(), "\xCD\xE5 \xEF\xEE\xE4\xE4\xE5\xF0\xE6\xE8\xE2\xE0\xE5\xEC\xFB\xE9 \xF1\xF2\xE8\xEB\xFC "
                           "\xF2\xE0\xE1\xEA\xEE\xED\xF2\xF0\xEE\xEB\xE0!");
  }
  EXPECT_EQ(tabs.TabPosition(), tpLeft);
  tabs.Designing = true;
  tabs.SetTabPosition(tpBottom);  // ignored at design time
  EXPECT_EQ(tabs.TabPosition(), tpLeft);
}

TEST_F(Tabs3, TabAtTakesLeftAndTopEdges) {
  const platform::TRect r = tabs.TabRect(1);
  EXPECT_EQ(r.left, tabs.TabRect(0).right);
  // A tab owns its left and top edges but not its right and bottom ones. The shared x at r.right
  // therefore belongs to tab 2, while r.bottom lies below every tab and gives -1.
  EXPECT_EQ(tabs.TabAt({r.left, r.top}), 1);
  EXPECT_EQ(tabs.TabAt({r.right, r.top}), 2);
  EXPECT_EQ(tabs.TabAt({r.left, r.bottom}), -1);
  EXPECT_EQ(tabs.TabAt({-1, 5}), -1);
}

TEST_F(Tabs3, DraggingATabAcrossItsNeighbours) {
  tabs.DraggableTabs = true;
  int starts = 0, ends = 0;
  tabs.OnStartDragTab = [&](TKtTabControl&) { ++starts; };
  tabs.OnEndDragTab = [&](TKtTabControl&) { ++ends; };
  // The points are taken once, before any reordering, and from then on stand for the three places
  // rather than for particular captions.
  const platform::TPoint p0 = Centre(0), p1 = Centre(1), p2 = Centre(2);
  tabs.DispatchMouseDown(mbLeft, ssLeft, p0.x, p0.y);
  // A press alone does not start a drag; a move of six pixels is enough to do so, even while the
  // mouse may still be over the same tab.
  tabs.DispatchMouseMove(ssLeft, p0.x + 6, p0.y);
  EXPECT_TRUE(tabs.Dragging());
  tabs.DispatchMouseMove(ssLeft, p1.x, p1.y);
  tabs.DispatchMouseMove(ssLeft, p2.x, p2.y);
  tabs.DispatchMouseUp(mbLeft, 0, p2.x, p2.y);
  // "One" passes "Two" and then "Three" and ends last. The selection travels with the dragged tab,
  // so the index goes from 0 to 2.
  EXPECT_EQ(tabs.Tabs, (std::vector<std::string>{"Two", "Three", "One"}));
  EXPECT_EQ(tabs.TabIndex(), 2);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(tabs.Dragging());
  // The exact number of change events during a drag is left open; the test just asks for at least
  // one.
  EXPECT_GE(changes, 1);
  // A move that jumps over a tab moves the dragged one there, the one between shifting back.
  tabs.DispatchMouseDown(mbLeft, ssLeft, p0.x, p0.y);
  tabs.DispatchMouseMove(ssLeft, p0.x + 6, p0.y);
  // Going straight from place 0 to place 2 turns Two, Three, One into Three, One, Two. Exchanging
  // the two end tabs would give One, Three, Two instead.
  tabs.DispatchMouseMove(ssLeft, p2.x, p2.y);
  tabs.DispatchMouseUp(mbLeft, 0, p2.x, p2.y);
  EXPECT_EQ(tabs.Tabs, (std::vector<std::string>{"Three", "One", "Two"}));
  EXPECT_EQ(tabs.TabIndex(), 2);
  EXPECT_EQ(ends, 2);
  // Without DraggableTabs a press and move only select.
  tabs.DraggableTabs = false;
  // The press selects the tab at place 0. The start count stays at 2 from the two drags above.
  tabs.DispatchMouseDown(mbLeft, ssLeft, p0.x, p0.y);
  tabs.DispatchMouseMove(ssLeft, p1.x, p1.y);
  tabs.DispatchMouseUp(mbLeft, 0, p1.x, p1.y);
  EXPECT_EQ(tabs.Tabs[0], "Three");
  EXPECT_EQ(tabs.TabIndex(), 0);
  EXPECT_EQ(starts, 2);
}

TEST_F(Tabs3, RightClickSelectsUnlessRefused) {
  const platform::TPoint p2 = Centre(2), p1 = Centre(1);
  tabs.DispatchMouseDown(mbRight, 0, p2.x, p2.y);
  tabs.DispatchMouseUp(mbRight, 0, p2.x, p2.y);
  EXPECT_EQ(tabs.TabIndex(), 2);
  EXPECT_EQ(changes, 1);
  tabs.OnChanging = [](TKtTabControl&, bool& allow) { allow = false; };
  // The release alone is sent here, now with a handler that refuses. Both the index and the change
  // count must stay as the first click left them.
  tabs.DispatchMouseUp(mbRight, 0, p1.x, p1.y);
  EXPECT_EQ(tabs.TabIndex(), 2);
  EXPECT_EQ(changes, 1);
}

TEST_F(Tabs3, ScrollArrowsRunAgainstTheSideOfTheTabs) {
  tabs.SetTabIndex(1);
  EXPECT_TRUE(tabs.ScrollArrowsDelta(1));
  EXPECT_EQ(tabs.TabIndex(), 2);
  EXPECT_FALSE(tabs.ScrollArrowsDelta(1));  // beyond the last
  tabs.SetTabPosition(tpLeft);
  // With the tabs on the left the same delta of 1 runs the other way, from index 2 back to 1.
  EXPECT_TRUE(tabs.ScrollArrowsDelta(1));
  EXPECT_EQ(tabs.TabIndex(), 1);
  // The two successful scrolls are counted. Neither SetTabIndex nor the scroll beyond the last tab
  // raises OnChange.
  EXPECT_EQ(changes, 2);
}

TEST_F(Tabs3, HighlightLightsUpAndFadesOnTimers) {
  platform::UseManualClock();
  tabs.SetHighlightTabs(true);
  tabs.SetStaticHighlight(true);
  EXPECT_FALSE(tabs.GradientTabs());
  const platform::TPoint p0 = Centre(0), p1 = Centre(1), p2 = Centre(2);
  tabs.DispatchMouseMove(0, p0.x, p0.y);
  EXPECT_EQ(tabs.HotTab(), -1);  // the active tab is never lit
  tabs.DispatchMouseMove(0, p1.x, p1.y);
  EXPECT_EQ(tabs.HotTab(), 1);
  platform::AdvanceManualClock(129);
  EXPECT_EQ(tabs.HotLevel(), 0);
  // The first level comes 130 ms after the mouse enters. The next 80 ms add two more levels, and
  // level 3 is the top, as a further 200 ms change nothing.
  platform::AdvanceManualClock(1);
  EXPECT_EQ(tabs.HotLevel(), 1);
  platform::AdvanceManualClock(80);
  EXPECT_EQ(tabs.HotLevel(), 3);
  platform::AdvanceManualClock(200);
  EXPECT_EQ(tabs.HotLevel(), 3);
  tabs.DispatchMouseMove(0, p2.x, p2.y);
  // Moving on hands the old tab over to the fade at its current level, while the new tab starts
  // from 0 with its own delay. Both then run side by side: at 40 ms the fade is at 2, and by 130
  // ms it has reached 0.
  EXPECT_EQ(tabs.FadingTab(), 1);
  EXPECT_EQ(tabs.FadeLevel(), 3);
  EXPECT_EQ(tabs.HotLevel(), 0);
  platform::AdvanceManualClock(40);
  EXPECT_EQ(tabs.FadeLevel(), 2);
  platform::AdvanceManualClock(90);
  EXPECT_EQ(tabs.HotLevel(), 1);  // 130 ms after entering
  EXPECT_EQ(tabs.FadeLevel(), 0);
  tabs.DispatchMouseLeave();
  EXPECT_EQ(tabs.HotTab(), -1);
  // The clock is shared by the whole process, so leaving it in manual mode would stop the timers
  // of later tests.
  platform::UseRealClock();
}

TEST_F(Tabs3, HintsComeFromTheHost) {
  // -2 is neither a tab index nor the -1 used for no tab, so it shows whether the handler has run.
  int asked = -2;
  tabs.OnGetTabHint = [&](TKtTabControl&, int i, std::string& hint, bool& canShow) {
    asked = i;
    hint = "tab " + std::to_string(i);
    canShow = i != 2;
  };
  const platform::TPoint p1 = Centre(1), p2 = Centre(2);
  std::string hint;
  tabs.DispatchMouseMove(0, p1.x, p1.y);
  EXPECT_TRUE(tabs.HintShow(hint));
  EXPECT_EQ(hint, "tab 1");
  tabs.DispatchMouseMove(0, p2.x, p2.y);
  EXPECT_FALSE(tabs.HintShow(hint));
  // The handler did write "tab 2", but a refused hint is handed back empty.
  EXPECT_EQ(hint, "");
  EXPECT_EQ(asked, 2);
}

TEST_F(Tabs3, Pictures) {
  tabs.Repaint();
  EXPECT_TRUE(test::MatchesGolden(tabs.Surface(), "kt_tab_control_top.png"));
  // A lit tab with the light split at the mouse.
  tabs.SetHighlightTabs(true);
  platform::UseManualClock();
  const platform::TPoint p1 = Centre(1);
  tabs.DispatchMouseMove(0, p1.x - 5, p1.y);
  // 300 ms is well past the 210 ms needed for the full light, so the picture does not depend on an
  // exact timer step.
  platform::AdvanceManualClock(300);
  platform::UseRealClock();
  tabs.Repaint();
  EXPECT_TRUE(test::MatchesGolden(tabs.Surface(), "kt_tab_control_lit.png"));
  tabs.SetTabPosition(tpLeft);
  tabs.Repaint();
  EXPECT_TRUE(test::MatchesGolden(tabs.Surface(), "kt_tab_control_left.png"));
}

TEST_F(Tabs3, ImagesTakeThePlaceOfCaptions) {
  platform::TImageList images(16, 16);
  platform::TBitmap red(16, 16);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; ++x) red.SetPixel(x, y, platform::RGB(255, 0, 0));  // last row: transparent
  images.Add(red), images.Add(red), images.Add(red);
  std::vector<int> drawn;
  tabs.OwnerDraw = true;
  tabs.OnDrawTab = [&](TKtTabControl&, int i, const platform::TRect&, bool) { drawn.push_back(i); };
  tabs.Repaint();
  // Without an image list each tab is left to the handler, in index order. Once Images is set the
  // handler is no longer called, even though OwnerDraw stays on.
  EXPECT_EQ(drawn, (std::vector<int>{0, 1, 2}));
  drawn.clear();
  tabs.Images = &images;
  tabs.Repaint();
  EXPECT_TRUE(drawn.empty());
  const platform::TRect r = tabs.TabRect(1);
  // The 16 pixel picture is centred in the tab and sits two pixels lower. The extra 3 in each
  // direction lands inside the red area, away from its edges.
  EXPECT_EQ(tabs.Surface().Pixel(r.left + (r.Width() - 16) / 2 + 3, r.top + 2 + (r.Height() - 16) / 2 + 3),
            platform::RGB(255, 0, 0));
}

}  // namespace
}  // namespace kv::cad
