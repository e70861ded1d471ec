/*
 * Checks TKGRView: its transform, pens, clipping, drawing, mouse handling and back buffer. The
 * drawing tests set a window, a pen or a viewport, draw, and then read or count pixels in the back
 * buffer, the window surface or both. World coordinates pass through the window-to-viewport
 * transform with y pointing up, while the Pixel methods take device coordinates with y pointing
 * down. A 101 by 101 client with a window 100 units wide and high gives one pixel per unit, so
 * expected pixels can be worked out by hand. Colours keep red in the low byte, so 0x0000FF is red.
 */
#include "graphics/kgr_view.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/colors.h"
#include "graphics/tests/view_test_support.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using platform::TColor;

constexpr TColor kViewWhite = 0xFFFFFF;

using test::CountPixels;
using test::MakeView;

// A client of 321 by 201 has last pixels 320 and 200, so the window of 320 by 200 units maps at
// exactly one pixel per unit. The y axis is flipped: world 100 is row 0 and world -100 is row 200.
TEST(KgrViewTransform, AfterLoadedTheWindowFitsTheClient) {
  auto v = MakeView(321, 201);
  EXPECT_EQ(v->WorldToPixelX(-160), 0);
  EXPECT_EQ(v->WorldToPixelX(160), 320);
  EXPECT_EQ(v->WorldToPixelY(100), 0);
  EXPECT_EQ(v->WorldToPixelY(-100), 200);
  EXPECT_EQ(v->WorldToPixelY(0), 100);
  double x, y;
  v->PixelToWorld(0, 0, x, y);
  EXPECT_DOUBLE_EQ(x, -160);
  EXPECT_DOUBLE_EQ(y, 100);
  std::int32_t l, t, r, b;
  v->GetViewportRect(l, t, r, b);
  EXPECT_EQ((TPixelRect{l, t, r, b}), (TPixelRect{0, 0, 320, 200}));
  double fl, fb, fr, ft;
  // The fractions come out as left, bottom, right, top and are measured from the bottom, whereas
  // GetViewportRect gives left, top, right, bottom in pixels from the top.
  v->GetViewport(fl, fb, fr, ft);
  EXPECT_EQ(fl, 0);
  EXPECT_EQ(fb, 0);
  EXPECT_EQ(fr, 1);
  EXPECT_EQ(ft, 1);
  EXPECT_EQ(v->penColorIndex, 15);
  EXPECT_EQ(v->lineType, 1);
  EXPECT_EQ(v->Color(), 0u);
}

// The scale is set by the tighter axis and the other range grows about its centre. At 641 by 201
// the height allows 200 / 200 = 1 pixel per unit, so 640 pixels show x from -320 to 320.
TEST(KgrViewTransform, WiderAndTallerClientsGrowTheFreeAxis) {
  double xMin, xMax, yMin, yMax;
  auto wide = MakeView(641, 201);
  wide->GetWorldWindow(xMin, xMax, yMin, yMax);
  EXPECT_DOUBLE_EQ(yMin, -100);
  EXPECT_DOUBLE_EQ(yMax, 100);
  EXPECT_DOUBLE_EQ(xMin, -320);
  EXPECT_DOUBLE_EQ(xMax, 320);
  auto tall = MakeView(321, 401);
  tall->GetWorldWindow(xMin, xMax, yMin, yMax);
  EXPECT_DOUBLE_EQ(xMin, -160);
  EXPECT_DOUBLE_EQ(xMax, 160);
  EXPECT_DOUBLE_EQ(yMin, -200);
  EXPECT_DOUBLE_EQ(yMax, 200);
}

TEST(KgrViewTransform, KeepAspectScaleShiftAndReset) {
  auto v = MakeView(321, 201);
  double xMin, xMax, yMin, yMax;
  // A flat window: the height follows the width.
  v->SetWindowKeepAspect(0, 0, 10, 0);
  v->GetWorldWindow(xMin, xMax, yMin, yMax);
  // The client has 320 by 200 pixel steps, an aspect of 1.6. A width of 10 therefore needs a
  // height of 6.25, laid evenly about y = 0.
  const double n = 10 / 1.6;
  EXPECT_DOUBLE_EQ(xMin, 0);
  EXPECT_DOUBLE_EQ(xMax, 10);
  EXPECT_DOUBLE_EQ(yMin, -n / 2);
  EXPECT_DOUBLE_EQ(yMax, n / 2);
  // A narrow one: the width follows the height about its centre.
  v->SetWindowKeepAspect(0, 0, 10, 100);
  v->GetWorldWindow(xMin, xMax, yMin, yMax);
  // A height of 100 needs a width of 100 * 1.6 = 160, which is 80 on either side of the centre x =
  // 5.
  EXPECT_DOUBLE_EQ(xMin, 5 - 80);
  EXPECT_DOUBLE_EQ(xMax, 5 + 80);

  v->SetWindow(-160, -100, 160, 100);
  // Scaling by 2 zooms in about the window's centre: the half width 160 becomes 80 and the half
  // height 100 becomes 50.
  v->ScaleWindow(2, 2);
  v->GetWorldWindow(xMin, xMax, yMin, yMax);
  EXPECT_EQ((std::array{xMin, yMin, xMax, yMax}), (std::array{-80.0, -50.0, 80.0, 50.0}));
  // The shift is subtracted from the window limits, so the picture moves by (10, -5): x goes from
  // -80 to -90 and y from -50 to -45.
  v->ShiftWindow(10, -5);
  v->GetWorldWindow(xMin, xMax, yMin, yMax);
  EXPECT_EQ((std::array{xMin, yMin, xMax, yMax}), (std::array{-90.0, -45.0, 70.0, 55.0}));

  // ResetViewport keeps the x range and the vertical centre.
  v->ResetViewport();
  v->GetWorldWindow(xMin, xMax, yMin, yMax);
  EXPECT_DOUBLE_EQ(xMin, -90);
  EXPECT_DOUBLE_EQ(xMax, 70);
  EXPECT_NEAR((yMin + yMax) / 2, 5, 1e-9);
  EXPECT_NEAR(yMax - yMin, 160 / 1.6, 1e-9);

  // A window of no height keeps the last transform.
  const std::int32_t before = v->WorldToPixelX(1);
  // Zero height would mean dividing by zero for the vertical scale, so neither axis of the
  // transform is updated, not even x, whose range is valid.
  v->SetWindow(0, 3, 10, 3);
  EXPECT_EQ(v->WorldToPixelX(1), before);
}

