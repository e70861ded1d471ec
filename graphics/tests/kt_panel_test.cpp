/*
 * Checks the colour arithmetic, the gradient painters and the panel by drawing into in-memory
 * bitmaps and comparing single pixels with values worked out by hand or by the same blend formula.
 * The panel tests follow one path: a setter marks the panel dirty, a paint call rebuilds its
 * picture, and the result is read back from a bitmap or from the panel's surface. Later tests put
 * controls into a parent and watch background, layout, repaint requests and lifetime. Controls
 * added with InsertControl are removed again before they go out of scope. Theming is switched on
 * for the last test alone and off again at its end.
 */
#include "graphics/kt_panel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/gradient_painters.h"
#include "graphics/kt_speed_button.h"

namespace kv {
namespace {

using platform::RGB;
using platform::TColor;

// Results are rounded and held to 0..255 per channel: 200 + 200 gives 255, and half of 255 gives
// 128, not 127. Scaling up also lifts a zero channel to 1, so black brightens, while a system
// colour such as clBtnFace is resolved to its real value first. The spilling blend passes on what
// the plain one cuts off: 400 - 255 = 145 lands in the other two channels.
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

// The number of bands is a request: 100 bands over 10 pixels are cut to one per pixel. The first
// rectangle limits what is painted and the second one spans the gradient, so the two may differ.
TEST(GradientPainters, BandsPerPixelAndEnds) {
  platform::TBitmap b(10, 4);
  const platform::TRect r{0, 0, 10, 4};
  DrawGradientHorizontal(b.Canvas(), RGB(0, 0, 0), RGB(250, 0, 0), r, r, 100);
  std::set<TColor> seen;
  for (int x = 0; x < 10; ++x) {
    seen.insert(b.Pixel(x, 2));
    // Bands of a horizontal gradient are full columns, so the top and bottom rows must agree.
    EXPECT_EQ(b.Pixel(x, 0), b.Pixel(x, 3));
  }
  EXPECT_EQ(seen.size(), 10u);  // one band per pixel
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  for (int x = 1; x < 10; ++x) EXPECT_GT(b.Pixel(x, 0) & 0xFF, b.Pixel(x - 1, 0) & 0xFF);

  // Two bands; only the paint rectangle is touched.
  platform::TBitmap c(10, 10);
  DrawGradientVertical(c.Canvas(), RGB(0, 0, 0), RGB(0, 0, 200), {0, 0, 5, 10}, {0, 0, 10, 10}, 2);
  EXPECT_EQ(c.Pixel(2, 1), 0u);
  // Each band steps by the colour difference divided by the band count: 200 / 2 = 100, so the
  // second of two bands is 100 and the end colour itself is not reached.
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
  // Half way between green 0 and 200. Each look is drawn over the one before it on the same
  // bitmap.
  EXPECT_EQ(b.Pixel(5, 10), RGB(0, 100, 0));  // the solid middle
  DrawGradientFlat(b.Canvas(), RGB(255, 0, 0), RGB(0, 0, 255), r, r);
  EXPECT_EQ(b.Pixel(5, 0), RGB(255, 0, 0));
  EXPECT_EQ(b.Pixel(5, 19), RGB(0, 0, 255));
  // The bar drawn before left green here, so this white has to come from the flat painter itself;
  // it is not a fresh bitmap showing through.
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
  // With equal start and end colours the bar look is one flat colour, which shows that the
  // dispatcher reached a painter without depending on its band layout.
  EXPECT_EQ(w.Pixel(3, 3), RGB(9, 9, 9));
  DrawGradientMac(w.Canvas(), RGB(100, 100, 100), RGB(1, 2, 3), r, r);
  // The edge column carries the second colour unchanged and the next column already does not, so
  // the border is one pixel wide here.
  EXPECT_EQ(w.Pixel(0, 5), RGB(1, 2, 3));
  EXPECT_NE(w.Pixel(1, 5), RGB(1, 2, 3));
  DrawGlassOverlay(w.Canvas(), {0, 0, 10, 10}, RGB(100, 0, 0));
  EXPECT_NE(w.Pixel(5, 5), RGB(100, 100, 100));
}

// Gives each test a fresh 60 x 40 panel without a parent.
struct PanelTest : ::testing::Test {
  TKtPanel p;
  void SetUp() override { p.SetSize(60, 40); }
  // Paints on a black ground, not on the white of a fresh bitmap, so a spot the panel fails to
  // cover cannot pass for a white highlight. PaintTo runs anew on each call, so a test can change
  // a property and compare again.
  platform::TBitmap Painted() {
    platform::TBitmap b(60, 40);
    b.Canvas().Brush().color = 0;  // what lies under the panel
    b.Canvas().FillRect({0, 0, 60, 40});
    p.PaintTo(b.Canvas());
    return b;
  }
};

// XPStyle and ViewStyle are two views of one setting. Choosing another view style turns XPStyle
// off, and SetXPStyle(false) goes to vsClassical even when the style was vsKT2006, so the earlier
// style is not kept.
TEST_F(PanelTest, DefaultsAndStyleSwitches) {
  EXPECT_EQ(p.StartColor(), platform::clBtnFace);
  EXPECT_EQ(p.EndColor(), platform::clWindow);
  EXPECT_EQ(p.PenColor(), platform::clBtnShadow);
  EXPECT_EQ(p.BkgPictTransValue(), 255);
  EXPECT_EQ(p.BkgPictAlign(), al_TopLeft);
  EXPECT_EQ(p.BevelWidth(), 1);
  p.SetXPStyle(true);
  EXPECT_EQ(p.ViewStyle(), vsXP);
  p.SetViewStyle(vsKT2006);
  EXPECT_FALSE(p.XPStyle());
  p.SetXPStyle(false);
  EXPECT_EQ(p.ViewStyle(), vsClassical);
}

// Repaint and Update both leave the panel clean; a setter that really changes a value makes it
// dirty and asks for a paint. Setting the value already held does neither, which keeps needless
// redraws away.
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
  // Assign notifies once per side that differs: all sides start on, and top and right are off in
  // the source, so two calls.
  EXPECT_EQ(changes, 2);
  other.AssignTo(s);
  // The sides are already equal at this point, yet AssignTo still notifies once, so a listener
  // must cope with a notice that brings no new value.
  EXPECT_EQ(changes, 3);
  EXPECT_FALSE(s.Top());
  EXPECT_TRUE(s.Bottom());
}

// The changes pile up on one panel, because nothing is undone between rounds. The picture checked
// at the end therefore has a lowered outer bevel, a raised inner bevel and a bevel width of 2
// together.
TEST_F(PanelTest, ThePlatformsPropertiesMarkItDirty) {
  const std::function<void()> changes[] = {
      [&] { p.SetCaption("Group"); },     [&] { p.SetBevelOuter(bvLowered); }, [&] { p.SetBevelInner(bvRaised); },
      [&] { p.SetBevelWidth(2); },        [&] { p.SetBorderWidth(1); },         [&] { p.SetEnabled(false); },
  };
  for (const auto& change : changes) {
    p.Repaint();
    // Must hold before each change; otherwise the dirty mark of the previous round would let a
    // setter that does nothing pass.
    ASSERT_FALSE(p.Dirty());
    change();
    EXPECT_TRUE(p.Dirty());
  }
  // Lowered from the outside: two pixels of shadow at the top-left corner, then the raised inner one's light.
  const platform::TBitmap b = p.Picture();
  EXPECT_EQ(b.Pixel(0, 0), platform::ColorToRGB(platform::clBtnShadow));
  EXPECT_EQ(b.Pixel(1, 1), platform::ColorToRGB(platform::clBtnShadow));
  // The inner bevel starts right after the outer one's two pixels, at 2. The border width of 1 set
  // in the loop does not push it further in.
  EXPECT_EQ(b.Pixel(2, 2), platform::ColorToRGB(platform::clBtnHighlight));
}

// A factor of 255 replaces the panel's own colour completely, both for a plain fill and for each
// end of a gradient. The outer bevel is switched off so that the corner pixel shows the fill as
// well.
TEST_F(PanelTest, BlendFactorFullPaintsTheBlendColour) {
  p.SetPanelColor(RGB(10, 20, 30));
  p.SetBlendColor(RGB(0, 200, 0));
  p.SetBlendFactor(255);
  p.SetBevelOuter(bvNone);
  const platform::TBitmap b = Painted();
  EXPECT_EQ(b.Pixel(30, 20), RGB(0, 200, 0));
  EXPECT_EQ(b.Pixel(0, 0), RGB(0, 200, 0));
  p.SetGradient(true);
  p.SetGradStyle(gdVertical);
  const platform::TBitmap g = Painted();
  EXPECT_EQ(g.Pixel(30, 1), RGB(0, 200, 0));
  EXPECT_EQ(g.Pixel(30, 38), RGB(0, 200, 0));
}

// The default outer bevel is raised: light at the top, dark at the right and bottom. A side that
// is switched off draws no line, and the panel colour runs up to the edge there.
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
  // The loop leaves out both corner columns, where the top line meets the side lines.
  for (int x = 1; x < 59; ++x) EXPECT_EQ(c.Pixel(x, 0), RGB(255, 255, 255)) << x;
}

