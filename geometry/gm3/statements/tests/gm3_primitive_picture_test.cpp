// The five primitives as their statements draw them, offscreen beside their golden image:
// a cylinder, a truncated cone, a hemisphere, a sphere's outline and a torus with its
// meridians, in the turned 3-D view.
#include <gtest/gtest.h>

#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/statements/tests/gm3_primitive_scene.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

using namespace gm3word;

int strokes = 0;
void CountStroke(double x1, double y1, double x2, double y2) {
  ++strokes;
  DrawSegmentOnGR(x1, y1, x2, y2);
}

class Gm3PrimitivePicture : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallStatements();
    PrepareOutlineView(view, CountStroke);
    Gm3Fixture::SetUp();
    strokes = 0;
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

TEST_F(Gm3PrimitivePicture, TheFivePrimitives) {
  const std::vector<int> errors = DrawPrimitiveScene();
  EXPECT_EQ(errors, (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_GT(strokes, 20 * 8);  // twenty circles of the torus among them
  // A torus whose tube is wider than its ring is stored and not drawn; one cell too many
  // stores a cylinder without drawing it.
  const int before = strokes;
  ASSERT_EQ(Gm3Statement(Tor, 2, {W(P3D, 8), W(P3D, 9), Gm3Num(1), Gm3Num(2)}), 0);
  EXPECT_EQ(Gm3Statement(Cyl, 2, {W(P3D, 1), W(P3D, 2), Gm3Num(2.5), Gm3Num(1)}), 8);
  EXPECT_EQ(strokes, before);
  EXPECT_TRUE(MatchesGolden(view.BackBuffer().Bitmap(), "gm3_primitives.png"));
}

}  // namespace
}  // namespace kv::test
