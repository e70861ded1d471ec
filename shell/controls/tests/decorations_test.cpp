// Lines, borders and frames: the line's fitting, what each kind paints, the client areas.
#include <gtest/gtest.h>

#include "shell/controls/decorations.h"
#include "shell/controls/tests/controls_fixture.h"
#include "shell/toolkit/drawing_primitives.h"

namespace kv::test {
namespace {

// Builds lines, borders and frames from operand cells and checks the object left behind or the
// pixels it paints. Cells are filled before Make reads them, and Paint must run before a pixel is
// sampled. The panel's client corner is the screen's, so X and Y in the cells are the same
// coordinates the pixel checks use. Tests of size and properties stop after Make and read the
// control's fields or GetProperty.
class Decorations : public ControlsTest {};

TEST_F(Decorations, TheLineFitsItsThinSide) {
  // The longer side sets the direction and the thin side becomes twice BORDERSIZE, held at 4: size
  // 2 gives 4, and size 3 gives 4 too, not 6.
  struct {
    int w, h, size;
    int fittedW, fittedH;
    bool vertical;
  } cases[] = {{100, 10, 1, 100, 2, false}, {100, 10, 2, 100, 4, false}, {10, 100, 1, 2, 100, true},
               {0, 30, 3, 4, 30, true}};
  for (const auto& c : cases) {
    TStatementBus cells;
    cells.Param("SIZEX", c.w).Param("SIZEY", c.h).Param("BORDERSIZE", c.size).Param("BORDERTYPE", 5);
    auto* line = Make<TKhiBorderLine>("BORDERLI", cells);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ((std::array<int, 2>{line->width, line->height}), (std::array<int, 2>{c.fittedW, c.fittedH}))
        << c.w << "x" << c.h;
    // The stored type carries the direction as well as the mode: 10 is added for an upright line,
    // so a groove is 0 lying and 10 standing.
    EXPECT_EQ(line->BorderType, c.vertical ? 10 : 0);  // any type but 1 is a groove
    EXPECT_TRUE(line->Transparent);
  }
}

TEST_F(Decorations, RidgeAndGroove) {
  TStatementBus ridge;
  TStatementBus groove = TStatementBus::At(40);
  ridge.Param("X", 10).Param("Y", 50).Param("SIZEX", 100).Param("BORDERTYPE", 1);
  groove.Param("X", 10).Param("Y", 80).Param("SIZEX", 100).Param("BORDERTYPE", 0);
  Make("BORDERLI", ridge);
  Make("BORDERLI", groove);
  Paint();
  // A ridge is a light row over a dark one, and a groove has the same two rows swapped.
  EXPECT_EQ(At(50, 50), C(15));
  EXPECT_EQ(At(50, 51), C(8));
  EXPECT_EQ(At(50, 80), C(8));
  EXPECT_EQ(At(50, 81), C(15));
}

TEST_F(Decorations, BordersFramesAndTheirFaces) {
  TStatementBus border0;
  TStatementBus frame0 = TStatementBus::At(40);
  TStatementBus frame7 = TStatementBus::At(80);
  TStatementBus frame3c = TStatementBus::At(120);
  TStatementBus border = TStatementBus::At(160);
  border0.Param("X", 10).Param("Y", 50).Param("SIZEX", 40).Param("SIZEY", 40).Param("BORDERSIZE", 0).Param("BORDERTYPE", 1);
  frame0.Param("X", 60).Param("Y", 50).Param("SIZEX", 40).Param("SIZEY", 40).Param("BORDERSIZE", 0).Param("BORDERTYPE", 1).Param("BKGCOLOR", 4);
  frame7.Param("X", 110).Param("Y", 50).Param("SIZEX", 40).Param("SIZEY", 40).Param("BORDERTYPE", 7).Param("BKGCOLOR", 9);
  frame3c.Param("X", 160).Param("Y", 50).Param("SIZEX", 40).Param("SIZEY", 40).Param("BORDERTYPE", 2);
  border.Param("X", 210).Param("Y", 50).Param("SIZEX", 40).Param("SIZEY", 40).Param("BORDERTYPE", 5).Param("BORDERSIZE", 2).Param("BORDERCOLOR", 12);
  TStatementBus line = TStatementBus::At(200);
  TStatementBus upright = TStatementBus::At(240);
  line.Param("X", 10).Param("Y", 110).Param("SIZEX", 240).Param("BORDERSIZE", 2).Param("BORDERCOLOR", 1);
  upright.Param("X", 270).Param("Y", 40).Param("SIZEX", 5).Param("SIZEY", 80).Param("BORDERTYPE", 1);
  Make("BORDERLI", line);
  Make("BORDERLI", upright);
  Make("BORDER", border0);
  Make("FRAME", frame0);
  auto* plain = Make<TKhiBorder>("FRAME", frame7);
  Make("FRAME3C", frame3c);
  auto* framed = Make<TKhiBorder>("BORDER", border);
  Paint();
  // Without width a border draws nothing, a frame still fills.
  EXPECT_EQ(At(30, 70), C(7));
  // The point is the middle of the frame at (60, 50), 40 x 40, so colour 4 there is its BKGCOLOR.
  EXPECT_EQ(At(80, 70), C(4));
  EXPECT_EQ(plain->Border, nullptr);
  EXPECT_EQ(At(110, 50), C(9));
  // The whole screen is compared before FillRectBlend draws its sample square, which would
  // otherwise be in the picture.
  EXPECT_TRUE(MatchesGolden(Screen(), "shell_decorations.png"));
  // The default blend: black twice, white and dark magenta, like the primitive's own.
  FillRectBlend(700, 500, 739, 539, 0, 15, 5);
  EXPECT_EQ(At(180, 70), At(720, 510));
  // The band of width 2 covers x = 210 and 211, so this is its inner column.
  EXPECT_EQ(At(211, 70), C(12));
  EXPECT_EQ(At(230, 70), C(7));  // no fill inside
  TPropValue v;
  framed->GetProperty("XCLIENT", v);
  // The client area starts inside the band, 210 + 2 = 212, and loses the band on both sides, 40 -
  // 2 * 2 = 36.
  EXPECT_EQ(v.Number, 212);
  framed->GetProperty("XSIZECL", v);
  EXPECT_EQ(v.Number, 36);
}

TEST_F(Decorations, APictureTiledInsideTheBand) {
  // With a single colour the test sees how far the tiles reach, not where each one begins.
  Picture("TILE", 6, 4, 0x00FFFF);
  TStatementBus cells;
  cells.Param("X", 10).Param("Y", 50).Param("SIZEX", 40).Param("SIZEY", 30).Param("BORDERTYPE", 3).Param("BORDERSIZE", 2).Param("BMPNAME", "TILE");
  Make("BMPFRAME", cells);
  Paint();
  EXPECT_EQ(At(13, 53), 0x00FFFFu);
  // From 13 to 45 is 33 pixels, no multiple of the tile's width of 6, so the tiling has to be cut
  // at the edge of the area.
  EXPECT_EQ(At(45, 75), 0x00FFFFu);
  EXPECT_NE(At(46, 76), 0x00FFFFu);
  EXPECT_NE(At(12, 52), 0x00FFFFu);
}

TEST_F(Decorations, PropertiesOfTheLineAndTheFrames) {
  TStatementBus lineCells;
  TStatementBus frameCells = TStatementBus::At(40);
  TStatementBus codeCells = TStatementBus::At(80);
  lineCells.Param("SIZEX", 10).Param("SIZEY", 100);
  frameCells.Param("SIZEX", 50).Param("SIZEY", 50);
  codeCells.Param("CODEID", 5);
  auto* line = Make<TKhiBorderLine>("BORDERLI", lineCells);
  auto* frame = Make<TKhiFrame3C>("FRAME3C", frameCells);
  bool redraw = false;
  // The line keeps its direction when its mode is written.
  EXPECT_EQ(line->SetProperty("BORDERTYPE", TPropValue::Num(1), redraw), kPropDone);
  // 10 for the upright direction plus 1 for the ridge; GetProperty takes the direction off again
  // and answers 1.
  EXPECT_EQ(line->BorderType, 11);
  TPropValue v;
  line->GetProperty("BORDERTYPE", v);
  EXPECT_EQ(v.Number, 1);
  line->SetProperty("BORDERSIZE", TPropValue::Num(3), redraw);
  line->GetProperty("BORDERSIZE", v);  // reading fits the line again
  EXPECT_EQ(line->width, 4);
  EXPECT_EQ(frame->SetProperty("FCOLOR2", TPropValue::Num(9), redraw), kPropDone);
  frame->GetProperty("FCOLOR2", v);
  EXPECT_EQ(v.Number, 9);
  EXPECT_EQ(frame->TypeCode, 11);
  EXPECT_FALSE(frame->Transparent);
  // The handler's name is kept in capitals, whatever case it was written in.
  EXPECT_EQ(frame->SetProperty("MOUSEHANDLER", TPropValue::Str("clicked"), redraw), kPropDone);
  frame->GetProperty("MOUSEHANDLER", v);
  EXPECT_EQ(v.Text, "CLICKED");
  // Decorations take no CODEID: it is left for CREATE to report.
  auto* border = Make("BORDER", codeCells);
  EXPECT_EQ(border->CodeId, 0);
  EXPECT_FALSE(codeCells.Consumed(codeCells.First()));
}

}  // namespace
}  // namespace kv::test
