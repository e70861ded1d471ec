// The element nearest to a click, and contours built click by click from it: from picked
// points, lines and circles, through points, drawn freely; ended, closed and dropped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/base/geo2d_analytic.h"
#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kigi_contour_drawing.h"
#include "cad/editor/kigi_element_search.h"
#include "cad/editor/kigi_tables.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

struct KigiContours : ::testing::Test {
  test::TempDir tmp;
  std::vector<std::string> errors;
  std::vector<int32_t> written;
  // The second hook collects the messages of refused steps, the third the numbers of finished
  // contours. Both write into this fixture, so a drawing must not outlive it.
  TKigiContourHooks hooks{nullptr, [this](const std::string& m) { errors.push_back(m); },
                          [this](int32_t n) { written.push_back(n); }};

  void SetUp() override {
    KigiCreateGeometryTables(tmp.path());
    Geo2dCurrentOwnerKey = 0;
    Geo2dCurrentLayer = 1;
    Geo2dVisibleLayers.set();
    // A small catch zone keeps the expected distances easy to check by hand. The tolerance, the
    // layers and the current contour are global, so TearDown has to put them back for later tests.
    KigiCatchTolerance() = 2;
  }
  void TearDown() override {
    Geo2dCurrentContour = 0;
    Geo2dVisibleLayers.set();
    KigiCatchTolerance() = 10;
    KigiDestroyGeometryTables();
  }
  // Fills the table entry directly, without the interpreter. The search passes over a point whose
  // layer is hidden or whose key differs from the current owner key, 0 in these tests.
  static void Point(int32_t n, double x, double y, int16_t layer = 1, int16_t key = 0) {
    *static_cast<TGeo2dPointEntry*>(Geo2dTableEntry(*KigiPointTable, n)) = {{kGeo2dEntryDefined, key, layer, 0}, x, y};
  }
  // The line from (x1, y1) towards (x2, y2).
  static void Line(int32_t n, double x1, double y1, double x2, double y2) {
    // The order of the two points gives the line its direction, and contours depend on it: a piece
    // running against its line stores the line's number as negative.
    double a, b, c;
    Geo2dLineByPoints(a, b, c, x1, y1, x2, y2);
    *static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiLineTable, n)) = {{kGeo2dEntryDefined, 0, 1, 0}, {a, b, c}};
  }
  static void Circle(int32_t n, double x, double y, double r) {
    *static_cast<TGeo2dElementEntry*>(Geo2dTableEntry(*KigiCircleTable, n)) = {{kGeo2dEntryDefined, 0, 1, 0}, {x, y, r}};
  }
  static TGeo2dContourHead Head(int32_t contour) {
    return *static_cast<const TGeo2dContourHead*>(KigiKontElemTable->ItemPtr(contour));
  }
  // `k` counts from 0 within the contour, while First is a position in the list shared by all
  // contours. A record holds the point where a piece starts and the kind and carrier of that
  // piece; the last record is the end point.
  static TGeo2dContourElem Record(int32_t contour, int32_t k) { return Geo2dGetRecord(Head(contour).First + k); }
  static int32_t Ref(int32_t contour, int32_t k) { return Geo2dContourGetElemRef(Head(contour).First + k); }
};

TEST_F(KigiContours, TheNearestElementOfAClick) {
  Point(11, 0, 0);
  Point(12, 40, 40, 2);       // on a hidden layer
  Point(13, -40, -40, 1, 7);  // of another model
  Line(11, -100, 1, 100, 1);  // y = 1
  Circle(11, 20, 0, 5);
  // P12 sits exactly under the click at (40, 40), so only its hidden layer can keep it from being
  // found. P13 is tested the same way through its owner key.
  Geo2dVisibleLayers.reset(2);
  struct Case {
    double x, y;
    bool preferPoints;
    TKigiPickKinds kinds;
    // A number of 0 marks a click that must find nothing; the loop then expects false from the
    // search too.
    int32_t kind, number;
  } cases[] = {
      {0.5, -0.3, false, {}, kKigiPickPoint, 11},
      {0, 0.8, false, {}, kKigiPickLine, 11},      // the line 0.2 away, the point 0.8
      {0, 0.8, true, {}, kKigiPickPoint, 11},      // a point in the catch zone counts a hundredth
      {25.3, 0, false, {}, kKigiPickCircle, 11},   // 0.3 off the circle
      {0, -0.3, false, {false, true, true, true}, kKigiPickLine, 11},
      {0, -0.3, false, {false, false, true, true}, kKigiPickNone, 0},
      {40, 40, false, {}, kKigiPickNone, 0},
      {-40, -40, false, {}, kKigiPickNone, 0},
      {60, 60, false, {}, kKigiPickNone, 0},
  };
  for (const Case& c : cases) {
    TKigiNearest found;
    EXPECT_EQ(KigiFindNearestGeometry(found, c.preferPoints, c.x, c.y, c.kinds), c.number > 0) << c.x << "," << c.y;
    EXPECT_EQ(found.Kind, c.kind) << c.x << "," << c.y;
    EXPECT_EQ(found.Number, c.number) << c.x << "," << c.y;
  }
}