TEST(KgrViewTransform, ViewportFractionsComeBackFromRoundedPixels) {
  auto v = MakeView(321, 201);
  v->SetViewport(0.1, 0.2, 0.5, 0.75);
  std::int32_t l, t, r, b;
  v->GetViewportRect(l, t, r, b);
  // Left is 0.1 * 320 = 32 and right 0.5 * 320 = 160. The vertical fractions count from the
  // bottom, so top is (1 - 0.75) * 200 = 50 and bottom is (1 - 0.2) * 200 = 160.
  EXPECT_EQ((TPixelRect{l, t, r, b}), (TPixelRect{32, 50, 160, 160}));
  double fl, fb, fr, ft;
  v->GetViewport(fl, fb, fr, ft);
  EXPECT_DOUBLE_EQ(fl, 32.0 / 320);
  EXPECT_DOUBLE_EQ(fr, 160.0 / 320);
  EXPECT_DOUBLE_EQ(fb, 40.0 / 200);
  EXPECT_DOUBLE_EQ(ft, 150.0 / 200);
  // A viewport set directly changes neither fractions nor transform.
  const std::int32_t px = v->WorldToPixelX(0);
  v->SetViewportRect(1, 2, 3, 4);
  v->GetViewport(fl, fb, fr, ft);
  EXPECT_DOUBLE_EQ(fl, 32.0 / 320);
  EXPECT_EQ(v->WorldToPixelX(0), px);
  // One pixel high: the given fractions stay.
  auto flat = MakeView(321, 1);
  flat->SetViewport(0.1, 0.2, 0.5, 0.75);
  flat->GetViewport(fl, fb, fr, ft);
  EXPECT_DOUBLE_EQ(fb, 0.2);
  EXPECT_DOUBLE_EQ(ft, 0.75);
  EXPECT_DOUBLE_EQ(fl, 32.0 / 320);
}

TEST(KgrViewTransform, OverflowQuarterTurnAndLimits) {
  auto v = MakeView(321, 201);
  // A finite value too large to draw is limited to kDrawingCoordinateLimit with its sign kept. For
  // y the flip turns a huge positive world value into the negative limit.
  EXPECT_EQ(v->WorldToPixelX(1e300), kDrawingCoordinateLimit);
  EXPECT_EQ(v->WorldToPixelX(-1e300), -kDrawingCoordinateLimit);
  EXPECT_EQ(v->WorldToPixelY(1e300), -kDrawingCoordinateLimit);
  // The product is infinite, not merely large, and takes the largest 32-bit integer instead of the
  // drawing limit. A NaN gives 0, so no invalid conversion to integer takes place.
  EXPECT_EQ(v->WorldToPixelX(1e308 * 10), 2147483647);  // overflow
  EXPECT_EQ(v->WorldToPixelX(std::nan("")), 0);
  v->quarterTurn = true;
  std::int32_t px, py;
  // The turn is counter-clockwise about the pivot: (1, 0) lands where (0, 1) would.
  v->WorldToPixel(px, py, 1, 0);
  EXPECT_EQ(px, v->WorldToPixelX(0));
  EXPECT_EQ(py, v->WorldToPixelY(1));
  v->pivotX = 10;
  v->pivotY = 10;
  // Relative to the pivot (10, 10) the point is (10, 0). Turned, it is (0, 10), which added to the
  // pivot gives (10, 20).
  v->WorldToPixel(px, py, 20, 10);
  EXPECT_EQ(px, v->WorldToPixelX(10));
  EXPECT_EQ(py, v->WorldToPixelY(20));
  // Steps of the grid snap.
  v->quarterTurn = false;
  EXPECT_DOUBLE_EQ(v->NiceStepForPixels(10), 10);  // 10 pixels are 10 units here
  double sx, sy;
  // Each coordinate goes to the nearest multiple of the step: 13 to 10 and -27 to -30.
  v->SnapToPixelStep(sx, sy, 13, -27, 10);
  EXPECT_DOUBLE_EQ(sx, 10);
  EXPECT_DOUBLE_EQ(sy, -30);
  // A step of 0 turns snapping off, and the value passes through without a division by it.
  v->SnapToPixelStep(sx, sy, 13.3, -27, 0);
  EXPECT_DOUBLE_EQ(sx, 13.3);
}

