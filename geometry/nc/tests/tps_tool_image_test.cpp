// The tool at the ends of the moves: its profile from the tool values, its image captured once
// through the element file and rebuilt when the view turns, drawn in XOR (erased by drawing it
// again) or saved on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/nc/tests/tps_path_scene.h"
#include "geometry/nc/tps_tool_image.h"
#include "graphics/arc_geometry.h"
#include "runtime/io/gps_file.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

class TpsToolImage : public ::testing::Test {
 protected:
  void SetUp() override {
    PreparePathView(view);
    GpsCreateStore();
  }
  void TearDown() override {
    GpsCloseStore();
    ForgetPathView();
  }
  static void SetTool(double radius, double corner, double degrees, double length) {
    Tps().ToolRadius.Set(radius);
    Tps().ToolCornerRadius.Set(corner);
    Tps().ToolAngle.Set(degrees * std::numbers::pi / 180);
    Tps().ToolLength.Set(length);
    TpsComputeToolProfile();
  }
  TKGRView view;
};

TEST_F(TpsToolImage, ProfilesOfFlatTaperedAndCorneredTools) {
  TpsRun run;
  struct Case {
    double R, r, degrees, L;
    double p0, p1rho, p1h, p2rho;
    int n;
  } cases[] = {
      {5, 0, 0, 20, 5, 5, 0, 5, 0},
      {5, 0, 30, 10, 5, 5, 0, 5 + 10 / std::sqrt(3.0), 0},
      // A window 24 high: a corner of 2 gets steps of 0.48, a quarter in four parts.
      {5, 2, 0, 20, 3, 5, 2, 5, 4},
      // A corner of 100 asks for 1-degree steps, 90 or more: the table keeps 89.
      {150, 100, 0, 20, 50, 150, 100, 150, 89},
  };
  for (const Case& c : cases) {
    SetTool(c.R, c.r, c.degrees, c.L);
    const TTpsToolProfile& p = Tps().ToolProfile;
    EXPECT_NEAR(p.P[0].Rho.Get(), c.p0, 1e-9) << c.R << " " << c.r;
    EXPECT_EQ(p.P[0].H.Get(), 0);
    EXPECT_NEAR(p.P[1].Rho.Get(), c.p1rho, 1e-9);
    EXPECT_NEAR(p.P[1].H.Get(), c.p1h, 1e-9);
    EXPECT_NEAR(p.P[2].Rho.Get(), c.p2rho, 1e-9);
    EXPECT_NEAR(p.P[2].H.Get(), c.L, 1e-9);
    ASSERT_EQ(p.N, c.n);
    for (int k = 0; k <= p.N; ++k)  // on the corner arc about (c, r), rising
      EXPECT_NEAR(std::hypot(p.Q[k].Rho.Get() - c.p0, p.Q[k].H.Get() - c.r), c.r, 1e-9) << k;
    for (int k = 1; k <= p.N; ++k) EXPECT_GT(p.Q[k].H.Get(), p.Q[k - 1].H.Get()) << k;
  }
}

TEST_F(TpsToolImage, TheImageIsBuiltOnceForAViewAndItsElementsAreReused) {
  TpsRun run;
  SetTool(3, 1, 0, 6);
  TpsDrawTool(Tps().ToolColour, 0, 0, 0);
  const size_t lines = Tps().ToolImage.size();
  const int32_t start = Tps().ToolImageStart, end = Tps().ToolImageEnd;
  EXPECT_GT(lines, 40u) << "the extruded circle, the bottom circle and 8 corners";
  EXPECT_EQ(end - start, static_cast<int32_t>(lines));
  TpsDrawTool(Tps().ToolColour, 4, 0, 0);
  EXPECT_EQ(Tps().ToolImageEnd, end) << "the same view: no new image";
  View3DSetAngles(60, 10);
  View3DBuildMatrix();
  TpsDrawTool(Tps().ToolColour, 4, 0, 0);
  EXPECT_EQ(Tps().ToolImageStart, start) << "nothing written since: the same element numbers";
  EXPECT_EQ(view.penColorIndex, Tps().PathColour) << "the pen back in the path colour";
}

TEST_F(TpsToolImage, InXorModeTheSecondDrawingErasesTheFirst) {
  TpsRun run;
  SetTool(3, 1, 0, 6);
  TpsDrawTool(Tps().ToolColour, 0, 0, 0);  // the image built once, before the pictures
  TpsDrawTool(Tps().ToolColour, 0, 0, 0);
  const platform::TBitmap before = view.BackBuffer().Bitmap();
  TpsDrawTool(Tps().SecondToolColour, 5, 2, 0);
  const platform::TBitmap& shown = view.BackBuffer().Bitmap();
  int changed = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) changed += shown.Pixel(x, y) != before.Pixel(x, y);
  EXPECT_GT(changed, 50) << "the tool is drawn";
  TpsDrawTool(Tps().SecondToolColour, 5, 2, 0);
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) ASSERT_EQ(shown.Pixel(x, y), before.Pixel(x, y)) << x << " " << y;
}

TEST_F(TpsToolImage, NoToolWithoutASizeOrWhenNotShown) {
  TpsRun run;
  SetTool(0, 0, 0, 6);
  TpsDrawTool(Tps().ToolColour, 0, 0, 0);
  EXPECT_TRUE(Tps().ToolImage.empty());
  SetTool(3, 0, 0, 6);
  Tps().ToolDisplay = 0;
  TpsDrawTool(Tps().ToolColour, 0, 0, 0);
  EXPECT_TRUE(Tps().ToolImage.empty());
}

// The path pictures with a cornered tool, in XOR and saved (DRAWTOOL SAVE).
TEST_F(TpsToolImage, ThePathWithTheToolMatchesItsPictures) {
  for (const bool xorTool : {true, false}) {
    view.ClearViewport();
    TpsRun run;
    SetPathTool(xorTool);
    int errors = 0;
    RunPathStatements(run, errors);
    EXPECT_EQ(errors, 0);
    const platform::TBitmap& picture = view.BackBuffer().Bitmap();
    EXPECT_TRUE(MatchesGolden(picture, xorTool ? "tps_tool_xor.png" : "tps_tool_save.png"));
  }
}

}  // namespace
}  // namespace kv::test
