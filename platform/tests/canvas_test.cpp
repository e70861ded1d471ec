#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <random>

#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/colors.h"
#include "platform/qt_image.h"
#include "platform/qt_image_canvas.h"

namespace kv::platform {
namespace {

constexpr TColor kWhite = 0xFFFFFF, kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// Pixels of a window of the bitmap as text: '.' white, '#' the given colour, '?' other.
std::vector<std::string> Art(const TBitmap& b, int w, int h, TColor ink) {
  std::vector<std::string> rows;
  for (int y = 0; y < h; ++y) {
    std::string row;
    for (int x = 0; x < w; ++x) {
      const TColor c = b.Pixel(x, y);
      row += c == kWhite ? '.' : c == ink ? '#' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

int CountColor(const TBitmap& b, TColor c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
  return n;
}

struct CanvasTest : ::testing::Test {
  TBitmap bmp{40, 30};
  TCanvas& c = bmp.Canvas();
  void SetUp() override {
    c.Pen() = {kRed, 1, TPenStyle::psSolid, TPenMode::pmCopy};
    c.Brush() = {kBlue, TBrushStyle::bsSolid};
  }
};

TEST_F(CanvasTest, LineToLeavesTheLastPixelOutInEveryDirection) {
  struct Case {
    TPoint from, to;
  };
  for (const Case& k : {Case{{2, 5}, {8, 5}}, Case{{8, 5}, {2, 5}}, Case{{3, 1}, {3, 9}}, Case{{1, 1}, {7, 7}},
                        Case{{10, 2}, {4, 5}}}) {
    bmp.Canvas().Brush() = {kWhite, TBrushStyle::bsSolid};
    bmp.Canvas().FillRect({0, 0, 40, 30});
    c.MoveTo(k.from.x, k.from.y);
    c.LineTo(k.to.x, k.to.y);
    const int expected = std::max(std::abs(k.to.x - k.from.x), std::abs(k.to.y - k.from.y));
    EXPECT_EQ(CountColor(bmp, kRed), expected);
    EXPECT_EQ(bmp.Pixel(k.from.x, k.from.y), kRed);
    EXPECT_EQ(bmp.Pixel(k.to.x, k.to.y), kWhite);
    EXPECT_EQ(c.PenPos(), k.to);
  }
}

// The pixels of a one-pixel line walked step by step, the last one left out.
// The pixels from (x0, y0) up to (x1, y1) but not the last, as the line walk visits them, each
// handed to `visit`.
template <class Visit>
void WalkLine(int x0, int y0, int x1, int y1, Visit&& visit) {
  const int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = (dx > dy ? dx : -dy) / 2, x = x0, y = y0;
  for (int i = 0, n = std::max(dx, dy); i < n; ++i) {
    visit(x, y);
    const int e2 = err;
    if (e2 > -dx) err -= dy, x += sx;
    if (e2 < dy) err += dx, y += sy;
  }
}

// The picture the walk of a line from `a` to `b` leaves: red where it meets the picture (or the
// clip rectangle of the tests), white elsewhere.
TBitmap WalkedPicture(TPoint a, TPoint b, bool clipped) {
  TBitmap expected(40, 30);
  expected.Canvas().Brush() = {kWhite, TBrushStyle::bsSolid};
  expected.Canvas().FillRect({0, 0, 40, 30});
  WalkLine(a.x, a.y, b.x, b.y, [&](int x, int y) {
    const bool inside = clipped ? x >= 6 && x < 31 && y >= 4 && y < 23 : x >= 0 && x < 40 && y >= 0 && y < 30;
    if (inside) expected.SetPixel(x, y, kRed);
  });
  return expected;
}

TEST_F(CanvasTest, LinesFromOutsideThePictureHitTheSamePixels) {
  // Ends far outside on every side, at slopes on both sides of 45 degrees, with and without
  // a clip rectangle that cuts the picture.
  const TPoint ends[] = {{-37, 11}, {75, 19}, {13, -52}, {29, 64}, {-20, -25}, {60, 44},
                         {5, 7},    {39, 0},  {-300, 14}, {20, 333}, {-1, 29}, {40, 30}};
  for (bool clipped : {false, true}) {
    for (const TPoint& a : ends) {
      for (const TPoint& b : ends) {
        c.Brush() = {kWhite, TBrushStyle::bsSolid};
        c.SelectClipRgn(nullptr);
        c.FillRect({0, 0, 40, 30});
        if (clipped) c.IntersectClipRect(6, 4, 31, 23);
        c.MoveTo(a.x, a.y);
        c.LineTo(b.x, b.y);
        ASSERT_EQ(Art(bmp, 40, 30, kRed), Art(WalkedPicture(a, b, clipped), 40, 30, kRed))
            << (clipped ? "clipped " : "") << a.x << "," << a.y << " -> " << b.x << "," << b.y;
      }
    }
  }
}

TEST_F(CanvasTest, LongLinesPassingThePictureHitTheSamePixelsAsWalked) {
  // Lines thousands of pixels long that cross the picture's columns or rows above, below or
  // beside it, or through it, as a view zoomed far in draws them.
  std::mt19937 random(17);
  std::uniform_int_distribution<int> far(-20000, 20000), near(-15, 50), slope(-300, 300);
  for (int n = 0; n < 4000; ++n) {
    const bool clipped = n % 3 == 0;
    // Through a point in or beside the picture, steep or shallow either way.
    const TPoint through{near(random), near(random)};
    const int run = far(random), rise = static_cast<int>(static_cast<int64_t>(run) * slope(random) / 1000);
    TPoint a{through.x - run, through.y - rise}, b{through.x + run + n % 7, through.y + rise};
    if (n % 2) a = {through.x - rise, through.y - run}, b = {through.x + rise, through.y + run + n % 7};
    if (n % 5 == 0) a = through;
    c.Brush() = {kWhite, TBrushStyle::bsSolid};
    c.SelectClipRgn(nullptr);
    c.FillRect({0, 0, 40, 30});
    if (clipped) c.IntersectClipRect(6, 4, 31, 23);
    c.MoveTo(a.x, a.y);
    c.LineTo(b.x, b.y);
    ASSERT_EQ(Art(bmp, 40, 30, kRed), Art(WalkedPicture(a, b, clipped), 40, 30, kRed))
        << (clipped ? "clipped " : "") << a.x << "," << a.y << " -> " << b.x << "," << b.y;
  }
}

TEST_F(CanvasTest, LineAcrossTheWholeCoordinateRangeDrawsItsVisiblePart) {
  c.MoveTo(-2147483647, 10);
  c.LineTo(2147483647, 10);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(bmp.Pixel(x, 10), kRed) << x;
  EXPECT_EQ(CountColor(bmp, kRed), 40);
  // The dash pattern goes on from where the long line left it.
  c.Pen().style = TPenStyle::psDot;
  c.Brush().style = TBrushStyle::bsClear;
  c.MoveTo(0, 20);
  c.LineTo(2147483647, 20);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(bmp.Pixel(x, 20) == kRed, x % 6 < 3) << x;
}

TEST_F(CanvasTest, XorPenInvertsAndASecondPassRestores) {
  c.Pen().mode = TPenMode::pmXor;
  c.MoveTo(0, 3);
  c.LineTo(20, 3);
  EXPECT_EQ(bmp.Pixel(5, 3), kRed ^ kWhite);
  c.Ellipse(2, 2, 30, 20);
  c.MoveTo(0, 3);
  c.LineTo(20, 3);
  c.Ellipse(2, 2, 30, 20);
  EXPECT_EQ(CountColor(bmp, kWhite), 40 * 30);
}

TEST_F(CanvasTest, DashedLineGapsFollowTheBackgroundMode) {
  c.Pen().style = TPenStyle::psDash;
  c.Brush().style = TBrushStyle::bsClear;
  c.MoveTo(0, 1);
  c.LineTo(40, 1);
  // 18 on, 6 off, then on again.
  for (int x = 0; x < 40; ++x) EXPECT_EQ(bmp.Pixel(x, 1), (x < 18 || x >= 24) ? kRed : kWhite) << x;
  c.Brush() = {kBlue, TBrushStyle::bsSolid};
  c.MoveTo(0, 2);
  c.LineTo(40, 2);
  EXPECT_EQ(bmp.Pixel(20, 2), kBlue);
  EXPECT_EQ(bmp.Pixel(30, 2), kRed);
  // The pattern runs on across LineTo and starts again at MoveTo.
  c.Brush().style = TBrushStyle::bsClear;
  c.Pen().style = TPenStyle::psDot;
  c.MoveTo(0, 4);
  c.LineTo(2, 4);
  c.LineTo(6, 4);
  EXPECT_EQ(Art(bmp, 8, 5, kRed)[4], "###.....");
}

TEST_F(CanvasTest, RectangleAndEllipseLeaveRightAndBottomOut) {
  c.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Art(bmp, 8, 6, kRed),
            (std::vector<std::string>{"........", ".#####..", ".#???#..", ".#???#..", ".#####..", "........"}));
  EXPECT_EQ(bmp.Pixel(3, 2), kBlue);
  c.Pen().style = TPenStyle::psClear;
  c.Rectangle(10, 1, 14, 4);  // no pen: one pixel smaller
  EXPECT_EQ(bmp.Pixel(12, 2), kBlue);
  EXPECT_EQ(bmp.Pixel(13, 2), kWhite);
  EXPECT_EQ(bmp.Pixel(12, 3), kWhite);

  c.Pen().style = TPenStyle::psSolid;
  c.Brush().style = TBrushStyle::bsClear;
  c.Ellipse(20, 10, 31, 21);  // 11 x 11, centre (25, 15), radius 5
  EXPECT_EQ(bmp.Pixel(25, 10), kRed);
  EXPECT_EQ(bmp.Pixel(20, 15), kRed);
  EXPECT_EQ(bmp.Pixel(30, 15), kRed);
  EXPECT_EQ(bmp.Pixel(25, 20), kRed);
  EXPECT_EQ(bmp.Pixel(25, 15), kWhite);
  for (int i = 9; i <= 21; ++i) {
    EXPECT_EQ(bmp.Pixel(31, i), kWhite);
    EXPECT_EQ(bmp.Pixel(i + 10, 21), kWhite);
  }
}

TEST_F(CanvasTest, ArcsRunCounterClockwiseFromStartRadialToEndRadial) {
  // Circle box 0..20, centre (10, 10). From the right (east) counter-clockwise to the top.
  c.Arc(0, 0, 21, 21, 20, 10, 10, 0);
  int ne = 0, other = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (bmp.Pixel(x, y) == kRed) (x >= 10 && y <= 10 ? ne : other)++;
  EXPECT_GT(ne, 10);
  EXPECT_EQ(other, 0);

  // The same points the other way round give the other three quarters.
  TBitmap b2(40, 30);
  b2.Canvas().Pen().color = kRed;
  b2.Canvas().Arc(0, 0, 21, 21, 10, 0, 20, 10);
  EXPECT_EQ(b2.Pixel(0, 10), kRed);
  EXPECT_EQ(b2.Pixel(10, 20), kRed);
  EXPECT_EQ(b2.Pixel(17, 3), kWhite);

  // Start and end on one radial: the whole ellipse.
  TBitmap b3(40, 30);
  b3.Canvas().Pen().color = kRed;
  b3.Canvas().Arc(0, 0, 21, 21, 30, 10, 25, 10);
  for (TPoint p : {TPoint{20, 10}, TPoint{10, 0}, TPoint{0, 10}, TPoint{10, 20}}) EXPECT_EQ(b3.Pixel(p.x, p.y), kRed);
}

TEST_F(CanvasTest, SmallShapesMatchTheirPictures) {
  c.Brush() = {kBlue, TBrushStyle::bsSolid};
  c.Ellipse(0, 0, 11, 9);
  c.Pie(16, 0, 24, 8, 24, 4, 20, 0);
  c.Chord(24, 0, 30, 6, 30, 3, 24, 3);
  c.Brush().style = TBrushStyle::bsClear;
  c.Arc(11, 0, 16, 12, 16, 6, 13, 0);
  std::vector<std::string> art;
  for (int y = 0; y < 10; ++y) {
    std::string row;
    for (int x = 0; x < 30; ++x) {
      const TColor p = bmp.Pixel(x, y);
      row += p == kRed ? '#' : p == kBlue ? 'o' : p == kWhite ? '.' : '?';
    }
    art.push_back(row);
  }
  const std::vector<std::string> expected = {
      "...#####............##...####.",  //
      ".##ooooo##....#.....#o#.#oooo#",  //
      ".#ooooooo#.....#....#oo##oooo#",  //
      "#ooooooooo#....#....#oo######.",  //
      "#ooooooooo#....#....###.......",  //
      "#ooooooooo#....#..............",  //
      ".#ooooooo#....................",  //
      ".##ooooo##....................",  //
      "...#####......................",  //
      "..............................",
  };
  EXPECT_EQ(art, expected);
}

TEST_F(CanvasTest, PieAndChordFillTheirSide) {
  c.Pen().color = kRed;
  c.Pie(0, 0, 21, 21, 20, 10, 0, 10);  // upper half with the centre
  EXPECT_EQ(bmp.Pixel(10, 5), kBlue);
  EXPECT_EQ(bmp.Pixel(10, 15), kWhite);
  EXPECT_EQ(bmp.Pixel(5, 10), kRed);  // the radius along the diameter
  TBitmap b(40, 30);
  b.Canvas().Brush() = {kBlue, TBrushStyle::bsSolid};
  b.Canvas().Chord(0, 0, 21, 21, 20, 10, 10, 0);
  EXPECT_EQ(b.Pixel(16, 4), kBlue);
  EXPECT_EQ(b.Pixel(8, 8), kWhite);
}

TEST_F(CanvasTest, PolygonFillsInsideWithItsOutline) {
  c.Polygon({{2, 2}, {12, 2}, {12, 8}, {2, 8}});
  EXPECT_EQ(bmp.Pixel(12, 8), kRed);
  EXPECT_EQ(bmp.Pixel(7, 5), kBlue);
  EXPECT_EQ(bmp.Pixel(13, 5), kWhite);
  c.Pen().mode = TPenMode::pmXor;
  c.Polygon({{20, 2}, {30, 2}, {25, 9}});
  c.Polygon({{20, 2}, {30, 2}, {25, 9}});
  EXPECT_EQ(bmp.Pixel(25, 2), kWhite);
  EXPECT_EQ(bmp.Pixel(25, 4), kWhite);
}

TEST_F(CanvasTest, ClipRegionsLimitEveryPrimitive) {
  TRegion a = TRegion::Rect(0, 0, 10, 10), b = TRegion::Rect(20, 0, 30, 10), both;
  both.Combine(a, b, RGN_OR);
  EXPECT_EQ(c.SelectClipRgn(&both), COMPLEXREGION);
  c.FillRect({0, 0, 40, 30});
  EXPECT_EQ(CountColor(bmp, kBlue), 200);
  c.MoveTo(0, 20);
  c.LineTo(40, 20);
  EXPECT_EQ(CountColor(bmp, kRed), 0);

  TRegion got;
  EXPECT_EQ(c.GetClipRgn(got), 1);
  EXPECT_TRUE(got == both);
  // The canvas keeps its own copy.
  both.Combine(a, a, RGN_COPY);
  EXPECT_EQ(c.GetClipRgn(got), 1);
  EXPECT_FALSE(got == both);

  EXPECT_EQ(c.IntersectClipRect(5, 0, 25, 5), COMPLEXREGION);
  EXPECT_EQ(c.ExcludeClipRect(0, 0, 100, 100), NULLREGION);
  c.SelectClipRgn(nullptr);
  EXPECT_FALSE(c.HasClipRgn());
  EXPECT_EQ(c.GetClipRgn(got), 0);
  EXPECT_EQ(c.ExcludeClipRect(0, 0, 40, 29), SIMPLEREGION);
  c.Brush().color = kRed;
  c.FillRect({0, 0, 40, 30});
  EXPECT_EQ(CountColor(bmp, kRed), 40);
}

TEST(RegionTest, CombineModes) {
  const TRegion a = TRegion::Rect(0, 0, 10, 10), b = TRegion::Rect(5, 0, 15, 10);
  struct Case {
    int mode;
    int area;
    TRegionKind kind;
  };
  for (const Case& k : {Case{RGN_AND, 50, SIMPLEREGION}, Case{RGN_OR, 150, SIMPLEREGION},
                        Case{RGN_XOR, 100, COMPLEXREGION}, Case{RGN_DIFF, 50, SIMPLEREGION},
                        Case{RGN_COPY, 100, SIMPLEREGION}}) {
    TRegion r;
    EXPECT_EQ(r.Combine(a, b, k.mode), k.kind) << k.mode;
    int area = 0;
    for (const TRect& rc : r.Rects()) area += rc.Width() * rc.Height();
    EXPECT_EQ(area, k.area) << k.mode;
  }
  TRegion r;
  EXPECT_EQ(r.Combine(a, b, 9), RGN_ERROR);
  HRGN h = CreateRectRgn(10, 10, 0, 0);  // normalised
  EXPECT_EQ(h->Bounds(), (TRect{0, 0, 10, 10}));
  EXPECT_EQ(CombineRgn(h, h, nullptr, RGN_AND), RGN_ERROR);
  EXPECT_EQ(CombineRgn(h, h, nullptr, RGN_COPY), SIMPLEREGION);
  DeleteObject(h);
  EXPECT_TRUE(TRegion::Rect(3, 3, 3, 9).IsEmpty());
}

TEST_F(CanvasTest, BlitsCopyInvertKeyAndBlend) {
  TBitmap src(4, 4);
  src.Canvas().Brush().color = RGB(200, 100, 0);
  src.Canvas().FillRect({0, 0, 4, 4});
  src.SetPixel(0, 0, kRed);

  c.BitBlt(0, 0, 4, 4, src, 0, 0, SRCCOPY);
  EXPECT_EQ(bmp.Pixel(0, 0), kRed);
  EXPECT_EQ(bmp.Pixel(3, 3), RGB(200, 100, 0));
  EXPECT_EQ(bmp.Pixel(4, 4), kWhite);
  c.BitBlt(0, 0, 4, 4, src, 0, 0, SRCINVERT);
  EXPECT_EQ(bmp.Pixel(2, 2), 0u);

  c.TransparentBlt({10, 0, 14, 4}, src, {0, 0, 4, 4}, kRed);
  EXPECT_EQ(bmp.Pixel(10, 0), kWhite);
  EXPECT_EQ(bmp.Pixel(11, 0), RGB(200, 100, 0));

  src.SetTransparent(true);
  src.SetTransparentColor(RGB(200, 100, 0));
  c.Draw(20, 0, src);
  EXPECT_EQ(bmp.Pixel(20, 0), kRed);
  EXPECT_EQ(bmp.Pixel(21, 1), kWhite);

  c.AlphaBlend({30, 0, 34, 4}, src, {0, 0, 4, 4}, 128);
  EXPECT_EQ(bmp.Pixel(31, 1), RGB(227, 177, 127));

  c.StretchDraw({0, 10, 8, 18}, src);  // doubled: the red corner covers 2 x 2
  EXPECT_EQ(bmp.Pixel(1, 11), kRed);
  EXPECT_EQ(bmp.Pixel(2, 11), kWhite);
}

TEST_F(CanvasTest, TextUsesFontColourAndOpaqueBackground) {
  c.Font().color = kRed;
  const int w = c.TextWidth("AB"), h = c.TextHeight("AB");
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  EXPECT_GT(c.TextWidth("ABAB"), w);
  c.TextOut(2, 2, "AB");
  EXPECT_GT(CountColor(bmp, kRed), 0);
  EXPECT_EQ(bmp.Pixel(2 + w - 1, 2 + h - 1) == kBlue || bmp.Pixel(2 + w - 1, 2 + h - 1) == kRed, true);
  EXPECT_EQ(bmp.Pixel(2 + w, 2), kWhite);
  const int before = CountColor(bmp, kBlue);
  c.Brush().style = TBrushStyle::bsClear;
  c.TextOut(2, 16, "\xC0\xC1");  // Cyrillic capitals in 1251
  EXPECT_EQ(CountColor(bmp, kBlue), before);
}

TEST(BitmapTest, ResizeKeepsThePictureAndNewPixelsAreWhite) {
  TBitmap b(3, 3);
  b.SetPixel(1, 1, kRed);
  b.SetWidth(6);
  b.SetHeight(5);
  EXPECT_EQ(b.Width(), 6);
  EXPECT_EQ(b.Height(), 5);
  EXPECT_EQ(b.Pixel(1, 1), kRed);
  EXPECT_EQ(b.Pixel(5, 4), kWhite);
  // The canvas follows the new size.
  b.Canvas().Brush().color = kBlue;
  b.Canvas().FillRect({0, 0, 100, 100});
  EXPECT_EQ(b.Pixel(5, 4), kBlue);
  TBitmap copy = b;
  copy.SetPixel(0, 0, kRed);
  EXPECT_EQ(b.Pixel(0, 0), kBlue);
  EXPECT_TRUE(TBitmap().Empty());
  // One side at a time through an empty bitmap keeps both.
  TBitmap e;
  e.SetHeight(7);
  EXPECT_EQ(e.Height(), 7);
  EXPECT_TRUE(e.Empty());
  e.SetWidth(4);
  EXPECT_EQ(e.Width(), 4);
  EXPECT_EQ(e.Height(), 7);
  EXPECT_EQ(e.Pixel(3, 6), kWhite);
}

// A fill of the whole picture is kept as one colour until the pixels are used: every way of
// reading them afterwards sees that colour.
TEST(BitmapTest, WholeFillsShowThroughResizeCopyDrawingAndBlits) {
  const auto filled = [](TColor colour) {
    TBitmap b(5, 4);
    b.Canvas().Brush() = {colour, TBrushStyle::bsSolid};
    b.Canvas().FillRect({-3, -3, 50, 50});
    return b;
  };
  TBitmap grown = filled(kBlue);
  grown.SetSize(7, 6);
  EXPECT_EQ(grown.Pixel(4, 3), kBlue);
  EXPECT_EQ(grown.Pixel(5, 3), kWhite);
  EXPECT_EQ(grown.Pixel(4, 5), kWhite);
  TBitmap shrunk = filled(kBlue);
  shrunk.SetSize(2, 2);
  EXPECT_EQ(CountColor(shrunk, kBlue), 4);
  TBitmap drawn = filled(kBlue);
  drawn.Canvas().SetPixel(1, 1, kRed);
  EXPECT_EQ(drawn.Canvas().GetPixel(1, 1), kRed);
  EXPECT_EQ(CountColor(drawn, kBlue), 19);
  TBitmap inverted = filled(kWhite);
  inverted.Canvas().InvertRect({0, 0, 1, 1});
  EXPECT_EQ(inverted.Pixel(0, 0), 0u);
  EXPECT_EQ(CountColor(inverted, kWhite), 19);
  // A copy of a filled bitmap is its own: drawing in it leaves the original alone.
  TBitmap original = filled(kRed);
  TBitmap copy = original;
  copy.Canvas().Brush().color = kBlue;
  copy.Canvas().FillRect({0, 0, 5, 4});
  EXPECT_EQ(CountColor(original, kRed), 20);
  EXPECT_EQ(CountColor(copy, kBlue), 20);
  TBitmap target(5, 4);
  target.Canvas().Draw(1, 1, original);
  EXPECT_EQ(target.Pixel(0, 0), kWhite);
  EXPECT_EQ(target.Pixel(1, 1), kRed);
  EXPECT_EQ(CountColor(target, kRed), 12);
  // A fill that a clip cuts short is no whole fill.
  TBitmap clipped = filled(kWhite);
  clipped.Canvas().IntersectClipRect(0, 0, 2, 2);
  clipped.Canvas().Brush() = {kRed, TBrushStyle::bsSolid};
  clipped.Canvas().FillRect({0, 0, 5, 4});
  EXPECT_EQ(CountColor(clipped, kRed), 4);
  EXPECT_EQ(clipped.Pixel(2, 2), kWhite);
}

TEST(ColorsTest, SystemColoursBecomeRgb) {
  EXPECT_EQ(ColorToRGB(clBtnFace), RGB(212, 208, 200));
  EXPECT_EQ(ColorToRGB(clWindow), kWhite);
  EXPECT_EQ(ColorToRGB(clBtnShadow), RGB(128, 128, 128));
  EXPECT_EQ(ColorToRGB(0x02123456), 0x123456u);
  EXPECT_EQ(GetSysColor(99), 0u);
}

// A window showing a bitmap hears of the first drawing after each paint, whatever draws, and
// never of reading its pixels.
TEST(CanvasWriteWatch, TheFirstWriteAfterArmingIsHeardOnce) {
  struct TCount : TWriteWatcher {
    int heard = 0;
    void FirstWrite() override { ++heard; }
  } watch;
  TBitmap b(20, 10);
  TCanvas& c = b.Canvas();
  b.impl().canvas->WatchWrites(&watch);
  EXPECT_EQ(c.GetPixel(1, 1), kWhite);
  EXPECT_EQ(b.Pixel(1, 1), kWhite);
  EXPECT_EQ(watch.heard, 0);
  c.MoveTo(0, 0);
  c.LineTo(10, 5);
  c.Rectangle(2, 2, 8, 8);
  EXPECT_EQ(watch.heard, 1);
  const struct {
    const char* what;
    void (*draw)(TCanvas&, const TBitmap&);
  } draws[] = {
      {"pixel", [](TCanvas& cv, const TBitmap&) { cv.SetPixel(3, 3, kRed); }},
      {"whole fill", [](TCanvas& cv, const TBitmap&) { cv.FillRect({0, 0, 20, 10}); }},
      {"text", [](TCanvas& cv, const TBitmap&) { cv.TextOut(0, 0, "A"); }},
      {"blit", [](TCanvas& cv, const TBitmap& src) { cv.Draw(1, 1, src); }},
      {"wide line", [](TCanvas& cv, const TBitmap&) {
         cv.Pen().width = 3;
         cv.LineTo(0, 9);
       }},
  };
  const TBitmap source(4, 4);
  for (const auto& d : draws) {
    watch.armed = true;
    const int before = watch.heard;
    d.draw(c, source);
    EXPECT_EQ(watch.heard, before + 1) << d.what;
  }
  // Drawing this bitmap onto another writes only the other.
  TBitmap target(20, 10);
  watch.armed = true;
  target.Canvas().Draw(0, 0, b);
  EXPECT_EQ(watch.heard, static_cast<int>(std::size(draws)) + 1);
  b.impl().canvas->WatchWrites(nullptr);
  c.SetPixel(4, 4, kBlue);
  EXPECT_EQ(watch.heard, static_cast<int>(std::size(draws)) + 1);
}

}  // namespace
}  // namespace kv::platform
