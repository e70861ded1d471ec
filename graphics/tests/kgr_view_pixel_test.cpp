// Pixel and world drawing of the screen surface, probed on its pixels and, where the calls
// themselves matter, through the back buffer recording them.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/kgr_view.h"
#include "graphics/tests/view_test_support.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using platform::TColor;

constexpr std::uint32_t kMoveTo = 27, kLineTo = 54, kArc = 45, kSetPixel = 15, kCreatePen = 38;

using test::CountPixels;
using test::MakeView;

bool SamePicture(const platform::TBitmap& a, const platform::TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// The back buffer records from here on.
void Record(TKGRView& v, const std::string& file) {
  ASSERT_TRUE(v.BackBuffer().SwitchToMetafile(file, v.Height(), v.Width()));
  v.RebindBufferPen();
}

int CountType(const platform::TMetafile& mf, std::uint32_t type) {
  int n = 0;
  for (const platform::TMetaRecord& r : mf.Records()) n += r.type == type;
  return n;
}

TEST(KgrViewPixels, FillsCoverBothCornersInEitherOrder) {
  auto v = MakeView(30, 30);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  v->PixelFillRect(10, 10, 5, 5, 0x00FF00);
  EXPECT_EQ(CountPixels(b, 0x00FF00, {0, 0, 30, 30}), 36);
  EXPECT_EQ(CountPixels(b, 0x00FF00, {5, 5, 11, 11}), 36);
  EXPECT_EQ(CountPixels(v->Surface(), 0x00FF00, {5, 5, 11, 11}), 36);
  v->PixelFillRectRaw(20, 20, 20, 20, 0xFF0000);  // a single pixel
  EXPECT_EQ(CountPixels(b, 0xFF0000, {0, 0, 30, 30}), 1);
}

TEST(KgrViewPixels, SpansSetPixelsOrChangeThePen) {
  auto v = MakeView(40, 20);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  const TColor pen = v->BufferCanvas().Pen().color;
  const TColor c = v->ShadeColor(12, 100);
  ASSERT_NE(c, pen);
  v->HSpanIndex(5, 5, 3, 12, 100);
  EXPECT_EQ(CountPixels(b, c, {0, 0, 40, 20}), 1);
  // Ends less than 8 apart, given right to left: pixel by pixel, the pen stays.
  v->HSpanIndex(12, 5, 4, 12, 100);
  EXPECT_EQ(CountPixels(b, c, {5, 4, 13, 5}), 8);
  EXPECT_EQ(v->BufferCanvas().Pen().color, pen);
  EXPECT_EQ(v->ScreenCanvas().Pen().color, pen);
  v->HSpanIndex(5, 13, 5, 12, 100);  // 8 apart: both pens take the colour
  EXPECT_EQ(CountPixels(b, c, {5, 5, 14, 6}), 9);
  EXPECT_EQ(v->BufferCanvas().Pen().color, c);
  EXPECT_EQ(v->ScreenCanvas().Pen().color, c);
  EXPECT_EQ(v->penColorIndex, 15);  // the stored pen is not touched
  v->HSpanIndex(0, 39, 25, 12, 100);  // below the viewport
  EXPECT_EQ(CountPixels(b, c, {0, 0, 40, 20}), 18);

  struct Case {
    std::uint8_t shade;
    TColor want;
  } cases[] = {{63, platform::RGB(200, 100, 50)}, {127, platform::RGB(255, 200, 100)}, {255, 0}};
  int y = 10;
  for (const Case& k : cases) {
    v->HSpanRGB(0, 20, y, 200, 100, 50, k.shade);
    EXPECT_EQ(b.Pixel(10, y), k.want) << int(k.shade);
    ++y;
  }
}

TEST(KgrViewPixels, SpanPenChangesAreRecordedOnce) {
  test::TempDir dir;
  auto v = MakeView(40, 20);
  Record(*v, (dir / "s.emf").string());
  const platform::TMetafile& mf = v->BackBuffer().Metafile();
  v->HSpanRGB(0, 6, 2, 10, 20, 30, 63);  // short: pixels
  EXPECT_EQ(CountType(mf, kSetPixel), 7);
  EXPECT_EQ(CountType(mf, kLineTo), 0);
  v->HSpanRGB(0, 20, 3, 10, 20, 30, 63);  // long: one pen, one line
  v->HSpanRGB(0, 20, 4, 10, 20, 30, 63);  // same colour: no new pen
  EXPECT_EQ(CountType(mf, kLineTo), 2);
  EXPECT_EQ(CountType(mf, kCreatePen), 1);
}

TEST(KgrViewPixels, InvertTextBarTwiceRestoresThePicture) {
  auto v = MakeView(80, 40);
  v->SetPenColorIndex(12);
  v->DrawCircle(0, 0, 50);
  v->SystemTextOutAt("Kv", 4, 4, 0x00FF00, 0x0000FF);
  const platform::TBitmap buffer = v->BackBuffer().Bitmap(), screen = v->Surface();
  v->InvertTextBar(2, 10, 40, 0x00FFFF);
  EXPECT_FALSE(SamePicture(buffer, v->BackBuffer().Bitmap()));
  v->InvertTextBar(2, 10, 40, 0x00FFFF);
  EXPECT_TRUE(SamePicture(buffer, v->BackBuffer().Bitmap()));
  EXPECT_TRUE(SamePicture(screen, v->Surface()));
  // The lock is not consulted: both canvases change.
  v->LockScreen();
  v->InvertTextBar(2, 10, 40, 0x00FFFF);
  EXPECT_FALSE(SamePicture(screen, v->Surface()));
  EXPECT_FALSE(SamePicture(buffer, v->BackBuffer().Bitmap()));
  v->InvertTextBar(2, 10, 40, 0x00FFFF);
  EXPECT_TRUE(SamePicture(screen, v->Surface()));
  EXPECT_TRUE(SamePicture(buffer, v->BackBuffer().Bitmap()));
}

TEST(KgrViewPixels, FontTextIsCutToItsWidth) {
  auto v = MakeView(80, 40);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  std::int32_t l0, t0, r0, b0;
  v->GetViewportRect(l0, t0, r0, b0);
  platform::TFont font = v->Font();
  font.height = -20;
  v->FontTextOut("WWWW", 10, 5, 10, 0x00FF00, 0x0000FF, font);
  int outside = 0, inside = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 80; ++x) {
      const TColor c = b.Pixel(x, y);
      if (c == 0) continue;
      (x >= 11 && x <= 19 ? inside : outside)++;
    }
  EXPECT_GT(inside, 20);
  EXPECT_EQ(outside, 0);
  std::int32_t l, t, r, bt;
  v->GetViewportRect(l, t, r, bt);
  EXPECT_EQ((TPixelRect{l, t, r, bt}), (TPixelRect{l0, t0, r0, b0}));
  EXPECT_FALSE(v->BufferCanvas().HasClipRgn());
}

