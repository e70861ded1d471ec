// The snap statements: a segment between program points P11 and P12 taken at P11, with the
// program-line map as the debugger records a run (the line that drew the segment refers to
// both points), and the point numbers from the editor's tables.
#include <cmath>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/prog_lines.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kigi_tables.h"
#include "cad/snap/snap_drawing.h"
#include "cad/snap/tests/snap_fixture.h"

namespace kv::cad::test {
namespace {

// Each test starts with point numbers 11 and 12 used up, so the first new point is P13, and with
// one segment from (0, 0) to (100, 50) to snap on.
class SnapCommand : public SnapTest {
 protected:
  void SetUp() override {
    SnapTest::SetUp();
    KigiCreateGeometryTables();
    int32_t index = 0;
    KigiFindFreeInd(kKigiPoint, index);  // 11
    KigiFindFreeInd(kKigiPoint, index);  // 12
    lines.Add("p11=x(0),y(0)");
    lines.SetLineGeomElem(0, 1, 11);
    lines.Add("p12=x(100),y(50)");
    lines.SetLineGeomElem(1, 1, 12);
    lines.Add("l(p.11, p.12)");
    lines.SetLineElement(2, 14, 1, 10);
    lines.GetLine(2)->AddRefs(101, 11, 0, 0, 101, 12, 100, 50, 1);
    PutCut(1, 10, 0, 0, 100, 50);
    // Some tests add lines after this call and expect them to count, so the map is handed over by
    // pointer and not as a finished copy.
    smart.SetProgLines(&lines);
  }
  void TearDown() override {
    KigiDestroyGeometryTables();
    // The bounds are global and are cleared here so that one test's numbering does not reach the
    // next.
    KigiFreeBounds() = {};
    SnapTest::TearDown();
  }
  // Page and offset 0 ask for a new point; the redefinition tests pass a real address. The number
  // chosen comes back in n.
  std::string Build(int32_t page = 0, int32_t offset = 0) { return smart.BuildSnapCommand(n, 1, page, offset); }
  static std::string Num(double v) { return KcadFloatToStr(v, 3); }
  // Along the segment's own line from P11.
  void Slide(double x) {
    smart.TakeElement(0, kElemCut, 0, 0, 1, 10);
    double px, py;
    // The cursor is put 0.3 above the line y = x/2, well within the tolerance of 4, so it locks
    // the own line and is then projected onto it.
    ASSERT_TRUE(smart.Track(0, x, x / 2 + 0.3, px, py));
    ASSERT_EQ(smart.Cursor.Mode, kCurLine);
  }
  // After an anchor the base is the anchored point, so this gives the length of the latest chain
  // entry only. Call it before the next Track or Anchor moves the cursor.
  double Along() const { return Geo2dDistance(smart.Cursor.BaseX, smart.Cursor.BaseY, smart.Cursor.X, smart.Cursor.Y); }

