// The output layer, the drawers of the geometric records and their dispatch.
#include <gtest/gtest.h>

#include <cmath>

#include "core/view3d.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_drawers.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/tests/draw_fixture.h"

namespace kv::test {
namespace {

using Draw = DrawTest;

TDogCrk Circle(double cx, double cy, double r, uint8_t colour = 7, bool axis = false) {
  TDogCrk c{};
  c.Head.Code = kDogCrk;
  c.Head.Layer = 1;
  c.Head.Color = colour;
  c.Head.LineType = 1;
  c.Axis = axis;
  c.CX = Real48Encode(cx);
  c.CY = Real48Encode(cy);
  c.Radius = Real48Encode(r);
  return c;
}

TDogBox Box(double x, double y, double angle, double w, double h, bool lx, bool ly) {
  TDogBox b{};
  b.Head.Code = kDogBox;
  b.Head.Layer = 1;
  b.Head.LineType = 1;
  b.X = Real48Encode(x);
  b.Y = Real48Encode(y);
  b.Angle = Real48Encode(angle);
  b.AxisX = lx;
  b.AxisY = ly;
  b.Width = Real48Encode(w);
  b.Height = Real48Encode(h);
  return b;
}

TEST_F(Draw, LineGoesFromItsFirstToItsSecondPoint) {
  LogExports();
  const TDogCut line = Line(1, 2, 3, 4);
  DogDrawCut(reinterpret_cast<const uint8_t*>(&line), 0, 7);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line 1 2 3 4"}));
}

TEST_F(Draw, CircleWithAxisGetsCentreLinesTwoUnitsBeyondIt) {
  LogExports();
  const TDogCrk c = Circle(0, 0, 10, 7, true);
  DogDrawCircle(reinterpret_cast<const uint8_t*>(&c), 0, 7);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line -12 0 12 0", "line 0 -12 0 12", "circle 0 0 10"}));
}

TEST_F(Draw, BoxAxisLinesOverrunItWhateverTheSignsAndTurnWithIt) {
  LogExports();
  const TDogBox b = Box(0, 0, 0, -20, 10, true, true);
  DogDrawBox(reinterpret_cast<const uint8_t*>(&b), 0, 7);
  ASSERT_EQ(log.items.size(), 6u);
  // The box spans x from 0 to -20 and y from 0 to 10. Its level axis lies at y = 5 and follows the
  // direction of the width, from 2 to -22; the upright one lies at x = -10, from 12 to -2. The
  // four sides come first, hence entries 4 and 5.
  EXPECT_EQ(log.items[4], "line 2 5 -22 5");
  EXPECT_EQ(log.items[5], "line -10 12 -10 -2");
  log.items.clear();
  const TDogBox turned = Box(5, 5, M_PI / 2, 30, 10, false, false);
  DogDrawBox(reinterpret_cast<const uint8_t*>(&turned), 0, 7);
  ASSERT_EQ(log.items.size(), 4u);
  // A quarter turn takes (30, 0) to (0, 30), which is added to (5, 5); the rounding in Fmt drops
  // the tiny residue of the cosine.
  EXPECT_EQ(log.items[0], "line 5 5 5 35") << "(W, 0) lies at (x0, y0 + W)";
}

TEST_F(Draw, ContourOfOneWholeArcGoesToDxfAsACircle) {
  // The arc starts at (10, 0) around the origin and its end node is the same point, which makes it
  // a whole circle, so no polyline is opened for it.
  const TDogAddress k = ContourOf({ContourElementOf(kDogContourArc, 10, 0, 0, 0, 10),
                                 ContourElementOf(kDogContourLast, 10, 0)});
  LogExports();
  int heads = 0;
  static int* headsSeen;
  // The hook captures nothing and reaches the counter through a static pointer; it is assigned
  // outside its declaration so that a repeated run gets the new local.
  headsSeen = &heads;
  DogExport.PolylineHead = [](int32_t, int32_t) { ++*headsSeen; };
  ASSERT_TRUE(DogSetPointer(k.Page, k.Offset));
  DogDrawKontRef(0, 7, 1);
  EXPECT_EQ(log.items, (std::vector<std::string>{"circle 0 0 10"}));
  EXPECT_EQ(heads, 0);
}

TEST_F(Draw, XmlExportTakesContourArcsInsteadOfTheView) {
  const TDogAddress k = ContourOf({ContourElementOf(kDogContourArc, 10, 0, 0, 0, 10),
                                 ContourElementOf(kDogContourLast, 0, 10)});
  DogOut.ExportMode = 2;
  static int arcs;
  arcs = 0;
  DogExport.XmlArc = [](double, double, double, double, double, double, double) { ++arcs; };
  const std::string before = Pixels();
  ASSERT_TRUE(DogSetPointer(k.Page, k.Offset));
  DogDrawKontRef(0, 12, 1);
  EXPECT_EQ(arcs, 1);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(Draw, MatrixRecordBecomesTheViewMatrix) {
  TDogKont3D head{};
  head.Head.Code = kDogKont3D;
  head.Count = 0;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) head.Matrix[i][j] = Real48Encode(i == j ? 2 : (i == 3 && j == 0 ? 7 : 0));
  const TDogAddress at = Append(head);
  // A stale value where the record holds 0 shows that zeros are copied over too.
  View3DMatrix[1][2] = 99;
  ASSERT_TRUE(DogSetPointer(at.Page, at.Offset));
  DogDrawMatrixRecord(0, 7);
  EXPECT_EQ(View3DMatrix[0][0], 2);
  EXPECT_EQ(View3DMatrix[3][0], 7);
  EXPECT_EQ(View3DMatrix[1][2], 0);
  View3DReset();
}

TEST_F(Draw, NegativeColourIsTheRecordsOwnAndXorTwiceLeavesTheRaster) {
  const TDogAddress a = Append(Circle(0, 0, 30, 5));
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  TDogInfoArea info;
  // -1 takes colour 5 from the record. Further down 7 overrides it on the same pixels, which is
  // why the two counts have to agree.
  DogDrawElem(0, -1, &info);
  const int drawn = CountColour(Pen(5));
  EXPECT_GT(drawn, 100);
  DogDrawElem(0, 7, &info);
  EXPECT_EQ(CountColour(Pen(5)), 0);
  EXPECT_EQ(CountColour(Pen(7)), drawn);
  const std::string before = Pixels();
  // The redraw combines with the raster by XOR, so the first call changes it and a second one over
  // the same pixels brings it back.
  ReDrawElement();
  EXPECT_NE(Pixels(), before);
  ReDrawElement();
  EXPECT_EQ(Pixels(), before);
}

TEST_F(Draw, ErasingADashedLineDrawsItSolidAndKeepsItsLineType) {
  TDogCut dashed = Line(-90, 0, 90, 0);
  dashed.Head.LineType = 3;
  dashed.Head.Color = 12;
  const TDogAddress a = Append(dashed);
  ASSERT_TRUE(DogSetPointer(a.Page, a.Offset));
  TDogInfoArea info;
  DogDrawElem(0, -1, &info);
  const platform::TColor back = view->backColor;
  const int total = view->Width() * view->Height();
  EXPECT_GT(total - CountColour(back), 50);
  EXPECT_EQ(view->lineType, 3);
  // Colour 255 erases. A dashed erase would hit the old dashes only if the pattern fell the same
  // way again; a solid line covers them in any case.
  DogDrawElem(0, 255, &info);
  EXPECT_EQ(view->lineType, 1) << "drawn solid";
  EXPECT_EQ(CountColour(back), total) << "every dash wiped";
  // The solid type is set on the view alone: the record still says 3, and its page is not marked
  // for writing.
  EXPECT_EQ(DogRecordPtr()[offsetof(TDogElementHeader, LineType)], 3);
  EXPECT_EQ(Dog.Dirty, 0) << "the record was only lent";
}

TEST_F(Draw, ContourLeavesThePositionOnItsHeadOrOnItsLastElement) {
  // Fill the page so that the contour's elements go on on the next one.
  DogSegmEnd();
  while (kDogPageSize - Dog.Offset > 90) Append(Line(0, 0, 1, 1));
  // The elements have to reach the next page, for the page number then tells the two calls apart:
  // DogDrawElem returns to the head, while DogDrawCurrentRecord stays on the last element, from
  // where a walk can step on.
  const TDogAddress k = ContourOf({ContourElementOf(kDogContourLine, 0, 0), ContourElementOf(kDogContourLine, 10, 0),
                                 ContourElementOf(kDogContourLast, 10, 10)});
  ASSERT_TRUE(DogSetPointer(k.Page, k.Offset));
  TDogInfoArea info;
  DogDrawElem(0, -1, &info);
  EXPECT_EQ(Dog.CurrentPage, k.Page);
  EXPECT_EQ(Dog.Offset, k.Offset);
  DogDrawCurrentRecord(0, 7);
  EXPECT_GT(Dog.CurrentPage, k.Page);
  EXPECT_EQ(DogCode(), kDogContourLast);
}

TEST_F(Draw, HatchLineIsDrawnAloneButNotInAWalk) {
  TDogHatchLine h{};
  h.Code = kDogHatchLine;
  h.Length = sizeof h;
  h.Layer = 1;
  h.X1 = Real48Encode(-50);
  h.X2 = Real48Encode(50);
  const TDogAddress at = Append(h);
  LogExports();
  ASSERT_TRUE(DogSetPointer(at.Page, at.Offset));
  // DogDrawCurrentRecord is the walk's way of drawing and leaves the hatch line out; DogDrawElem
  // further down draws the very record it is pointed at.
  DogDrawCurrentRecord(0, 7);
  EXPECT_TRUE(log.items.empty());
  TDogInfoArea info;
  DogDrawElem(0, 7, &info);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line -50 0 50 0"}));
}

TEST_F(Draw, OutputLayerShellTakesWhatIsPutOut) {
  DogOut.ShellFlag = 1;
  DogOutCircle(1, 7, 5, 5, 0);
  EXPECT_EQ(Shell(0), 5);
  EXPECT_EQ(Shell(3), 5) << "a circle of radius 0 adds its centre";
  // The shell grows with what is put out, so the point at (5, 5) has to go before the arc is
  // measured.
  DogResetShell();
  // An arc whose ends meet draws the whole circle, but its shell takes the side test's points.
  const std::string before = Pixels();
  DogOutArcShell(0, 0, 10, 0, 10, 0, 10);
  EXPECT_NE(Pixels(), before);
  EXPECT_EQ(Shell(2), 10);
  EXPECT_EQ(Shell(0), -10);
}

TEST_F(Draw, ShellOnlyReachesTheExportButNotTheView) {
  LogExports();
  DogOut.ShellFlag = 1;
  // This holds back the raster alone: the line still widens the shell to x = 50 and still reaches
  // the export hook.
  DogOut.ShellOnly = 1;
  const std::string before = Pixels();
  DogOutLine(1, -50, 0, 50, 20);
  DogOutText(false, 0, "", 5, 0, 0, 0, 1, 7, 1);
  EXPECT_EQ(Pixels(), before);
  EXPECT_EQ(log.items, (std::vector<std::string>{"line -50 0 50 20"})) << "an empty text puts out nothing";
  EXPECT_EQ(Shell(2), 50);
}

TEST_F(Draw, MultilineTextDrawsFortyLinesOfEightyCharacters) {
  LogExports();
  std::string text;
  // The $ separates lines, so 45 numbers give 45 lines; the output stops after 40 of them,
  // numbered 0 to 39.
  for (int i = 0; i < 45; ++i) text += (i ? "$" : "") + std::to_string(i);
  DogOutMultilineText(0, 1, text, 0, 0, 100, 100, 1, 7, 1);
  ASSERT_EQ(log.items.size(), 40u);
  EXPECT_EQ(log.items.back(), "text 39");
  log.items.clear();
  // The first line is cut at 80 characters and its other 20 are dropped, not wrapped: the log has
  // two entries, the second for y.
  DogOutMultilineText(0, 2, std::string(100, 'x') + "$y", 0, 0, 100, 100, 1, 7, 1);
  ASSERT_EQ(log.items.size(), 2u);
  EXPECT_EQ(log.items[0], "text " + std::string(80, 'x'));
}

TEST_F(Draw, MissingPictureDrawsItsPlaceholderAndLeavesTheShell) {
  DogOut.ShellFlag = 1;
  int32_t w = -1, h = -1;
  TDogPixelRect drawn;
  DogOutBitmap((dir_ / "none.bmp").string(), true, w, h, false, false, 0, 1, 0, 0, drawn);
  const int32_t px = view->WorldToPixelX(0), py = view->WorldToPixelY(0);
  EXPECT_EQ(drawn.Left, px);
  EXPECT_EQ(drawn.Right, px + 20);
  EXPECT_EQ(view->BackBuffer().Bitmap().Pixel(px + 3, py + 3), Pen(15));
  EXPECT_EQ(view->BackBuffer().Bitmap().Pixel(px + 10, py + 10), Pen(12)) << "the cross";
  EXPECT_GT(Shell(0), Shell(2)) << "the shell stays empty";
}

TEST_F(Draw, FontTableTakesAFreeSlotAmongTheFirstNine) {
  ASSERT_TRUE(view->SelectVectorFont("FONT.FNT")) << "the library folder's vector font";
  ASSERT_FALSE(view->GetVectorFontName().empty());
  EXPECT_EQ(DogFontNumber(), 1);
  EXPECT_EQ(DogFontNumber(), 1) << "found again";
  // A font number is its slot index plus 1. Slots 0 to 8 now hold other names and slot 9 is free,
  // yet the answer is 0, since the tenth slot is not given out.
  for (int n = 1; n < 10; ++n) Dog.FontTable.Name[n - 1] = "X" + std::to_string(n);
  Dog.FontTable.Name[9] = "";
  EXPECT_EQ(DogFontNumber(), 0);
  EXPECT_EQ(Dog.FontTable.Name[9].Str(), "");
}

TEST_F(Draw, WidthOfAStrokeFontIsEstimated) {
  Dog.FontTable.Name[0] = "FONT.FNT";
  Dog.FontTable.IsFnt[0] = 1;
  Dog.FontTable.Slant[0] = 15;
  EXPECT_DOUBLE_EQ(DogTextWidth("abcdefghijklm", 1, 2), 24);
  // Measuring has a side effect: font 1 is slot 0, and that slot's slant is passed on to the view.
  EXPECT_DOUBLE_EQ(view->GetTextSlant(), 15);
}

}  // namespace
}  // namespace kv::test