TEST(KgrViewPixels, TransparentBitmapsLeaveTheirKeyColourOut) {
  auto v = MakeView(20, 20);
  v->PixelFillRect(0, 0, 19, 19, 0x123456);
  platform::TBitmap bmp(4, 4);
  bmp.Canvas().Brush().color = 0xFFFFFF;
  bmp.Canvas().FillRect({0, 0, 4, 4});
  bmp.SetPixel(1, 1, 0x0000FF);
  bmp.SetTransparent(true);
  bmp.SetTransparentColor(0xFFFFFF);
  v->DrawBitmap(bmp, 5, 5);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  EXPECT_EQ(b.Pixel(6, 6), 0x0000FFu);
  EXPECT_EQ(b.Pixel(5, 5), 0x123456u);
  EXPECT_EQ(CountPixels(b, 0x123456, {0, 0, 20, 20}), 399);
  bmp.SetTransparent(false);
  v->DrawBitmap(bmp, 5, 5);
  EXPECT_EQ(CountPixels(b, 0xFFFFFF, {5, 5, 9, 9}), 15);
}

TEST(KgrViewWorld, ArcsGoToTheArcPrimitiveWithTheirEndsInOrder) {
  test::TempDir dir;
  auto v = MakeView(101, 101);
  v->SetWindow(-50, -50, 50, 50);
  Record(*v, (dir / "a.emf").string());
  const platform::TMetafile& mf = v->BackBuffer().Metafile();
  v->DrawArc(0, 0, 40, 0, 0, 40, 40);
  v->DrawArc(0, 0, 40, 0, 0, 40, -40);
  std::vector<std::vector<std::int32_t>> arcs;
  for (const platform::TMetaRecord& r : mf.Records())
    if (r.type == kArc) arcs.push_back({r.Int(24), r.Int(28), r.Int(32), r.Int(36)});
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_EQ(arcs[0], (std::vector<std::int32_t>{90, 50, 50, 10}));  // from (40, 0) to (0, 40)
  EXPECT_EQ(arcs[1], (std::vector<std::int32_t>{50, 10, 90, 50}));  // the other way round
  // Start and end a hair apart on one pixel: nothing.
  v->DrawArc(0, 0, 40, 0, 40, 0.01, 40);
  EXPECT_EQ(CountType(mf, kArc), 2);
}