// Each case gives the colour that reaches both canvas pens and the one kept in penColor. They
// differ only for a bright colour in XOR mode, where the dimming is applied to the canvas pens but
// not stored.
TEST(KgrViewColours, PenColourIndexRules) {
  auto v = MakeView(50, 40);
  struct Case {
    const char* what;
    bool xorMode;
    int lineType;
    bool colorOutput;
    TColor back;
    int index;
    TColor applied;
    TColor stored;
  };
  const Case cases[] = {
      {"plain", false, 1, true, 0, 12, 0x0000FF, 0x0000FF},
      {"index wraps", false, 1, true, 0, 28, 0x0000FF, 0x0000FF},
      {"colour output off", false, 1, false, 0, 12, 0, 0},
      {"half-tone on white", false, 2, true, kViewWhite, 9, 0xFE7F7F, 0xFE7F7F},
      {"half-tone on black", false, 5, true, 0, 15, 0x7F7F7F, 0x7F7F7F},
      {"xor bright is dimmed", true, 1, true, 0, 15, 0x767676, 0xFFFFFF},
      {"xor dark is not", true, 1, true, 0, 7, 0xC0C0C0, 0xC0C0C0},
  };
  for (const Case& k : cases) {
    // The view is shared by the cases, so mode and line style go back to plain first. The
    // background must be set before the pen, because a half-tone is mixed with it at the time the
    // pen colour is chosen.
    v->SetCopyMode();
    v->SetLineStyle(1);
    v->colorOutput = k.colorOutput;
    v->SetBackColorRGB(k.back);
    if (k.xorMode) v->SetXorMode();
    // Assigning the field skips the work of SetLineStyle, so the colour checked below comes from
    // SetPenColorIndex alone.
    v->lineType = k.lineType;
    v->SetPenColorIndex(k.index);
    EXPECT_EQ(v->ScreenCanvas().Pen().color, k.applied) << k.what;
    EXPECT_EQ(v->BufferCanvas().Pen().color, k.applied) << k.what;
    EXPECT_EQ(v->penColor, k.stored) << k.what;
    EXPECT_EQ(v->penColorIndex, k.index & 15) << k.what;
  }
}

TEST(KgrViewColours, ModesLineStylesAndRgbPens) {
  auto v = MakeView(50, 40);
  v->SetPenColorIndex(12);
  v->SetXorMode();
  EXPECT_EQ(v->xorFlag, 1);
  EXPECT_EQ(v->ScreenCanvas().Pen().mode, platform::TPenMode::pmXor);
  // The mask keeps 0x76 of the red channel, so the pen draws with 0x000076.
  EXPECT_EQ(v->ScreenCanvas().Pen().color, 0x0000FFu & 0x76767676u);
  // Line style 4 in XOR is taken as 1: solid, no half-tone.
  v->SetLineStyle(4);
  EXPECT_EQ(v->lineType, 1);
  EXPECT_EQ(v->ScreenCanvas().Pen().style, platform::TPenStyle::psSolid);
  EXPECT_EQ(v->ScreenCanvas().Pen().color, 0x0000FFu & 0x76767676u);
  // Leaving XOR mode recomputes the pen from the undimmed colour. The line type stays 1, as the
  // XOR call left it, so the full red returns with no half-tone.
  v->SetCopyMode();
  EXPECT_EQ(v->xorFlag, 0);
  EXPECT_EQ(v->BufferCanvas().Pen().mode, platform::TPenMode::pmCopy);
  EXPECT_EQ(v->ScreenCanvas().Pen().color, 0x0000FFu);

  // In copy mode the style sets dash-dot, clear brushes and the half-tone.
  v->SetLineStyle(4);
  EXPECT_EQ(v->ScreenCanvas().Pen().style, platform::TPenStyle::psDashDot);
  EXPECT_EQ(v->BufferCanvas().Pen().style, platform::TPenStyle::psDashDot);
  EXPECT_EQ(v->ScreenCanvas().Brush().style, platform::TBrushStyle::bsClear);
  EXPECT_EQ(v->ScreenCanvas().Pen().color, 0x00007Fu);  // halfway to the black background
  v->SetLineStyle(5);
  EXPECT_EQ(v->ScreenCanvas().Pen().style, platform::TPenStyle::psDot);

  v->SetPenColorRGB(0x123456);
  // Index 254 marks a pen set by RGB value. It is outside the 0..15 palette, which lets later
  // style changes see that there is no palette colour to recompute.
  EXPECT_EQ(v->penColorIndex, 254);
  EXPECT_EQ(v->BufferCanvas().Pen().color, 0x123456u);
  v->SetLineStyle(2);  // an RGB pen is left alone
  EXPECT_EQ(v->ScreenCanvas().Pen().color, 0x123456u);

  v->SetPenWidth(3);
  EXPECT_EQ(v->BufferCanvas().Pen().width, 3);

  v->SetBackColorIndex(17);
  // The background index wraps like the pen's: 17 & 15 = 1, and the colour reaches the buffer's
  // brush as well.
  EXPECT_EQ(v->backIndex, 1);
  EXPECT_EQ(v->backColor, 0x800000u);
  EXPECT_EQ(v->Color(), 0x800000u);
  EXPECT_EQ(v->BufferCanvas().Brush().color, 0x800000u);
}

// ShadeColor lifts the palette colour by a base, multiplies it by a factor k and divides by 64,
// with each channel capped at 255. For index 4, k is the level plus 5; for index 12 it is twice
// that. The table needs no client size, so a bare view will do.
TEST(KgrViewColours, ShadeTable) {
  TKGRView v;
  EXPECT_EQ(v.ShadeColor(0, 0), platform::RGB(2, 2, 2));         // (32 * 5) >> 6
  EXPECT_EQ(v.ShadeColor(0, 124), platform::RGB(64, 64, 64));    // (32 * 129) >> 6
  // Red is ((128 + 60) * 10) >> 6 = 29, and green and blue are (60 * 10) >> 6 = 9.
  EXPECT_EQ(v.ShadeColor(12, 0), platform::RGB(29, 9, 9));       // maroon + 60, k = 10
  // Here k is 2 * 129 = 258, and (188 * 258) >> 6 = 757 is far above 255. Without the cap it would
  // spill into the green byte.
  EXPECT_EQ(v.ShadeColor(12, 124) & 0xFF, 255u);                 // bright red saturates
  EXPECT_EQ(v.ShadeColor(4, 59), platform::RGB(148, 20, 20));    // (148 * 64) >> 6
}