// The contour runs along y = 1 and the line along y = 3, so the click at y = 2 is equally far from
// both.
TEST_F(KigiContours, AContourElementWinsATieAndIsFoundByItsNumber) {
  Line(11, 0, 3, 10, 3);  // y = 3
  TKigiContourDrawing drawing(TKigiContourMethod::FreeDrawing, hooks);
  drawing.ClickAt(0, 1);
  drawing.ClickAt(10, 1);
  ASSERT_TRUE(drawing.End());
  TKigiNearest found;
  ASSERT_TRUE(KigiFindNearestGeometry(found, false, 5, 2));  // 1 from both
  EXPECT_EQ(found.Kind, kKigiPickContour);
  EXPECT_EQ(found.Number, 11);
  EXPECT_NEAR(found.Distance, 1, 1e-9);
}

TEST_F(KigiContours, APointALineAndACircleMakeASegmentAndAnArcTurningTheShortWay) {
  Point(11, 0, 0);
  Line(11, 0, 0, 10, 0);  // y = 0, running to +x
  Circle(11, 20, 0, 5);   // meets it at (15, 0) and (25, 0)
  TKigiContourDrawing drawing(TKigiContourMethod::FromElements, hooks);
  // The refused pick must not use up a number or leave a record: the contour begun by the next
  // pick is still 11 and has one record.
  EXPECT_FALSE(drawing.Pick(kKigiPickLine, 11, 8, 0));  // a contour starts at a point
  ASSERT_TRUE(drawing.Pick(kKigiPickPoint, 11, 0, 0));
  const int32_t k = drawing.State().Contour;
  EXPECT_EQ(k, 11);
  EXPECT_EQ(drawing.State().Records, 1);
  ASSERT_TRUE(drawing.Pick(kKigiPickLine, 11, 8, 0.3));
  EXPECT_EQ(drawing.State().Records, 2);
  // The end is the point of the line nearest to the cursor, so the click at (8, 0.3) gives (8, 0).
  // It is provisional, and the next element moves it.
  EXPECT_DOUBLE_EQ(drawing.State().EndX, 8);
  EXPECT_EQ(Ref(k, 0), 11);
  ASSERT_TRUE(drawing.Pick(kKigiPickCircle, 11, 19, 5.2));
  ASSERT_EQ(drawing.State().Records, 3);
  // The segment ends at the crossing nearer the cursor; the arc runs clockwise up to the
  // circle's point nearest the cursor.
  EXPECT_NEAR(Record(k, 1).X, 15, 1e-9);
  // Record 1 is where the segment ends and the arc begins. The cursor at (19, 5.2) is about 6.6
  // from (15, 0) and 7.9 from (25, 0), so the end moves from 8 to 15. Kind, radius and reference
  // are all negative because the arc turns clockwise.
  EXPECT_NEAR(Record(k, 1).Y, 0, 1e-9);
  EXPECT_EQ(Record(k, 1).Kind, -3);
  EXPECT_DOUBLE_EQ(Record(k, 1).C, -5);
  EXPECT_EQ(Ref(k, 1), -11);
  EXPECT_NEAR(Geo2dDistance(20, 0, drawing.State().EndX, drawing.State().EndY), 5, 1e-9);
  EXPECT_LT(drawing.State().EndX, 20);
  EXPECT_GT(drawing.State().EndY, 4.8);
  // Picking the circle again slides the end along it.
  ASSERT_TRUE(drawing.Pick(kKigiPickCircle, 11, 25.5, 0));
  // The same carrier adds no record; only the end moves, here to (25, 0), the circle's point
  // nearest to (25.5, 0).
  EXPECT_EQ(drawing.State().Records, 3);
  EXPECT_NEAR(drawing.State().EndX, 25, 1e-9);
  EXPECT_NEAR(drawing.State().EndY, 0, 1e-9);
  ASSERT_TRUE(drawing.End());
  EXPECT_EQ(written, std::vector<int32_t>{11});
  // Ending hands the number to the hook and clears the state, so the contour must be looked up by
  // 11 from here on.
  EXPECT_EQ(drawing.State().Contour, 0);
  EXPECT_EQ(Head(11).Head.Layer, 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(KigiContours, ALineAfterALineEndsTheCarrierAtTheirCrossingSignedByItsDirection) {
  Point(11, 0, 0);
  Line(11, 0, 0, 10, 0);
  Line(12, 10, -5, 10, 5);  // x = 10 upwards
  Line(13, 10, 5, 10, -5);  // x = 10 downwards
  for (const auto& [line, ref] : {std::pair{12, 12}, std::pair{13, -13}}) {
    TKigiContourDrawing drawing(TKigiContourMethod::FromElements, hooks);
    drawing.Pick(kKigiPickPoint, 11, 0, 0);
    drawing.Pick(kKigiPickLine, 11, 4, 0);
    ASSERT_TRUE(drawing.Pick(kKigiPickLine, line, 10.3, 7));
    const int32_t k = drawing.State().Contour;
    EXPECT_NEAR(Record(k, 1).X, 10, 1e-9);
    EXPECT_NEAR(Record(k, 1).Y, 0, 1e-9);
    EXPECT_NEAR(drawing.State().EndY, 7, 1e-9);
    EXPECT_EQ(Ref(k, 0), 11);
    EXPECT_EQ(Ref(k, 1), ref);
    // Drops the unfinished contour so that the second round starts from clean tables.
    drawing.Abort();
  }
}

TEST_F(KigiContours, StepsThatCannotBeMadeLeaveTheContourAsItWas) {
  Point(11, 0, 0);
  Point(12, 3, 3);
  Point(13, 6, 0);
  Line(11, 0, 0, 10, 0);
  Line(12, 0, 2, 10, 2);  // parallel to 11
  Circle(11, 0, 20, 5);   // misses line 11, not through P11
  struct Case {
    const char* what;
    int32_t kind, number;
    bool afterLine;
  } cases[] = {
      {"a circle not through the start", kKigiPickCircle, 11, false},
      {"a line not through the start", kKigiPickLine, 12, false},
      {"a parallel line", kKigiPickLine, 12, true},
      {"a circle the line misses", kKigiPickCircle, 11, true},
      {"a point off the line", kKigiPickPoint, 12, true},
  };
  // ErrOK decides only whether a refusal is reported. The refusal itself, and the untouched
  // contour, must be the same with it off.
  for (bool errOK : {true, false}) {
    for (const Case& c : cases) {
      errors.clear();
      TKigiContourDrawing drawing(TKigiContourMethod::FromElements, hooks);
      drawing.ErrOK = errOK;
      drawing.Pick(kKigiPickPoint, 11, 0, 0);
      if (c.afterLine) drawing.Pick(kKigiPickLine, 11, 4, 0);
      // A copy taken before the refused step. The end is compared exactly, since a step that fails
      // must not even recompute it.
      const TKigiContourState before = drawing.State();
      EXPECT_FALSE(drawing.Pick(c.kind, c.number, 5, 5)) << c.what;
      EXPECT_EQ(drawing.State().Records, before.Records) << c.what;
      EXPECT_EQ(drawing.State().EndX, before.EndX) << c.what;
      // Each refusal gives the one message exactly once, whichever element caused it.
      EXPECT_EQ(errors, errOK ? std::vector<std::string>{" Элементы не пересекаются"} : std::vector<std::string>{})
          << c.what;
      drawing.Abort();
    }
  }
  // A point on the carrier line takes the end and gives it its number.
  TKigiContourDrawing drawing(TKigiContourMethod::FromElements, hooks);
  drawing.Pick(kKigiPickPoint, 11, 0, 0);
  drawing.Pick(kKigiPickLine, 11, 4, 0);
  ASSERT_TRUE(drawing.Pick(kKigiPickPoint, 13, 6, 0));
  // The point fixes the end of the segment already there instead of adding a piece: the count
  // stays 2 and the end goes from 4 to 6.
  EXPECT_EQ(drawing.State().Records, 2);
  EXPECT_DOUBLE_EQ(drawing.State().EndX, 6);
  EXPECT_EQ(Ref(drawing.State().Contour, 1), 13);
}

TEST_F(KigiContours, EndingNeedsASegmentClosingMoreThanOne) {
  TKigiContourDrawing drawing(TKigiContourMethod::ThroughPoints, hooks);
  drawing.Points = TKigiContourPoints::Free;
  drawing.ClickAt(0, 0);
  // A start point alone is no contour. The refusal must leave it open, since the clicks below go
  // on from it.
  EXPECT_FALSE(drawing.End());
  drawing.ClickAt(0, 0);  // the same point adds nothing
  drawing.ClickAt(10, 0);
  // With one segment, closing would only run back over it. The hook has not been called by either
  // refusal.
  EXPECT_FALSE(drawing.Close());
  EXPECT_TRUE(written.empty());
  drawing.ClickAt(10, 10);
  const int32_t k = drawing.State().Contour;
  ASSERT_TRUE(drawing.Close());
  EXPECT_EQ(written, std::vector<int32_t>{k});
  const TGeo2dContourHead h = Head(k);
  // Three clicked points and the return to (0, 0) make four records. The piece that closes the
  // contour is a line and belongs to the record before the last.
  ASSERT_EQ(h.Last - h.First + 1, 4);
  const TGeo2dContourElem end = Geo2dGetRecord(h.Last);
  EXPECT_DOUBLE_EQ(end.X, 0);
  EXPECT_DOUBLE_EQ(end.Y, 0);
  EXPECT_EQ(Geo2dGetRecord(h.Last - 1).Kind, kGeo2dLineElem);
}

TEST_F(KigiContours, FreeDrawingContinuesWithAnArcTangentToTheLastPiece) {
  TKigiContourDrawing drawing(TKigiContourMethod::FreeDrawing, hooks);
  drawing.ClickAt(0, 0);
  drawing.ClickAt(10, 0);
  drawing.Piece = TKigiContourPiece::Arc;
  drawing.ClickAt(20, 10);
  ASSERT_EQ(drawing.State().Records, 3);
  // The segment arrives at (10, 0) heading for +x, so the arc's centre lies straight above it.
  // (20, 10) is then reached with centre (10, 10) and radius 10. The kind is positive because the
  // arc turns counterclockwise.
  EXPECT_EQ(drawing.State().LastKind, 3);
  EXPECT_NEAR(drawing.State().A, 10, 1e-9);
  EXPECT_NEAR(drawing.State().B, 10, 1e-9);
  EXPECT_NEAR(drawing.State().C, 10, 1e-9);
  drawing.ClickAt(10, 20);  // on from the arc's end, turning on the same way
  // The first arc arrives at (20, 10) heading for +y. The tangent arc from there to (10, 20) lies
  // on the same circle, so the centre does not move.
  EXPECT_EQ(drawing.State().LastKind, 3);
  EXPECT_NEAR(drawing.State().A, 10, 1e-9);
  EXPECT_NEAR(drawing.State().B, 10, 1e-9);
}

TEST_F(KigiContours, AnAbortedContourLeavesTheTablesAsBefore) {
  TKigiContourDrawing first(TKigiContourMethod::FreeDrawing, hooks);
  first.ClickAt(0, 0);
  first.ClickAt(5, 0);
  ASSERT_TRUE(first.End());
  // Taken after a finished contour, so the abort below must remove its own records and leave those
  // of contour 11.
  const int32_t records = KigiKontList->Last;
  TKigiContourDrawing drawing(TKigiContourMethod::FreeDrawing, hooks);
  drawing.ClickAt(0, 0);
  drawing.ClickAt(5, 5);
  EXPECT_EQ(KigiKontElemTable->Last, 12);
  drawing.Abort();
  EXPECT_EQ(KigiKontElemTable->Last, 11);
  EXPECT_EQ(KigiKontList->Last, records);
  EXPECT_EQ(drawing.State().Contour, 0);
  TKigiNearest found;
  // (5, 5) was the end of the dropped contour and would be found at distance 0 if anything of it
  // remained. The finished contour on y = 0 is 5 away, outside the tolerance of 2.
  EXPECT_FALSE(KigiFindNearestGeometry(found, false, 5, 5));
}

}  // namespace
}  // namespace kv::cad
