// The printer drawing surface on a page that logs what reaches it.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/views/kcad_print_view.h"
#include "cad/views/tests/print/recording_canvas.h"
#include "graphics/arc_geometry.h"
#include "graphics/current_view.h"
#include "graphicsdb/output/dog_output.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

using test::TPageLine;
using test::TRecordingPage;

// Logs the angles of every curve piece the solid arc path hands on.
class TSpyView : public TKGRViewPr {
 public:
  using TKGRViewPr::TKGRViewPr;
  struct Piece {
    double from, to;
  };
  std::vector<Piece> Pieces;
  void DrawCurveSegment(bool first, TExtPoint (&p)[2], double cx, double cy, double r, double eps) override {
    auto angle = [&](const TExtPoint& q) {
      return std::atan2(static_cast<double>(q.y) - cy, static_cast<double>(q.x) - cx);
    };
    Pieces.push_back({angle(p[1]), angle(p[0])});
    TKGRViewPr::DrawCurveSegment(first, p, cx, cy, r, eps);
  }
};

// A 1001 x 1001 pixel page showing world 0..100 in both directions: 10 pixels a unit, pixel
// y = 1000 - 10 y.
struct PrintViewTest : ::testing::Test {
  TRecordingPage page{1001, 1001};
  TSpyView view{page};
  TPrintPatterns saved = PrintPatterns();

  void SetUp() override {
    PrintPatterns() = TPrintPatterns{};
    view.ReinitBuffers();
    view.SetViewport(0, 0, 1, 1);
    view.SetWindow(0, 0, 100, 100);
    page.Lines.clear();
    page.Log.clear();
  }
  void TearDown() override { PrintPatterns() = saved; }
  std::vector<std::array<int, 2>> XSpans() const {
    std::vector<std::array<int, 2>> out;
    for (const TPageLine& l : page.Lines) out.push_back({l.x1, l.x2});
    return out;
  }
};

TEST(PrintView, MakingTheSurfacePutsNothingOnThePage) {
  TRecordingPage page(500, 300);
  TKGRViewPr view(page);
  view.ReinitBuffers();
  EXPECT_TRUE(page.Lines.empty());
  EXPECT_TRUE(page.Log.empty());
  EXPECT_EQ(view.PageWidth(), 500);
  EXPECT_EQ(view.PageHeight(), 300);
  EXPECT_LE(view.Width() * view.Height(), 1);  // no page-sized image behind the surface
  EXPECT_DOUBLE_EQ(view.GetAspect(), 499.0 / 299);
}

TEST_F(PrintViewTest, TellsItselfFromOtherViewsAndMapsThePage) {
  EXPECT_TRUE(view.IsPrinterView());
  EXPECT_FALSE(view.PrintCancelled());
  view.OutputCancelled = true;
  EXPECT_TRUE(view.PrintCancelled());
  EXPECT_EQ(view.WorldToPixelX(14), 140);
  EXPECT_EQ(view.WorldToPixelY(0), 1000);
  EXPECT_EQ(view.WorldToPixelY(100), 0);
  EXPECT_DOUBLE_EQ(view.GetAspect(), 1.0);
}

TEST_F(PrintViewTest, ColourIndexPrintsBlackUnlessColourOutputIsOn) {
  view.SetPenColorIndex(12);
  view.DrawSegment(10, 10, 20, 10);
  ASSERT_EQ(page.Lines.size(), 1u);
  EXPECT_EQ(page.Lines[0].color, 0u);
  view.ColorOutput = true;
  view.SetPenColorIndex(12);
  view.DrawSegment(10, 10, 20, 10);
  ASSERT_EQ(page.Lines.size(), 2u);
  EXPECT_EQ(page.Lines[1].color, KgrPaletteColor(12));
  EXPECT_NE(KgrPaletteColor(12), 0u);
}

