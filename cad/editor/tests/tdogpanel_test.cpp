// The drawing panel over a recording view: what a redraw draws and in which order, the grid,
// wheel and rubber-band zooms, the right-click popup, lock marks, status coordinates, hints,
// and a line construction driven by mouse events with its preview pictured.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/tdogpanel.h"
#include "cad/editor/tests/recording_view.h"
#include "platform/hint_window.h"
#include "platform/timer.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using platform::mbLeft;
using platform::mbRight;

// The view is declared before the panel, so it is destroyed after it. The hooks capture the
// fixture and write to its members, which is how a test sees what the panel asked for.
struct DogPanel : ::testing::Test {
  kv::test::TempDir tmp;
  test::TRecordingView view{200, 200};
  TDogPanel panel;
  std::map<std::string, bool> buttons;
  std::map<int, std::string> panels;
  std::vector<std::string> lines, status;
  int popups = 0;

  void SetUp() override {
    ASSERT_TRUE(panel.FormCreate(fs::path(KV_BUILD_DIR) / "lib", tmp.path()));
    Geo2dCurrentOwnerKey = 0;
    Geo2dVisibleLayers.set();
    KcadSetUp().ZNum = 3;
    panel.ButtonDown = [this](std::string_view b) {
      // An entry in the map wins over the defaults. Without one, the two show buttons and names
      // ending in _E are down and all others are up, so the grid's SB_Catch4 must be set by its
      // test.
      const auto it = buttons.find(std::string(b));
      if (it != buttons.end()) return it->second;
      return b == "SBShowGraph" || b == "SBShowGeom" || std::string_view(b).ends_with("_E");
    };
    panel.ShowStatus = [this](const std::string& s) { status.push_back(s); };
    panel.Hooks.StatusPanel = [this](int n, const std::string& s) { panels[n] = s; };
    panel.Hooks.Popup = [this](int, int) { ++popups; };
    // Writes to the map ButtonDown reads, so a button the panel presses itself is down when it
    // next asks.
    panel.Hooks.SetButton = [this](std::string_view b, bool down) { buttons[std::string(b)] = down; };
    // Logs among the view's own primitives, so that Index can tell whether graphics or geometry
    // came first.
    panel.Hooks.DrawGraphics = [this](int32_t layer) { view.Log.push_back("graphics " + std::to_string(layer)); };
    KcadDebuggerLines().AddConstruction = [this](const std::vector<std::string>& l, int, int32_t) {
      // Keeps the text for the test and also interprets it, so the new element really enters the
      // tables.
      for (const auto& s : l) lines.push_back(s), KigiInterpretDefinition(s);
    };
    panel.InitView(&view);
  }
  void TearDown() override {
    // This callback, the settings and the clock are process-wide. Left in place, the callback
    // would point to a destroyed fixture and a manual clock would stop the timers of later tests.
    KcadDebuggerLines() = {};
    panel.FormDestroy();
    KcadSetUp() = tSetUpRec();
    platform::UseRealClock();
  }
  void Window(double x1, double y1, double x2, double y2) { view.SetWindow(x1, y1, x2, y2); }
  // Returns both x limits and then both y limits, unlike Window, which takes corner by corner.
  std::array<double, 4> WorldWindow() {
    std::array<double, 4> w;
    view.GetWorldWindow(w[0], w[1], w[2], w[3]);
    return w;
  }
  // Counts by colour alone, so the grid colour must differ from everything else in the picture.
  int GridPixels() {
    const platform::TBitmap& b = view.BackBuffer().Bitmap();
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == static_cast<platform::TColor>(KcadSetUp().GridCol);
    return n;
  }
  // Gives the first match or -1. As -1 is less than every real position, tests of order first
  // assert that both entries exist.
  int Index(const std::string& prefix) {
    for (size_t i = 0; i < view.Log.size(); ++i)
      if (view.Log[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  }
};

TEST_F(DogPanel, NothingIsDrawnBeforeAWindowIsSet) {
  // The run-time's view before its first window: both x limits 0.
  view.xMin_ = view.xMax_ = 0;
  // Drops what the set-up logged, so an empty log afterwards speaks for the redraw alone.
  view.Clear();
  panel.RedrawBase(true);
  EXPECT_TRUE(view.Log.empty());
  EXPECT_EQ(panel.SavedPicture().Width(), 0);
  Window(0, 0, 100, 100);
  panel.RedrawBase(true);
  EXPECT_EQ(view.Count("clear"), 1);
  EXPECT_EQ(panel.SavedPicture().Width(), 200);
}

TEST_F(DogPanel, TheSettingsOrderGraphicsAndGeometry) {
  KigiInterpretDefinition("P11=X50,Y50");
  Window(0, 0, 100, 100);
  for (uint8_t order : {0, 1}) {
    KcadSetUp().OutOrder = order;
    view.Clear();
    panel.RedrawBase(false);
    // The point is drawn with pixel lines, so the first "pline" entry stands for the geometry.
    const int graphics = Index("graphics -1"), point = Index("pline");
    ASSERT_GE(graphics, 0);
    ASSERT_GE(point, 0);
    // Order 1 draws the graphics first and order 0 the geometry first.
    EXPECT_EQ(graphics < point, order == 1) << int(order);
  }
  buttons["SBShowGraph"] = false;
  view.Clear();
  panel.RedrawBase(false);
  EXPECT_EQ(Index("graphics"), -1);
}

TEST_F(DogPanel, TheQuickRedrawDrawsUpToTheSegmentsEndAndTheActiveSetOnlyWhenAsked) {
  KigiInterpretDefinition("P11=X50,Y50");
  Window(0, 0, 100, 100);
  panel.Hooks.EndSegment = [] { return std::pair<int32_t, int32_t>{3, 120}; };
  panel.Hooks.DrawGraphicsTill = [this](int32_t page, int32_t offset) {
    view.Log.push_back("till " + std::to_string(page) + " " + std::to_string(offset));
  };
  panel.Hooks.DrawActiveSet = [this] { view.Log.push_back("active"); };
  for (uint8_t order : {0, 1}) {
    KcadSetUp().OutOrder = order;
    view.Clear();
    // The flag asks for the active set. It is true together with order 1, so two passes cover both
    // settings.
    panel.RedrawQuick(order == 1);
    const int graphics = Index("till 3 120"), point = Index("pline");
    ASSERT_GE(graphics, 0);
    ASSERT_GE(point, 0);
    EXPECT_EQ(graphics < point, order == 1) << int(order);
    // The entry of the partial walk begins with "till", so it cannot match this prefix.
    EXPECT_EQ(Index("graphics"), -1);  // no walk from the base's start
    EXPECT_EQ(Index("active") >= 0, order == 1);
    if (order == 1) {
      EXPECT_GT(Index("active"), point);
    }
  }
  // The panel remembers the page and offset up to which the quick redraw went.
  EXPECT_EQ(panel.QuickEnd(), (std::pair<int32_t, int32_t>{3, 120}));
  EXPECT_EQ(panel.SavedPicture().Width(), 200);
}

TEST_F(DogPanel, TheGridOnlyWhenItsStepIsLongerThanFourPixels) {
  KcadSetUp().GridStep = 10;
  KcadSetUp().GridCol = 0x00FF00;
  buttons["SB_Catch4"] = true;
  Window(0, 0, 200 / 0.3, 200 / 0.3);  // 0.3 pixels a unit: 3 pixels a step
  panel.RedrawBase(false);
  EXPECT_EQ(GridPixels(), 0);
  Window(0, 0, 200, 200);  // 10 pixels a step
  panel.RedrawBase(false);
  // 200 pixels at 10 a step give about 20 grid points each way. One more or less at the edges is
  // allowed, so the count lies between 361 and 441.
  EXPECT_GE(GridPixels(), 19 * 19);
  EXPECT_LE(GridPixels(), 21 * 21);
}

TEST_F(DogPanel, TheWheelZoomsAboutTheCursor) {
  Window(-100, -100, 100, 100);
  int32_t cx, cy;
  view.WorldToPixel(cx, cy, 0, 0);
  view.DispatchMouseWheel(1, 0, cx, cy);
  auto w = WorldWindow();
  // One step forward scales the window by 0.8 about the cursor: -100..100 becomes -80..80. The
  // step back divides by 0.8, and 160 becomes 200 again. The margins allow for the cursor standing
  // on a whole pixel.
  EXPECT_NEAR(w[0], -80, 1);
  EXPECT_NEAR(w[1], 80, 1);
  EXPECT_NEAR(w[3] - w[2], 160, 2);
  view.DispatchMouseWheel(-1, 0, cx, cy);
  w = WorldWindow();
  EXPECT_NEAR(w[1] - w[0], 200, 2.5);
  EXPECT_EQ(panel.SavedPicture().Width(), 200);
}

TEST_F(DogPanel, RightClickPopsUpAndRightDragZooms) {
  Window(0, 0, 200, 200);
  // Pressed and released on the same pixel: this is a click, so the popup opens and the window
  // stays.
  view.DispatchMouseDown(mbRight, platform::ssRight, 30, 30);
  view.DispatchMouseUp(mbRight, 0, 30, 30);
  EXPECT_EQ(popups, 1);
  EXPECT_EQ(WorldWindow()[0], 0);

  view.DispatchMouseDown(mbRight, platform::ssRight, 50, 50);
  view.DispatchMouseMove(platform::ssRight, 90, 80);
  // A move of 40 by 30 pixels has turned the press into a zoom, and the panel has pressed the zoom
  // button itself.
  EXPECT_TRUE(buttons["ZoomButton"]);
  view.DispatchMouseMove(platform::ssRight, 150, 150);
  view.DispatchMouseUp(mbRight, 0, 150, 150);
  EXPECT_EQ(popups, 1);
  const auto w = WorldWindow();
  // The window shows one unit a pixel, so dragging from pixel 50 to 150 gives x limits of about 50
  // and 150.
  EXPECT_NEAR(w[0], 50, 1.5);
  EXPECT_NEAR(w[1], 150, 1.5);
  EXPECT_FALSE(buttons["ZoomButton"]);  // popped after the zoom
}

TEST_F(DogPanel, AZoomRectangleOfOneUnitKeepsTheWindowButRedraws) {
  Window(0, 0, 2000, 2000);  // 10 units a pixel
  view.Clear();
  int32_t px, py;
  view.WorldToPixel(px, py, 1000, 1000);
  // Both corners are the same pixel. The window must not shrink to it, but the picture is still
  // cleared and drawn once.
  panel.RubberBandDone({px, py, px, py});
  EXPECT_EQ(WorldWindow()[1], 2000);
  EXPECT_EQ(view.Count("clear"), 1);
}

TEST_F(DogPanel, TheStatusShowsThePositionFromTheBasePoint) {
  Window(0, 0, 200, 200);
  double wx, wy;
  view.PixelToWorld(40, 60, wx, wy);
  // Puts the base point 12.345 to the left of the cursor and at its height, so the status reads
  // 12.35 and 0.00, not world coordinates.
  panel.BaseX = wx - 12.345;
  panel.BaseY = wy;
  view.DispatchMouseMove(0, 40, 60);
  EXPECT_EQ(panels[0], " X 12.35");
  EXPECT_EQ(panels[1], " Y 0.00");
}

TEST_F(DogPanel, ALockMarkShowsItsTextAndAClickRemovesIt) {
  Window(0, 0, 200, 200);
  std::vector<int32_t> removed;
  panel.Hooks.RemoveLock = [&](const TDogLockMark& m) { removed.push_back(m.Element); };
  // Element 17 with a rectangle from (50, 50) to (60, 60) in pixels: the mouse at pixel (55, 55)
  // is inside, at (100, 100) outside.
  panel.LockMarks()[3] = {1, 17, 50, 50, 60, 60};
  panel.UpdateLocksShown();
  view.DispatchMouseMove(0, 55, 55);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), TDogPanel::kLockText);
  view.DispatchMouseMove(0, 100, 100);
  // Leaving the mark clears its text with an empty status.
  EXPECT_EQ(status.back(), "");
  view.DispatchMouseMove(0, 55, 56);
  view.DispatchMouseDown(mbLeft, platform::ssLeft, 55, 56);
  EXPECT_EQ(removed, std::vector<int32_t>{17});
  // The slot stays in the array, and Kind 99 marks it as free.
  EXPECT_EQ(panel.LockMarks()[3].Kind, 99);
}

