#include "launcher/kt_control_bar.h"

#include <gtest/gtest.h>

#include "platform/colors.h"

namespace kv::launcher {
namespace {

using platform::TColor;

TColor Sys(TColor c) { return platform::ColorToRGB(c); }

// A bar 120 x 40 with one band whose control sits at (20, top) and is `h` pixels high.
struct Bar : ::testing::Test {
  TKtControlBar bar;
  platform::TCanvasControl control;
  void Band(int top, int h) {
    control.SetBounds(20, top, 60, h);
    bar.Bands.push_back({&control, true});
  }
};

TEST_F(Bar, FlatStylePaintsNothingIntoTheFreshBackground) {
  bar.SetGradStyle(gdFlatStyle);
  bar.SetGradient(true);
  bar.SetBounds(0, 0, 50, 30);
  platform::TBitmap fresh(50, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) ASSERT_EQ(bar.Background().Pixel(x, y), fresh.Pixel(x, y)) << x << "," << y;
  // A painting style does paint.
  bar.SetGradStyle(gdVertical);
  EXPECT_EQ(bar.Background().Pixel(0, 0), Sys(bar.StartColor()));
}

TEST(KtControlBar, FallbackGradientStepsFollowTheWidth) {
  const int cases[][2] = {{60, 60}, {100, 100}, {101, 50}, {120, 60}, {200, 100}, {201, 67}, {300, 100}};
  for (const auto& c : cases) EXPECT_EQ(TKtControlBar::FallbackSteps(c[0]), c[1]) << c[0];
  // Without gradient or themes: from the lightened info colour at the top to the 3-D light.
  TKtControlBar bar;
  bar.SetBounds(0, 0, 120, 60);
  EXPECT_EQ(bar.Background().Pixel(5, 0), ColorScale(platform::clInfoBk, 1.08));
  const TColor bottom = bar.Background().Pixel(5, 59), light = Sys(platform::cl3DLight);
  for (int shift : {0, 8, 16}) EXPECT_NEAR(int((bottom >> shift) & 0xFF), int((light >> shift) & 0xFF), 1);
}

TEST_F(Bar, StartColorRepaintsOnlyWithGradientOn) {
  bar.SetBounds(0, 0, 40, 20);
  bar.Update();
  bar.SetStartColor(0x0000FF);
  EXPECT_FALSE(bar.PaintPending());
  EXPECT_NE(bar.Background().Pixel(0, 0), 0x0000FFu);
  bar.SetGradStyle(gdVertical);
  EXPECT_FALSE(bar.PaintPending());
  bar.SetGradient(true);
  bar.Update();
  bar.SetStartColor(0x00FF00);
  EXPECT_TRUE(bar.PaintPending());
  EXPECT_EQ(bar.Background().Pixel(0, 0), 0x00FF00u);
}

TEST_F(Bar, Kc4GrabberOf13PixelsDrawsThreeGroupsFromOneBelowItsTop) {
  Band(5, 13);  // band 3..21, grabber (13, 5) to (17, 18)
  bar.SetBounds(0, 0, 120, 40);
  bar.Repaint();
  const platform::TBitmap& s = bar.Surface();
  const TColor dots[3][3] = {
      {Sys(platform::clInactiveBorder), Sys(platform::clBtnShadow), Sys(platform::cl3DLight)},
      {Sys(platform::clBtnShadow), Sys(platform::cl3DDkShadow), Sys(platform::clBtnHighlight)},
      {Sys(platform::cl3DLight), Sys(platform::clBtnHighlight), Sys(platform::clBtnHighlight)}};
  for (int y0 : {6, 10, 14})
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(s.Pixel(13 + c, y0 + r), dots[r][c]) << y0 << " " << r << c;
  // Above the first group and below the last the background shows.
  EXPECT_EQ(s.Pixel(14, 5), bar.Background().Pixel(14, 5));
  EXPECT_EQ(s.Pixel(14, 17), bar.Background().Pixel(14, 17));
  EXPECT_EQ(s.Pixel(14, 18), bar.Background().Pixel(14, 18));
}

TEST_F(Bar, Kc2006GrabberScalesTheBackgroundPixel) {
  Band(5, 22);  // grabber (13, 5) to (17, 27): n = 12, four groups from y = 9
  bar.SetGrabberStyle(gsKC2006);
  bar.SetStartColor(0x808080);
  bar.SetEndColor(0x808080);
  bar.SetGradStyle(gdVertical);
  bar.SetGradient(true);
  bar.SetBounds(0, 0, 120, 40);
  bar.Repaint();
  const platform::TBitmap& s = bar.Surface();
  const TColor bg = 0x808080;
  const double light[3][3] = {{1.02, 0.93, 0.96}, {0.93, 0.9, 0.93}, {0.96, 0.93, 0.96}};
  const double dark[3][3] = {{1.1, 0.88, 0.93}, {0.88, 0.8, 0.88}, {0.95, 0.88, 0.93}};
  const int tops[] = {9, 13, 17, 21};
  for (int g = 0; g < 4; ++g) {
    const auto& f = g == 0 || g == 3 ? light : dark;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_EQ(s.Pixel(14 + c, tops[g] + r), ColorScale(bg, f[r][c])) << g << r << c;
    if (g < 3) {
      EXPECT_EQ(s.Pixel(15, tops[g] + 3), ColorScale(bg, 0.99));
      EXPECT_EQ(s.Pixel(16, tops[g] + 3), ColorScale(bg, 0.97));
      EXPECT_EQ(s.Pixel(14, tops[g] + 3), bg);
    }
  }
  EXPECT_EQ(s.Pixel(14, 8), bg);
  EXPECT_EQ(s.Pixel(14, 24), bg);
}

TEST_F(Bar, CornerPictureBlendsWithConstantAlphaLeavingItsColourOut) {
  bar.SetStartColor(0x000000);
  bar.SetEndColor(0x000000);
  bar.SetGradStyle(gdVertical);
  bar.SetGradient(true);
  bar.SetBounds(0, 0, 40, 20);
  platform::TBitmap pict(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) pict.SetPixel(x, y, 0xFFFFFF);
  pict.SetPixel(0, 3, 0x00FF00);  // the left-out colour comes from the bottom-left pixel
  pict.SetPixel(2, 2, 0x00FF00);
  bar.SetBkgBMPTransValue(128);
  bar.SetBkgBMPImage(pict);
  EXPECT_EQ(bar.BkgBMPTransColor(), 0x00FF00u);
  const platform::TBitmap& b = bar.Background();
  const TColor half = b.Pixel(36, 0);
  EXPECT_GT(half & 0xFF, 0x70u);
  EXPECT_LT(half & 0xFF, 0x90u);
  EXPECT_EQ(b.Pixel(38, 2), 0u);  // left out
  EXPECT_EQ(b.Pixel(35, 0), 0u);  // beside the picture
  EXPECT_EQ(b.Pixel(36, 4), 0u);  // below it
  // Any other corner puts it at the bottom right.
  bar.SetBkgPictAlign(al_TopLeft);
  EXPECT_EQ(bar.Background().Pixel(36, 0), 0u);
  EXPECT_EQ(bar.Background().Pixel(36, 16), half);
}

TEST_F(Bar, SizingCursorLeftOfABandsControlAndTheMovedBandsLimit) {
  Band(5, 13);
  bar.SetBounds(0, 0, 120, 40);
  bar.DispatchMouseMove(0, 12, 10);
  EXPECT_EQ(bar.Cursor(), platform::crSizeWE);
  bar.DispatchMouseMove(0, 30, 10);
  EXPECT_EQ(bar.Cursor(), platform::crDefault);
  EXPECT_EQ(TKtControlBar::BandLimit(control), 0);
  control.SetConstraints({0, 0, 50, 0});
  EXPECT_EQ(TKtControlBar::BandLimit(control), 20 + 50 + 11);
}

TEST_F(Bar, ABandIsDraggedAlongItsRowByItsGrip) {
  Band(5, 13);
  bar.SetBounds(0, 0, 120, 40);
  int moved = 0;
  bar.OnBandChanged = [&] { ++moved; };
  struct Case {
    int to, left, offset;
  } cases[] = {
      {42, 50, 30},    // 30 to the right
      {500, 120, 100}, // not beyond the bar's right edge
      {-90, 20, 0},    // not before its place in the row
  };
  bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 12, 10);
  for (const Case& c : cases) {
    bar.DispatchMouseMove(platform::ssLeft, c.to, 10);
    EXPECT_EQ(control.Left(), c.left) << c.to;
    EXPECT_EQ(bar.Bands[0].Offset, c.offset) << c.to;
  }
  EXPECT_EQ(moved, 3);
  bar.DispatchMouseUp(platform::mbLeft, 0, 12, 10);
  // A press beside the grip, or with the right button, drags nothing.
  for (auto [button, x] : {std::pair{platform::mbLeft, 30}, std::pair{platform::mbRight, 12}}) {
    bar.DispatchMouseDown(button, 0, x, 10);
    bar.DispatchMouseMove(platform::ssLeft, x + 40, 10);
    bar.DispatchMouseUp(button, 0, x + 40, 10);
  }
  EXPECT_EQ(control.Left(), 20);
  EXPECT_EQ(moved, 3);
}

TEST_F(Bar, ABandIsSizedByItsRightEdgeWithinItsLimits) {
  Band(5, 13);  // the control from 20 to 80, its edge 80 .. 82
  bar.SetBounds(0, 0, 120, 40);
  int changed = 0;
  bar.OnBandChanged = [&] { ++changed; };
  for (auto [x, cursor] : {std::pair{80, platform::crSizeWE}, std::pair{82, platform::crSizeWE},
                           std::pair{83, platform::crDefault}, std::pair{81, platform::crSizeWE}}) {
    bar.DispatchMouseMove(0, x, 10);
    EXPECT_EQ(bar.Cursor(), cursor) << x;
  }
  struct Case {
    platform::TSizeConstraints limits;
    int to, width;
  } cases[] = {
      {{}, 61, 40},           // narrower by the distance dragged
      {{}, 101, 80},          // wider
      {{}, 500, 100},         // not beyond the bar's right edge
      {{}, -50, 6},           // never narrower than the smallest band
      {{30, 0, 0, 0}, 0, 30},    // nor than its control's minimum
      {{0, 0, 70, 0}, 500, 70},  // nor wider than its maximum
  };
  for (const Case& c : cases) {
    control.SetConstraints(c.limits);
    control.SetBounds(20, 5, 60, 13);
    bar.Bands[0].Size = 0;
    bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 81, 10);
    bar.DispatchMouseMove(platform::ssLeft, c.to, 10);
    bar.DispatchMouseUp(platform::mbLeft, 0, c.to, 10);
    EXPECT_EQ(control.Width(), c.width) << c.to;
    EXPECT_EQ(bar.Bands[0].Size, c.width) << c.to;
    EXPECT_EQ(control.Left(), 20) << c.to;
    EXPECT_EQ(bar.Bands[0].Offset, 0) << c.to;
  }
  EXPECT_EQ(changed, 6);
  // Close to the next band the grip wins: the press drags the band behind, it sizes nothing.
  control.SetConstraints({});
  control.SetBounds(20, 5, 60, 13);
  platform::TCanvasControl next;
  next.SetBounds(80 + 2 + TKtControlBar::kGrabberWidth, 5, 20, 13);
  bar.Bands.push_back({&next, true});
  bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, 82, 10);
  bar.DispatchMouseMove(platform::ssLeft, 92, 10);
  bar.DispatchMouseUp(platform::mbLeft, 0, 92, 10);
  EXPECT_EQ(control.Width(), 60);
  EXPECT_EQ(bar.Bands[1].Offset, 10);
}