TEST(KgrViewWorld, ZoomedCircleEmitsOnlyVisibleChords) {
  test::TempDir dir;
  auto v = MakeView(101, 101);
  v->SetWindow(-50, -50, 50, 50);
  Record(*v, (dir / "z.emf").string());
  const platform::TMetafile& mf = v->BackBuffer().Metafile();
  // Pixel radius 10,000 with the centre 9,960 pixels below the window's centre, far off-screen.
  v->DrawCircle(0, -9960, 10000);
  EXPECT_EQ(CountType(mf, kArc), 0);
  int lines = 0;
  for (const platform::TMetaRecord& r : mf.Records()) {
    if (r.type != kMoveTo && r.type != kLineTo) continue;
    lines += r.type == kLineTo;
    const double x = r.Int(8) - 50.0, y = 50.0 - r.Int(12);
    // Every point near the window's circle and on the big circle.
    EXPECT_LE(std::hypot(x, y), 72) << x << "," << y;
    EXPECT_NEAR(std::hypot(x, y + 9960), 10000, 1.0);
  }
  EXPECT_GE(lines, 2);
  EXPECT_LE(lines, 64);
  // On the screen the arc shows near y = 40.
  int drawn = 0;
  for (int x = 0; x < 101; ++x) drawn += v->Surface().Pixel(x, 10) != 0;
  EXPECT_GE(drawn, 90);
}

TEST(KgrViewText, VectorTextWithoutAFontIsReportedOnce) {
  auto v = MakeView(50, 40);
  int reports = 0;
  v->OnMissingVectorFont = [&](TKGRView&) { ++reports; };
  v->SetTextPos(3, 4);
  v->VectorTextOut("ABC");
  v->VectorTextOut("ABC");
  Real48 w = Real48Encode(9), wn = Real48Encode(9), h = Real48Encode(9);
  v->MeasureVectorText("ABC", w, wn, h);
  EXPECT_EQ(Real48Decode(w), 0);
  EXPECT_EQ(Real48Decode(wn), 0);
  EXPECT_EQ(Real48Decode(h), 0);
  EXPECT_EQ(v->VectorTextWidth("ABC"), 0);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(v->GetTextPosX(), 3);  // nothing drawn, nothing moved
  EXPECT_EQ(CountPixels(v->BackBuffer().Bitmap(), 0, {0, 0, 50, 40}), 50 * 40);
}

TEST(KgrViewPixels, ViewportFillsFollowTheFractions) {
  auto v = MakeView(41, 21);
  const platform::TBitmap& b = v->BackBuffer().Bitmap();
  v->SetViewport(0, 0, 0.5, 1);  // left half: pixels 0..20
  v->FillViewportIndex(12);        // the extra pixel is cut by the pixel viewport
  EXPECT_EQ(CountPixels(b, 0x0000FF, {0, 0, 41, 21}), 21 * 21);
  v->ClearView();
  // A wider pixel viewport does not widen the fill beyond the fractions' extra pixel.
  v->SetViewportRect(0, 0, 40, 20);
  v->FillViewportIndex(12);
  EXPECT_EQ(CountPixels(b, 0x0000FF, {0, 0, 41, 21}), 22 * 21);
  EXPECT_EQ(b.Pixel(22, 10), 0u);
  v->SetViewportRect(5, 0, 40, 20);  // a narrower one cuts it
  v->FillViewportRGB(0, 255, 0);
  EXPECT_EQ(CountPixels(b, 0x00FF00, {0, 0, 41, 21}), 17 * 21);
  EXPECT_EQ(b.Pixel(4, 10), 0x0000FFu);
}

}  // namespace
}  // namespace kv
