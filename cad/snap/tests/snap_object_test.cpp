// Snap objects: the tracking lines each element gives, anchored points, the locked line and
// the crossings with the element under the cursor.
#include <cmath>
#include <memory>

#include "cad/snap/tests/snap_fixture.h"

namespace kv::cad::test {
namespace {

class SnapObjects : public SnapTest {
 protected:
  std::unique_ptr<tSnapObject> Take(int32_t code, double x, double y, int32_t page = 1, int32_t offset = 10,
                                    int32_t kind = 0) {
    return std::make_unique<tSnapObject>(&smart, kind, x, y, code, page, offset, nullptr);
  }
  static std::vector<int> Types(const tSnapObject& o) {
    std::vector<int> t;
    for (const auto& d : o.Directions) t.push_back(d->Type);
    return t;
  }
};

TEST_F(SnapObjects, ASegmentGivesItsLinePerpendicularAndTheAxesUnlessItIsAxial) {
  struct Case {
    double x1, y1, x2, y2, tx, ty;
    std::vector<int> types;
  };
  const Case cases[] = {
      {0, 0, 10, 0, 4, 0, {kTrOwn, kTrPerpendicular}},
      {5, 0, 5, 10, 5, 3, {kTrOwn, kTrPerpendicular}},
      {0, 0, 10, 5, 4, 2, {kTrOwn, kTrPerpendicular, kTrHorizontal, kTrVertical}},
  };
  for (const Case& c : cases) {
    PutCut(1, 10, c.x1, c.y1, c.x2, c.y2);
    auto o = Take(kElemCut, c.tx, c.ty);
    EXPECT_EQ(Types(*o), c.types) << c.x2 << "," << c.y2;
    // The own line carries no special points.
    EXPECT_EQ(o->Directions[0]->PointHigh(), -1);
  }
}

TEST_F(SnapObjects, ASegmentOfTheRunTimeSlidesOnItsOwnLineOnly) {
  PutCut(1, 10, 0, 0, 10, 5);
  auto o = Take(kElemCut, 4, 2, 1, 10, kSnapFromRunTime);
  ASSERT_EQ(o->DirectionHigh(), 0);
  EXPECT_EQ(o->Directions[0]->Type, kTrOwn);
  EXPECT_EQ(o->Directions[0]->PointHigh(), -1);
}

TEST_F(SnapObjects, ARecordOfAnotherCodeGivesNoLines) {
  PutCircle(1, 10, 0, 0, 5);
  EXPECT_EQ(Take(kElemCut, 4, 2)->DirectionHigh(), -1);
}

TEST_F(SnapObjects, AStraightLineIsNotAddedTwice) {
  PutCut(1, 10, 0, 0, 10, 5);
  auto o = Take(kElemCut, 4, 2);
  const tDirection& own = *o->Directions[0];
  EXPECT_EQ(o->AddLineDirection(kTrParallel, 0, own.A, own.B, own.C), nullptr);
  EXPECT_EQ(o->DirectionHigh(), 3);
  EXPECT_NE(o->AddLineDirection(kTrParallel, 0, own.A, own.B, own.C + 1), nullptr);
}

TEST_F(SnapObjects, ArcsGiveTheirArcTheRadialLineAndTheAxes) {
  PutArc(1, 10, 0, 0, 5, 0, M_PI / 2);
  auto o = Take(kElemArc, 5 * std::cos(0.3), 5 * std::sin(0.3));
  EXPECT_EQ(Types(*o), (std::vector<int>{kTrArc, kTrRadial, kTrHorizontal, kTrVertical}));
  EXPECT_EQ(o->Directions[0]->Kind, kDirArc);
}

TEST_F(SnapObjects, AnAnchoredPointKeepsTheLinesItLiesOnAndTakesParallelsOfTheOthers) {
  PutArc(1, 10, 0, 0, 5, 0, M_PI / 2);
  smart.TakeElement(0, kElemArc, 5 * std::cos(0.3), 5 * std::sin(0.3), 1, 10);
  const tSnapObject& taken = *smart.Current;
  // A point on the radial line, off the arc and off the axes through the taken point.
  const tDirection& radial = *OfType(taken, kTrRadial);
  const double ax = 8 * std::cos(0.3), ay = 8 * std::sin(0.3);
  tSnapObject on(&smart, kSnapAnchored, ax, ay, kElemArc, -1, -1, &taken.Directions);
  ASSERT_NE(OfType(on, kTrRadial), nullptr);
  EXPECT_TRUE(OfType(on, kTrRadial)->SameAs(radial));
  // The arc becomes a concentric circle through the point.
  ASSERT_NE(OfType(on, kTrCircle), nullptr);
  EXPECT_NEAR(OfType(on, kTrCircle)->R, 8, 1e-9);
  // Off the radial line: that line is not carried over, the axes are shifted.
  tSnapObject off(&smart, kSnapAnchored, 20, 1, kElemArc, -1, -1, &taken.Directions);
  EXPECT_EQ(OfType(off, kTrRadial), nullptr);
  ASSERT_NE(OfType(off, kTrHorizontal), nullptr);
  EXPECT_NEAR(OfType(off, kTrHorizontal)->A * 20 + OfType(off, kTrHorizontal)->B * 1 + OfType(off, kTrHorizontal)->C,
              0, 1e-9);
}

TEST_F(SnapObjects, TheOnlyNearLineLocksAndIsReleasedByDistance) {
  PutCut(1, 10, 0, 0, 100, 50);
  auto o = Take(kElemCut, 40, 20);
  int count = 0;
  // Near the own line only, far from the taken point's axes and perpendicular.
  tDirection* d = o->FindDirection(count, 80, 41);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(o->Locked, d);
  EXPECT_EQ(d->Type, kTrOwn);
  // At the taken point every line is near, but the locked one answers.
  EXPECT_EQ(o->FindDirection(count, 40.5, 20.5), d);
  // Farther than the tolerance from it: no line, though the vertical is right there.
  EXPECT_EQ(o->FindDirection(count, 40, 60), nullptr);
}

TEST_F(SnapObjects, WithoutALineNearTheCursorThereIsNone) {
  PutCut(1, 10, 0, 0, 100, 50);
  auto o = Take(kElemCut, 40, 20);
  int count = 0;
  EXPECT_EQ(o->FindDirection(count, 200, 30), nullptr);
  EXPECT_EQ(o->Locked, nullptr);
}

TEST_F(SnapObjects, AContourCrossingCountsOnlyWithinTheElement) {
  PutCut(1, 10, 0, 0, 100, 0);
  auto o = Take(kElemCut, 50, 0);
  tDirection& own = *o->Directions[0];  // y = 0
  // A triangle whose side from (200, 10) to (210, -10) crosses y = 0 at 205, and whose other
  // sides' lines cross it outside their spans.
  PutPolygon(2, 20, {{200, 10}, {210, -10}, {230, 20}});
  double px = 0, py = 0;
  ASSERT_TRUE(own.CrossKont(2, 20, 180, 0, px, py));
  EXPECT_NEAR(px, 205, 1e-9);
  EXPECT_NEAR(py, 0, 1e-9);
  const tAdditionalPoint* p = own.SelectedPoint();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Kind, kSpElement);
  EXPECT_EQ(p->End1, 1);
  EXPECT_EQ(p->RecA, 2);
  // A segment whose line meets y = 0 only beyond it: nothing.
  PutPolygon(3, 30, {{300, 10}, {310, 5}, {320, 30}});
  EXPECT_FALSE(own.CrossKont(3, 30, 300, 0, px, py));
}

TEST_F(SnapObjects, ACrossingWithASegmentOrCircleUnderTheCursorIsTheNearestOne) {
  PutCut(1, 10, 0, 0, 100, 0);
  auto o = Take(kElemCut, 50, 0);
  tDirection& own = *o->Directions[0];
  PutCircle(2, 20, 150, 0, 10);
  double px = 0, py = 0;
  ASSERT_TRUE(own.CrossCircle(kElemCircle, 2, 20, 158, 1, px, py));
  EXPECT_NEAR(px, 160, 1e-9);
  EXPECT_EQ(own.SelectedPoint()->Side, -1);
  PutCut(3, 30, 120, -10, 130, 10);
  ASSERT_TRUE(own.CrossCut(3, 30, 125, 1, px, py));
  EXPECT_NEAR(px, 125, 1e-9);
  // Another code at the address: nothing.
  EXPECT_FALSE(own.CrossCut(2, 20, 125, 1, px, py));
}

}  // namespace
}  // namespace kv::cad::test
