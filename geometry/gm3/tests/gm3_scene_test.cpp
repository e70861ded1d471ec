// The statements' picture drawn offscreen beside its golden images: plane-system symbols and
// a CC polyline with rounded corners, in the parallel view and in a PERSPECT view.
#include "geometry/gm3/tests/gm3_construction_scene.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "geometry/gm3/tests/gm3_statement_scene.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

int sceneSegments = 0;
void CountSceneSegment(double x1, double y1, double x2, double y2) {
  ++sceneSegments;
  DrawSegmentOnGR(x1, y1, x2, y2);
}

class Gm3StatementPicture : public Gm3Fixture {
 protected:
  void SetUp() override {
    PrepareOutlineView(view, CountSceneSegment);
    Gm3Fixture::SetUp();
    sceneSegments = 0;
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
  const platform::TBitmap& Picture() { return view.BackBuffer().Bitmap(); }
  TKGRView view;
};

TEST_F(Gm3StatementPicture, PlaneSystemsAndARoundedPolyline) {
  DrawStatementScene(false);
  // Twelve outline strokes and five marks a symbol; the polyline's points joined as written.
  const int points = GpsWritePos - 1;
  EXPECT_GT(points, 20);
  EXPECT_EQ(sceneSegments, 2 * 17 + points - 1);
  EXPECT_TRUE(MatchesGolden(Picture(), "gm3_statements.png"));
}

TEST_F(Gm3StatementPicture, SeenInPerspective) {
  DrawStatementScene(true);
  ASSERT_TRUE(View3DPerspective);
  EXPECT_TRUE(MatchesGolden(Picture(), "gm3_statements_perspective.png"));
}

TEST_F(Gm3StatementPicture, ConstructionsDrawTheirPoints) {
  DrawConstructionScene();
  // Each construction's points joined in the order written.
  EXPECT_GT(sceneSegments, 200);
  EXPECT_TRUE(MatchesGolden(Picture(), "gm3_constructions.png"));
}

}  // namespace
}  // namespace kv::test
