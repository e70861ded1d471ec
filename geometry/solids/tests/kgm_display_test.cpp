// The wire frame of a solid: its visible edges only (no diagonals), from view points kept for
// the view they were projected in and projected again when the view turns; in perspective
// through the 3-D pen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <memory>
#include <vector>

#include "core/view3d.h"
#include "core/view3d_services.h"
#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/statements/kgm_display.h"
#include "geometry/solids/tests/kgm_test_contours.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"

namespace kv::test {
namespace {

std::vector<std::array<double, 4>> DrawnLines;
void RecordLine(double x1, double y1, double x2, double y2) { DrawnLines.push_back({x1, y1, x2, y2}); }

class KgmDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    KgmObjectHeap = std::make_unique<VMObjects>();
    KgmCreateStore();
    KgmResetTolerances();
    View3DReset();
    saved_ = LineOutputProc;
    LineOutputProc = RecordLine;
    DrawnLines.clear();
  }
  void TearDown() override {
    LineOutputProc = saved_;
    View3DReset();
    KgmFreeStore();
    KgmObjectHeap.reset();
    GpsCloseStore();
  }
  // A 10 x 10 x 5 box.
  int32_t Box() {
    TKgmRegion r;
    EXPECT_TRUE(KgmNewRegion(r, 1, 0));
    const auto k = WriteContour(Square(0, 0, 10));
    r[1].First = k[0], r[1].Last = k[1];
    KgmRegionBoxes(r);
    KgmBuildRegionTree(r);
    const double a[3] = {0, 0, 0}, b[3] = {0, 0, 5};
    int32_t root = 0;
    EXPECT_EQ(KgmExtrudeRegion(r, a, b, root), TKgmExtrudeStatus::Ok);
    KgmFreeRegion(r);
    return root;
  }
  TLineOutputProc saved_ = nullptr;
};

TEST_F(KgmDisplayTest, ABoxDrawsItsTwelveEdgesFromViewPointsOfTheCurrentView) {
  const int32_t root = Box();
  const uint16_t shell = KgmNodeAt(root).Shell;
  KgmDrawNodeTree(root);
  ASSERT_EQ(DrawnLines.size(), 12u);
  // Each line joins the projections of two corners that differ in one coordinate only.
  std::vector<std::array<double, 2>> corners;
  for (double x : {0.0, 10.0})
    for (double y : {0.0, 10.0})
      for (double z : {0.0, 5.0}) {
        TVec4 p{{x, y, z, 1}};
        double u = 0, v = 0;
        View3DProject(p, u, v);
        corners.push_back({u, v});
      }
  auto corner = [&](double u, double v) {
    for (size_t i = 0; i < corners.size(); ++i)
      if (std::fabs(corners[i][0] - u) < 1e-9 && std::fabs(corners[i][1] - v) < 1e-9) return static_cast<int>(i);
    return -1;
  };
  for (const auto& l : DrawnLines) {
    const int a = corner(l[0], l[1]), b = corner(l[2], l[3]);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(a ^ b)), 1) << "a diagonal was drawn";
  }
  View3DState view{};
  View3DGetState(view);
  EXPECT_TRUE(KgmProjectionCurrent(KgmShellAt(shell), view));
  // A turned view projects again; the same view draws the same lines.
  const auto first = DrawnLines;
  View3DSetAngles(10, 70);
  DrawnLines.clear();
  KgmDrawNodeTree(root);
  ASSERT_EQ(DrawnLines.size(), 12u);
  EXPECT_NE(DrawnLines, first);
  View3DGetState(view);
  EXPECT_TRUE(KgmProjectionCurrent(KgmShellAt(shell), view));
}

TEST_F(KgmDisplayTest, PerspectiveDrawsThroughThePenAndLeavesTheViewPoints) {
  const int32_t root = Box();
  const uint16_t shell = KgmNodeAt(root).Shell;
  View3DPerspective = true;
  KgmDrawNodeTree(root);
  auto drawn = DrawnLines;
  // The box's twelve edges drawn by the pen directly give the same picture (the pen clips
  // what lies behind the eye).
  DrawnLines.clear();
  const double box[3] = {10, 10, 5};
  for (int c = 0; c < 8; ++c)
    for (int axis = 0; axis < 3; ++axis) {
      if (c & (1 << axis)) continue;
      const int d = c | (1 << axis);
      View3DLine((c & 1) * box[0], ((c >> 1) & 1) * box[1], ((c >> 2) & 1) * box[2], (d & 1) * box[0],
                 ((d >> 1) & 1) * box[1], ((d >> 2) & 1) * box[2]);
    }
  View3DPerspective = false;
  auto expected = DrawnLines;
  // Each edge either way round.
  auto normalised = [](std::vector<std::array<double, 4>> lines) {
    for (auto& l : lines)
      if (std::make_pair(l[0], l[1]) > std::make_pair(l[2], l[3])) l = {l[2], l[3], l[0], l[1]};
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(normalised(drawn), normalised(expected));
  const TKgmShell s = KgmShellAt(shell);
  for (uint8_t b : s.ViewState) EXPECT_EQ(b, 0);  // never projected
}

TEST_F(KgmDisplayTest, TheWindowTestIsStrictAndJudgesViewPointsOfTheCurrentView) {
  TKGRView view;
  view.SetSize(200, 200);
  view.Loaded();
  TKGRView* before = SetGR(&view);
  view.SetWindow(-100, -100, 100, 100);
  const int32_t root = Box();
  const uint16_t shell = KgmNodeAt(root).Shell;
  // Never projected: the test projects the shell into the current view before it judges.
  EXPECT_TRUE(KgmSolidHitsRect(root, {-1e6, -1e6, 1e6, 1e6}));
  const TKgmShell s = KgmShellAt(shell);
  View3DState now{};
  View3DGetState(now);
  EXPECT_TRUE(KgmProjectionCurrent(s, now));
  // Around one corner's pixel: strictly inside it hits, on the border it does not.
  double xmin = 1e9, ymin = 1e9;
  for (int v = 0; v < s.VertexCount; ++v) {
    const TKgmViewPoint p = KgmViewPointAt(s.FirstVertex + v);
    xmin = std::fmin(xmin, view.WorldToPixelX(p.X));
    ymin = std::fmin(ymin, view.WorldToPixelY(p.Y));
  }
  EXPECT_FALSE(KgmSolidHitsRect(root, {-1e6, -1e6, xmin, 1e6}));  // everything on or right of the border
  EXPECT_TRUE(KgmSolidHitsRect(root, {-1e6, -1e6, xmin + 1, 1e6}));
  EXPECT_FALSE(KgmSolidHitsRect(root, {-1e6, -1e6, 1e6, ymin}));
  SetGR(before);
}

}  // namespace
}  // namespace kv::test
