// Walks that redraw the current segment, and the text codec of program text.
#include <gtest/gtest.h>

#include <random>

#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_text_codec.h"
#include "graphicsdb/tests/draw_fixture.h"
#include "platform/codepage.h"

namespace kv::test {
namespace {

using SegmentOutput = DrawTest;

TEST_F(SegmentOutput, FitSetsTheWindowAroundTheLinesAndKeepsTheShell) {
  // These sizes span 440 by 220 pixel steps. The line's extent of 100 by 50 with a margin of 5
  // percent on each side is 110 by 55, which gives 4 pixels a unit in both directions, so neither
  // side of the window has to be widened.
  view->SetSize(441, 221);
  view->Loaded();
  const TDogAddress a = Append(Line(0, 0, 100, 50));
  // The marker -7 differs from the line's least x of 0. Had the fit left its own extent in the
  // shell, the check below would see it.
  Dog.Shell[0] = Real48Encode(-7);
  DogShowFromAdr(a.Page, a.Offset, true, false);
  double x1, x2, y1, y2;
  view->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_NEAR(x1, -5, 1e-9);
  EXPECT_NEAR(x2, 105, 1e-9);
  EXPECT_NEAR(y1, -2.5, 1e-9);
  EXPECT_NEAR(y2, 52.5, 1e-9);
  EXPECT_EQ(Shell(0), -7) << "the shell is as it was";
  EXPECT_EQ(DogWalk.LoopFlag, 0);
}

TEST_F(SegmentOutput, HiddenLayersDrawNothingAndLeaveTheClearFlag) {
  const TDogAddress a = Append(Line(-50, 0, 50, 0));
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(0, h));
  // All layers are hidden in the stored header, not in a variable of the drawing code, so the
  // change takes effect once the header is put back.
  std::memset(h.Visible, 0, sizeof h.Visible);
  ASSERT_TRUE(DogPutSegmHeader(0, h));
  // The flag is set by hand so that the test can tell a redraw that drew something, which resets
  // it, from one that did not.
  DogWalk.ClearFlag = 1;
  const std::string before = Pixels();
  DogShowFromAdr(a.Page, a.Offset, false, false);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(DogWalk.ClearFlag, 1);
  // Turning on layer 1 alone is enough to make the line appear and to reset the flag.
  DogSetPut(h.Visible, 1, true);
  ASSERT_TRUE(DogPutSegmHeader(0, h));
  DogShowFromAdr(a.Page, a.Offset, false, false);
  EXPECT_NE(Pixels(), before);
  EXPECT_EQ(DogWalk.ClearFlag, 0);
}

TEST_F(SegmentOutput, RangeTakesItsEndRecordAndTillAddressDoesNot) {
  LogExports();
  std::vector<TDogAddress> at;
  // Line i stands at x = i, so each logged text names the record it came from.
  for (int i = 0; i < 4; ++i) at.push_back(Append(Line(i, 0, i, 1)));
  int32_t code = 0;
  TDogInfoArea info;
  // The range from the second to the third line draws both, the end included, and code receives
  // the record code. The walk up to the third line further down starts at the segment's beginning
  // and stops before that address.
  DogShowRange(at[1].Page, at[1].Offset, at[2].Page, at[2].Offset, 7, 0, code, &info);
  EXPECT_EQ(code, kDogCut);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 1 0 1 1", "line 2 0 2 1"}));
  log.items.clear();
  DogShowTillAdr(at[2].Page, at[2].Offset, false);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 0 0 0 1", "line 1 0 1 1"}));
  log.items.clear();
  code = 0;
  // A start page of -1 draws nothing. The same value as the end page is allowed: the walk that
  // starts on the last line still draws it.
  DogShowRange(-1, -1, -1, 0, 7, 0, code, &info);
  EXPECT_TRUE(log.items.empty());
  DogShowRange(at[3].Page, at[3].Offset, -1, 0, 7, 0, code, &info);
  EXPECT_EQ(code, kDogCut);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 3 0 3 1"}));
}

TEST_F(SegmentOutput, BaseOutLeavesBitmapsToTheirOwnPassOutsideTheEditor) {
  // A lambda without captures is needed for the plain function pointer below, so the counter has
  // to be static. It is set to 0 by hand because a static keeps its value when the test is
  // repeated in one process.
  static int bitmaps;
  bitmaps = 0;
  // The drawer is a global hook, put back at the end so that later tests do not call this lambda.
  auto saved = DogDrawBitmapRecord;
  DogDrawBitmapRecord = [](const uint8_t*, uint8_t, int32_t, TDogInfoArea*) { ++bitmaps; };
  TDogBitmap b{};
  b.Head.Code = kDogBitmap;
  b.Head.Layer = 1;
  Append(b);
  Append(Line(0, 0, 1, 1));
  // Each pass walks on from the current position, so the first page is read again before every one
  // of them.
  DogReadPage(0);
  DogLoadVisibleLayers();
  DogBaseOut();
  EXPECT_EQ(bitmaps, 0);
  DogReadPage(0);
  DogBaseBmpOut();
  EXPECT_EQ(bitmaps, 1);
  DogReadPage(0);
  // The count takes in both records, the bitmap and the line, although the base pass draws no
  // bitmap.
  EXPECT_EQ(DogCalcBaseOut(), 2);
  DogDrawBitmapRecord = saved;
}

// A redraw through the index stands on the lines meeting the window and the other records
// alone, and leaves the same pixels as the walk of every record: colours, line types and
// hidden layers mixed, a contour whose drawer steps over its elements, a circle's centre lines.
TEST_F(SegmentOutput, RedrawThroughTheIndexLeavesThePixelsOfTheWholeWalk) {
  view->SetSize(200, 100);
  view->Loaded();
  // The fixed seed gives the same segment on each run, so a difference in pixels can be
  // reproduced.
  std::mt19937 random(81);
  std::uniform_real_distribution<double> at(-1000, 1000);
  for (int i = 0; i < 3000; ++i) {
    TDogCut c = Line(at(random), at(random), 0, 0);
    // The second end is at most 1000 / 40 = 25 units from the first in each direction. With short
    // lines spread over 2000 units, a small window misses nearly all of them.
    c.X2 = Real48Encode(Real48Decode(c.X1) + at(random) / 40);
    c.Y2 = Real48Encode(Real48Decode(c.Y1) + at(random) / 40);
    c.Head.Color = static_cast<uint8_t>(1 + random() % 14);
    c.Head.LineType = static_cast<uint8_t>(1 + random() % 5);
    c.Head.Layer = static_cast<uint8_t>(1 + random() % 3);
    Append(c);
    // This adds six contours, at i = 250, 750 and so on to 2750. The elements must follow their
    // header directly and Count must match their number.
    if (i % 500 == 250) {
      TDogKont k{};
      k.Head.Code = kDogKont;
      k.Head.Layer = 1;
      k.Head.LineType = 1;
      k.Head.Color = 3;
      k.Count = 3;
      Append(k);
      const double xs[3] = {-20, 20, 20}, ys[3] = {-10, 10, -10};
      for (int k = 0; k < 3; ++k) {
        TDogContourElement e{};
        e.Code = k == 2 ? kDogContourLast : kDogContourLine;
        // The division is between integers, so the contours move right by 2, 7, 12 and so on to
        // 27. The index k hides the contour record of the same name, which is already appended
        // here.
        e.X = Real48Encode(xs[k] + i / 100);
        e.Y = Real48Encode(ys[k]);
        Append(e);
      }
    }
    if (i % 700 == 5) {
      TDogCrk circle = CircleOf(at(random) / 50, at(random) / 50, 8);
      circle.Axis = 1;
      Append(circle);
    }
  }
  // Lines grazing the first window's edges, up to two thirds of a pixel (0.2 units) in or out.
  std::uniform_real_distribution<double> off(-0.2, 0.2), tilt(-0.03, 0.03);
  for (int i = 0; i < 200; ++i) {
    const double d = off(random), t = tilt(random);
    const double sx = i % 4 < 2 ? 1 : -1;
    // The remainder of i by 4 picks the edge: 0 right, 1 top, 2 left, 3 bottom. The offset d
    // shifts the whole line in or out, and t tilts it, so that some lines cross the edge at a very
    // flat angle.
    if (i % 2) Append(Line(-40, sx * (15 + d) - t, 40, sx * (15 + d) + t));
    else Append(Line(sx * (30 + d) - t, -20, sx * (30 + d) + t, 20));
  }
  TDogSegmentHeader h;
  ASSERT_TRUE(DogGetSegmHeader(0, h));
  // Layers 1 to 3 were dealt out at random, so about a third of the random lines are hidden.
  DogSetPut(h.Visible, 3, false);
  ASSERT_TRUE(DogPutSegmHeader(0, h));
  struct TWindow {
    double X0, Y0, X1, Y1;
  };
  // The windows cover the crowded middle, a small part far from it, the whole field, its right
  // border and a place beyond the records, where nothing is drawn.
  for (const TWindow w : {TWindow{-30, -15, 30, 15}, TWindow{400, 300, 440, 320}, TWindow{-1000, -1000, 1000, 1000},
                          TWindow{990, -5, 1010, 5}, TWindow{5000, 5000, 5010, 5010}}) {
    view->SetWindow(w.X0, w.Y0, w.X1, w.Y1);
    std::string pixels[2];
    int64_t visits[2] = {};
    int pens[2][3] = {};
    for (const bool indexed : {false, true}) {
      DogDrawIndexOn = indexed;
      // Pen, line style and brush are reset before each of the two runs. Otherwise the second
      // would begin with what the first left, and comparing the final state would prove nothing.
      view->SetPenColorIndex(0);
      view->ClearView();
      view->SetLineStyle(1);
      view->ScreenCanvas().Brush().style = platform::TBrushStyle::bsSolid;
      // The index is made on the second redraw of an unchanged segment.
      for (int pass = 0; pass < 2; ++pass) {
        DogLoadVisibleLayers();
        DogBaseOut();
      }
      EXPECT_EQ(DogCode(), kDogEnd) << "the walk ends on the end marker";
      pixels[indexed] = Pixels();
      // The bool serves as the array index, 0 for the whole walk and 1 for the index. The visits
      // are read after the second pass, the one that can use the index.
      visits[indexed] = DogWalk.RedrawVisits;
      pens[indexed][0] = view->penColorIndex, pens[indexed][1] = view->lineType;
      pens[indexed][2] = static_cast<int>(view->ScreenCanvas().Brush().style);
    }
    // The switch is global, so it goes back on for the code that follows.
    DogDrawIndexOn = true;
    SCOPED_TRACE(w.X0);
    EXPECT_EQ(pixels[1], pixels[0]);
    EXPECT_EQ(pens[1][0], pens[0][0]) << "the pen the last line drawn leaves";
    EXPECT_EQ(pens[1][1], pens[0][1]);
    EXPECT_EQ(pens[1][2], pens[0][2]) << "dashes clear the brush";
    // This leaves out the first window, where the grazing lines and contours gather, and the one
    // 2000 units wide. The others must need less than a tenth of the visits.
    if (w.X0 != -30 && w.X1 - w.X0 < 100) {
      EXPECT_LT(visits[1] * 10, visits[0]) << "a zoomed-in redraw stands on what shows";
    }
  }
  // A line added inside the window shows at the next redraw.
  view->SetWindow(5000, 5000, 5010, 5010);
  // This window was empty before, and the index was made without this line. Appending must
  // therefore make the old index unusable, or the line would stay missing.
  Append(Line(5001, 5001, 5009, 5009));
  DogLoadVisibleLayers();
  DogBaseOut();
  EXPECT_NE(CountColour(Pen(7)), 0);
}

// Dashed lines left out still clear the brush, as the walk of every record leaves it.
TEST_F(SegmentOutput, RedrawThroughTheIndexLeavesTheBrushDashesClear) {
  TDogCut dashed = Line(500, 500, 510, 510);
  dashed.Head.LineType = 3;
  Append(dashed);
  // These thousand lines lie outside the window like the dashed one, and the short line added
  // after them is the one that shows.
  for (int i = 0; i < 1000; ++i) Append(Line(600, i, 610, i));
  Append(Line(-10, 0, 10, 0));
  int64_t visits[2] = {};
  for (const bool indexed : {false, true}) {
    DogDrawIndexOn = indexed;
    for (int pass = 0; pass < 2; ++pass) {
      // The brush is made solid again before each pass, so the clear style found afterwards comes
      // from the last pass itself.
      view->SetLineStyle(1);
      view->ScreenCanvas().Brush().style = platform::TBrushStyle::bsSolid;
      DogLoadVisibleLayers();
      DogBaseOut();
    }
    EXPECT_EQ(view->ScreenCanvas().Brush().style, platform::TBrushStyle::bsClear) << indexed;
    EXPECT_EQ(view->lineType, 1);
    visits[indexed] = DogWalk.RedrawVisits;
  }
  // There are 1001 lines outside, the dashed one and the thousand. The index still stands on two
  // of them for the state they leave, so 1001 - 2 = 999 visits are saved.
  EXPECT_EQ(visits[1], visits[0] - 999) << "of the lines outside, the dashed one and the last";
  DogDrawIndexOn = true;
}

TEST_F(SegmentOutput, PendingHatchesAreFoundAndMarkedByAddress) {
  DogWalk.PendingHatches.clear();
  const TDogAddress a = Append(Line(0, 0, 1, 1));
  // The add takes the address of the current record, so the position is set first. A plain line
  // will do here, since the list works by address.
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  DogPendingHatchAdd();
  EXPECT_TRUE(DogPendingHatchFind(a.Page, a.Offset));
  EXPECT_FALSE(DogPendingHatchFind(a.Page, a.Offset + 1));
  EXPECT_TRUE(DogPendingHatchMarkDrawn(a.Page, a.Offset));
  EXPECT_EQ(DogWalk.PendingHatches[0].Drawn, 1);
  // The single entry has just been marked as drawn, so there is nothing to do and the result is
  // false.
  EXPECT_FALSE(DogDrawPendingHatches()) << "nothing left undrawn";
}

TEST(TextCodec, StoredTextsRoundTripAndStayLiterals) {
  // The percent sign is itself escaped as %25. Without that the stored text %41 would come back
  // from the encoder as the letter A and the round trip would fail.
  const std::string stored = std::string("a\"b%41\r\n") + '\xB3' + '\x80' + '|';
  const std::string program = DogTextDecode(stored);
  EXPECT_EQ(program, "a%22b%2541%0D%0A%B3" + platform::FromUtf8("А") + "%7C");
  EXPECT_EQ(program.find('"'), std::string::npos);
  EXPECT_EQ(DogTextEncode(program), stored);
  // Typed program text: "%" and two hexadecimal digits is a byte, others go to 866.
  EXPECT_EQ(DogTextEncode("%41" + platform::FromUtf8("Б") + "%4"), "A\x81%4");
  EXPECT_EQ(DogTextEncode("%zz"), "%zz");
  // Each of the 256 byte values has to survive alone, including 0, which the string constructor
  // with a length keeps.
  for (int c = 0; c < 256; ++c) {
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(DogTextEncode(DogTextDecode(one)), one) << c;
  }
}

TEST(TextCodec, NamesBecomeStringExpressions) {
  EXPECT_EQ(DogProgramLiteral("plan.bmp"), "\"plan.bmp\"");
  // A quote cannot stand inside a literal, so the text is cut there and joined again with CHR(34).
  // A name made of one such character gives the CHR call alone, with no empty literals around it,
  // while an empty name still gives a pair of quotes.
  EXPECT_EQ(DogProgramLiteral("a\"b"), "\"a\" + CHR(34) + \"b\"");
  EXPECT_EQ(DogProgramLiteral("\n"), "CHR(10)");
  EXPECT_EQ(DogProgramLiteral(""), "\"\"");
}

}  // namespace
}  // namespace kv::test
