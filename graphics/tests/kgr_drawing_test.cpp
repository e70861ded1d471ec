// DRAW, DRAW3D and TEXT: element items drawn into the offscreen view, in the plane and
// through the 3-D view, with the pen put back afterwards.
#include <gtest/gtest.h>

#include <cmath>

#include "core/view3d_curves.h"
#include "errors/kgr.h"
#include "graphics/kgr_statements.h"
#include "graphics/tests/kgr_fixture.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

using namespace kv::kgr;

constexpr double kPi = 3.14159265358979323846;

struct TSegment {
  double x1, y1, x2, y2;
};
// Filled by Collect while a test has it installed as LineOutputProc. SetUp empties it, and a test
// that draws twice clears it in between to measure each drawing alone.
std::vector<TSegment> segments;
void Collect(double x1, double y1, double x2, double y2) { segments.push_back({x1, y1, x2, y2}); }

class KgrDrawing : public KgrFixture {
 protected:
  void SetUp() override {
    KgrFixture::SetUp();
    // Gives the tests a world of 0 to 10, so a circle round (5, 5) with radius 4 stays inside the
    // window.
    ASSERT_EQ((TStatement(code::WINDOW) << Num(0) << Num(0) << Num(10) << Num(10)).Run(), 0);
    segments.clear();
  }
  // The colour shows within a pixel of the world point (curves round to whole pixels).
  bool Near(double x, double y, platform::TColor c) {
    // Nine pixels are tried, the rounded point and its eight neighbours. An EXPECT_FALSE on this
    // therefore asks for the whole 3 x 3 block to be free of the colour, so such points must lie
    // well away from the curve.
    const int px = view->WorldToPixelX(x), py = view->WorldToPixelY(y);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (view->BackBuffer().Bitmap().Pixel(px + dx, py + dy) == c) return true;
    return false;
  }
  // Mean of the segment starts: the centre of a closed curve drawn in even steps.
  static void Centroid(double& x, double& y) {
    // Needs at least one segment, since with none the division is 0 / 0 and gives NaN. Starts are
    // enough: on a closed curve each end is the start of the next segment and would be counted
    // twice.
    x = y = 0;
    for (const TSegment& s : segments) {
      x += s.x1;
      y += s.y1;
    }
    x /= static_cast<double>(segments.size());
    y /= static_cast<double>(segments.size());
  }
};

TEST_F(KgrDrawing, CircleDefinedAndDrawnIntoTheWindowShows) {
  // Taken before drawing, so the checks for an untouched inside hold whatever the background
  // colour is.
  const platform::TColor back = At(5, 5);
  ASSERT_EQ((TStatement(code::DRAW) << Elem(word::C, 1, 5, 5, 4)).Run(), 0);
  EXPECT_TRUE(Near(9, 5, Pen(15)));
  EXPECT_TRUE(Near(1, 5, Pen(15)));
  EXPECT_TRUE(Near(5, 9, Pen(15)));
  EXPECT_EQ(At(5, 5), back);
  EXPECT_EQ(At(7, 7), back);  // inside, off the curve
  // The statement must take its operands off the bus: an end equal to the base means that none are
  // left.
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
}

TEST_F(KgrDrawing, ItemColourHoldsForTheStatementOnly) {
  // A value different from the item's 3 below, so the check for 1 afterwards shows that the old
  // line type came back.
  view->SetLineStyle(1);
  ASSERT_EQ((TStatement(code::DRAW) << Word(word::Grcol, 4) << Elem(word::C, 1, 5, 5, 4)).Run(), 0);
  EXPECT_TRUE(Near(9, 5, Pen(4)));
  EXPECT_EQ(view->penColorIndex, 15);
  ASSERT_EQ((TStatement(code::DRAW) << Word(word::Setline, 3) << Elem(word::O, 1, 0, 1, 10) << Num(1)).Run(), 0);
  EXPECT_EQ(view->lineType, 1);
}

TEST_F(KgrDrawing, UndefinedElementStopsTheStatementAndPutsThePenBack) {
  EXPECT_EQ((TStatement(code::DRAW) << Word(word::Grcol, 4) << Elem(word::P, 1, 0, 0, UndefinedValue)
                                    << Elem(word::C, 2, 5, 5, 4))
                .Run(),
            err::kgr::ElementUndefined);
  EXPECT_FALSE(Near(9, 5, Pen(15)));
  // The colour item had already been handled when the undefined point ended the statement, so the
  // pen must be put back on the error path as well.
  EXPECT_EQ(view->penColorIndex, 15);
  // A reversed element is refused cell by cell.
  EXPECT_EQ((TStatement(code::DRAW) << Elem(-3, 1, 5, 5, 4)).Run(), err::kgr::BadOperand);
  EXPECT_FALSE(Near(9, 5, Pen(15)));
  // Items of the 3-D statement only.
  for (int16_t t : {word::Y, word::Z, word::H, word::Vector})
    EXPECT_EQ((TStatement(code::DRAW) << Word(t, 10)).Run(), err::kgr::BadOperand) << t;
}