// The frame row depends on the font height, so it is searched for and not fixed. Columns 1 and 40
// lie on either side of the short caption, and the first row that is light at both is the top
// line; column 8 lies inside the gap.
TEST_F(PanelTest, CaptionLeavesAGapInTheFrame) {
  p.SetPanelColor(RGB(50, 50, 50));
  p.SetShowCaption(true);
  p.SetCaption("Ab");
  p.Font().color = RGB(255, 0, 0);
  const platform::TBitmap b = Painted();
  int frameRow = -1;
  for (int y = 0; y < 20 && frameRow < 0; ++y)
    if (b.Pixel(1, y) == RGB(255, 255, 255) && b.Pixel(40, y) == RGB(255, 255, 255)) frameRow = y;
  // Fails both for -1, when no frame row was found, and for 0, when the frame was not lowered.
  ASSERT_GT(frameRow, 0);  // moved down by half the text height
  EXPECT_NE(b.Pixel(8, frameRow), RGB(255, 255, 255));
  int red = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) red += b.Pixel(x, y) == RGB(255, 0, 0);
  EXPECT_GT(red, 0);
}

// A 16 x 16 picture aligned to the bottom right of a 60 x 40 panel starts at (44, 24). Its first
// pixel has the transparent colour, so the panel colour shows there, just as it does at column 43
// beside the picture.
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
  // 255 is opaque, so 128 mixes about half and half: red 50 * 127 / 255 gives 25, and blue 128 +
  // 25 gives 153.
  EXPECT_EQ(Painted().Pixel(60 - 10, 40 - 10), RGB(25, 25, 153));
}

