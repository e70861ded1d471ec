// The 3-D view's services over GR, the KGR console and the GPS element file.
#include <gtest/gtest.h>

#include "core/view3d.h"
#include "core/view3d_services.h"
#include "graphics/kgr_statements.h"
#include "graphics/tests/kgr_fixture.h"
#include "graphics/view3d_adapters.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

using View3DAdapters = KgrFixture;

TEST_F(View3DAdapters, SurfaceIsTheGROfTheMoment) {
  ASSERT_NE(View3DGR, nullptr);
  View3DGR->SetWindow(0, 0, 20, 10);
  double x1, x2, y1, y2;
  view->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_EQ(x2, 20);
  EXPECT_EQ(View3DGR->Width(), 800);
  View3DGR->SetTextPos(3, 4);
  double tx, ty;
  View3DGR->GetTextPos(tx, ty);
  EXPECT_EQ(tx, 3);
  EXPECT_EQ(ty, 4);
  // The axes are saved, drawn and put back through it.
  TView3DSavedView saved;
  View3DSaveView(saved);
  EXPECT_EQ(saved.XMax, 20);
  View3DRestoreView(saved);
  view->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_EQ(x2, 20);
  // Without GR nothing is drawn and the readings are zero.
  SetGR(nullptr);
  View3DGR->DrawSegment(0, 0, 1, 1);
  View3DRedrawAxes();
  EXPECT_EQ(View3DGR->Width(), 0);
  View3DGR->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_EQ(x2, 0);
}

TEST_F(View3DAdapters, ToolkitIsTheConsole) {
  ASSERT_NE(View3DToolkit, nullptr);
  TKeyboardMouse& input = View3DToolkit->Input();
  console.Scan(72);
  ASSERT_TRUE(input.KeyPressed());
  uint8_t kind = 0, code = 0;
  input.ReadKey(kind, code);
  EXPECT_EQ(kind, 3);
  EXPECT_EQ(code, 72);
  input.SetMousePos(7, 9);
  EXPECT_EQ(input.MouseX(), 7);
  EXPECT_EQ(input.MouseY(), 9);
  EXPECT_EQ(input.DisplayClientWidth(), 800);
  // Keys turn the view in the rotation; Enter keeps the turn.
  View3DState before;
  View3DGetState(before);
  console.Scan(77);
  console.Enter();
  View3DRotateByMouse();
  View3DState after;
  View3DGetState(after);
  EXPECT_NEAR(after.Azimuth - before.Azimuth, View3DRotateStep, 1e-12);
}

TEST_F(View3DAdapters, ContoursAreTheElementFile) {
  ASSERT_NE(View3DContours, nullptr);
  TView3DContourElement e;
  GpsCreateStore();
  EXPECT_FALSE(View3DContours->ReadElement(0, e));
  ASSERT_TRUE(GpsWriteElement(TGpsElement{-3, 0, 1, 2, 3, 4, 5}, 0));
  ASSERT_TRUE(View3DContours->ReadElement(0, e));
  EXPECT_EQ(e.Kind, -3);
  EXPECT_EQ(e.X, 1);
  EXPECT_EQ(e.Y, 2);
  EXPECT_EQ(e.CX, 3);
  EXPECT_EQ(e.CY, 4);
  EXPECT_EQ(e.R, 5);
  EXPECT_FALSE(View3DContours->ReadElement(1, e));
  GpsCloseStore();
}

TEST_F(View3DAdapters, NoStoredCurvesYet) {
  TGm3Curve curve;
  curve.First = 7;
  EXPECT_FALSE(Gm3CurveExists(1));
  EXPECT_FALSE(Gm3GetCurve(1, curve));
  EXPECT_EQ(curve.First, 7);
  // DRAW3D of a stored curve reports it missing.
  EXPECT_EQ((TStatement(kgr::code::DRAW3D) << Word(kgr::word::Curve3D, 1)).Run(), 1);
}

}  // namespace
}  // namespace kv::test