TEST_F(KgrDrawing, ArcAnglesTurnToRadiansOnTheBus) {
  ASSERT_EQ((TStatement(code::DRAW) << Word(word::A, 1) << Num(5) << Num(5) << Num(0) << Num(90) << Num(4)).Run(),
            0);
  // Cell 1 holds the statement word and cell 2 the item word, so the operands start at cell 3: 5
  // and 5, then the angles in cells 5 and 6. The angles are converted in place, 90 becoming pi /
  // 2.
  EXPECT_DOUBLE_EQ(OperandBus.Cells[5].Number(), 0);
  EXPECT_DOUBLE_EQ(OperandBus.Cells[6].Number(), kPi / 2);
  // The middle of the quarter turn, at 45 degrees: about (7.83, 7.83).
  EXPECT_TRUE(Near(5 + 4 * std::cos(kPi / 4), 5 + 4 * std::sin(kPi / 4), Pen(15)));
  EXPECT_FALSE(Near(1, 5, Pen(15)));  // the other side of the circle
}

TEST_F(KgrDrawing, StoredSegmentsAndArcsByNumber) {
  QelPutTwoPointElement(1, TTwoPointElement{{1, 1, 9, 9}, 1});
  // Centre (5, 5), start (9, 5), a quarter turn: ends at (5, 9).
  QelPutFiveValueElement(1, TFiveValueElement{{5, 5, 9, 5, kPi / 2}, 1});
  ASSERT_EQ((TStatement(code::DRAW) << Word(word::TwoPoint, 1) << Word(word::FiveValue, 1)).Run(), 0);
  // Proves the segment alone: the diagonal from (1, 1) to (9, 9) passes (5, 5), while the arc
  // stays 4 units away from it.
  EXPECT_TRUE(Near(5, 5, Pen(15)));
  EXPECT_TRUE(Near(5 + 4 * std::cos(kPi / 4), 5 + 4 * std::sin(kPi / 4), Pen(15)));
  EXPECT_FALSE(Near(1, 5, Pen(15)));
  // Undefined ones report 9 and the walk goes on.
  EXPECT_EQ((TStatement(code::DRAW) << Word(word::FiveValue, 2) << Elem(word::C, 1, 5, 5, 2)).Run(),
            err::kgr::ElementUndefined);
  // Comes from the circle of radius 2 behind the undefined item, as neither the diagonal nor the
  // arc drawn earlier passes near (3, 5). An undefined element given by its values ends the
  // statement instead.
  EXPECT_TRUE(Near(3, 5, Pen(15)));
}

TEST_F(KgrDrawing, PlaneViewItemPutsTheCurveAtItsDepth) {
  // From here the lines of the 3-D drawing arrive in segments as projected coordinates, which can
  // be compared far more finely than pixels. TearDown removes the hook.
  LineOutputProc = Collect;
  ASSERT_EQ((TStatement(code::DRAW3D) << Elem(word::C, 1, 0, 0, 3)).Run(), 0);
  // Shows that a real curve was drawn, and keeps Centroid from dividing by zero.
  ASSERT_GT(segments.size(), 8u);
  double x0, y0;
  Centroid(x0, y0);
  segments.clear();
  ASSERT_EQ((TStatement(code::DRAW3D) << Word(word::Z, 10) << Elem(word::C, 1, 0, 0, 3)).Run(), 0);
  double x1, y1;
  // Both circles are the same apart from the depth, so the circle's own centre and any fixed shift
  // cancel in the difference. What is left is ten times the third matrix row, whose first two
  // entries say how far one unit of z moves the picture in x and y.
  Centroid(x1, y1);
  // The plane moved 10 along z: the picture moves by the projection of (0, 0, 10).
  EXPECT_NEAR(x1 - x0, 10 * View3DMatrix.m[2][0], 1e-6);
  EXPECT_NEAR(y1 - y0, 10 * View3DMatrix.m[2][1], 1e-6);
}

