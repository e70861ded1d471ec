// DRAW3D of a curve number draws the stored curve: a plane curve placed by its matrix, a
// spatial one through its points.
#include <cstring>

#include "core/view3d_services.h"
#include "geometry/gm3/tests/gm3_fixture.h"
#include "graphics/kgr_statements.h"
#include "graphics/tests/kgr_fixture.h"

namespace kv::test {
namespace {

int drawnSegments = 0;
double lastX = 0, lastY = 0;
void Count(double, double, double x2, double y2) {
  ++drawnSegments;
  lastX = x2;
  lastY = y2;
}

class Gm3Draw3D : public KgrFixture {
 protected:
  void SetUp() override {
    KgrFixture::SetUp();
    GraphOutputMode = 1;
    InstallGm3Module();  // the store's reader of curves for the 3-D view
    GpsCreateStore();
    ErrorByte = 0;
    Gm3Run(module::StartWord);
    LineOutputProc = Count;
    drawnSegments = 0;
  }
  void TearDown() override {
    Gm3Run(module::StopWord);
    GpsCloseStore();
    KgrFixture::TearDown();
  }
};

TEST_F(Gm3Draw3D, APlaneCurveIsDrawnInItsPlacement) {
  for (int32_t i = 1; const auto& p : {std::pair{0.0, 0.0}, {4.0, 0.0}, {4.0, 3.0}})
    GpsWriteElement({2, 0, p.first, p.second, 0, 0, 0}, i++);
  TGm3CurveHeader h;
  Gm3NewCurveHeader(1, h);
  for (int k = 0; k < 16; ++k) h.Matrix[k] = k % 5 == 0 ? 1 : 0;
  h.Matrix[12] = 10;  // moved by 10 along x
  h.First = 1;
  h.Last = 3;
  Gm3PutCurve(1, h, 1);
  ASSERT_EQ((TStatement(kgr::code::DRAW3D) << Word(kgr::word::Curve3D, 1)).Run(), 0);
  EXPECT_EQ(drawnSegments, 2);
  TVec4 end{{14, 3, 0, 1}};
  double x, y;
  View3DProject(end, x, y);
  EXPECT_NEAR(lastX, x, 1e-9);
  EXPECT_NEAR(lastY, y, 1e-9);
}

TEST_F(Gm3Draw3D, ASpatialCurveIsDrawnThroughItsPoints) {
  GpsWriteElement({4, 0, 0, 0, 0, 100, 0}, 1);
  GpsWriteElement({4, 0, 1, 2, 3, 100, 0}, 2);
  GpsWriteElement({5, 0, 2, 2, 5, 100, 0}, 3);
  TGm3CurveHeader h;
  Gm3NewCurveHeader(2, h);
  h.First = 1;
  h.Last = 3;
  Gm3PutCurve(2, h, 2);
  ASSERT_EQ((TStatement(kgr::code::DRAW3D) << Word(kgr::word::Curve3D, 2)).Run(), 0);
  EXPECT_EQ(drawnSegments, 2);
  TVec4 end{{2, 2, 5, 1}};
  double x, y;
  View3DProject(end, x, y);
  EXPECT_NEAR(lastX, x, 1e-9);
  EXPECT_NEAR(lastY, y, 1e-9);
  // A number without a curve is refused.
  EXPECT_NE((TStatement(kgr::code::DRAW3D) << Word(kgr::word::Curve3D, 3)).Run(), 0);
}

}  // namespace
}  // namespace kv::test
