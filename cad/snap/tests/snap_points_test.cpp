// Special points of tracking lines: from the taken element itself and from the history.
#include <cmath>
#include <memory>
#include <set>

#include "cad/base/geo2d_analytic.h"
#include "cad/snap/tests/snap_fixture.h"

namespace kv::cad::test {
namespace {

class SnapPoints : public SnapTest {};

TEST_F(SnapPoints, AParallelThroughAnAnchoredPointGetsTheFeetAndTheAxisCrossingsOfTheEnds) {
  PutCut(1, 10, 0, 0, 100, 50);
  smart.TakeElement(0, kElemCut, 40, 20, 1, 10);
  EXPECT_EQ(smart.Current->Directions[0]->PointHigh(), -1);  // the own line
  // Anchored off the segment's line: the line parallel to it through the point.
  tSnapObject anchored(&smart, kSnapAnchored, 40, 60, kElemCut, -1, -1, &smart.Current->Directions);
  const tDirection* parallel = OfType(anchored, kTrParallel);
  ASSERT_NE(parallel, nullptr);
  EXPECT_EQ(Points(*parallel, kSpFoot), 2);
  EXPECT_EQ(Points(*parallel, kSpHorizontal), 2);
  EXPECT_EQ(Points(*parallel, kSpVertical), 2);
  // The foot from end 2 lies where the perpendicular from (100, 50) meets the parallel.
  const tAdditionalPoint* foot = parallel->GetPoint(1);
  EXPECT_EQ(foot->End1, 2);
  EXPECT_NEAR(parallel->A * foot->PX + parallel->B * foot->PY + parallel->C, 0, 1e-9);
  EXPECT_NEAR((foot->PX - 100) * 2 + (foot->PY - 50) * 1, 0, 1e-9);
}

TEST_F(SnapPoints, AHorizontalThroughACirclePointHasTheCentreAndTheExtremePoints) {
  PutCircle(1, 10, 100, 100, 50);
  smart.TakeElement(0, kElemCircle, 130, 140, 1, 10);
  const tDirection* h = OfType(*smart.Current, kTrHorizontal);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->PointHigh(), 2);
  const double xs[3] = {100, 50, 150};
  const int sides[3] = {0, -1, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h->GetPoint(i)->Kind, kSpVertical);
    EXPECT_NEAR(h->GetPoint(i)->PX, xs[i], 1e-9);
    EXPECT_NEAR(h->GetPoint(i)->PY, 140, 1e-9);
    EXPECT_EQ(h->GetPoint(i)->Side, sides[i]);
    EXPECT_EQ(h->GetPoint(i)->Variant, kSpVariantCircle);
  }
}

TEST_F(SnapPoints, FixedAnglePointsOnAnArcSkipItsEndsAndAFullCircleHasAllEight) {
  PutArc(1, 10, 100, 100, 50, 0, M_PI / 2);
  smart.TakeElement(0, kElemArc, 100 + 50 * std::cos(0.5), 100 + 50 * std::sin(0.5), 1, 10);
  const tDirection* arc = OfType(*smart.Current, kTrArc);
  ASSERT_NE(arc, nullptr);
  // 0 and 90 degrees each lose the crossing at an end of the arc.
  EXPECT_EQ(Points(*arc, kSpFixedAngle), 6);
  for (const auto& p : arc->Points) {
    EXPECT_TRUE(Geo2dPointsDiffer(p->PX, p->PY, 150, 100));
    EXPECT_TRUE(Geo2dPointsDiffer(p->PX, p->PY, 100, 150));
  }
  // Anchored off the arc: the concentric circle through the point has all eight, and the
  // crossings of its radial lines, horizontals and verticals through the arc's ends.
  tSnapObject anchored(&smart, kSnapAnchored, 100, 180, kElemArc, -1, -1, &smart.Current->Directions);
  const tDirection* circle = OfType(anchored, kTrCircle);
  ASSERT_NE(circle, nullptr);
  EXPECT_NEAR(circle->R, 80, 1e-9);
  EXPECT_EQ(Points(*circle, kSpFixedAngle), 8);
  EXPECT_EQ(Points(*circle, kSpEndRadial), 4);
  std::set<std::string> labels;
  for (const auto& p : circle->Points)
    if (p->Kind == kSpFixedAngle) labels.insert(p->Label);
  EXPECT_EQ(labels, (std::set<std::string>{"0", "45", "90", "135"}));
}

TEST_F(SnapPoints, AHistorySegmentGivesEachStraightLineNinePoints) {
  PutCut(1, 10, 0, 0, 100, 50);
  PutCut(2, 20, 200, 0, 230, 100);
  smart.TakeElement(0, kElemCut, 40, 20, 1, 10);
  smart.TakeElement(0, kElemCut, 215, 50, 2, 20);
  ASSERT_NE(smart.History[0], nullptr);
  const tDirection& own = *smart.Current->Directions[0];
  EXPECT_EQ(Points(own, kSpElement, 0), 1);
  EXPECT_EQ(Points(own, kSpFoot, 0), 2);
  EXPECT_EQ(Points(own, kSpPerpCross, 0), 2);
  EXPECT_EQ(Points(own, kSpHorizontal, 0), 2);
  EXPECT_EQ(Points(own, kSpVertical, 0), 2);
  EXPECT_EQ(own.PointHigh(), 8);
  // The crossing with the history line is guided from its nearer end.
  for (const auto& p : own.Points)
    if (p->Kind == kSpElement) {
      EXPECT_NEAR(p->PY, p->PX / 2, 1e-6);
      EXPECT_EQ(p->GX, 100);
    }
}

TEST_F(SnapPoints, ABoxSideLineHoldsNoTwoPointsAtOnePlace) {
  const double angle = 0.4;
  PutBox(1, 10, 50, 50, 80, 40, angle);
  smart.TakeElement(0, kElemBox, 50 + 40 * std::cos(angle), 50 + 40 * std::sin(angle), 1, 10);
  for (const auto& d : smart.Current->Directions) {
    if (d->Type != kTrBoxSide) continue;
    ASSERT_GT(d->PointHigh(), 0);
    for (int i = 0; i <= d->PointHigh(); ++i)
      for (int k = i + 1; k <= d->PointHigh(); ++k)
        EXPECT_FALSE(Geo2dSamePoint(d->GetPoint(i)->PX, d->GetPoint(i)->PY, d->GetPoint(k)->PX, d->GetPoint(k)->PY))
            << i << " " << k;
  }
  // The bottom side's line (through the taken point along the box angle): three feet, on which
  // the axis crossings of the three bottom points fall too, and the axis crossings of the six
  // other points.
  EXPECT_EQ(OfType(*smart.Current, kTrBoxSide)->PointHigh(), 3 + 6 * 2 - 1);
}

}  // namespace
}  // namespace kv::cad::test