TEST_F(KgrDrawing, ThicknessExtrudesForTheStatementOnly) {
  LineOutputProc = Collect;
  ASSERT_EQ((TStatement(code::DRAW3D) << Elem(word::C, 1, 5, 5, 3)).Run(), 0);
  // The number of segments in one plain circle is measured, not assumed, so the test holds if the
  // curve is divided more finely. With 40 segments the thick circle would need 82.
  const size_t flat = segments.size();
  segments.clear();
  ASSERT_EQ((TStatement(code::DRAW3D) << Word(word::H, 5) << Elem(word::C, 1, 5, 5, 3)).Run(), 0);
  EXPECT_EQ(segments.size(), 2 * flat + 2);  // upper copy and two silhouette edges
  // The thickness is shared state, so a value left behind would extrude the drawings of later
  // statements too.
  EXPECT_EQ(View3DThickness, 0);
}

TEST_F(KgrDrawing, DrawThreeDAxesItemDrawsTheCrossAtTheEnd) {
  const platform::TBitmap& b = view->BackBuffer().Bitmap();
  auto lit = [&b] {
    int n = 0;
    for (int y = 420; y < 600; ++y)
      for (int x = 0; x < 240; ++x) n += b.Pixel(x, y) != 0;
    return n;
  };
  // Must be zero before drawing: it shows that this lower left part of the buffer starts out
  // black, without which the count afterwards would say nothing about the cross.
  ASSERT_EQ(lit(), 0);
  ASSERT_EQ((TStatement(code::DRAW3D) << Word(word::Vector)).Run(), 0);
  EXPECT_GT(lit(), 20);
  double x1, x2, y1, y2;
  view->GetWorldWindow(x1, x2, y1, y2);
  EXPECT_EQ(x2, 10);  // the view is put back
}

TEST_F(KgrDrawing, ContoursFromTheElementFile) {
  GpsCreateStore();
  const TGpsElement elements[] = {
      {2, 0, 0, 0, 0, 0, 0},  {3, 0, 10, 0, 10, 5, 5}, {2, 0, 10, 10, 0, 0, 0},
      {7, 0, 0, 10, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0},
  };
  // The elements stand at (0, 0), (10, 0), (10, 10), (0, 10) and (0, 0) again, stored under the
  // numbers 0 to 4 that KgrDrawContour takes as its range.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(GpsWriteElement(elements[i], i));
  view->calls.clear();
  KgrDrawContour(0, 4);
  // The second side is an arc round (10, 5) from (10, 0) to (10, 10) with radius 5. The list ends
  // at (0, 10): no line leads from the element that starts with 7 back to (0, 0).
  EXPECT_EQ(view->calls, (std::vector<std::string>{"move 0 0", "line 10 0", "arc 10 5 10 0 10 10 5", "move 10 10",
                                                    "line 0 10"}));
  view->calls.clear();
  // A range of one element has no side to draw, so just the move to its point remains.
  KgrDrawContour(4, 4);
  EXPECT_EQ(view->calls, (std::vector<std::string>{"move 0 0"}));
  // The same through the 3-D view: the element file is its contour store.
  LineOutputProc = Collect;
  ASSERT_EQ((TStatement(code::DRAW3D) << Elem(word::K, 1, 0, 1, 0)).Run(), 0);
  // The one segment is the side from (0, 0) to (10, 0), so its end must fall where View3DProject
  // puts (10, 0, 0).
  ASSERT_EQ(segments.size(), 1u);
  double px, py;
  TVec4 p{{10, 0, 0, 1}};
  View3DProject(p, px, py);
  EXPECT_NEAR(segments[0].x2, px, 1e-9);
  EXPECT_NEAR(segments[0].y2, py, 1e-9);
  // The store was opened by this test and not by the fixture, so the test closes it too.
  GpsCloseStore();
}

TEST_F(KgrDrawing, OutputOffSkipsTheDrawingGroupSilently) {
  GraphOutputMode = 0;
  EXPECT_EQ((TStatement(code::DRAW) << Elem(word::C, 1, 5, 5, 4)).Run(), 0);
  // A skipped statement must still clear its operands from the bus, or they would be left lying
  // there for the next one.
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
  EXPECT_EQ((TStatement(code::CLRVIEW) << Num(12)).Run(), 0);
  EXPECT_EQ((TStatement(code::TEXT) << Str("A")).Run(), 0);
  EXPECT_EQ((TStatement(code::SAVEWIND) << Word(word::X, 5)).Run(), 0);  // no name, yet no error
  EXPECT_FALSE(Near(9, 5, Pen(15)));
  EXPECT_TRUE(view->calls.empty());
  // GETPOS leaves its point as it was.
  TStatement pick(code::GETPOS);
  pick << Elem(word::P, 1, 2, 3, 0);
  ASSERT_EQ(pick.Run(), 0) << pick.Text();
  EXPECT_EQ(OperandBus.ArgEnd(), OperandBus.ArgBase());
  // The bus end is back at the base, but the cells keep their contents and can still be read:
  // after the word in cell 1 and the element number in cell 2 come the point's 2 and 3.
  EXPECT_EQ(OperandBus.Cells[3].Number(), 2);
  EXPECT_EQ(OperandBus.Cells[4].Number(), 3);
}

