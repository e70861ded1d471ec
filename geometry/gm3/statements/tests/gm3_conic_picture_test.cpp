// Conics as the statement draws them in the window, offscreen beside their golden image: a
// parabola, an ellipse quarter from a circle and a tangent, a flat arc from a shape number
// joined to a straight piece (the join drawn over them), and nothing while the output is off.
#include <gtest/gtest.h>

#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

using namespace gm3word;

void ConicStroke(double x1, double y1, double x2, double y2) { DrawSegmentOnGR(x1, y1, x2, y2); }

int InkOf(const platform::TBitmap& b) {
  int ink = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) ink += b.Pixel(x, y) != b.Pixel(0, 0);
  return ink;
}

std::vector<TCell> P2(double x, double y) { return {W(1), V(x), V(y), V(0)}; }
std::vector<TCell> Join(std::initializer_list<std::vector<TCell>> parts) {
  std::vector<TCell> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class Gm3ConicPicture : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallStatements();
    PrepareOutlineView(view, ConicStroke);
    Gm3Fixture::SetUp();
  }
  void TearDown() override {
    Gm3Fixture::TearDown();
    ForgetOutlineView();
    SetGR(nullptr);
    LineOutputProc = nullptr;
    View3DReset();
    GraphOutputMode = 2;
    ScreenMode = 2;
  }
  TKGRView view;
};

TEST_F(Gm3ConicPicture, ConicsInTheWindow) {
  const platform::TBitmap& picture = view.BackBuffer().Bitmap();
  ASSERT_EQ(Gm3Statement(Conic, 1, Join({P2(-14, -10), P2(-8, 10), P2(-2, -10), {Gm3Num(0.5)}})), 0);
  const int parabola = InkOf(picture);
  EXPECT_GT(parabola, 40);
  ASSERT_EQ(Gm3Statement(Conic, 2, Join({P2(0, 0), {W(3), V(0), V(8), V(8)}, P2(8, 8), {W(2), V(1), V(0), V(-8)}})), 0);
  ASSERT_EQ(Gm3Statement(Conic, 3, Join({P2(2, -10), P2(8, -4), P2(14, -10), {Gm3Num(0.8)}})), 0);
  ASSERT_EQ(Gm3Statement(Conic, 4, Join({P2(14, -10), P2(15, 0), P2(14, 10), {Gm3Num(0)}})), 0);
  ASSERT_EQ(Gm3Statement(Conic, 5, {W(Conic, 3), W(Conic, 4)}), 0);
  const int all = InkOf(picture);
  // Output off: stored, not drawn.
  GraphOutputMode = 0;
  ASSERT_EQ(Gm3Statement(Conic, 6, Join({P2(-14, 2), P2(-8, 10), P2(-2, 2), {Gm3Num(0.5)}})), 0);
  EXPECT_EQ(InkOf(picture), all);
  EXPECT_TRUE(MatchesGolden(view.BackBuffer().Bitmap(), "gm3_conics.png"));
}

}  // namespace
}  // namespace kv::test