TEST(KgrViewClip, ClipToViewportOnceAndRestore) {
  auto v = MakeView(50, 40);
  // Viewport edges are inclusive, so 10..19 is 10 pixels each way and the fill below leaves 100
  // pixels. Clip rectangles such as {15, 0, 50, 40} further down leave out their right and bottom
  // edges.
  v->SetViewportRect(10, 10, 19, 19);
  EXPECT_TRUE(v->ClipToViewport());
  // A second call finds the clip already in place and returns false, so nested code can tell
  // whether it was the one to set it.
  EXPECT_FALSE(v->ClipToViewport());
  EXPECT_TRUE(v->screenVisible);
  v->PixelFillRectRaw(0, 0, 49, 39, 0x00FF00);
  EXPECT_EQ(CountPixels(v->BackBuffer().Bitmap(), 0x00FF00, {0, 0, 50, 40}), 100);
  EXPECT_EQ(CountPixels(v->Surface(), 0x00FF00, {0, 0, 50, 40}), 100);
  v->RestoreClip();
  EXPECT_FALSE(v->ScreenCanvas().HasClipRgn());
  EXPECT_FALSE(v->BufferCanvas().HasClipRgn());

  // A saved clip is where ClipToViewport starts and RestoreClip returns.
  v->BufferCanvas().IntersectClipRect(15, 0, 50, 40);
  v->SaveClip();
  // Clearing the live clip proves that the next step reads the saved region and not the canvas's
  // own.
  v->BufferCanvas().SelectClipRgn(nullptr);
  ASSERT_NE(v->savedClip, nullptr);
  v->ClipToViewport();
  v->PixelFillRectRaw(0, 0, 49, 39, 0x0000FF);
  // Columns 15..19 are common to the saved clip and the viewport: 5 columns times 10 rows.
  EXPECT_EQ(CountPixels(v->BackBuffer().Bitmap(), 0x0000FF, {0, 0, 50, 40}), 50);
  v->RestoreClip();
  platform::TRegion r;
  EXPECT_EQ(v->BufferCanvas().GetClipRgn(r), 1);
  EXPECT_EQ(r.Bounds(), (platform::TRect{15, 0, 50, 40}));
  // RestoreClip keeps the saved region for further use; FreeSavedClip is what ends it and clears
  // the pointer.
  v->FreeSavedClip();
  EXPECT_EQ(v->savedClip, nullptr);

  // A viewport outside the window leaves the screen invisible to clipped operations.
  v->ScreenCanvas().SelectClipRgn(nullptr);
  v->BufferCanvas().SelectClipRgn(nullptr);
  v->SetViewportRect(100, 100, 120, 120);
  v->ClipToViewport();
  EXPECT_FALSE(v->screenVisible);
  v->RestoreClip();
}

TEST(KgrViewClip, CombineWithoutAClipStartsFromTheWholeCanvas) {
  auto v = MakeView(50, 40);
  // "and" on unclipped canvases leaves the rectangle, not nothing.
  EXPECT_TRUE(v->CombineClipRect(5, 5, 15, 10, platform::RGN_AND));
  v->PixelFillRectRaw(0, 0, 49, 39, 0x00FF00);
  EXPECT_EQ(CountPixels(v->Surface(), 0x00FF00, {0, 0, 50, 40}), 50);
  EXPECT_EQ(CountPixels(v->BackBuffer().Bitmap(), 0x00FF00, {0, 0, 50, 40}), 50);

  struct Case {
    int mode;
    int area;
  };
  // The canvas has 50 * 40 = 2000 pixels and the rectangle 10 * 5 = 50, all inside it. OR
  // therefore stays at 2000, XOR and DIFF leave 1950, and COPY keeps the existing region and
  // ignores the rectangle.
  for (const Case& k : {Case{platform::RGN_OR, 2000}, Case{platform::RGN_XOR, 1950}, Case{platform::RGN_DIFF, 1950},
                        Case{platform::RGN_COPY, 2000}}) {
    v->ScreenCanvas().SelectClipRgn(nullptr);
    v->BufferCanvas().SelectClipRgn(nullptr);
    EXPECT_TRUE(v->CombineClipRect(5, 5, 15, 10, k.mode)) << k.mode;
    for (platform::TCanvas* c : {&v->ScreenCanvas(), &v->BufferCanvas()}) {
      platform::TRegion r;
      ASSERT_EQ(c->GetClipRgn(r), 1);
      int area = 0;
      // The rectangles of a region don't overlap, so their areas can simply be added.
      for (const platform::TRect& rc : r.Rects()) area += rc.Width() * rc.Height();
      EXPECT_EQ(area, k.area) << k.mode;
    }
  }
  // Combining a clip away gives false.
  EXPECT_FALSE(v->CombineClipRect(0, 0, 50, 40, platform::RGN_DIFF));

  // Saved pairs: copies in, copies out.
  v->ScreenCanvas().SelectClipRgn(nullptr);
  v->BufferCanvas().SelectClipRgn(nullptr);
  v->BufferCanvas().IntersectClipRect(0, 0, 20, 20);
  TClipRegions pair;
  v->GetClipRegions(pair);
  // A null member means that canvas had no clip, which is different from an empty region that
  // hides everything.
  EXPECT_EQ(pair.screen, nullptr);
  ASSERT_NE(pair.buffer, nullptr);
  // The combination starts from the saved pair, not from the live clips. The buffer's 0..20 meets
  // 10..30 in 10..20, while the screen, saved without a clip, starts from the whole canvas and
  // gets the full 10..30.
  EXPECT_TRUE(v->CombineSavedClipRect(pair, 10, 10, 30, 30, platform::RGN_AND));
  platform::TRegion r;
  v->BufferCanvas().GetClipRgn(r);
  EXPECT_EQ(r.Bounds(), (platform::TRect{10, 10, 20, 20}));
  v->ScreenCanvas().GetClipRgn(r);
  EXPECT_EQ(r.Bounds(), (platform::TRect{10, 10, 30, 30}));
  // With false the pair stays usable, so it can be selected again or handed to RestoreClipRegions,
  // which must be its last use.
  EXPECT_TRUE(v->SelectClipRegions(pair, false));
  EXPECT_FALSE(v->ScreenCanvas().HasClipRgn());
  v->RestoreClipRegions(pair);  // frees the pair
  EXPECT_TRUE(v->ExcludeClipRect(0, 0, 10, 10));
  // The buffer's clip lies within 0..20, so it becomes empty here, although the screen's does not.
  // One empty canvas is enough for false.
  EXPECT_FALSE(v->IntersectClipRect(30, 30, 40, 40));
}