TEST_F(KgrDrawing, ScreenModeTwoWaitsAfterAGoodDrawingOnly) {
  // SetUp chose mode 1, so the waiting mode has to be asked for here. The two console counters are
  // then followed from statement to statement and are not reset in between.
  ScreenMode = 2;
  ASSERT_EQ((TStatement(code::DRAW) << Elem(word::C, 1, 5, 5, 4)).Run(), 0);
  EXPECT_EQ(console.waits, 1);
  EXPECT_EQ(console.textScreens, 1);
  ASSERT_EQ((TStatement(code::DRAW) << Elem(word::C, 1, 5, 5, UndefinedValue)).Run(), err::kgr::ElementUndefined);
  EXPECT_EQ(console.waits, 1);
  // The failed drawing returns to the text screen, 1 to 2, but leaves the wait count at 1.
  EXPECT_EQ(console.textScreens, 2);
  ASSERT_EQ((TStatement(code::CLRVIEW)).Run(), 0);  // not a drawing: no wait
  EXPECT_EQ(console.waits, 1);
  EXPECT_EQ(console.textScreens, 3);
  ScreenMode = 1;
  ASSERT_EQ((TStatement(code::DRAW) << Elem(word::C, 1, 5, 5, 4)).Run(), 0);
  EXPECT_EQ(console.textScreens, 3);
}

TEST_F(KgrDrawing, TextSettingsAndTheirErrors) {
  // A known slant to start from, so the refused 60 can be seen to leave it alone.
  view->SetTextSlant(10);
  EXPECT_EQ((TStatement(code::TEXT) << Word(word::Italic, 60)).Run(), err::kgr::SlantTooLarge);
  EXPECT_EQ(view->GetTextSlant(), 10);
  ASSERT_EQ((TStatement(code::TEXT) << Word(word::Italic, 20) << Word(word::A, 45) << Word(word::H, 3)
                                    << Elem(word::P, 1, 2, 7, 0) << Word(word::Grcol, 3))
                .Run(),
            0);
  EXPECT_EQ(view->GetTextSlant(), 20);
  EXPECT_EQ(view->GetTextDirection(), 45);
  EXPECT_EQ(view->GetTextHeight(), 3);
  EXPECT_EQ(view->GetTextPosX(), 2);
  EXPECT_EQ(view->GetTextPosY(), 7);
  // The colour item is undone at the end of the statement, while slant, direction, height and
  // position stay set for later texts.
  EXPECT_EQ(view->penColorIndex, 15);
  // An undefined position point is reported as such, its value cells with it.
  EXPECT_EQ((TStatement(code::TEXT) << Elem(word::P, 1, 4, 4, UndefinedValue)).Run(), err::kgr::TextPositionUndefined);
  // Still the 2 from the statement before, so the refused point did not move the text position to
  // 4.
  EXPECT_EQ(view->GetTextPosX(), 2);
  EXPECT_EQ((TStatement(code::TEXT) << Word(word::X, 1)).Run(), err::kgr::BadOperand);
}

TEST_F(KgrDrawing, TextWritesWithThePenAdvancing) {
  ASSERT_NE(view->VectorFont(), nullptr)
      << "no FONT.FNT in lib/fonts beside the program: the build makes it from hershey-fonts-data";
  ASSERT_EQ((TStatement(code::TEXT) << Elem(word::P, 1, 1, 1, 0) << Str("A")).Run(), 0);
  // Where the pen stands after one letter. The next statement starts again from (1, 1), so it can
  // end further right only if the second string was written after the first.
  const double afterA = view->GetTextPosX();
  EXPECT_GT(afterA, 1);
  ASSERT_EQ((TStatement(code::TEXT) << Elem(word::P, 1, 1, 1, 0) << Str("A") << Str("B")).Run(), 0);
  EXPECT_GT(view->GetTextPosX(), afterA);
}

}  // namespace
}  // namespace kv::test