TEST_F(PrintViewTest, DashesKeepTheirPaperLengthAndRestartAtEverySegment) {
  PrintPatterns().Dash_0 = 5;
  PrintPatterns().Dash_1 = 1.5;
  view.SetLineStyle(3);
  view.DrawSegment(0, 0, 14, 0);
  using Spans = std::vector<std::array<int, 2>>;
  EXPECT_EQ(XSpans(), (Spans{{0, 50}, {65, 115}, {130, 140}}));  // the last piece ends at 13.999
  for (const TPageLine& l : page.Lines) EXPECT_EQ(l.style, platform::TPenStyle::psSolid);
  EXPECT_EQ(page.Log.size(), 3u);  // each piece's end pixel
  EXPECT_EQ(view.Printer().Pen().style, platform::TPenStyle::psDash);

  page.Lines.clear();
  view.DrawSegment(0, 0, 12, 0);  // the third piece would start at 13
  EXPECT_EQ(XSpans(), (Spans{{0, 50}, {65, 115}}));

  page.Lines.clear();
  view.DrawSegment(14, 0, 0, 0);  // from the first point towards the second
  EXPECT_EQ(XSpans(), (Spans{{140, 90}, {75, 25}, {10, 0}}));
}

TEST_F(PrintViewTest, TwiceTheScaleDoublesTheDashCount) {
  view.SetLineStyle(3);
  view.DrawSegment(0, 0, 65, 0);
  EXPECT_EQ(page.Lines.size(), 10u);
  page.Lines.clear();
  view.PaperScale = 2;
  view.DrawSegment(0, 0, 65, 0);
  ASSERT_EQ(page.Lines.size(), 20u);
  // 3.25 to 5.75 units: 2.5 mm dash and 0.75 mm gap, each halved (pixels 32.5 and 57.5 round to even)
  EXPECT_EQ(page.Lines[1].x1, 32);
  EXPECT_EQ(page.Lines[1].x2, 58);
}

TEST_F(PrintViewTest, DashDotAlternatesLongAndShortPieces) {
  view.SetLineStyle(4);
  view.DrawSegment(0, 0, 10, 0);  // 1.5 dash, 1.5 gap, 1.0 dot, 1.5 gap
  using Spans = std::vector<std::array<int, 2>>;
  EXPECT_EQ(XSpans(), (Spans{{0, 15}, {30, 40}, {55, 70}, {85, 95}}));
}

TEST_F(PrintViewTest, DashedCircleRunsFromAngleZeroToJustBeforeAFullTurn) {
  view.SetLineStyle(3);
  view.DrawCircle(50, 50, 40);
  ASSERT_GT(view.Pieces.size(), 30u);
  EXPECT_NEAR(view.Pieces.front().from, 0, 1e-12);
  EXPECT_NEAR(view.Pieces.back().to, -0.002, 1e-9);  // 2 pi - 0.002
  for (const auto& p : view.Pieces) {
    const double a = p.from < 0 ? p.from + 2 * std::numbers::pi : p.from;
    EXPECT_LT(a, 2 * std::numbers::pi - 0.002 + 1e-9);
  }
  // A 5 mm dash on a radius of 40 mm is 0.125 rad.
  EXPECT_NEAR(view.Pieces.front().to - view.Pieces.front().from, 0.125, 1e-9);
}

TEST_F(PrintViewTest, LineTypesGiveTheirPrinterPenWidths) {
  view.SetLineWidths(5, 2, 3, 4);
  struct Case {
    int type, width;
    platform::TPenStyle style;
  } cases[] = {{1, 5, platform::TPenStyle::psSolid}, {2, 2, platform::TPenStyle::psSolid},
               {3, 3, platform::TPenStyle::psDash},  {4, 4, platform::TPenStyle::psDashDot},
               {7, 5, platform::TPenStyle::psSolid}, {0, 5, platform::TPenStyle::psSolid}};
  for (const Case& c : cases) {
    view.SetLineStyle(c.type);
    EXPECT_EQ(view.Printer().Pen().width, c.width) << "type " << c.type;
    EXPECT_EQ(view.Printer().Pen().style, c.style) << "type " << c.type;
  }
  view.SetLineStyle(7);
  view.DrawSegment(0, 0, 14, 0);
  ASSERT_EQ(page.Lines.size(), 1u);  // solid: one line
  EXPECT_EQ(page.Lines[0].width, 5);
}