// OnPaint fires when the picture is rebuilt, not each time it is copied to the surface. An opaque
// clean panel is painted once for two repaints. A transparent one is rebuilt every time, since
// what lies behind it may have changed: 1 + 2 = 3.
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

// Expected colour of ring k, counted from 1 at the edge. The weight of c1 falls from 0.98 to 0
// while that of c2 rises from 0 to 1, so ring 8 is c2 itself. With black and blue 200, ring 3 is
// 200 * 2 / 7 = 57.
TColor Kt2006Ring(TColor c1, TColor c2, int k) { return ColorBlend(c1, c2, 0.98 - (k - 1) / 7.1428571429, (k - 1) / 7.0); }

TEST(GradientPainters, Kt2006CornersTakeThePreviousRing) {
  const TColor c1 = RGB(0, 0, 0), c2 = RGB(0, 0, 200);
  platform::TBitmap b(40, 30);
  DrawGradientKt2006(b.Canvas(), c1, c2, {0, 0, 40, 30}, {0, 0, 40, 30});
  // Here ring names the colour expected, not the ring the pixel lies in. In a corner it is one
  // lower: (1, 1) lies in the second ring but shows the colour of the first.
  struct Case {
    int x, y, ring;
  };
  for (const Case& k : {Case{0, 0, 1}, Case{5, 0, 1}, Case{3, 1, 2},
                        Case{1, 1, 1}, Case{2, 1, 1}, Case{1, 2, 1},      // ring 2's corner
                        Case{38, 28, 1}, Case{37, 28, 1}, Case{38, 27, 1},  // and its far corner
                        Case{6, 6, 6}, Case{7, 6, 6}, Case{8, 6, 6}, Case{6, 8, 6},  // ring 7's five
                        Case{9, 7, 7}, Case{7, 9, 7}, Case{20, 7, 8}}) {
    // The coordinates are added to the message because all cases share this one line.
    EXPECT_EQ(b.Pixel(k.x, k.y), Kt2006Ring(c1, c2, k.ring)) << k.x << "," << k.y;
  }
  EXPECT_EQ(b.Pixel(20, 15), c2);
}

// Unlike the Kt2006 look, the rings run along the left and top sides only, so column x or row y
// shows ring x + 1 or y + 1 up to the eighth. The right column and bottom row are a slightly
// darkened c2, and the rest is one body colour made from the darkened c1.
TEST(GradientPainters, VeltaRingsMoveInFromTheTopLeftOnly) {
  const TColor c1 = RGB(200, 100, 0), c2 = RGB(0, 50, 250), dark = ColorScale(c1, 0.75);
  // Both weights use steps of 1/8, so even ring 8 keeps about a tenth of the dark colour and c2 is
  // not reached: 0.98 - 0.875 = 0.105 against 0.875.
  auto ring = [&](int k) { return ColorBlend(dark, c2, 0.98 - (k - 1) / 8.0, (k - 1) / 8.0); };
  platform::TBitmap b(40, 30);
  DrawGradientVelta(b.Canvas(), c1, c2, {0, 0, 40, 30}, {0, 0, 40, 30});
  struct Case {
    int x, y;
    TColor expected;
  };
  for (const Case& k : {Case{0, 15, ring(1)}, Case{2, 15, ring(3)}, Case{15, 1, ring(2)}, Case{30, 4, ring(5)},
                        Case{5, 12, ring(6)}, Case{12, 5, ring(6)}, Case{7, 20, ring(8)}, Case{25, 7, ring(8)},
                        Case{39, 10, ColorScale(c2, 0.96)}, Case{10, 29, ColorScale(c2, 0.96)},
                        Case{20, 25, ColorScale(dark, 1.23)}, Case{35, 15, ColorScale(dark, 1.23)}}) {
    EXPECT_EQ(b.Pixel(k.x, k.y), k.expected) << k.x << "," << k.y;
  }
  // The rounded corner of ring 6 and everything past the eighth row and column show the body.
  for (int k = 1; k <= 8; ++k) {
    EXPECT_NE(b.Pixel(5, 5), ring(k));
    EXPECT_NE(b.Pixel(20, 12), ring(k));
  }
  // A clip region left on the canvas would cut off whatever is drawn there next, so the painter
  // has to take its own away.
  EXPECT_FALSE(b.Canvas().HasClipRgn());
}