TEST(KgrViewDrawing, LockedDrawingShowsOnlyAfterRepaint) {
  auto v = MakeView(50, 40);
  // Paints the window once before locking, so that a pending first paint can't be mistaken for the
  // locked line showing up.
  v->Repaint();
  v->SetPenColorIndex(12);
  v->LockScreen();
  v->MoveTo(-20, 0);
  v->LineTo(20, 0);
  EXPECT_EQ(CountPixels(v->Surface(), 0x0000FF, {0, 0, 50, 40}), 0);
  const int inBuffer = CountPixels(v->BackBuffer().Bitmap(), 0x0000FF, {0, 0, 50, 40});
  EXPECT_GT(inBuffer, 0);
  v->Repaint();  // while locked the window stays as it was
  EXPECT_EQ(CountPixels(v->Surface(), 0x0000FF, {0, 0, 50, 40}), 0);
  v->UnlockScreen();
  // Unlocking alone paints nothing. The line appears only after the window is invalidated and
  // updated, which copies it from the buffer with the same pixel count.
  EXPECT_EQ(CountPixels(v->Surface(), 0x0000FF, {0, 0, 50, 40}), 0);
  v->Invalidate();
  v->Update();
  EXPECT_EQ(CountPixels(v->Surface(), 0x0000FF, {0, 0, 50, 40}), inBuffer);
}

TEST(KgrViewDrawing, XorLinesToggleAndCopyLinesStay) {
  auto v = MakeView(101, 101);
  v->SetWindow(0, 0, 100, 100);
  v->SetPenColorIndex(15);
  v->MoveTo(10, 50);
  v->LineTo(90, 50);
  // One pixel per unit from 10 to 90 makes 80 steps, and 81 pixels with the end pixel.
  EXPECT_EQ(CountPixels(v->Surface(), kViewWhite, {0, 0, 101, 101}), 81);  // end pixel included
  v->SetXorMode();
  v->DrawSegment(50, 10, 50, 90);
  // Dimmed white XOR black, and the crossing pixel white XOR dim.
  EXPECT_EQ(v->Surface().Pixel(50, 20), 0x767676u);
  // The crossing pixel was white: 0xFF ^ 0x76 = 0x89 in each channel.
  EXPECT_EQ(v->Surface().Pixel(50, 50), 0x898989u);
  // Drawing the same segment again in XOR mode takes it out exactly. Both canvases are back to 81
  // white pixels on black, with the crossing pixel white again.
  v->DrawSegment(50, 10, 50, 90);
  EXPECT_EQ(CountPixels(v->Surface(), kViewWhite, {0, 0, 101, 101}), 81);
  EXPECT_EQ(CountPixels(v->Surface(), 0, {0, 0, 101, 101}), 101 * 101 - 81);
  EXPECT_EQ(CountPixels(v->BackBuffer().Bitmap(), 0, {0, 0, 101, 101}), 101 * 101 - 81);
}

TEST(KgrViewDrawing, DashedLineTypeLeavesGaps) {
  auto v = MakeView(101, 101);
  v->SetWindow(0, 0, 100, 100);
  v->SetPenColorIndex(15);
  v->SetLineStyle(3);
  const TColor half = 0x7F7F7F;  // half-tone over black
  v->MoveTo(0, 50);
  v->LineTo(100, 50);
  std::string row;
  for (int x = 0; x < 30; ++x) row += v->BackBuffer().Bitmap().Pixel(x, 50) == half ? '#' : '.';
  // The pattern is 18 pixels on and 6 off, so it repeats every 24 pixels and begins with a dash at
  // the line's start.
  EXPECT_EQ(row, "##################......######");
}

TEST(KgrViewDrawing, ArcsRunCounterClockwiseInTheWorld) {
  auto v = MakeView(101, 101);
  v->SetWindow(-50, -50, 50, 50);
  v->SetPenColorIndex(12);
  const TColor red = 0x0000FF;
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  // The arguments are centre, start point, end point and radius. From (40, 0) to (0, 40)
  // counter-clockwise is a quarter turn, although y runs downwards in pixels.
  v->DrawArc(0, 0, 40, 0, 0, 40, 40);  // first quadrant, upper right on the screen
  const int ur = CountPixels(b, red, {50, 0, 101, 51}), rest = CountPixels(b, red, {0, 0, 50, 101}) + CountPixels(b, red, {51, 51, 101, 101});
  EXPECT_GT(ur, 40);
  // Rounding may put an end pixel just past the axis, so up to two strays are allowed.
  EXPECT_LE(rest, 2);
  v->ClearView();
  v->DrawArc(0, 0, 40, 0, 0, 40, -40);  // negative radius: the other three quarters
  // The counted box starts two columns right of the centre and ends above the centre row, which
  // keeps the arc's own end pixels out of it.
  EXPECT_LE(CountPixels(b, red, {52, 0, 101, 49}), 0);
  EXPECT_GT(CountPixels(b, red, {0, 51, 101, 101}), 80);
  v->ClearView();
  v->DrawArc(0, 0, 40, 0, 40, 0, 40);  // start = end: the full circle
  EXPECT_EQ(b.Pixel(90, 50), red);
  EXPECT_EQ(b.Pixel(10, 50), red);
  EXPECT_EQ(b.Pixel(50, 10), red);
  EXPECT_EQ(b.Pixel(50, 90), red);
}