TEST_F(PrintViewTest, CancelStopsEveryMark) {
  view.OutputCancelled = true;
  platform::TBitmap bitmap(10, 10);
  view.SetLineStyle(3);
  view.DrawSegment(0, 0, 50, 50);
  view.DrawCircle(50, 50, 10);
  view.DrawArc(50, 50, 60, 50, 50, 60, 10);
  view.PixelLine(0, 0, 10, 10);
  view.PixelCircle(100, 100, 20);
  view.PutPixel(5, 5);
  view.PixelFillRectIndex(0, 0, 10, 10, 3);
  view.HSpanIndex(0, 20, 5, 3, 10);
  view.SystemTextOutAt("A", 1, 1, 0xFFFFFF, 0);
  view.ViewFontTextOut("A", 1, 1, 0);
  view.InvertTextBar(0, 0, 30, 0xFF);
  view.DrawBitmap(bitmap, 0, 0);
  view.VectorTextOut("ABC");
  EXPECT_TRUE(page.Lines.empty());
  EXPECT_TRUE(page.Log.empty());
}

TEST_F(PrintViewTest, NegativeRadiusDrawsTheOtherWayRound) {
  auto quadrants = [&](bool& first, bool& third) {
    first = third = false;
    for (const TPageLine& l : page.Lines)
      for (auto [x, y] : {std::pair{l.x1, l.y1}, std::pair{l.x2, l.y2}}) {
        first |= x > 505 && y < 495;
        third |= x < 495 && y > 505;
      }
  };
  bool first, third;
  view.DrawArc(50, 50, 60, 50, 50, 60, 10);
  ASSERT_FALSE(page.Lines.empty());
  quadrants(first, third);
  EXPECT_TRUE(first);
  EXPECT_FALSE(third);
  page.Lines.clear();
  view.DrawArc(50, 50, 60, 50, 50, 60, -10);
  ASSERT_FALSE(page.Lines.empty());
  quadrants(first, third);
  EXPECT_FALSE(first);
  EXPECT_TRUE(third);
}

TEST_F(PrintViewTest, BitmapCoversItsOwnPixelsWhateverTheScale) {
  platform::TBitmap bitmap(100, 50);
  view.DrawBitmap(bitmap, 10, 20);
  view.SetWindow(0, 0, 1000, 1000);
  view.DrawBitmap(bitmap, 10, 20);
  EXPECT_EQ(page.Log, (std::vector<std::string>{"stretch 10,20,110,70", "stretch 10,20,110,70"}));
}

TEST_F(PrintViewTest, ABitmapOfATurnedDrawingTurnsWithIt) {
  // Red in the top left corner, blue in the top right, green in the bottom left.
  platform::TBitmap bitmap(100, 50);
  bitmap.SetPixel(0, 0, platform::RGB(255, 0, 0));
  bitmap.SetPixel(99, 0, platform::RGB(0, 0, 255));
  bitmap.SetPixel(0, 49, platform::RGB(0, 255, 0));
  // Turned about world (50, 50), pixel (500, 500): the top left corner at pixel (600, 300)
  // goes to (300, 400), the image standing 50 wide and 100 high above it.
  view.quarterTurn = true;
  view.pivotX = view.pivotY = 50;
  view.DrawBitmap(bitmap, 600, 300);
  EXPECT_EQ(page.Log, (std::vector<std::string>{"stretch 300,301,350,401"}));
  const platform::TBitmap& turned = page.Stretched;
  ASSERT_EQ(turned.Width(), 50);
  ASSERT_EQ(turned.Height(), 100);
  EXPECT_EQ(turned.Pixel(0, 99), platform::RGB(255, 0, 0));  // the top edge runs up the left
  EXPECT_EQ(turned.Pixel(0, 0), platform::RGB(0, 0, 255));
  EXPECT_EQ(turned.Pixel(49, 99), platform::RGB(0, 255, 0));
  // Its pixel (i, j) lies where the turn puts pixel (600 + i, 300 + j) of the plain drawing.
  int tx, ty;
  view.WorldToPixel(tx, ty, 60, 70);  // the plain corner pixel (600, 300), turned
  EXPECT_EQ(tx, 300);
  EXPECT_EQ(ty, 400);
  view.quarterTurn = false;
}