// Handlers receive the panel itself, checked by address. The first leave is sent before a handler
// is set and must pass quietly, so exactly two entries remain.
TEST_F(PanelTest, MouseEnterAndLeaveReachTheirEvents) {
  std::vector<std::string> seen;
  p.OnMouseEnter = [&](TCustomKtPanel& s) { seen.push_back(&s == &p ? "enter" : "?"); };
  p.DispatchMouseEnter();
  p.DispatchMouseLeave();  // no handler: nothing
  p.OnMouseLeave = [&](TCustomKtPanel& s) { seen.push_back(&s == &p ? "leave" : "?"); };
  p.DispatchMouseLeave();
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "leave"}));
}

// In XP style an enabled caption ignores the font colour and takes the caption colour; a disabled
// one turns grey. Text pixels are counted over the whole bitmap, so the test does not depend on
// where the glyphs fall.
TEST_F(PanelTest, XPCaptionTakesTheFallbackColour) {
  EXPECT_EQ(TCustomKtPanel::XPCaptionColor(), RGB(0, 0, 179));
  p.SetXPStyle(true);
  p.SetShowCaption(true);
  p.SetCaption("Ab");
  p.Font().color = RGB(255, 0, 0);
  auto count = [](const platform::TBitmap& b, TColor c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
    return n;
  };
  const platform::TBitmap b = Painted();
  EXPECT_GT(count(b, RGB(0, 0, 179)), 0);
  EXPECT_EQ(count(b, RGB(255, 0, 0)), 0);
  p.SetEnabled(false);
  const platform::TBitmap d = Painted();
  EXPECT_EQ(count(d, RGB(0, 0, 179)), 0);
  EXPECT_GT(count(d, RGB(128, 128, 128)), 0);
}

// A transparent child asks its parent for the background: a plain control gives its colour, and a
// panel gives the part of its own picture under the child. The child sits at (10, 10), so its
// pixel (30, y) is the parent's (40, y + 10).
TEST(PanelParent, BackgroundComesFromTheParent) {
  // A plain parent erases in its colour.
  platform::TCanvasControl plain;
  plain.SetColor(RGB(0, 100, 0));
  plain.SetSize(100, 80);
  TKtPanel child;
  child.SetBounds(10, 10, 60, 40);
  child.SetTransparent(true);
  child.SetParent(&plain);
  platform::TBitmap b(60, 40);
  child.PaintTo(b.Canvas());
  EXPECT_EQ(b.Pixel(30, 20), RGB(0, 100, 0));

  // A panel parent shows its own picture, the part that lies under the child.
  TKtPanel parent;
  parent.SetSize(100, 80);
  parent.SetGradient(true);
  parent.SetGradStyle(gdVertical);
  parent.SetStartColor(RGB(0, 0, 0));
  parent.SetEndColor(RGB(0, 0, 240));
  // Moves the child from one parent to the other. The new parent is declared after the child and
  // so is destroyed first, which works because a dying parent clears the link its children hold.
  child.SetParent(&parent);
  EXPECT_EQ(parent.Controls(), (std::vector<platform::TCanvasControl*>{&child}));
  EXPECT_TRUE(plain.Color() == RGB(0, 100, 0));
  platform::TBitmap whole(100, 80);
  parent.PaintTo(whole.Canvas());
  child.PaintTo(b.Canvas());
  for (int y : {5, 20, 35}) EXPECT_EQ(b.Pixel(30, y), whole.Pixel(40, y + 10)) << y;
  // The rows must differ, or a flat background or a wrong offset would pass the comparison above.
  EXPECT_NE(b.Pixel(30, 5), b.Pixel(30, 35));

  // Opaque classical panels keep their own fill.
  child.SetTransparent(false);
  child.SetPanelColor(RGB(9, 9, 9));
  child.PaintTo(b.Canvas());
  EXPECT_EQ(b.Pixel(30, 20), RGB(9, 9, 9));
}

