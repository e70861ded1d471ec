// PERSPECT and the perspective viewport; GM3INFO's refusals.
#include <cmath>

#include "core/view3d.h"
#include "geometry/gm3/gm3_info.h"
#include "geometry/gm3/gm3_perspective.h"
#include "geometry/gm3/gm3_point_stream.h"
#include "geometry/gm3/tests/gm3_outline_scene.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

// PERSPECT operands from bus cell 2.
int RunPerspect(std::initializer_list<TCell> operands) { return Gm3Words(gm3word::Perspect, operands); }

// The comparison is exact, with no tolerance: an entry that was recomputed and differs in its last
// bit makes the matrices unequal.
bool SameMatrix(const TMat4& a, const TMat4& b) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (a[i][j] != b[i][j]) return false;
  return true;
}

class Gm3Perspective : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3Fixture::SetUp();
    PrepareOutlineView(view, nullptr);
    view.SetWindow(-10, -10, 10, 10);  // a square window 20 wide
    // Point 1 is the eye that P3D 1 names in the PERSPECT statements below.
    PutPoint(1, 0, 0, 50);
  }
  void TearDown() override {
    Gm3Fixture::TearDown();
    ForgetOutlineView();
    // The view is a member and dies with the fixture, so the global pointer to it is dropped; the
    // view matrix and the perspective flag are global too and are reset.
    SetGR(nullptr);
    View3DReset();
  }
  TKGRView view;
};

TEST_F(Gm3Perspective, DistanceAndViewport) {
  ASSERT_EQ(RunPerspect({W(P3D, 1), W(A, 90)}), 0);
  EXPECT_TRUE(View3DPerspective);
  ASSERT_TRUE(Gm3PerspectiveOn());
  // The distance is half the window's width over the tangent of half the angle: 10 / tan 45 = 10.
  EXPECT_NEAR(Gm3ViewDistance(), 10, 1e-9);
  const TGm3Viewport* v = Gm3ActiveViewport();
  ASSERT_NE(v, nullptr);
  EXPECT_NEAR(Real48Decode(v->Near), -10, 1e-9);
  EXPECT_NEAR(Real48Decode(v->Step), 0.05, 1e-9);
  // The eye keeps the z of point 1, 50, although the view distance is 10. An eye at 40 gives the
  // same distance of 10 in GraphicViewsSetItThroughTheModule.
  EXPECT_EQ(Copy(v->Eye[2]), 50);
  // The side planes pass through the eye (the origin of view coordinates) and open outwards.
  for (const TGm3ViewPlane& side : v->Sides) {
    EXPECT_EQ(Copy(side.Offset), 0);
    // A side's normal must lean in x or y; one purely along z would bound the depth instead.
    EXPECT_GT(std::fabs(side.Normal[0]) + std::fabs(side.Normal[1]), 0);
  }
  int32_t left, top, right, bottom;
  view.GetViewportRect(left, top, right, bottom);
  // The scales are world units per pixel: a viewport 400 pixels wide would give 20 / 400 = 0.05.
  // YScale is negative because rows grow downwards while world y grows upwards.
  EXPECT_NEAR(v->XScale, 20.0 / (right - left), 1e-6);
  EXPECT_NEAR(v->YScale, -20.0 / (bottom - top), 1e-6);
  // The stored pixel map sends a row back to the world y the view draws it at.
  for (int32_t row : {top, (top + bottom) / 2, bottom}) {
    // The map yields y relative to the viewport's centre, so CentreY is added before the value can
    // be compared with the view's own mapping.
    const double y = row * v->YScale + v->YOffset + Real48Decode(v->CentreY);
    EXPECT_EQ(view.WorldToPixelY(y), row) << row;
  }
  for (int32_t column : {left, right}) {
    const double x = column * v->XScale + v->XOffset + Real48Decode(v->CentreX);
    EXPECT_EQ(view.WorldToPixelX(x), column) << column;
  }
  // -60 acts as 60; 0.5 and 180 are refused and leave the view as it was.
  ASSERT_EQ(RunPerspect({W(P3D, 1), W(A, -60)}), 0);
  // Half of 60 is 30 degrees, so the distance is 10 / 0.57735 = 17.32.
  EXPECT_NEAR(Gm3ViewDistance(), 10 / std::tan(M_PI / 6), 1e-9);
  const TMat4 kept = View3DMatrix;
  const TGm3Viewport* same = Gm3ActiveViewport();
  for (double angle : {0.5, 180.0}) EXPECT_EQ(RunPerspect({W(P3D, 1), W(A, angle)}), 87);
  EXPECT_EQ(RunPerspect({W(P3D, 0), W(A, 60)}), 87);
  EXPECT_EQ(RunPerspect({W(P3D, 1), Gm3Num(60)}), 87);
  // Point 7 was never written, which gives 52 rather than the 87 of point number 0 or a missing A.
  EXPECT_EQ(RunPerspect({W(P3D, 7), W(A, 60)}), 52);
  // The direct call takes the eye's x, y and z, then the angle. 200 degrees is refused here as
  // well, without a statement on the bus.
  Gm3SetPerspective(Real48Encode(0), Real48Encode(0), Real48Encode(9), Real48Encode(200));
  EXPECT_TRUE(SameMatrix(View3DMatrix, kept));
  EXPECT_EQ(Gm3ActiveViewport(), same);
}

