#include "graphics/kgr_view_state.h"

#include <gtest/gtest.h>

#include "graphics/kgr_view.h"

namespace kv {
namespace {

struct ViewStateTest : ::testing::Test {
  TKGRView view;
  void SetUp() override {
    view.SetSize(321, 201);
    view.Loaded();
    GR = &view;
  }
  void TearDown() override { GR = nullptr; }
};

TEST_F(ViewStateTest, ScreenAndWorldPointsRoundTrip) {
  view.scaleX = 2;
  view.offsetX = 10;
  Real48 wx, wy;
  ScreenToWorldR(14, 50, wx, wy);
  EXPECT_EQ(Real48Decode(wx), 2);
  std::int32_t x = -1, y = -1;
  bool overflow = true;
  WorldToScreenR(wx, wy, x, y, overflow);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(x, 14);
  EXPECT_EQ(y, 50);
}

TEST_F(ViewStateTest, MirrorIsTheCurrentPixelViewport) {
  // After a directly set viewport the mirror differs from the view's own saved one.
  view.SetViewportRect(0, 0, 320, 100);
  Real48 wx, wy;
  ScreenToWorldR(0, 0, wx, wy);
  double x, y;
  view.PixelToWorld(0, 0, x, y);
  EXPECT_DOUBLE_EQ(y, 100);
  EXPECT_NEAR(Real48Decode(wy), 0, 1e-9);
}

TEST_F(ViewStateTest, OverflowLeavesThePointAlone) {
  std::int32_t x = 7, y = 8;
  bool overflow = false;
  WorldToScreenR(Real48Encode(40000), Real48Encode(0), x, y, overflow);
  EXPECT_TRUE(overflow);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  WorldToScreenR(Real48Encode(0), Real48Encode(-1e30), x, y, overflow);
  EXPECT_TRUE(overflow);
  WorldToScreenR(Real48Encode(32700), Real48Encode(0), x, y, overflow);
  EXPECT_TRUE(overflow);  // 32700 + 160 pixels
  WorldToScreenR(Real48Encode(32600), Real48Encode(0), x, y, overflow);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(x, 32760);
}

TEST_F(ViewStateTest, SaveChangeRestore) {
  view.SetPenColorIndex(12);
  view.SetLineStyle(3);
  TKgrViewState s{};
  KgrSaveViewState(s);
  view.SetWindow(-1, -2, 3, 4);
  view.SetViewport(0.25, 0.25, 0.75, 0.75);
  view.SetPenColorIndex(2);
  view.SetLineStyle(1);
  KgrRestoreViewState(s);
  double a, b, c, d;
  view.GetWorldWindow(a, b, c, d);
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{s.xMin, s.xMax, s.yMin, s.yMax}));
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{-160.0, 160.0, -100.0, 100.0}));
  view.GetViewportFractions(a, b, c, d);
  EXPECT_EQ((std::array{a, b, c, d}), (std::array{0.0, 1.0, 0.0, 1.0}));
  EXPECT_EQ(view.pixelViewport, (TPixelRect{0, 0, 320, 200}));
  EXPECT_EQ(view.penColorIndex, 12);
  EXPECT_EQ(view.lineType, 3);
}

}  // namespace
}  // namespace kv
