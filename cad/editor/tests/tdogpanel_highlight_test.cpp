// The point a mouse move finds under the cursor: of the panel's own geometry while only the
// geometry is shown, or of the run-time's snap search over the graphics, and the square marker
// a catch highlight mode draws there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_snap_set.h"
#include "cad/editor/kigi_interpreter.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "cad/editor/tests/recording_view.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

// What the fake run-time's snap search answers.
struct TFakeSearch {
  bool Found = false;
  double X = 0, Y = 0;
  int32_t Kind = 0, Code = 0, Page = -1, Offset = -1;
  int32_t RangePage = 0, RangeOffset = 0;
  int Calls = 0;
};
TFakeSearch gSearch;

uint8_t FakeFind(const uint8_t*, double, double, double* x, double* y, uint8_t, int32_t page, int32_t offset) {
  ++gSearch.Calls;
  gSearch.RangePage = page, gSearch.RangeOffset = offset;
  *x = gSearch.X, *y = gSearch.Y;
  return gSearch.Found;
}
uint8_t FakeCaught(int32_t* kind, int32_t* code, int32_t* page, int32_t* offset) {
  *kind = gSearch.Kind, *code = gSearch.Code, *page = gSearch.Page, *offset = gSearch.Offset;
  return gSearch.Kind > 0;
}

struct DogPanelHighlight : ::testing::Test {
  kv::test::TempDir tmp;
  test::TRecordingView view{200, 200};
  TDogPanel panel;
  std::map<std::string, bool> buttons{{"SBShowGraph", false}, {"SBShowGeom", true}};
  TKcadRuntime saved;

  void SetUp() override {
    ASSERT_TRUE(panel.FormCreate(fs::path(KV_BUILD_DIR) / "lib", tmp.path()));
    Geo2dCurrentOwnerKey = 0;
    Geo2dVisibleLayers.set();
    panel.ButtonDown = [this](std::string_view b) {
      const auto it = buttons.find(std::string(b));
      return it != buttons.end() && it->second;
    };
    panel.InitView(&view);
    view.SetWindow(0, 0, 200, 200);
    KigiCatchTolerance() = 3;
    Catches = {};
    SnapSetInclude(Catches, kCatchDynamic, true);
    saved = KcadRuntimeTable();
    gSearch = {};
    for (const char* d : {"P11=X50,Y50", "L11=1,0,-100", "C11=X150,Y150,R20", "P12=X20,Y120",
                          "P13=X60,Y120", "P14=X60,Y180", "K11=P12,P13,P14"})
      ASSERT_EQ(KigiInterpretDefinition(d), 0) << d;
  }
  void TearDown() override {
    KcadRuntimeTable() = saved;
    Catches = {};
    panel.FormDestroy();
    KcadSetUp() = tSetUpRec();
  }
};

TEST_F(DogPanelHighlight, TheGeometryGivesItsPointsFeetAndNearestPoints) {
  struct Case {
    double x, y;
    bool found;
    int32_t code, number;
    double px, py;
  } cases[] = {
      {51, 49, true, 101, 11, 50, 50},     // a point: its own coordinates
      {98, 30, true, 102, 11, 100, 30},    // a line: the foot of the perpendicular
      {150, 172, true, 103, 11, 150, 170}, // a circle: its point nearest to the cursor
      {59, 122, true, 120, 11, 60, 120},   // a contour: the vertex within the catch zone
      {40, 119, true, 120, 11, 40, 120},   // farther from every vertex: the element's own point
      {10, 10, false, 0, 0, 0, 0},         // nothing within the zone
  };
  for (const Case& c : cases) {
    TSnapCaught caught;
    ASSERT_EQ(panel.FindHighlightPoint(c.x, c.y, caught), c.found) << c.x << " " << c.y;
    if (!c.found) continue;
    EXPECT_TRUE(caught.Geometric);
    EXPECT_EQ(caught.Code, c.code) << c.x << " " << c.y;
    EXPECT_EQ(caught.RecA, c.number);
    EXPECT_NEAR(caught.X, c.px, 1e-9) << c.x << " " << c.y;
    EXPECT_NEAR(caught.Y, c.py, 1e-9) << c.x << " " << c.y;
  }
  // Without dynamic snapping, or with the geometry hidden, the geometry gives nothing.
  TSnapCaught caught;
  SnapSetInclude(Catches, kCatchDynamic, false);
  EXPECT_FALSE(panel.FindHighlightPoint(51, 49, caught));
  SnapSetInclude(Catches, kCatchDynamic, true);
  buttons["SBShowGeom"] = false;
  EXPECT_FALSE(panel.FindHighlightPoint(51, 49, caught));
}