// The link is undone from either end: a child that is destroyed leaves its parent's list, and a
// parent that is destroyed sets its children's Parent to null. Giving a control a new parent takes
// it out of the old list, so it is in one list at a time.
TEST(PanelParent, ChildrenFollowTheirParentsLife) {
  auto parent = std::make_unique<TKtPanel>();
  TKtPanel a;
  {
    TKtPanel b;
    a.SetParent(parent.get());
    b.SetParent(parent.get());
    EXPECT_EQ(parent->Controls().size(), 2u);
    b.SetParent(&a);
    EXPECT_EQ(parent->Controls(), (std::vector<platform::TCanvasControl*>{&a}));
    EXPECT_EQ(a.Controls(), (std::vector<platform::TCanvasControl*>{&b}));
  }
  EXPECT_TRUE(a.Controls().empty());  // b left when it went
  parent.reset();
  EXPECT_EQ(a.Parent(), nullptr);
}

// A parent passes a resize on only when it is a gradient or transparent. The first case has a
// gradient child that would need a repaint, yet nothing is pending because the parent is plain. In
// the last case the plain child control is repainted while the panel child, without a gradient,
// stays as it is.
TEST(PanelParent, ResizeOfAGradientPanelRepaintsItsChildren) {
  TKtPanel parent, panelChild;
  platform::TCanvasControl other;
  parent.SetSize(100, 80);
  panelChild.SetSize(20, 20);
  other.SetSize(20, 20);
  panelChild.SetParent(&parent);
  parent.InsertControl(other);
  struct Case {
    bool gradient, transparent, childGradient;
    bool panelChildPending, otherPending;
  };
  int size = 100;
  for (const Case& k : {Case{false, false, true, false, false}, Case{true, false, true, true, true},
                        Case{false, true, false, false, true}}) {
    parent.SetGradient(k.gradient);
    parent.SetTransparent(k.transparent);
    panelChild.SetGradient(k.childGradient);
    for (platform::TCanvasControl* c : {static_cast<platform::TCanvasControl*>(&parent),
                                        static_cast<platform::TCanvasControl*>(&panelChild), &other})
      c->Repaint();
    // The width grows in every round, so each call is a real change; the repaints before it
    // cleared the requests raised by the setters.
    parent.SetSize(++size, 80);
    // A panel child hears of it as a size message: it repaints only when its own look needs it.
    EXPECT_EQ(panelChild.PaintPending(), k.panelChildPending) << k.gradient << k.transparent;
    EXPECT_EQ(other.PaintPending(), k.otherPending) << k.gradient << k.transparent;
  }
  parent.RemoveControl(other);
}

// Puts the panel on a green parent, so an area cut out of the body shows kBack, and gives it a
// magenta pen that none of its gradient colours can produce. The parent is declared first and
// therefore outlives the panel.
struct CaptionTabTest : ::testing::Test {
  platform::TCanvasControl back;
  TKtPanel p;
  int w = 0, h = 0;
  static constexpr TColor kBack = RGB(0, 100, 0), kPen = RGB(255, 0, 255), kStart = RGB(0, 0, 0),
                          kEnd = RGB(0, 0, 200);
  void SetUp() override {
    back.SetColor(kBack);
    back.SetSize(200, 100);
    p.SetParent(&back);
    p.SetViewStyle(vsKT2006);
    p.SetGradient(true);
    p.SetGradStyle(gdKT2006);
    p.SetStartColor(kStart);
    p.SetEndColor(kEnd);
    p.SetPenColor(kPen);
    p.SetShowCaption(true);
    p.SetCaption("Ab");
    platform::TBitmap m(1, 1);
    m.Canvas().Font() = p.Font();
    // Measured with the panel's own font on a throwaway canvas, so the expected positions follow
    // whatever font is in use.
    w = m.Canvas().TextWidth("Ab");
    h = m.Canvas().TextHeight("Ab");
  }
  // The panel gets its size before painting, since the position of the caption tab depends on its
  // width.
  platform::TBitmap Paint(int width, int height) {
    p.SetSize(width, height);
    platform::TBitmap b(width, height);
    p.PaintTo(b.Canvas());
    return b;
  }
};

TEST_F(CaptionTabTest, FittingCaptionSitsInATab) {
  const platform::TBitmap b = Paint(120, 60);
  // The frame's top line lies at half the text height, and low, the line under the tab, works out
  // to h + 2 for odd and even heights alike. With h = 13: top = 7, band = 8, low = 15. The tab's
  // right edge x lies 15 pixels beyond the text width.
  const int top = h / 2 + 1, band = h / 2 + 1 + h % 2, low = top + band, x = 2 + w + 13;
  // Softens the rounded tab corners with four parts body and one part pen: red 51, blue 160 + 51 =
  // 211.
  const TColor soft = ColorBlend(kEnd, kPen, 0.8, 0.2);
  struct Case {
    int x, y;
    TColor expected;
  };
  for (const Case& k : {Case{3, top + 1, kBack}, Case{3, top, kBack},   // the tab is cut out of the body
                        Case{3, low, kPen}, Case{x, top + 3, kPen}, Case{x + 5, top, kPen},
                        Case{x, top, soft}, Case{x - 1, low - 1, soft},
                        Case{3, low + 1, kEnd}, Case{x + 1, top + 3, kEnd}, Case{x + 5, top + 1, kEnd},
                        Case{x + 4, low + 1, Kt2006Ring(kStart, kEnd, 3)},    // rings bend round the tab
                        Case{6, low + 4, Kt2006Ring(kStart, kEnd, 3)}}) {
    EXPECT_EQ(b.Pixel(k.x, k.y), k.expected) << k.x << "," << k.y;
  }
}