TEST(KgrViewDrawing, LargeCirclesTakeTheGeometricPath) {
  auto v = MakeView(101, 101);
  v->SetWindow(-50, -50, 50, 50);
  v->SetPenColorIndex(12);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  // Radius 10,000 pixels with the centre far below: only the visible chord is drawn, near y = 0.
  v->DrawCircle(0, -10000, 10000);
  int drawn = 0;
  for (int y = 0; y < 101; ++y)
    for (int x = 0; x < 101; ++x)
      if (b.Pixel(x, y) == 0x0000FFu) {
        ++drawn;
        // Turns the pixel back into world coordinates: the centre pixel (50, 50) is the origin and
        // rows count downwards.
        const double wy = 50 - y, wx = x - 50;
        EXPECT_NEAR(std::hypot(wx, wy + 10000), 10000, 1.5);
      }
  EXPECT_GE(drawn, 100);
  // A window inside the disc: nothing.
  v->ClearView();
  // The window's corners are about 71 units from the centre, so a radius of 1000 puts the whole
  // outline outside.
  v->DrawCircle(0, 0, 1000);
  EXPECT_EQ(CountPixels(b, 0x0000FF, {0, 0, 101, 101}), 0);
  // Radius below a pixel: one pixel; only the vertical radius zero: a line of 2 rx + 1.
  v->DrawCircle(0, 0, 0.2);
  EXPECT_EQ(CountPixels(b, 0x0000FF, {0, 0, 101, 101}), 1);
  v->ClearView();
  // The axes now have different scales: 1 pixel per unit across but 0.01 down. A radius of 3
  // becomes 3 pixels by 0.03, which flattens to a row of 2 * 3 + 1 = 7.
  v->SetWindow(-50, -5000, 50, 5000);
  v->DrawCircle(0, 0, 3);
  EXPECT_EQ(CountPixels(b, 0x0000FF, {0, 0, 101, 101}), 7);
}

TEST(KgrViewDrawing, ClippedFillsAndLines) {
  auto v = MakeView(60, 40);
  v->SetViewportRect(10, 5, 29, 14);
  v->PixelFillRect(0, 0, 59, 39, 0x00FF00);
  // The fill covers the whole client, but the viewport lets through columns 10..29 and rows 5..14,
  // both ends included.
  EXPECT_EQ(CountPixels(v->BackBuffer().Bitmap(), 0x00FF00, {0, 0, 60, 40}), 20 * 10);
  EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(29, 14), 0x00FF00u);
  EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(30, 14), 0u);
  v->PixelFillRectMixed(40, 30, 50, 35, 15, 0, 0);  // outside the viewport: nothing
  EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(45, 32), 0u);
  v->SetViewportRect(0, 0, 59, 39);
  v->PixelFillRectMixed(40, 30, 41, 31, 15, 12, 0);
  // The three indices are blended: half of white plus a quarter of red gives 127.5 + 63.75 = 191
  // for red and 127 for green and blue. Black adds nothing.
  EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(41, 31), platform::RGB(191, 127, 127));
  v->SetPenColorIndex(14);
  v->SetViewportRect(10, 5, 29, 14);
  v->PixelLine(0, 20, 59, 0);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x)
      if (v->BackBuffer().Bitmap().Pixel(x, y) == 0x00FFFFu) {
        EXPECT_GE(x, 10);
        EXPECT_LE(x, 29);
      }
  // The span from 0 to 100 is cut to columns 10..29 and takes its colour from ShadeColor, so index
  // and level work as in the shade table.
  v->HSpanIndex(0, 100, 7, 12, 124);
  EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(10, 7), v->ShadeColor(12, 124));
  EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(29, 7), v->ShadeColor(12, 124));
  EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(30, 7), 0u);
  v->HSpanRGB(12, 14, 8, 200, 100, 50, 63);
  EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(13, 8), platform::RGB(200, 100, 50));
}

TEST(KgrViewDrawing, ViewportGradients) {
  auto v = MakeView(41, 21);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  v->FillViewportGradient(0, 0, 0, 200, 0, 0, 1);
  EXPECT_EQ(b.Pixel(0, 10), 0u);
  // The gradient is painted in steps, so the last column comes near the end colour of 200 without
  // having to reach it.
  EXPECT_GE(b.Pixel(40, 10) & 0xFF, 185u);
  // Style 1 runs from left to right, so a column has one colour. Style 2 runs vertically, so a row
  // has one colour.
  EXPECT_EQ(b.Pixel(20, 0), b.Pixel(20, 20));
  v->FillViewportGradient(0, 0, 0, 200, 0, 0, 2);
  EXPECT_EQ(b.Pixel(0, 0), b.Pixel(40, 0));
  EXPECT_NE(b.Pixel(0, 0), b.Pixel(0, 20));
  v->FillViewportGradient(9, 9, 9, 200, 0, 0, 7);  // unknown style: the first colour
  EXPECT_EQ(b.Pixel(20, 10), platform::RGB(9, 9, 9));
  v->FillViewportGradient(0, 0, 0, 200, 0, 0, 3);
  // Style 3 puts the second colour in the middle of the viewport.
  EXPECT_EQ(b.Pixel(20, 10), platform::RGB(200, 0, 0));
  EXPECT_EQ(v->Surface().Pixel(20, 10), platform::RGB(200, 0, 0));
}

TEST(KgrViewDrawing, LineEquationsAndMarkers) {
  auto v = MakeView(101, 101);
  v->SetWindow(-50, -50, 50, 50);
  v->SetPenColorIndex(15);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  // The arguments are a, b and c of a * x + b * y + c = 0. With 0, 1, -5 that is y = 5, drawn on
  // row 50 - 5 = 45 across the full width.
  v->DrawLineEquation(0, 1, -5);  // y = 5
  EXPECT_EQ(CountPixels(b, kViewWhite, {0, 45, 101, 46}), 101);
  v->ClearView();
  v->DrawLineEquation(1, 0, -5);  // x = 5
  EXPECT_EQ(CountPixels(b, kViewWhite, {55, 0, 56, 101}), 101);
  v->ClearView();
  v->DrawSegment(-80, -80, -60, 60);  // both ends left of the window
  EXPECT_EQ(CountPixels(b, kViewWhite, {0, 0, 101, 101}), 0);
  v->DrawCrossMarker(0, 0);
  // Two diagonals of 5 pixels share the centre: 5 + 5 - 1 = 9. Pixel (48, 52) is their lower left
  // end.
  EXPECT_EQ(CountPixels(b, kViewWhite, {0, 0, 101, 101}), 9);
  EXPECT_EQ(b.Pixel(48, 52), kViewWhite);
}