  tProgLines lines;
  // Starts at a value no build returns, which shows that the build wrote it, even when it writes
  // 0.
  int32_t n = -5;
};

TEST_F(SnapCommand, APointAlongTheSegmentIsWrittenFromTheEndItWasTakenAt) {
  Slide(40.3);
  const double d = Along();
  EXPECT_NEAR(d / SnapPixelsToWorld(view, 1), std::round(d / SnapPixelsToWorld(view, 1)), 1e-6);
  EXPECT_EQ(Build(), "p.13=p.11, a(a[p.12, p.11]), m(" + Num(d) + ")");
  EXPECT_EQ(n, 13);
  // The next free point number is above the one used.
  EXPECT_EQ(KigiFreeBounds().Point, 14);
}

TEST_F(SnapCommand, ACrossingOnTheOtherSideCarriesTheSignOnTheLine) {
  PutCircle(2, 20, 60, 30, 10);
  Slide(40.3);
  double px, py;
  // The crossing beyond the centre is the line-circle routine's side -1.
  ASSERT_TRUE(smart.IntersectWith(kElemCircle, 2, 20, 69, 34.5, px, py));
  EXPECT_EQ(Build(), "l.1=p.11, p.12\r\nc.2=p[x(60), y(30)], r(10)\r\np.13=-l.1, c.2");
  ASSERT_TRUE(smart.IntersectWith(kElemCircle, 2, 20, 51, 25.5, px, py));
  // The second build takes P14 because the first used up 13, while the helper numbers l.1 and c.2
  // start again.
  EXPECT_EQ(Build(), "l.1=p.11, p.12\r\nc.2=p[x(60), y(30)], r(10)\r\np.14=l.1, c.2");
}

TEST_F(SnapCommand, AChainOfTwoEntriesGivesTwoStatementsTheSecondFromTheFirstsPoint) {
  Slide(40.3);
  const double first = Along();
  smart.Anchor();
  const double ax = smart.Cursor.X, ay = smart.Cursor.Y;
  double px, py;
  ASSERT_TRUE(smart.Track(0, ax + 0.2, ay + 20, px, py));  // up the vertical through it
  const double second = Along();
  EXPECT_EQ(Build(), "p.13=p.11, a(a[p.12, p.11]), m(" + Num(first) + ")\r\np.14=p.13, a(90), m(" + Num(second) + ")");
  EXPECT_EQ(n, 14);
}

TEST_F(SnapCommand, ARedefinedPointKeepsItsNumberForEveryEntry) {
  lines.Add("p25=x(7),y(7)");
  lines.SetLineGeomElem(3, 1, 25);
  int32_t asked = 0;
  smart.PointOfStatement = [&](int32_t ordinal, int32_t page, int32_t offset, int32_t& line) {
    // Packs the three arguments into one number: ordinal 1, page 4 and offset 40 give 1440.
    asked = ordinal * 1000 + page * 100 + offset;
    line = 3;
    return 25;
  };
  Slide(40.3);
  const double first = Along();
  smart.Anchor();
  double px, py;
  ASSERT_TRUE(smart.Track(0, smart.Cursor.X + 0.2, smart.Cursor.Y + 20, px, py));
  const double second = Along();
  // Both statements write P25, so the second one starts from the point the first has just set.
  EXPECT_EQ(Build(4, 40), "p.25=p.11, a(a[p.12, p.11]), m(" + Num(first) + ")\r\np.25=p.25, a(90), m(" + Num(second) + ")");
  EXPECT_EQ(asked, 1000 + 400 + 40);
  EXPECT_EQ(n, 25);
  EXPECT_EQ(smart.LineLimit, 3);
}

TEST_F(SnapCommand, APointDefinedAfterTheRedefinedOneIsNotReferredTo) {
  // P11 is defined again at line 3, after the point being redefined (line 1), and the
  // segment is drawn from it at line 4.
  lines.SetLineElement(2, 14, 9, 90);
  lines.Add("p11=x(0),y(0)");
  lines.SetLineGeomElem(3, 1, 11);
  lines.Add("l(p.11, p.12)");
  lines.SetLineElement(4, 14, 1, 10);
  lines.GetLine(4)->AddRefs(101, 11, 0, 0, 101, 12, 100, 50, 1);
  smart.PointOfStatement = [](int32_t, int32_t, int32_t, int32_t& line) {
    line = 1;
    return 12;
  };
  Slide(40.3);
  const std::string text = Build(4, 40);
  EXPECT_EQ(text.rfind("p.12=p[x(0), y(0)], a(", 0), 0u) << text;
  EXPECT_EQ(smart.LineLimit, 1);
}

TEST_F(SnapCommand, WithDynamicSnappingOffTheTextIsEmpty) {
  // The slide comes first, while snapping is still on, so there is a valid cursor that the build
  // has to ignore.
  Slide(40.3);
  SnapSetInclude(Catches, kCatchDynamic, false);
  EXPECT_EQ(Build(), "");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(KigiFreeBounds().Point, -1);
}

TEST_F(SnapCommand, ACrossingOnThePerpendicularStartsFromTheBaseAlongThatLine) {
  PutCut(3, 30, -40, 60, 0, 60);
  smart.TakeElement(0, kElemCut, 0, 0, 1, 10);
  double px, py;
  // The perpendicular at P11 runs along (-1, 2), so it passes (-20, 40) and meets y = 60 at x =
  // -30; its angle is 116.565 degrees.
  ASSERT_TRUE(smart.Track(0, -20.3, 40, px, py));
  ASSERT_EQ(smart.Current->Locked->Type, kTrPerpendicular);
  ASSERT_TRUE(smart.IntersectWith(kElemCut, 3, 30, -29, 60, px, py));
  EXPECT_NEAR(px, -30, 1e-9);
  EXPECT_EQ(Build(), "l.1=p.11, a(116.565)\r\nl.2=p[x(-40), y(60)], p[x(0), y(60)]\r\np.13=l.1, l.2");
}

TEST_F(SnapCommand, AnAxisPointOnThePerpendicularUsesTheSegmentsDirectionTurned) {
  smart.TakeElement(0, kElemCut, 0, 0, 1, 10);
  double px, py;
  // The horizontal through P12 crosses the perpendicular at P11 in (-25, 50).
  ASSERT_TRUE(smart.Track(0, -24, 49, px, py));
  ASSERT_EQ(smart.Cursor.Mode, kCurLinePoint);
  // Here the direction is written through the segment's points plus 90, not as a number as in a
  // crossing with another element.
  EXPECT_EQ(Build(), "l.1=p.11, a(a[p.12, p.11]+90)\r\nl.2=p.12, a(0)\r\np.13=l.1, l.2");
}

TEST_F(SnapCommand, AMergedBoxPointWritesOnlyTheFinalCrossing) {
  PutBox(5, 50, 0, 0, 80, 40, 0);
  lines.Add("box(p.11, 80, 40)");
  lines.SetLineElement(3, 17, 5, 50);
  lines.GetLine(3)->AddRefs(101, 11, 0, 0, 99, 0, 0, 0, 1);
  // Taken at the middle of the bottom side, 40 along from P11, which is where m(40) comes from;
  // the cursor then goes to the middle of the top side.
  smart.TakeElement(0, kElemBox, 40, 0, 5, 50);
  double px, py;
  ASSERT_TRUE(smart.Track(0, 40.5, 39, px, py));
  ASSERT_EQ(smart.Current->Locked->SelectedPoint()->Kind, kSpPlain);
  EXPECT_EQ(Build(), "p.1=p.11, a(0), m(40)\r\np.13=l.1, l.2");
}

TEST_F(SnapCommand, AContourTakenAwayFromANodeStartsFromTheBasePointsCoordinates) {
  PutPolygon(6, 60, {{0, 0}, {200, 0}, {200, 100}});
  lines.Add("k21=...");
  lines.SetLineElement(3, 20, 6, 60);
  lines.GetLine(3)->AddRefs(120, 21, 0, 0, 99, 0, 0, 0, 1);
  // (100, 0) is halfway along the first side and no node, so no program point can stand for the
  // base; the direction still comes from element 1 of contour 21.
  smart.TakeElement(0, kElemKont, 100, 0, 6, 60);
  double px, py;
  ASSERT_TRUE(smart.Track(0, 150.2, 0.3, px, py));
  EXPECT_EQ(Build(), "p.13=p[x(100), y(0)], a(a[l[k.21, n.1]]), m(" + Num(Along()) + ")");
}

}  // namespace
}  // namespace kv::cad::test
