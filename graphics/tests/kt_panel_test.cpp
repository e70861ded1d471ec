#include "graphics/kt_panel.h"

#include <gtest/gtest.h>

#include <set>

#include "graphics/gradient_painters.h"

namespace kv {
namespace {

using platform::RGB;
using platform::TColor;

TEST(ColourArithmetic, ScaleBlendAndSpill) {
  EXPECT_EQ(ColorScale(0, 2), RGB(1, 1, 1));
  EXPECT_EQ(ColorScale(0xFFFFFF, 2), 0xFFFFFFu);
  EXPECT_EQ(ColorScale(RGB(100, 50, 10), 0.5), RGB(50, 25, 5));
  EXPECT_EQ(ColorScale(platform::clBtnFace, 1), RGB(212, 208, 200));
  EXPECT_EQ(ColorBlend(RGB(200, 0, 0), RGB(200, 0, 0), 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(ColorBlend(RGB(0, 0, 0), RGB(255, 255, 255), 0.5, 0.5), RGB(128, 128, 128));
  EXPECT_EQ(ColorBlend(RGB(1, 2, 3), 0x02000000u | RGB(0, 0, 0), 1, 0) >> 24, 2u);  // top byte from c2
  // The red excess spills into green and blue.
  EXPECT_EQ(ColorBlendSpill(RGB(200, 0, 0), RGB(200, 0, 0), 1, 1), RGB(255, 145, 145));
  // A blue excess goes back to red and green, limited to 255.
  EXPECT_EQ(ColorBlendSpill(RGB(100, 250, 200), RGB(100, 250, 200), 1, 1), RGB(255, 255, 255));
  EXPECT_EQ(ColorBlendSpill(RGB(10, 20, 30), RGB(30, 40, 50), 0.5, 0.5), RGB(20, 30, 40));
}

TEST(GradientPainters, BandsPerPixelAndEnds) {
  platform::TBitmap b(10, 4);
  const platform::TRect r{0, 0, 10, 4};
  DrawGradientHorizontal(b.Canvas(), RGB(0, 0, 0), RGB(250, 0, 0), r, r, 100);
  std::set<TColor> seen;
  for (int x = 0; x < 10; ++x) {
    seen.insert(b.Pixel(x, 2));
    EXPECT_EQ(b.Pixel(x, 0), b.Pixel(x, 3));
  }
  EXPECT_EQ(seen.size(), 10u);  // one band per pixel
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  for (int x = 1; x < 10; ++x) EXPECT_GT(b.Pixel(x, 0) & 0xFF, b.Pixel(x - 1, 0) & 0xFF);

  // Two bands; only the paint rectangle is touched.
  platform::TBitmap c(10, 10);
  DrawGradientVertical(c.Canvas(), RGB(0, 0, 0), RGB(0, 0, 200), {0, 0, 5, 10}, {0, 0, 10, 10}, 2);
  EXPECT_EQ(c.Pixel(2, 1), 0u);
  EXPECT_EQ(c.Pixel(2, 8), RGB(0, 0, 100));
  EXPECT_EQ(c.Pixel(7, 1), 0xFFFFFFu);
  // Nothing for a negative size.
  DrawGradientVertical(c.Canvas(), 0, 0, {0, 0, 10, 10}, {0, 5, 10, 2}, 2);
  EXPECT_EQ(c.Pixel(7, 1), 0xFFFFFFu);
}

TEST(GradientPainters, StyledLooks) {
  const platform::TRect r{0, 0, 40, 20};
  platform::TBitmap b(40, 20);
  DrawGradientVista(b.Canvas(), RGB(0, 0, 0), RGB(0, 200, 0), r, r);
  EXPECT_EQ(b.Pixel(5, 0), 0u);
  // Bands run from C1 up to one step short of C2.
  EXPECT_GE(platform::GetGValue(b.Pixel(5, 19)), 185);
  EXPECT_GT(platform::GetGValue(b.Pixel(5, 19)), platform::GetGValue(b.Pixel(5, 10)));
  DrawGradientBar(b.Canvas(), RGB(0, 0, 0), RGB(0, 200, 0), r, r);
  EXPECT_EQ(b.Pixel(5, 10), RGB(0, 100, 0));  // the solid middle
  DrawGradientFlat(b.Canvas(), RGB(255, 0, 0), RGB(0, 0, 255), r, r);
  EXPECT_EQ(b.Pixel(5, 0), RGB(255, 0, 0));
  EXPECT_EQ(b.Pixel(5, 19), RGB(0, 0, 255));
  EXPECT_EQ(b.Pixel(5, 10), 0xFFFFFFu);
  DrawGradientQip(b.Canvas(), RGB(0, 0, 0), RGB(200, 0, 0), r, r);
  EXPECT_EQ(b.Pixel(20, 5), RGB(200, 0, 0));  // the solid middle band
  EXPECT_LT(b.Pixel(0, 5) & 0xFF, 40u);
  DrawGradientKt2006(b.Canvas(), RGB(0, 0, 0), RGB(0, 0, 200), r, r);
  EXPECT_EQ(b.Pixel(20, 10), RGB(0, 0, 200));
  EXPECT_NE(b.Pixel(0, 10), RGB(0, 0, 200));
  // The styled dispatcher leaves styles below gdKT2006 alone.
  platform::TBitmap w(40, 20);
  DrawGradientStyle(w.Canvas(), 0, 0, gdMACStyle, r, r);
  EXPECT_EQ(w.Pixel(3, 3), 0xFFFFFFu);
  DrawGradientStyle(w.Canvas(), RGB(9, 9, 9), RGB(9, 9, 9), gdBarStyle, r, r);
  EXPECT_EQ(w.Pixel(3, 3), RGB(9, 9, 9));
  DrawGradientMac(w.Canvas(), RGB(100, 100, 100), RGB(1, 2, 3), r, r);
  EXPECT_EQ(w.Pixel(0, 5), RGB(1, 2, 3));
  EXPECT_NE(w.Pixel(1, 5), RGB(1, 2, 3));
  DrawGlassOverlay(w.Canvas(), {0, 0, 10, 10}, RGB(100, 0, 0));
  EXPECT_NE(w.Pixel(5, 5), RGB(100, 100, 100));
}

struct PanelTest : ::testing::Test {
  TKtPanel p;
  void SetUp() override { p.SetSize(60, 40); }
  platform::TBitmap Painted() {
    platform::TBitmap b(60, 40);
    b.Canvas().Brush().color = 0;  // what lies under the panel
    b.Canvas().FillRect({0, 0, 60, 40});
    p.PaintTo(b.Canvas());
    return b;
  }
};

TEST_F(PanelTest, DefaultsAndStyleSwitches) {
  EXPECT_EQ(p.StartColor(), platform::clBtnFace);
  EXPECT_EQ(p.EndColor(), platform::clWindow);
  EXPECT_EQ(p.PenColor(), platform::clBtnShadow);
  EXPECT_EQ(p.BkgPictTransValue(), 255);
  EXPECT_EQ(p.BkgPictAlign(), al_TopLeft);
  EXPECT_EQ(p.bevelWidth, 1);
  p.SetXPStyle(true);
  EXPECT_EQ(p.ViewStyle(), vsXP);
  p.SetViewStyle(vsKT2006);
  EXPECT_FALSE(p.XPStyle());
  p.SetXPStyle(false);
  EXPECT_EQ(p.ViewStyle(), vsClassical);
}

TEST_F(PanelTest, SettersMarkDirtyAndSidesNotify) {
  p.Repaint();
  EXPECT_FALSE(p.Dirty());
  p.SetGradient(true);
  EXPECT_TRUE(p.Dirty());
  EXPECT_TRUE(p.PaintPending());
  p.Update();
  EXPECT_FALSE(p.Dirty());
  p.SetBlendFactor(0);  // unchanged: nothing
  EXPECT_FALSE(p.Dirty());
  p.Sides().SetLeft(false);
  EXPECT_TRUE(p.Dirty());
  int changes = 0;
  TSides s;
  s.OnChange = [&] { ++changes; };
  TSides other;
  other.SetTop(false);
  other.SetRight(false);
  s.Assign(other);
  EXPECT_EQ(changes, 2);
  other.AssignTo(s);
  EXPECT_EQ(changes, 3);
  EXPECT_FALSE(s.Top());
  EXPECT_TRUE(s.Bottom());
}

TEST_F(PanelTest, BlendFactorFullPaintsTheBlendColour) {
  p.SetPanelColor(RGB(10, 20, 30));
  p.SetBlendColor(RGB(0, 200, 0));
  p.SetBlendFactor(255);
  p.bevelOuter = bvNone;
  const platform::TBitmap b = Painted();
  EXPECT_EQ(b.Pixel(30, 20), RGB(0, 200, 0));
  EXPECT_EQ(b.Pixel(0, 0), RGB(0, 200, 0));
  p.SetGradient(true);
  p.SetGradStyle(gdVertical);
  const platform::TBitmap g = Painted();
  EXPECT_EQ(g.Pixel(30, 1), RGB(0, 200, 0));
  EXPECT_EQ(g.Pixel(30, 38), RGB(0, 200, 0));
}

TEST_F(PanelTest, ClassicalBevelsFollowTheSides) {
  p.SetPanelColor(RGB(50, 50, 50));
  const platform::TBitmap b = Painted();
  EXPECT_EQ(b.Pixel(10, 0), RGB(255, 255, 255));   // raised: light top
  EXPECT_EQ(b.Pixel(10, 39), RGB(128, 128, 128));  // dark bottom
  EXPECT_EQ(b.Pixel(59, 10), RGB(128, 128, 128));
  EXPECT_EQ(b.Pixel(10, 10), RGB(50, 50, 50));
  p.Sides().SetTop(false);
  EXPECT_EQ(Painted().Pixel(10, 0), RGB(50, 50, 50));
  // A shown caption that is empty leaves the top line whole.
  p.Sides().SetTop(true);
  p.SetShowCaption(true);
  const platform::TBitmap c = Painted();
  for (int x = 1; x < 59; ++x) EXPECT_EQ(c.Pixel(x, 0), RGB(255, 255, 255)) << x;
}

TEST_F(PanelTest, CaptionLeavesAGapInTheFrame) {
  p.SetPanelColor(RGB(50, 50, 50));
  p.SetShowCaption(true);
  p.SetCaption("Ab");
  p.Font().color = RGB(255, 0, 0);
  const platform::TBitmap b = Painted();
  int frameRow = -1;
  for (int y = 0; y < 20 && frameRow < 0; ++y)
    if (b.Pixel(1, y) == RGB(255, 255, 255) && b.Pixel(40, y) == RGB(255, 255, 255)) frameRow = y;
  ASSERT_GT(frameRow, 0);  // moved down by half the text height
  EXPECT_NE(b.Pixel(8, frameRow), RGB(255, 255, 255));
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) red += b.Pixel(x, y) == RGB(255, 0, 0);
  EXPECT_GT(red, 0);
}

TEST_F(PanelTest, BackgroundPictureCorner) {
  platform::TBitmap pict(16, 16);
  pict.Canvas().Brush().color = RGB(0, 0, 255);
  pict.Canvas().FillRect({0, 0, 16, 16});
  pict.SetPixel(0, 0, RGB(1, 1, 1));
  p.SetBkgBitmap(pict);
  p.SetBkgPictTransColor(RGB(1, 1, 1));
  p.SetBkgPictAlign(al_BottomRight);
  p.SetPanelColor(RGB(50, 50, 50));
  const platform::TBitmap b = Painted();
  EXPECT_EQ(b.Pixel(60 - 16 + 5, 40 - 16 + 5), RGB(0, 0, 255));
  EXPECT_EQ(b.Pixel(60 - 16, 40 - 16), RGB(50, 50, 50));  // the transparent pixel
  EXPECT_EQ(b.Pixel(60 - 17, 40 - 10), RGB(50, 50, 50));
  p.SetBkgPictTransValue(128);
  EXPECT_EQ(Painted().Pixel(60 - 10, 40 - 10), RGB(25, 25, 153));
}

TEST_F(PanelTest, OnPaintAndAssign) {
  int painted = 0;
  p.OnPaint = [&](TCustomKtPanel&, platform::TCanvas&) { ++painted; };
  p.Repaint();
  p.Repaint();  // not dirty: one copy, no new painting
  EXPECT_EQ(painted, 1);
  p.SetTransparent(true);
  p.Repaint();
  p.Repaint();
  EXPECT_EQ(painted, 3);
  TKtPanel q;
  p.SetCaption("X");
  p.SetGradStyle(gdBarStyle);
  p.Sides().SetBottom(false);
  p.AssignTo(q);
  EXPECT_EQ(q.Caption(), "X");
  EXPECT_EQ(q.GradStyle(), gdBarStyle);
  EXPECT_FALSE(q.Sides().Bottom());
  EXPECT_TRUE(q.Transparent());
}

}  // namespace
}  // namespace kv