TEST(KgrViewDrawing, PlainMarkersAndSavedRectangles) {
  auto v = MakeView(101, 101);
  v->SetWindow(-50, -50, 50, 50);
  v->SetPenColorIndex(15);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  v->DrawSquareMarker(0, 0);
  // A square outline of side n has 4 * (n - 1) pixels, so 24 for side 7 and 16 for side 5, with
  // the centre left blank.
  EXPECT_EQ(CountPixels(b, kViewWhite, {0, 0, 101, 101}), 24 + 16);  // squares of 7 and 5 pixels
  EXPECT_EQ(b.Pixel(47, 47), kViewWhite);
  EXPECT_EQ(b.Pixel(50, 50), 0u);
  std::int32_t l, t, r, bt;
  v->DrawLockMarker(l, t, 0, 0, 0, r, bt);
  // The lock is drawn to the right of the point at pixel (50, 50), and its bounding box comes back
  // through the four reference arguments.
  EXPECT_EQ((TPixelRect{l, t, r, bt}), (TPixelRect{62, 43, 73, 58}));
  EXPECT_EQ(b.Pixel(67, 55), kViewWhite);  // the body

  platform::TBitmap saved;
  v->SaveRectToBitmap(&saved, 40, 40, 21, 21);
  EXPECT_EQ(saved.Width(), 21);
  // The saved area starts at (40, 40), so the marker's corner at (47, 47) is (7, 7) in the bitmap.
  EXPECT_EQ(saved.Pixel(7, 7), kViewWhite);
  v->ClearView();
  v->RestoreRectFromBitmap(&saved, 0, 0, 100, 100);  // limited to the bitmap
  EXPECT_EQ(b.Pixel(7, 7), kViewWhite);
  EXPECT_EQ(v->Surface().Pixel(7, 7), kViewWhite);
  EXPECT_EQ(b.Pixel(21, 21), 0u);
  // Moves 21 by 21 pixels from (0, 0) to (5, 5), so source and target share an area. The corner at
  // (7, 7) must arrive at (12, 12) without being overwritten on the way.
  v->CopyPixelRect(0, 0, 5, 5, 21, 21);  // overlapping move
  EXPECT_EQ(b.Pixel(12, 12), kViewWhite);
  EXPECT_EQ(v->Surface().Pixel(12, 12), kViewWhite);
  // A null bitmap is accepted and nothing is saved.
  v->SaveRectToBitmap(nullptr, 0, 0, 5, 5);
  EXPECT_EQ(v->GetVectorFontName(), "");
  v->SetTextPosX(4);
  EXPECT_EQ(v->GetTextPosX(), 4);
  EXPECT_EQ(v->BufferPen().posX, 4);
}

TEST(KgrViewDrawing, PixelCircleFarOutIsCut) {
  auto v = MakeView(101, 101);
  v->SetPenColorIndex(12);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  // Beyond the drawing limit the circle is cut to the client and drawn as chords.
  v->PixelCircle(50, 100000000 + 50, 100000000);
  int drawn = 0;
  for (int x = 0; x < 101; ++x) drawn += b.Pixel(x, 50) == 0x0000FFu;
  EXPECT_GE(drawn, 95);
  v->ClearView();
  v->PixelCircle(50, 50, 10);
  EXPECT_EQ(b.Pixel(59, 50), 0x0000FFu);  // the box leaves its right edge out
  EXPECT_EQ(b.Pixel(60, 50), 0u);
  EXPECT_EQ(b.Pixel(50, 40), 0x0000FFu);
  EXPECT_EQ(b.Pixel(50, 50), 0u);
}

TEST(KgrViewCursor, CursorIsErasedAndRedrawnAroundMouseMoves) {
  auto v = MakeView(50, 40);
  std::vector<std::pair<int, int>> calls;
  v->OnDrawCursor = [&](TKGRView&, std::int32_t x, std::int32_t y) { calls.emplace_back(x, y); };
  int moves = 0;
  v->OnMouseMove = [&](TKGRView&, unsigned, std::int32_t, std::int32_t) { ++moves; };
  // The position is remembered even while the cursor is hidden, so SetShowCursor(true) can draw at
  // (3, 4) without another move.
  v->DispatchMouseMove(0, 3, 4);
  EXPECT_TRUE(calls.empty());
  v->SetShowCursor(true);
  v->DispatchMouseMove(0, 7, 8);
  EXPECT_EQ(moves, 2);
  // One call comes from showing the cursor, two from the move. The same callback both erases and
  // draws, so a handler must undo itself when called twice at one place, as XOR drawing does.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1], std::make_pair(3, 4));  // erased at the old place
  EXPECT_EQ(calls[2], std::make_pair(7, 8));  // drawn at the new one
  v->SetShowCursor(false);
  // Hiding makes the fourth call, which erases the cursor at its last place.
  EXPECT_EQ(calls.size(), 4u);
  EXPECT_FALSE(v->ShowCursor());
}

