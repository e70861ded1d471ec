// Surfaces between rails and through a family of curves as SS draws them while they are
// built, offscreen beside their golden image in the turned 3-D view: a profile in sections
// parallel to its plane between two straight rails, generatrices blending two drives between
// two arcs about the z axis, and a spline surface through three curves.
#include "geometry/gm3/statements/tests/gm3_ss_build_fixture.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

void Stroke(double x1, double y1, double x2, double y2) { DrawSegmentOnGR(x1, y1, x2, y2); }

class Gm3SsRailsPicture : public Gm3SsBuild {
 protected:
  void SetUp() override {
    PrepareOutlineView(view, Stroke);
    Gm3SsBuild::SetUp();
  }
  // The pixels drawn so far.
  int Ink() {
    const platform::TBitmap& b = view.BackBuffer().Bitmap();
    const auto back = b.Pixel(0, 0);
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) != back;
    return n;
  }
  void TearDown() override {
    Gm3SsBuild::TearDown();
    ForgetOutlineView();
    SetGR(nullptr);
    LineOutputProc = nullptr;
    View3DReset();
    GraphOutputMode = 2;
    ScreenMode = 2;
  }
  TKGRView view;
};

TEST_F(Gm3SsRailsPicture, RailSweepsAndASplineSurfaceDrawnAsTheyGrow) {
  Plane(1, {Line(-14, -10), Line(-4, -10)});
  Plane(2, {Line(-14, -5), Line(-4, -5)});
  Plane(3, {Line(0, 0), Line(5, 5), Line(10, 0)}, {W(Y), W(Z)});
  ASSERT_EQ(Build(Parall, {1, 2}, {3}, {W(Step, 1), Gm3Num(1)}), 0);
  const int first = Ink();
  EXPECT_GT(first, 500);  // the rows drawn while the statement built them
  Plane(4, {Arc(3, 4, 0, 0, 0, 4), Line(0, 4)});
  Plane(5, {Arc(3, 9, 0, 0, 0, 9), Line(0, 9)});
  Plane(6, {Arc(3, 0, 0, 6, 0, 6), Line(12, 0)}, {W(Y), W(Z)});
  ASSERT_EQ(Build(Radial, {4, 5}, {3, 6}, {W(Step, 0.5), Gm3Num(1)}), 0);
  EXPECT_GT(Ink(), first + 500);
  SpatialCurve(7, {{4, -12, 0}, {14, -12, 0}});
  SpatialCurve(8, {{4, -9, 3}, {14, -9, 1}});
  SpatialCurve(9, {{4, -6, 0}, {14, -6, 0}});
  ASSERT_EQ(Build(Spline, {7, 8, 9}, {}, {W(Step, 1), Gm3Num(-6)}), 0);
  EXPECT_TRUE(MatchesGolden(view.BackBuffer().Bitmap(), "gm3_ss_rails.png"));
}

}  // namespace
}  // namespace kv::test