// Without room for a tab the frame stays straight and its whole top drops to h + 2, even near the
// right edge. Above it the parent shows; below it come one line of the end colour and then the
// first ring.
TEST_F(CaptionTabTest, CaptionThatDoesNotFitLowersTheWholeTop) {
  const int width = w + 30;  // w + 35 is not below the right edge
  const platform::TBitmap b = Paint(width, 50);
  const int top = h / 2 + 1, band = h / 2 + 1 + h % 2;
  EXPECT_EQ(b.Pixel(width - 4, top + band), kPen);
  EXPECT_EQ(b.Pixel(width - 4, top + 1), kBack);
  EXPECT_EQ(b.Pixel(width - 4, top + band + 1), kEnd);
  EXPECT_EQ(b.Pixel(width - 5, top + band + 2), Kt2006Ring(kStart, kEnd, 1));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

using platform::TRect;

// Right and bottom are exclusive, one past the last pixel, so strips that touch share a
// coordinate. The rectangle is in the parent's coordinates.
TRect BoundsOf(const platform::TCanvasControl& c) {
  return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()};
}

// Space is given out by kind of alignment and not by insertion: top and bottom strips take the
// full width, left and right share the height between them, and the client control gets the rest
// although it was inserted first. The default bevel takes nothing from the client area.
TEST(PanelLayout, AlignedChildrenTakeStripsOfTheClientArea) {
  TKtPanel p;
  p.SetSize(100, 80);
  platform::TCanvasControl top1, top2, bottom, left, right, client;
  top2.SetSize(10, 8);
  top1.SetSize(10, 10);
  bottom.SetSize(10, 12);
  left.SetSize(15, 10);
  right.SetSize(20, 10);
  right.SetAlignWithMargins(true);
  right.Margins() = {1, 2, 3, 4};
  struct Placed {
    platform::TCanvasControl* c;
    platform::TAlign align;
  };
  for (const Placed& k : {Placed{&client, platform::alClient}, Placed{&right, platform::alRight},
                          Placed{&top2, platform::alTop}, Placed{&bottom, platform::alBottom},
                          Placed{&left, platform::alLeft}, Placed{&top1, platform::alTop}}) {
    k.c->SetAlign(k.align);
    p.InsertControl(*k.c);
  }
  // Strips of one side keep the order of their places: the later top strip went below.
  EXPECT_EQ(BoundsOf(top2), (TRect{0, 0, 100, 8}));
  EXPECT_EQ(BoundsOf(top1), (TRect{0, 8, 100, 18}));
  // Strips on one side are ordered by their current position, so moving this one above the other
  // and realigning swaps them.
  top1.SetBounds(0, -5, 100, 10);
  p.Realign();
  EXPECT_EQ(BoundsOf(top1), (TRect{0, 0, 100, 10}));
  EXPECT_EQ(BoundsOf(top2), (TRect{0, 10, 100, 18}));
  EXPECT_EQ(BoundsOf(bottom), (TRect{0, 68, 100, 80}));
  EXPECT_EQ(BoundsOf(left), (TRect{0, 18, 15, 68}));
  // Margins are given as left, top, right, bottom and lie outside the control. The free area is
  // 18..68 high and ends at 100, which leaves 20..64 and a right edge of 97; the left margin then
  // ends the client control at 76.
  EXPECT_EQ(BoundsOf(right), (TRect{100 - 3 - 20, 20, 97, 64}));
  EXPECT_EQ(BoundsOf(client), (TRect{15, 18, 76, 68}));

  // A caption lowers the client area; the strips follow at once, and again on a resize.
  p.SetShowCaption(true);
  const int drop = std::abs(p.Font().height) / 2 + 1;
  // No caption text is set: switching the caption on is enough to reserve the space.
  EXPECT_EQ(top1.Top(), drop);
  p.SetSize(120, 90);
  EXPECT_EQ(BoundsOf(bottom), (TRect{0, 78, 120, 90}));
  // 15 for the left strip and 24 for the right one, its width of 20 plus margins of 1 and 3.
  EXPECT_EQ(client.Width(), 120 - 15 - 24);
  // An invisible child takes no strip.
  left.SetVisible(false);
  p.Realign();
  EXPECT_EQ(client.Left(), 0);
  for (platform::TCanvasControl* c : {&top1, &top2, &bottom, &left, &right, &client}) p.RemoveControl(*c);
}

