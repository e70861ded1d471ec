// Outlines of primitives and unbounded lines drawn offscreen, beside golden pictures, and the
// drawing operations they come to.
#include <cmath>
#include <string>
#include <vector>

#include "core/view3d.h"
#include "core/view3d_services.h"
#include "geometry/gm3/gm3_outlines.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "runtime/vm/interpreter_state.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

// The view with its markers, line equations, arcs and circles noted.
class TOutlineView final : public TKGRView {
 public:
  // Like the other overrides, it notes the call and then passes it on, so the picture is still
  // drawn and can be compared.
  void DrawCrossMarker(double x, double y) override {
    calls.push_back("cross");
    TKGRView::DrawCrossMarker(x, y);
  }
  void DrawLineEquation(double a, double b, double c) override {
    calls.push_back("line");
    // Holds only the latest line's coefficients; each further line replaces them.
    normal = {a, b, c};
    TKGRView::DrawLineEquation(a, b, c);
  }
  void DrawArc(double cx, double cy, double x1, double y1, double x2, double y2, double r) override {
    calls.push_back("arc");
    TKGRView::DrawArc(cx, cy, x1, y1, x2, y2, r);
  }
  void DrawCircle(double x, double y, double r) override {
    calls.push_back("circle");
    TKGRView::DrawCircle(x, y, r);
  }
  std::vector<std::string> calls;
  std::vector<double> normal;
};

int outlineSegments = 0;
// Installed as the view's segment output. It counts and then draws, so the tests can check both
// the number of segments and the picture.
void CountOutlineSegment(double x1, double y1, double x2, double y2) {
  ++outlineSegments;
  DrawSegmentOnGR(x1, y1, x2, y2);
}

class Gm3Outlines : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareOutlineView(view, CountOutlineSegment);
    // Zeroed after the view is prepared, so only the test's own drawing counts.
    outlineSegments = 0;
  }
  void TearDown() override {
    // The adapters and the global view pointer are released here, while `view` is still alive; as
    // a member it is destroyed only after `TearDown`.
    ForgetOutlineView();
    SetGR(nullptr);
    LineOutputProc = nullptr;
    View3DReset();
    GraphOutputMode = 2;
    ScreenMode = 2;
  }
  const platform::TBitmap& Picture() { return view.BackBuffer().Bitmap(); }
  TOutlineView view;
};

TEST_F(Gm3Outlines, ConeAndTruncatedCone) {
  Gm3DrawConeOutline(8, 5, 0, -7, 0);
  Gm3DrawConeOutline(6, 3, 5, 7, 0);
  // A lower bound and not an exact count, as the arcs take their steps from the view's window.
  EXPECT_GT(outlineSegments, 20);
  EXPECT_TRUE(MatchesGolden(Picture(), "gm3_cone_outlines.png"));
}

TEST_F(Gm3Outlines, CylinderAndAxisOnly) {
  Gm3DrawArc3D(-6, -2, 4, 4, 6);
  // Remembered so that the next outline can be measured by itself: with both radii zero it must
  // add exactly one segment.
  const int cylinder = outlineSegments;
  EXPECT_GT(cylinder, 12);
  Gm3DrawConeOutline(6, 0, 0, 8, 0);  // both radii nothing: the axis alone
  EXPECT_EQ(outlineSegments, cylinder + 1);
  EXPECT_TRUE(MatchesGolden(Picture(), "gm3_cylinder_outline.png"));
}

TEST_F(Gm3Outlines, SphereAndHemisphere) {
  Gm3DrawSphereOutline(5, -7, 0, 0);
  Gm3DrawCircleXY(5, 7, 0);
  // In this turned view the sphere comes out as one circle of the view and the second shape as one
  // arc.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"circle", "arc"}));
  EXPECT_TRUE(MatchesGolden(Picture(), "gm3_sphere_outlines.png"));
}

TEST_F(Gm3Outlines, SeenAlongZASphereIsOneCircle) {
  View3DSetAngles(90, 0);
  View3DBuildMatrix();
  // Confirms that the view direction is the z axis; `fabs` accepts looking along it either way.
  ASSERT_LE(1 - std::fabs(View3DMatrix[2][2]), 1e-7);
  Gm3DrawSphereOutline(5, 0, 0, 0);
  Gm3DrawHemisphereOutline(3, 0, 0);
  // Seen along z the outlines go out as segments, so none of the view's noted operations may
  // appear.
  EXPECT_TRUE(view.calls.empty());
  EXPECT_GT(outlineSegments, 0);
  outlineSegments = 0;
  // A radius this close to zero draws nothing at all.
  Gm3DrawSphereOutline(5e-8, 0, 0, 0);
  EXPECT_EQ(outlineSegments, 0);
}

TEST_F(Gm3Outlines, UnboundedLines) {
  // Along the view direction: a cross marker.
  const double eye[3] = {View3DMatrix[0][2], View3DMatrix[1][2], View3DMatrix[2][2]};
  // The direction is the third column of the view matrix, so the whole line falls onto one point
  // of the picture.
  Gm3DrawUnboundedLine(2, 1, 0, eye[0], eye[1], eye[2]);
  Gm3DrawUnboundedLine(0, 0, 0, 1, 0, 0);
  ASSERT_EQ(view.calls, (std::vector<std::string>{"cross", "line"}));
  // The coefficients a and b form a unit normal.
  EXPECT_NEAR(view.normal[0] * view.normal[0] + view.normal[1] * view.normal[1], 1, 1e-12);
  // The same line could be written with all signs turned; a nonnegative b fixes which form is
  // used.
  EXPECT_GE(view.normal[1], 0);
  EXPECT_TRUE(MatchesGolden(Picture(), "gm3_lines.png"));
  // With output mode 0 the line is not drawn, so the two calls noted above remain the only ones.
  GraphOutputMode = 0;
  Gm3DrawUnboundedLine(0, 0, 0, 0, 1, 0);
  EXPECT_EQ(view.calls.size(), 2u);
}

}  // namespace
}  // namespace kv::test