TEST_F(DogPanelHighlight, TheRunTimesSearchGivesItsPointAndOnlyPointsOfTheGeometry) {
  buttons["SBShowGraph"] = true;
  TSnapCaught caught;
  EXPECT_FALSE(panel.FindHighlightPoint(51, 49, caught)) << "no run-time: nothing, even over a point";
  KcadRuntimeTable().callFindInBase = FakeFind;
  KcadRuntimeTable().getCathedElem = FakeCaught;
  gSearch = {true, 12.5, 7.25, 1, 14, 3, 400};
  panel.LockContext = {2, 96};
  ASSERT_TRUE(panel.FindHighlightPoint(13, 7, caught));
  EXPECT_FALSE(caught.Geometric);
  EXPECT_EQ(caught.Code, 14);
  EXPECT_EQ(caught.RecA, 3);
  EXPECT_EQ(caught.RecB, 400);
  EXPECT_EQ(caught.X, 12.5);
  EXPECT_EQ(caught.Y, 7.25);
  EXPECT_EQ(gSearch.RangePage, 2);
  EXPECT_EQ(gSearch.RangeOffset, 96);
  // The editor's geometry caught by the run-time (kind 3): a point of the tables replaces it...
  gSearch = {true, 50.4, 49.8, 3, 0};
  ASSERT_TRUE(panel.FindHighlightPoint(51, 49, caught));
  EXPECT_TRUE(caught.Geometric);
  EXPECT_EQ(caught.Code, 101);
  EXPECT_EQ(caught.X, 50);
  EXPECT_EQ(caught.Y, 50);
  // ...and a line of the tables gives nothing.
  gSearch = {true, 100, 30, 3, 0};
  EXPECT_FALSE(panel.FindHighlightPoint(98, 30, caught));
  gSearch = {};
  EXPECT_FALSE(panel.FindHighlightPoint(51, 49, caught));
}

TEST_F(DogPanelHighlight, AMoveMarksTheCaughtPointInTheCatchColourOnlyWhenTheModeAndSettingAskForIt) {
  KcadSetUp().CatchCol = 0x00FF00;
  SnapSetInclude(Catches, kCatchDynamic, true);
  int32_t px, py;
  view.WorldToPixel(px, py, 51, 49);
  // The square's top side about the caught point (50, 50).
  int32_t cx, cy;
  view.WorldToPixel(cx, cy, 50, 50);
  const std::string top = "pline " + std::to_string(cx - 4) + " " + std::to_string(cy - 4) + " " +
                          std::to_string(cx + 4) + " " + std::to_string(cy - 4);
  auto marked = [&] { return std::find(view.Log.begin(), view.Log.end(), top) != view.Log.end(); };
  struct Case {
    int32_t mode;
    bool setting, marks;
  } cases[] = {{0, true, false}, {2, false, false}, {2, true, true}, {3, true, true}, {1, true, false}};
  for (const Case& c : cases) {
    panel.SetCatchHLMode(c.mode);
    KcadSetUp().highlightPoints = c.setting;
    panel.CatchX = panel.CatchY = 1e308;
    panel.PointCaught = false;
    view.Clear();
    panel.ViewMouseMove(0, px + 1, py);  // a new position each time
    panel.ViewMouseMove(0, px, py);
    EXPECT_EQ(marked(), c.marks) << c.mode << " " << c.setting;
    if (c.mode >= 1 && c.setting) {
      EXPECT_TRUE(panel.PointCaught);
      EXPECT_EQ(panel.CatchX, 50);
      EXPECT_EQ(panel.CatchY, 50);
    }
  }
  // Moving off the point drops the catch point.
  panel.SetCatchHLMode(2);
  KcadSetUp().highlightPoints = true;
  view.WorldToPixel(px, py, 10, 10);
  panel.ViewMouseMove(0, px, py);
  EXPECT_FALSE(panel.PointCaught);
  EXPECT_EQ(panel.CatchX, 1e308);
}

}  // namespace
}  // namespace kv::cad