TEST_F(PrintViewTest, ATurnedBitmapIsCroppedWhereItLandsOnThePage) {
  // A 10 x 5 picture drawn 100 x 50 pixels: red top left, blue top right, green bottom left.
  kv::test::TempDir dir;
  platform::TBitmap picture(10, 5);
  picture.Canvas().Brush() = {platform::RGB(255, 255, 255), platform::TBrushStyle::bsSolid};
  picture.Canvas().FillRect({0, 0, 10, 5});
  picture.SetPixel(0, 0, platform::RGB(255, 0, 0));
  picture.SetPixel(9, 0, platform::RGB(0, 0, 255));
  picture.SetPixel(0, 4, platform::RGB(0, 255, 0));
  const std::string file = (dir / "picture.bmp").string();
  ASSERT_TRUE(picture.SaveToFile(file));
  // Turned about world (30, 50), pixel (300, 500): plain pixel (x, y) lands at (y - 200, 800 - x).
  view.quarterTurn = true;
  view.pivotX = 30;
  view.pivotY = 50;
  TKGRView* old = SetGR(&view);
  struct Case {
    double x;            // world left; the top is world 60, plain pixel row 400
    const char* landed;  // the page rectangle it is drawn in
    int height;          // of the turned picture kept
    const char* what;
  };
  const Case cases[] = {
      {-15, "stretch 200,851,250,951", 100, "wholly left of the plain page"},
      {-5, "stretch 200,751,250,851", 100, "half left of the plain page"},
      {75, "stretch 200,0,250,51", 51, "inside the plain page, off the top of the turned one"},
  };
  for (const Case& c : cases) {
    page.Log.clear();
    int32_t w = 0, h = 0;
    TDogPixelRect drawn{};
    DogOutBitmap(file, true, w, h, false, false, 0, 1, c.x, 60, drawn);
    EXPECT_EQ(page.Log, (std::vector<std::string>{c.landed})) << c.what;
    const platform::TBitmap& turned = page.Stretched;
    ASSERT_EQ(turned.Width(), 50) << c.what;
    ASSERT_EQ(turned.Height(), c.height) << c.what;
    EXPECT_EQ(drawn.Bottom - drawn.Top, c.height) << c.what;
    // The picture's top edge runs up the left, its left edge along the bottom.
    EXPECT_EQ(turned.Pixel(0, c.height - 1), platform::RGB(255, 0, 0)) << c.what;
    EXPECT_EQ(turned.Pixel(49, c.height - 1), platform::RGB(0, 255, 0)) << c.what;
    if (c.height == 100) {
      EXPECT_EQ(turned.Pixel(0, 0), platform::RGB(0, 0, 255)) << c.what;
    }
  }
  // Inside the plain page but off the turned one: nothing.
  page.Log.clear();
  int32_t w = 0, h = 0;
  TDogPixelRect drawn{};
  DogOutBitmap(file, true, w, h, false, false, 0, 1, 85, 60, drawn);  // rows -149 to -50
  EXPECT_TRUE(page.Log.empty());
  SetGR(old);
  view.quarterTurn = false;
}

TEST(PrintPreviewBitmap, ATurnedDrawingsBitmapTurnsOnThePreviewToo) {
  TKGRView view;
  view.SetSize(201, 201);
  view.ReinitBuffers();
  view.SetViewport(0, 0, 1, 1);
  view.SetWindow(0, 0, 200, 200);
  view.SetBackColorRGB(platform::RGB(255, 255, 255));
  view.LockScreen();
  view.ClearView();
  platform::TBitmap bitmap(20, 10);
  bitmap.SetPixel(0, 0, platform::RGB(255, 0, 0));
  view.quarterTurn = true;
  view.pivotX = view.pivotY = 100;
  view.DrawBitmap(bitmap, 120, 60);
  // The top left pixel lies where the turn puts the plain drawing's pixel (120, 60).
  double wx, wy;
  view.PixelToWorld(120, 60, wx, wy);
  int tx, ty;
  view.WorldToPixel(tx, ty, wx, wy);
  const platform::TBitmap& b = view.BackBuffer().Bitmap();
  EXPECT_EQ(b.Pixel(tx, ty), platform::RGB(255, 0, 0)) << tx << "," << ty;
  EXPECT_EQ(b.Pixel(120, 60), platform::RGB(255, 255, 255));  // not where it lies unturned
}