TEST_F(Gm3Perspective, OffRebuildsTheParallelView) {
  const TMat4 parallel = View3DMatrix;
  ASSERT_EQ(RunPerspect({W(Off)}), 0);  // nothing on: nothing changes
  EXPECT_TRUE(SameMatrix(View3DMatrix, parallel));
  ASSERT_EQ(RunPerspect({W(P3D, 1), W(A, 60)}), 0);
  // This shows that PERSPECT did change the matrix, so the equality after OFF below is not met by
  // a view that never moved.
  EXPECT_FALSE(SameMatrix(View3DMatrix, parallel));
  ASSERT_EQ(RunPerspect({W(Off)}), 0);
  EXPECT_FALSE(Gm3PerspectiveOn());
  EXPECT_EQ(Gm3ActiveViewport(), nullptr);
  EXPECT_FALSE(View3DPerspective);
  EXPECT_TRUE(SameMatrix(View3DMatrix, parallel));
}

TEST_F(Gm3Perspective, GraphicViewsSetItThroughTheModule) {
  // The module has to be installed before the call through View3DPerspectiveSetter.
  InstallGm3Module();
  View3DPerspectiveSetter(Real48Encode(0), Real48Encode(0), Real48Encode(40), Real48Encode(90));
  ASSERT_NE(Gm3ActiveViewport(), nullptr);
  EXPECT_EQ(Copy(Gm3ActiveViewport()->Eye[2]), 40);
  EXPECT_NEAR(Gm3ViewDistance(), 10, 1e-9);
}

using Gm3Info = Gm3Fixture;

TEST_F(Gm3Info, RefusedRequests) {
  Write(1, {Line(0, 0), Line(1, 0)});
  TGm3CurveHeader h{};
  // Curve 1 exists, so the first case fails on its seven variables and not on a missing curve.
  h.First = 1, h.Last = 2;
  Gm3PutCurve(1, h, 1);
  const struct {
    std::initializer_list<TCell> Cells;
    int Error;
  } cases[] = {
      {{W(FirstVariable), W(FirstVariable + 1), W(FirstVariable + 2), W(FirstVariable + 3), W(FirstVariable + 4),
        W(FirstVariable + 5), W(FirstVariable + 6), W(Semicolon), W(CC, 1)}, 73},
      {{W(FirstVariable), W(Semicolon), W(CC, 2)}, 24},
      {{W(FirstVariable), W(Semicolon), W(CC, 300)}, 24},
      {{W(FirstVariable), W(Semicolon), W(SS, 1)}, 35},
      {{W(FirstVariable), W(Semicolon), W(PL, 1)}, 13},
      {{Gm3Num(1), W(Semicolon), W(CC, 1)}, 79},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Gm3Words(Info, c.Cells), c.Error);
  }
  ErrorByte = 0;
}

TEST_F(Gm3Info, SurfaceBoxIsComputedOnce) {
  // The three records are (5, 0, 0), (4, 1, -1) and (3, 2, -2), so the largest x comes first and
  // the box cannot rely on rising coordinates.
  for (int i = 0; i < 3; ++i) Gm3EmitPoint({0, 5.0 - i, static_cast<double>(i), -1.0 * i}, 0);  // x falls
  TGm3SurfaceHeader sh{};
  sh.FirstRecord = 0;
  sh.LastRecord = 2;
  Gm3PutSurface(1, sh);
  double lo[3], hi[3];
  Gm3SurfaceBox(1, lo, hi);
  EXPECT_EQ(hi[0], 5);
  EXPECT_EQ(lo[0], 3);
  EXPECT_EQ(lo[2], -2);
  // The box was written to the stored header, so the local copy has to be read again before
  // BoxValid can be seen.
  Gm3GetSurface(1, sh);
  ASSERT_EQ(sh.BoxValid, 1);
  sh.BoxMax[0] = 99;  // the header's box is what a second request reads
  Gm3PutSurface(1, sh);
  Gm3SurfaceBox(1, lo, hi);
  // While BoxValid is 1 the stored 99 is returned, although the largest x among the records is 5.
  EXPECT_EQ(hi[0], 99);
}

}  // namespace
}  // namespace kv::test
