// The toolkit's pixel primitives on a view, checked pixel by pixel and against golden pictures.
#include "shell/toolkit/drawing_primitives.h"

#include <gtest/gtest.h>

#include <memory>

#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphics/arc_geometry.h"
#include "tests/support/golden_image.h"

namespace kv::test {
namespace {

// Gives each test its own 640 by 480 view and makes it the current one, which the primitives draw
// on without being passed it.
class Primitives : public testing::Test {
 protected:
  void SetUp() override {
    view = std::make_unique<TKGRView>();
    view->SetSize(640, 480);
    view->Loaded();
    view->SetViewportRect(0, 0, 639, 479);
    // The view current before is kept, and TearDown restores it before the fixture's members, this
    // view among them, are destroyed.
    previous = SetGR(view.get());
  }
  void TearDown() override { SetGR(previous); }
  platform::TColor At(int x, int y) const { return view->BackBuffer().Bitmap().Pixel(x, y); }
  static platform::TColor C(int index) { return KgrPaletteColor(index); }
  std::unique_ptr<TKGRView> view;
  TKGRView* previous = nullptr;
};

// The split itself gives 0 as the dark shade of colour 7; the change to dark grey 8 shows up only
// in the bevel drawn below.
TEST_F(Primitives, ShadesAndTheirDarkGreyForBlack) {
  std::uint8_t light = 0, dark = 0;
  SplitColour(7, light, dark);
  EXPECT_EQ((std::array<int, 2>{light, dark}), (std::array<int, 2>{15, 0}));
  SplitColour(12, light, dark);
  EXPECT_EQ((std::array<int, 2>{light, dark}), (std::array<int, 2>{15, 4}));
  // Colour 7, width 2: the dark edge is dark grey; colour 8, width 1: black.
  DrawRaisedBevel(10, 10, 30, 30, 7, 0, 2, false);
  EXPECT_EQ(At(10, 10), C(15));
  // Width 2 puts rings on 10..30 and 11..29, both ends included, so 12,12 is the first pixel
  // inside them.
  EXPECT_EQ(At(30, 30), C(8));
  EXPECT_EQ(At(29, 20), C(8));  // the second ring
  EXPECT_EQ(At(12, 12), C(0));  // inside: untouched
  // On a ground of colour 3 a black edge can be told from pixels that were never drawn.
  view->PixelFillRectIndexRaw(0, 0, 100, 100, 3);
  DrawRaisedBevel(10, 10, 30, 30, 8, 0, 1, false);
  // The left edge one pixel above the corner, where the light and dark sides do not meet.
  EXPECT_EQ(At(10, 30 - 1), C(15));
  EXPECT_EQ(At(30, 30), C(0));
  EXPECT_EQ(At(29, 29), C(3));
}

TEST_F(Primitives, WidthZeroDrawsNoRingsButFillsAndClippedFillsStayInside) {
  // Colour 4 is the fill here: with no rings it reaches the corners of the rectangle.
  DrawSunkenBevel(10, 10, 20, 20, 7, 4, 0, true);
  EXPECT_EQ(At(10, 10), C(4));
  EXPECT_EQ(At(20, 20), C(4));
  // The same width without the fill leaves the corner pixel as it was.
  DrawButtonUp(30, 10, 40, 20, 7, 0, 0, false);
  EXPECT_EQ(At(30, 10), C(0));
  view->SetViewportRect(100, 100, 200, 200);
  FillRectClipped(0, 0, 50, 50, 12);  // wholly outside
  EXPECT_EQ(At(25, 25), C(0));
  // The far corner is cut from 300 to 200, and the viewport's last pixel is still painted.
  FillRectClipped(150, 150, 300, 300, 12);
  EXPECT_EQ(At(200, 200), C(12));
  EXPECT_EQ(At(201, 201), C(0));
  std::int32_t l, t, r, b;
  bool changed = false;
  // The outputs are the viewport as it was before the call, which a caller needs to put it back.
  NarrowClip(120, 90, 500, 180, l, t, r, b, changed);
  EXPECT_TRUE(changed);
  EXPECT_EQ((std::array<int, 4>{l, t, r, b}), (std::array<int, 4>{100, 100, 200, 200}));
  std::int32_t nl, nt, nr, nb;
  view->GetViewportRect(nl, nt, nr, nb);
  // The new viewport is the overlap: left max(100, 120) = 120, top max(100, 90) = 100, right
  // min(200, 500) = 200, bottom min(200, 180) = 180.
  EXPECT_EQ((std::array<int, 4>{nl, nt, nr, nb}), (std::array<int, 4>{120, 100, 200, 180}));
  // A rectangle that covers the whole current viewport narrows nothing, so no change is reported.
  NarrowClip(0, 0, 639, 479, l, t, r, b, changed);
  EXPECT_FALSE(changed);
}

TEST_F(Primitives, EtchedLinesOfThicknessOneAreTheirTwoEdges) {
  // Thickness 1 takes two rows, 10 and 11, and leaves row 12 untouched.
  DrawEtchedLine(1, 10, 10, 20, 0, 7, 1);  // a ridge: light above dark
  EXPECT_EQ(At(15, 10), C(15));
  EXPECT_EQ(At(15, 11), C(8));
  EXPECT_EQ(At(15, 12), C(0));
  // Thickness 3 takes four columns: the dark edge at 50, the colour at 51 and 52, the light edge
  // at 53. Colour 12 splits into 15 and 4, hence those edges.
  DrawEtchedLine(0, 50, 10, 0, 20, 12, 3);  // a vertical groove with its middle in the colour
  EXPECT_EQ(At(50, 15), C(4));
  EXPECT_EQ(At(51, 15), C(12));
  EXPECT_EQ(At(52, 15), C(12));
  EXPECT_EQ(At(53, 15), C(15));
}

// Every frame, band and button at widths 0, 1 and 2 in colours 7 and 8.
TEST_F(Primitives, FramesAndBandsPicture) {
  using TDraw = void (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint8_t, std::uint8_t,
                         std::uint8_t, bool);
  // The order of this table is the order of the rows in the golden picture, so a new primitive in
  // the middle shifts the rows after it.
  const TDraw draws[] = {&DrawRaisedBevel, &DrawSunkenBevel, &DrawPlainFrame, &DrawRaisedBand, &DrawSunkenBand,
                         &DrawFlatBand,    &DrawButtonUp,    &DrawButtonDown, &DrawDiamondBevel};
  view->PixelFillRectIndexRaw(0, 0, 639, 479, 1);
  int row = 0;
  for (TDraw draw : draws) {
    int column = 0;
    for (std::uint8_t colour : {7, 8})
      for (std::uint8_t width : {0, 1, 2}) {
        // Six columns at a pitch of 104 end at x = 8 + 520 + 90 = 618; nine rows at a pitch of 52
        // end at y = 6 + 416 + 44 = 466.
        const int x = 8 + column * 104, y = 6 + row * 52;
        // Fill colour 3 applies at width 2 only; widths 0 and 1 are drawn without a fill.
        draw(x, y, x + 90, y + 44, colour, 3, width, width == 2);
        ++column;
      }
    ++row;
  }
  // This strip starts at y = 464, within the boxes of the ninth row, so it has to be drawn after
  // the loop to give the same picture.
  DrawSideFrame(8, 6 + 9 * 52 - 10, 300, 475, 7, 3, 1, 2, 3, 4, true);
  DrawRectOutline(320, 6 + 9 * 52 - 10, 630, 475, 14);
  DrawEtchedLine(1, 330, 6 + 9 * 52, 290, 0, 7, 2);
  EXPECT_TRUE(MatchesGolden(view->BackBuffer().Bitmap(), "shell_frames.png"));
}

// The glyphs on small controls and on one 600 pixels wide, whose marks sit for 600 mod 256.
TEST_F(Primitives, GlyphsPicture) {
  using TGlyph = void (*)(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint8_t);
  const TGlyph glyphs[] = {&DrawDropGlyph, &DrawBarGlyph, &DrawDownArrow, &DrawUpArrow, &DrawDiamondMark, &DrawCheckMark};
  view->PixelFillRectIndexRaw(0, 0, 639, 479, 7);
  int i = 0;
  for (TGlyph glyph : glyphs) {
    for (int size : {16, 24, 40}) {
      // The three sizes stand below one another at y 10, 40 and 80, the last ending at 119, clear
      // of the wide controls that start at 140.
      const int x = 10 + (i % 6) * 100, y = 10 + (size == 16 ? 0 : size == 24 ? 30 : 70);
      glyph(x, y, x + size - 1, y + size - 1, 8);
    }
    // From x 20 to 619 is 600 pixels, and 600 mod 256 = 88. The pitch of 55 leaves four rows
    // between controls 51 high.
    glyph(20, 140 + i * 55, 20 + 599, 140 + i * 55 + 50, 0);
    ++i;
  }
  EXPECT_TRUE(MatchesGolden(view->BackBuffer().Bitmap(), "shell_glyphs.png"));
}

}  // namespace
}  // namespace kv::test