// Two bands in a 200 x 64 bar with 30-pixel rows: dragged by its grip below the last row a band
// opens a row of its own; dragged up again it rejoins the first, and no row is left empty.
TEST(KtControlBar, ABandDraggedBelowTheRowOpensASecondRowAndRejoinsWhenDraggedUp) {
  TKtControlBar bar;
  platform::TCanvasControl first, second;
  bar.SetBounds(0, 0, 200, 64);
  bar.RowSize = 30;
  first.SetBounds(11, 0, 60, 28);
  second.SetBounds(100, 0, 60, 28);
  bar.Bands = {{&first, true}, {&second, true}};
  int changed = 0;
  bar.OnBandChanged = [&] { ++changed; };
  const auto drag = [&](int x, int y, int toX, int toY) {
    bar.DispatchMouseDown(platform::mbLeft, platform::ssLeft, x, y);
    bar.DispatchMouseMove(platform::ssLeft, toX, toY);
    bar.DispatchMouseUp(platform::mbLeft, 0, toX, toY);
  };
  // Along the row first, so that the new row must forget how far it went.
  drag(95, 10, 115, 10);
  ASSERT_EQ(bar.Bands[1].Offset, 20);
  second.SetBounds(120, 0, 60, 28);
  drag(115, 10, 115, 45);
  EXPECT_EQ(bar.Bands[1].Row, 1);
  EXPECT_EQ(bar.Bands[1].Offset, 0);
  EXPECT_EQ(bar.Bands[0].Row, 0);
  EXPECT_EQ(bar.RowCount(), 2);
  EXPECT_EQ(changed, 2);
  // A band alone in the last row opens no further row however far it goes.
  second.SetBounds(11, 30, 60, 28);
  drag(6, 40, 6, 120);
  EXPECT_EQ(bar.Bands[1].Row, 1);
  EXPECT_EQ(bar.RowCount(), 2);
  // Up over the first row it joins it again.
  drag(6, 40, 6, 12);
  EXPECT_EQ(bar.Bands[1].Row, 0);
  EXPECT_EQ(bar.RowCount(), 1);
  // The first band dragged down onto the row of the second: the rows close up to one again.
  second.SetBounds(11, 30, 60, 28);
  bar.Bands[1].Row = 1;
  drag(6, 10, 6, 40);
  EXPECT_EQ(bar.Bands[0].Row, 0);
  EXPECT_EQ(bar.Bands[1].Row, 0);
  EXPECT_EQ(bar.RowCount(), 1);
  // A hidden band holds no row, and a row left without a visible band closes up.
  bar.Bands[1].Row = 1;
  second.SetVisible(false);
  EXPECT_EQ(bar.RowCount(), 1);
  second.SetVisible(true);
  first.SetVisible(false);
  EXPECT_EQ(bar.RowCount(), 2);
  bar.CloseEmptyRows();
  EXPECT_EQ(bar.Bands[1].Row, 0);
  EXPECT_EQ(bar.RowCount(), 1);
}

}  // namespace
}  // namespace kv::launcher