// An anchored side keeps its distance to the same side of the parent: one side of a pair moves the
// control, both stretch it. With none it shifts by half the growth, here 10 and 5.
TEST(PanelLayout, AnchorsKeepTheirDistancesAsTheParentResizes) {
  TKtPanel p;
  p.SetSize(100, 80);
  struct Case {
    unsigned anchors;
    TRect after;  // the parent grown by 20 x 10
  };
  using namespace platform;
  const Case cases[] = {
      {akLeft | akTop, {10, 20, 40, 40}},
      {akRight | akBottom, {30, 30, 60, 50}},
      {akLeft | akRight | akTop | akBottom, {10, 20, 60, 50}},
      {0, {20, 25, 50, 45}},  // none: the middle keeps its place
  };
  for (const Case& k : cases) {
    TCanvasControl c;
    c.SetBounds(10, 20, 30, 20);
    c.SetAnchors(k.anchors);
    p.InsertControl(c);
    p.SetSize(120, 90);
    EXPECT_EQ(BoundsOf(c), k.after) << k.anchors;
    p.SetSize(100, 80);
    // Shrinking back must give the exact starting place, so repeated resizing does not let a
    // control drift.
    EXPECT_EQ(BoundsOf(c), (TRect{10, 20, 40, 40})) << k.anchors;
    // Moved by hand, the new place is what the anchors keep.
    c.SetBounds(0, 0, 30, 20);
    p.SetSize(120, 90);
    // The control now starts at 0 where the table assumes 10, so each expected left edge is 10
    // lower. The old distances would give the table's value unchanged.
    EXPECT_EQ(c.Left(), k.after.left - 10) << k.anchors;
    p.SetSize(100, 80);
    p.RemoveControl(c);
  }
}

// The order is minimum width, minimum height, maximum width, maximum height. Each dimension is
// limited on its own, and a minimum of 0 sets no lower limit: a height of 5 passes.
TEST(PanelLayout, ConstraintsLimitTheSize) {
  platform::TCanvasControl c;
  c.SetConstraints({20, 0, 50, 30});
  c.SetSize(10, 40);
  EXPECT_EQ(c.Width(), 20);
  EXPECT_EQ(c.Height(), 30);
  c.SetSize(80, 5);
  EXPECT_EQ(c.Width(), 50);
  EXPECT_EQ(c.Height(), 5);
}

// Child panels are drawn into the panel's picture, while a graphic control such as the button is
// drawn on the surface after that picture. The button starts at (40, 10), so panel pixel (50, 20)
// is its own (10, 10); while it is hidden the panel colour must show there.
TEST(PanelDoubleBuffer, ChildrenAreInThePaintedPicture) {
  TKtPanel p;
  p.SetSize(80, 60);
  p.SetBevelOuter(bvNone);
  p.SetPanelColor(RGB(0, 0, 90));
  TKtPanel child;
  child.SetBounds(10, 10, 20, 20);
  child.SetBevelOuter(bvNone);
  child.SetPanelColor(RGB(200, 0, 0));
  child.SetParent(&p);
  TKtSpeedButton button;
  button.SetBounds(40, 10, 20, 20);
  button.SetParent(&p, RGB(0, 0, 90));
  p.InsertControl(button);
  button.SetVisible(false);
  p.Repaint();
  EXPECT_EQ(p.Surface().Pixel(15, 15), RGB(200, 0, 0));
  EXPECT_EQ(p.Surface().Pixel(5, 5), RGB(0, 0, 90));
  EXPECT_EQ(p.Surface().Pixel(50, 20), RGB(0, 0, 90));
  // The graphic control paints on the panel after the picture is copied.
  button.SetVisible(true);
  p.Repaint();
  EXPECT_NE(p.Surface().Pixel(50, 20), RGB(0, 0, 90));
  EXPECT_EQ(p.Surface().Pixel(50, 20), button.Surface().Pixel(10, 10));
  // A changed child shows at the next paint of the panel, and the background message after
  // a resize brings the children along.
  child.SetPanelColor(RGB(0, 200, 0));
  p.SetSize(81, 60);
  p.DispatchExpose();
  EXPECT_EQ(p.Surface().Pixel(15, 15), RGB(0, 200, 0));
  p.RemoveControl(button);
}