TEST(KgrViewCursor, MiddleButtonCapturesAndClicks) {
  // Click is virtual, so an override can count the clicks that the view itself raises.
  struct Probe : TKGRView {
    int clicks = 0;
    void Click() override { ++clicks; }
  } v;
  v.SetSize(50, 40);
  // The middle button captures the mouse on the way down; letting go releases it and raises one
  // Click. The right button raises none.
  v.DispatchMouseDown(platform::mbMiddle, 0, 5, 5);
  EXPECT_TRUE(v.MouseCaptured());
  v.DispatchMouseUp(platform::mbMiddle, 0, 6, 6);
  EXPECT_FALSE(v.MouseCaptured());
  EXPECT_EQ(v.clicks, 1);
  v.DispatchMouseDown(platform::mbRight, 0, 5, 5);
  v.DispatchMouseUp(platform::mbRight, 0, 6, 6);
  EXPECT_EQ(v.clicks, 1);
}

TEST(KgrViewBuffer, ResizeFollowsUnlessKeepSize) {
  auto v = MakeView(50, 40);
  v->SetSize(70, 30);
  EXPECT_EQ(v->BackBuffer().Bitmap().Width(), 70);
  EXPECT_EQ(v->BackBuffer().Bitmap().Height(), 30);
  v->BackBuffer().keepSize = true;
  v->SetSize(20, 20);
  // The client is now 20 wide, but the bitmap keeps the 70 it had when keepSize was set.
  EXPECT_EQ(v->BackBuffer().Bitmap().Width(), 70);
  // A recording starts without a file being written and clears keep size.
  EXPECT_TRUE(v->BackBuffer().SwitchToMetafile("", 10, 10));
  EXPECT_FALSE(v->BackBuffer().keepSize);
  EXPECT_FALSE(v->BackBuffer().recording);
  v->BackBuffer().SaveViewState(1, 2, 3);
  std::int32_t h, w;
  std::uint8_t a;
  v->BackBuffer().GetViewState(h, w, a);
  // Packs the three values into one number, 1 * 100 + 2 * 10 + 3, so a swapped pair would show.
  EXPECT_EQ(h * 100 + w * 10 + a, 123);
}

TEST(KgrViewBuffer, WhileRecordingTheWindowPaintsTheRecording) {
  test::TempDir dir;
  auto v = MakeView(50, 40);  // black background, white pen
  v->PixelLine(0, 5, 49, 5);  // into the bitmap
  ASSERT_TRUE(v->BackBuffer().SwitchToMetafile((dir / "p.emf").string(), 40, 50));
  // The buffer draws to another canvas once recording starts, so its pen has to be bound again
  // before the next line.
  v->RebindBufferPen();
  // Must come before the pen is chosen, so that the red line is recorded in colour.
  v->BackBuffer().monochrome = false;
  v->SetPenColorIndex(12);
  v->PixelLine(0, 20, 49, 20);  // into the recording
  platform::TCanvas& screen = v->Canvas();
  screen.Brush() = {platform::RGB(0, 255, 0), platform::TBrushStyle::bsSolid};
  // Fills the window with green first, so the checks below prove that the expose repainted it and
  // did not just leave old pixels.
  screen.FillRect({0, 0, 50, 40});
  v->DispatchExpose();
  EXPECT_EQ(v->Surface().Pixel(10, 20), platform::RGB(255, 0, 0));
  // Row 5 is black because its line went into the bitmap before the recording began, and the
  // window now shows only the recording.
  EXPECT_EQ(v->Surface().Pixel(10, 5), 0u);
  EXPECT_EQ(v->Surface().Pixel(10, 30), 0u);
  // Ended, the window shows the bitmap again, which never saw the recorded line.
  ASSERT_TRUE(v->BackBuffer().SwitchToMetafile("", 0, 0));
  v->DispatchExpose();
  EXPECT_EQ(v->Surface().Pixel(10, 5), kViewWhite);
  EXPECT_EQ(v->Surface().Pixel(10, 20), 0u);
}

TEST(KgrViewText, SelectingAnUnknownVectorFontKeepsTheCurrent) {
  auto v = MakeView(50, 40);
  EXPECT_FALSE(v->SelectVectorFont("NOSUCH.FNT"));
  EXPECT_EQ(v->VectorFont(), nullptr);
  // Text calls must work with no vector font selected: drawing does nothing and the width is 0.
  v->VectorTextOut("ABC");  // no font: nothing, no crash
  EXPECT_EQ(v->VectorTextWidth("ABC"), 0);
  v->SetTextHeight(7);
  v->SetTextPos(1, 2);
  EXPECT_EQ(v->ScreenPen().height, 7);
  EXPECT_EQ(v->BufferPen().posY, 2);
  // Binding makes a new pen, so the height of 7 set above is lost. Code that rebinds has to set
  // its text height and position again.
  v->RebindBufferPen();
  EXPECT_EQ(v->BufferPen().height, 10);  // a fresh pen starts at its defaults
}

TEST(KgrViewText, RasterTextAndInvertBar) {
  auto v = MakeView(80, 40);
  v->SystemTextOutAt("AB", 2, 2, 0x00FF00, 0x0000FF);
  EXPECT_GT(CountPixels(v->BackBuffer().Bitmap(), 0x0000FF, {0, 0, 80, 40}), 0);
  EXPECT_GT(CountPixels(v->Surface(), 0x00FF00, {0, 0, 80, 40}), 0);
  // A copy by value, so the inversions below don't change it.
  const platform::TBitmap before = v->BackBuffer().Bitmap();
  v->InvertTextBar(0, 20, 30, 0xFFFFFF);
  // The bar is combined by XOR: black with 0xFFFFFF turns white, and the second call with the same
  // arguments brings the black pixels back.
  EXPECT_EQ(v->BackBuffer().Bitmap().Pixel(5, 21), 0xFFFFFFu);
  v->InvertTextBar(0, 20, 30, 0xFFFFFF);
  EXPECT_EQ(CountPixels(v->BackBuffer().Bitmap(), 0, {0, 0, 80, 40}), CountPixels(before, 0, {0, 0, 80, 40}));
}

}  // namespace
}  // namespace kv