TEST_F(DogPanel, HintsComeAfterAPauseAndGoAfterFifteenSeconds) {
  platform::UseManualClock();
  Window(0, 0, 200, 200);
  panel.BPoint_DClick(kKindPoint, true);
  panel.Hooks.HighlightFound = [](double, double) { return true; };
  panel.Hooks.HintText = [] { return std::string("Cut 14"); };
  view.DispatchMouseMove(0, 20, 20);
  EXPECT_TRUE(panel.HintArmed());
  // The hint is due after 500 milliseconds: at 499 it must not show, and one more brings it up.
  platform::AdvanceManualClock(499);
  EXPECT_TRUE(panel.Hint() == nullptr || !panel.Hint()->Visible());
  platform::AdvanceManualClock(1);
  ASSERT_NE(panel.Hint(), nullptr);
  EXPECT_TRUE(panel.Hint()->Visible());
  EXPECT_EQ(panel.Hint()->Text(), "Cut 14");
  // Showing the hint disarms it; the 15 seconds until it hides count from here.
  EXPECT_FALSE(panel.HintArmed());
  platform::AdvanceManualClock(15000);
  EXPECT_FALSE(panel.Hint()->Visible());
}

TEST_F(DogPanel, ALineBuiltWithTheMouseAndItsPreview) {
  KcadSetUp().FieldCol = 0xFFFFFF;
  KcadSetUp().PointCol = 0x0000C0;
  KcadSetUp().XorCursorColor = 0x00FF00;
  panel.InitView(&view);
  Window(0, 0, 100, 100);
  KigiInterpretDefinition("P11=X20,Y30");
  KigiInterpretDefinition("P12=X80,Y60");
  panel.BPoint_DClick(kKindLine, true);
  panel.RedrawBase(true);
  int32_t px, py;
  // The cursor goes to the pixel of P11, so the click picks the existing point.
  view.WorldToPixel(px, py, 20, 30);
  view.DispatchMouseMove(0, px, py);
  view.DispatchMouseDown(mbLeft, platform::ssLeft, px, py);
  view.DispatchMouseUp(mbLeft, 0, px, py);
  EXPECT_EQ(panel.Stage(), 21);
  // A free position away from both points, so the golden picture shows the preview while the
  // second point is still open.
  view.WorldToPixel(px, py, 70, 80);
  view.DispatchMouseMove(0, px, py);
  EXPECT_TRUE(kv::test::MatchesGolden(view.BackBuffer().Bitmap(), "kcad_panel_construction.png"));
  view.WorldToPixel(px, py, 80, 60);
  view.DispatchMouseMove(0, px, py);
  view.DispatchMouseDown(mbLeft, platform::ssLeft, px, py);
  // The line refers to the points by name, not by coordinates, and gets 11 as the first free
  // number. The second press alone completes it, without a release.
  EXPECT_EQ(lines, std::vector<std::string>{"L11=P11,P12"});
}

}  // namespace
}  // namespace kv::cad