// PaintTo gives the panel without the button, as the reference, and Repaint then adds the button
// on the surface. The gradient must differ across the button's width, or a flat fill behind it
// could match too.
TEST(PanelDoubleBuffer, TransparentFlatButtonLetsThePanelShowThrough) {
  TKtPanel p;
  p.SetSize(80, 40);
  p.SetBevelOuter(bvNone);
  p.SetGradient(true);
  p.SetGradStyle(gdHorizontal);
  p.SetStartColor(RGB(0, 0, 0));
  p.SetEndColor(RGB(250, 0, 0));
  TKtSpeedButton button;
  button.SetBounds(20, 10, 30, 20);
  button.SetParent(&p, RGB(0, 0, 90));
  button.SetFlat(true);
  p.InsertControl(button);
  platform::TBitmap own(80, 40);
  p.PaintTo(own.Canvas());
  p.Repaint();
  EXPECT_NE(own.Pixel(22, 15), own.Pixel(45, 15));
  for (const int x : {22, 35, 45}) EXPECT_EQ(p.Surface().Pixel(x, 15), own.Pixel(x, 15)) << x;
  // Not transparent, the button stands on its parent's colour.
  button.SetTransparent(false);
  p.Repaint();
  // This is the colour handed to SetParent, not one taken from the gradient.
  EXPECT_EQ(p.Surface().Pixel(35, 15), RGB(0, 0, 90));
  p.RemoveControl(button);
}

// Each property is given a value unlike its default, so one that is not copied shows up. The size
// of 50 x 40 lies within the constraints and so arrives unchanged whichever of the two is assigned
// first.
TEST(PanelAssign, LayoutPropertiesGoAlong) {
  TKtPanel a, b;
  a.SetBounds(3, 4, 50, 40);
  a.SetAlign(platform::alLeft);
  a.SetAlignWithMargins(true);
  a.Margins() = {5, 6, 7, 8};
  a.SetAnchors(platform::akRight);
  a.SetAutoSize(true);
  a.SetConstraints({10, 10, 60, 60});
  a.SetHint("tip");
  a.SetShowHint(true);
  a.SetTag(77);
  a.SetVisible(false);
  a.SetBorderWidth(2);
  a.ctl3D = false;
  a.Locked = true;
  a.parentColor = true;
  a.parentCtl3D = false;
  a.parentFont = false;
  a.parentShowHint = false;
  a.SetBlendFactor(40);  // not among the assigned properties
  a.AssignTo(b);
  EXPECT_EQ(BoundsOf(b), (TRect{3, 4, 53, 44}));
  EXPECT_EQ(b.Align(), platform::alLeft);
  EXPECT_TRUE(b.AlignWithMargins());
  EXPECT_EQ(b.Margins(), (platform::TMargins{5, 6, 7, 8}));
  EXPECT_EQ(b.Anchors(), unsigned{platform::akRight});
  EXPECT_TRUE(b.AutoSize());
  EXPECT_EQ(b.Constraints(), (platform::TSizeConstraints{10, 10, 60, 60}));
  EXPECT_EQ(b.Hint(), "tip");
  EXPECT_TRUE(b.ShowHint());
  EXPECT_EQ(b.Tag(), 77);
  EXPECT_FALSE(b.Visible());
  EXPECT_EQ(b.BorderWidth(), 2);
  EXPECT_FALSE(b.ctl3D);
  EXPECT_TRUE(b.Locked);
  EXPECT_TRUE(b.parentColor);
  EXPECT_FALSE(b.parentCtl3D);
  EXPECT_FALSE(b.parentFont);
  EXPECT_FALSE(b.parentShowHint);
  EXPECT_EQ(b.BlendFactor(), 0);
}

// With theming off GetThemeColor reports false and the caption falls back to a fixed blend. TColor
// keeps red in the low byte, so 0xFF0000 is pure blue and adds 0.4 * 255 = 102.
TEST(PanelThemes, XPCaptionColourFollowsTheThemeWhenOn) {
  platform::TColor themed = 0;
  EXPECT_FALSE(platform::GetThemeColor(platform::TThemeColor::GroupBoxText, themed));
  const TColor fallback = ColorBlend(platform::clHotLight, 0xFF0000, 0.6, 0.4);
  EXPECT_EQ(TCustomKtPanel::XPCaptionColor(), fallback);
  platform::SetThemesEnabled(true);
  ASSERT_TRUE(platform::GetThemeColor(platform::TThemeColor::GroupBoxText, themed));
  EXPECT_EQ(TCustomKtPanel::XPCaptionColor(), themed);
  // With themes a panel child of a resized gradient panel is repainted, not sent a size.
  TKtPanel parent, child;
  parent.SetSize(50, 50);
  parent.SetGradient(true);
  child.SetSize(10, 10);
  child.SetParent(&parent);
  child.Repaint();
  parent.SetSize(60, 50);
  // This child has neither gradient nor transparency, so a size message alone would give it no
  // reason to repaint; the pending paint comes from theming being on.
  EXPECT_TRUE(child.PaintPending());
  // The switch outlives the test, and others rely on the fallback colour, so it is put back.
  platform::SetThemesEnabled(false);
}

}  // namespace
}  // namespace kv