TEST(PrintPreviewBitmap, ATurnedBitmapOffThePlainViewportStillShowsOnThePreview) {
  TKGRView view;
  view.SetSize(201, 201);
  view.ReinitBuffers();
  view.SetViewport(0, 0, 1, 1);
  view.SetWindow(0, 0, 200, 200);
  view.SetBackColorRGB(platform::RGB(255, 255, 255));
  view.LockScreen();
  view.ClearView();
  kv::test::TempDir dir;
  platform::TBitmap picture(20, 10);
  picture.Canvas().Brush() = {platform::RGB(0, 0, 255), platform::TBrushStyle::bsSolid};
  picture.Canvas().FillRect({0, 0, 20, 10});
  picture.SetPixel(0, 0, platform::RGB(255, 0, 0));
  const std::string file = (dir / "picture.bmp").string();
  ASSERT_TRUE(picture.SaveToFile(file));
  view.quarterTurn = true;
  view.pivotX = 60;
  view.pivotY = 100;
  TKGRView* old = SetGR(&view);
  // Left of the plain viewport, wholly; turned it stands 10 wide and 20 high inside.
  const int32_t px = view.WorldToPixelX(-30), py = view.WorldToPixelY(150);
  const int32_t bx = view.WorldToPixelX(60), by = view.WorldToPixelY(100);
  ASSERT_LT(px + 20, 0);
  int32_t w = 0, h = 0;
  TDogPixelRect drawn{};
  DogOutBitmap(file, true, w, h, false, false, 0, 1, -30, 150, drawn);
  SetGR(old);
  const int32_t tx = bx + py - by, ty = by + bx - px;  // where the red corner lands
  EXPECT_EQ(drawn.Left, tx);
  EXPECT_EQ(drawn.Bottom, ty + 1);
  const platform::TBitmap& b = view.BackBuffer().Bitmap();
  EXPECT_EQ(b.Pixel(tx, ty), platform::RGB(255, 0, 0)) << tx << "," << ty;
  EXPECT_EQ(b.Pixel(tx + 9, ty - 19), platform::RGB(0, 0, 255));
  EXPECT_EQ(b.Pixel(tx + 10, ty - 19), platform::RGB(255, 255, 255)) << "no wider than the picture is high";
}

TEST_F(PrintViewTest, TextBarIsInvertedThroughABand) {
  view.InvertTextBar(30, 40, 25, 0x00FF00);
  ASSERT_EQ(page.Log.size(), 1u);
  EXPECT_EQ(page.Log[0], "bitblt 30,40,55,56 " + std::to_string(platform::SRCINVERT) + " " + std::to_string(0x00FF00));
}

TEST_F(PrintViewTest, PaletteFillsAndPixelsKeepToTheViewport) {
  view.SetViewport(0, 0, 0.5, 0.5);  // pixels 0..500 x 500..1000
  view.PixelFillRectIndex(490, 490, 520, 520, 4);
  view.PixelFillRectIndexRaw(490, 490, 520, 520, 4);
  view.PutPixel(600, 600);
  view.PutPixel(10, 990);
  const std::string c = std::to_string(KgrPaletteColor(4));
  EXPECT_EQ(page.Log, (std::vector<std::string>{"fill 490,500,501,521 " + c, "fill 490,490,521,521 " + c,
                                                "pixel 10 990 0"}));
}

// Settings that would never end a dashed line or a flattening are raised to the least values.
TEST_F(PrintViewTest, ZeroPatternsAndToleranceStillEnd) {
  struct Case {
    double dash0, dash1, interpolate;
  } cases[] = {{0, 0, 0}, {-1, -1, -5}, {NAN, NAN, NAN}};
  for (const Case& c : cases) {
    PrintPatterns() = {c.dash0, c.dash1, c.dash0, c.dash1, c.dash0, c.interpolate};
    const TPrintPatterns k = ClampedPatterns(PrintPatterns());
    EXPECT_EQ(k.Dash_0, kMinPatternMm);
    EXPECT_EQ(k.DashDot_2, kMinPatternMm);
    EXPECT_EQ(k.kIterpolate, kMinInterpolate);
    page.Lines.clear();
    view.SetLineStyle(3);
    view.DrawSegment(0, 0, 2.05, 0);  // 0.1 mm pieces, 0.1 mm gaps
    EXPECT_EQ(page.Lines.size(), 11u);
    view.SetLineStyle(1);
    page.Lines.clear();
    view.DrawCircle(50, 50, 10);
    EXPECT_GT(page.Lines.size(), 100u);
    EXPECT_LT(page.Lines.size(), 2u << TKGRViewPr::kMaxFlattenDepth);
  }
  PrintPatterns() = {5, 1.5, 1.5, 1.5, 1, 2.5};
  const TPrintPatterns k = ClampedPatterns(PrintPatterns());
  EXPECT_EQ(k.Dash_0, 5);
  EXPECT_EQ(k.kIterpolate, 2.5);
}

}  // namespace
}  // namespace kv::cad
