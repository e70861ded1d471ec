/*
 * Checks the questions asked about regions: whether a point or curve lies inside a contour, how
 * far away it is, where an interior point can be found, and how a segment meets the outline. Most
 * tests share one intersector between calls, so its reversal side and its records carry over.
 * Several tests therefore also check that a query leaves no records behind, and the segment table
 * clears them before each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"

namespace kv::test {
namespace {

TEST(ICurveRegions, PointInCurve) {
  TKTICurveIntersector x;
  auto sq = Square(2);
  auto cw = Square(2);
  cw->Reverse();
  EXPECT_EQ(x.PointInCurve(sq.get(), 1, 1), 1);
  // The clockwise copy gives the same answer: 1 means inside, 0 on the outline and -1 outside,
  // whichever way the contour runs.
  EXPECT_EQ(x.PointInCurve(cw.get(), 1, 1), 1);
  EXPECT_EQ(x.PointInCurve(sq.get(), 0, 0), 0);
  EXPECT_EQ(x.PointInCurve(sq.get(), 1, 0), 0);
  EXPECT_EQ(x.PointInCurve(sq.get(), 5, 1), -1);
  auto u = Polyline({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}});
  EXPECT_EQ(x.PointInCurve(u.get(), 1.5, 2), -1);
  EXPECT_EQ(x.PointInCurve(u.get(), 0.5, 2), 1);
}

TEST(ICurveRegions, DistToCrvPointOnEitherReversalSide) {
  TKTICurveIntersector x;
  auto sq = Square(2);
  double t = -1;
  x.SetReversalSide(1);
  // The distance is positive inside and negative outside, and t receives the parameter of the
  // nearest point. The centre is 1 away from all four edges, and here the tie goes to the last
  // one, the left edge at 3.5.
  EXPECT_EQ(x.DistToCrvPoint(sq.get(), t, 1, 1), 1);
  EXPECT_EQ(t, 3.5);
  EXPECT_EQ(x.DistToCrvPoint(sq.get(), t, 3, 1), -1);
  EXPECT_EQ(t, 1.5);
  EXPECT_DOUBLE_EQ(x.DistToCrvPoint(sq.get(), t, 3, 3), -std::sqrt(2.0));
  EXPECT_EQ(t, 2);
  x.SetReversalSide(0);
  EXPECT_EQ(x.DistToCrvPoint(sq.get(), t, 1, 0.5), 0.5);
  EXPECT_EQ(t, 0.5);
  EXPECT_DOUBLE_EQ(x.DistToCrvPoint(sq.get(), t, 3, 3), -std::sqrt(2.0));
  auto open = Polyline({{0, 0}, {1, 0}});
  // The reversal side selects between two ways of measuring. Both refuse an open curve, but each
  // with its own message, so both are tried.
  for (int32_t side : {0, 1}) {
    x.SetReversalSide(side);
    try {
      x.DistToCrvPoint(open.get(), t, 0, 0);
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), side ? polyline_text::kDistClosedOnly : polyline_text::kDistClosedOnlyNearest);
    }
  }
  x.SetReversalSide(1);
  EXPECT_DOUBLE_EQ(x.CurvesDistance(Square(4).get(), Square(1, 1, 1).get()), 1);
  EXPECT_EQ(x.CurvesDistance(Square(4).get(), Square(2, 3, 3).get()), 0);
}

TEST(ICurveRegions, CurveInsideBothWays) {
  TKTICurveIntersector x;
  auto big = Square(4);
  auto small = Square(1, 1, 1);
  EXPECT_EQ(x.CurveInside(big.get(), small.get()), 1);
  EXPECT_EQ(x.CurveInside(small.get(), big.get()), -1);
  // The answer -1 covers separate curves as well as the reverse nesting above, so it doesn't mean
  // that the first curve lies in the second.
  EXPECT_EQ(x.CurveInside(big.get(), Square(1, 10, 10).get()), -1);
  x.SetReversalSide(1);
  EXPECT_EQ(x.CurveInside(big.get(), small.get()), 1);
  EXPECT_EQ(x.Count(), 0);
}

TEST(ICurveRegions, InteriorPoints) {
  TKTICurveIntersector x;
  // A ring cut open to one contour: its middle line meets it four times.
  auto ring = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 6}, {6, 6}, {6, 4}, {0, 4}, {0, 0}});
  TKTPointD2 p;
  auto c = Polyline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
  x.InteriorPoint(c.get(), p);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 5);
  auto lopsided = Polyline({{0, 0}, {4, 0}, {4, 2}, {3, 2}, {3, 0.5}, {1, 0.5}, {1, 2}, {0, 2}, {0, 0}});
  // The box centre (2, 1) falls in the notch, so it would not do as an interior point. The middle
  // line y = 1 meets the outline at x = 0, 1, 3 and 4, and the point halves the first pair: (0 +
  // 1) / 2 = 0.5.
  x.InteriorPoint(lopsided.get(), p);
  EXPECT_EQ(p.y, 1);
  EXPECT_EQ(p.x, 0.5);  // the first two of four crossings
  EXPECT_EQ(x.Count(), 0);
  try {
    x.InteriorPoint(Polyline({{0, 0}, {1, 0}}).get(), p);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), polyline_text::kUncorrectCurve);
  }
  x.InteriorPointNear(ring.get(), p, 1);  // crossings at x = 6 and 10, a margin in from the second
  EXPECT_EQ(p.x, 9);
  EXPECT_EQ(p.y, 5);
}

TEST(ICurveRegions, FindExtremOfTheSquare) {
  TKTICurveIntersector x;
  auto sq = Square(2);
  // Along x the smallest value comes first with kind 2 and the largest second with kind 1. The
  // left and right edges are each extreme along their whole length but give one record, at the
  // vertex where the contour leaves the edge.
  x.FindExtrem(sq.get(), {1, 0}, 0, 4);
  ASSERT_EQ(x.Count(), 2);
  EXPECT_EQ(x.Item(1)->x, 0);
  EXPECT_EQ(x.Item(1)->y, 0);
  EXPECT_EQ(x.Item(1)->kind, 2);
  EXPECT_EQ(x.Item(2)->x, 2);
  EXPECT_EQ(x.Item(2)->y, 2);
  EXPECT_EQ(x.Item(2)->kind, 1);
  // A zero direction has no extremes, and the count stays at two.
  x.FindExtrem(sq.get(), {0, 0}, 0, 4);
  EXPECT_EQ(x.Count(), 2);
}

TEST(ICurveRegions, FindCleanStartPassesOverASelfTouchingStart) {
  TKTICurveIntersector x;
  EXPECT_EQ(x.FindCleanStart(Square().get()), 1);
  EXPECT_EQ(x.FindCleanStart(Polyline({{0, 0}, {1, 0}}).get()), 0);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST(ICurveRegions, SegmentRelationOfASquare) {
  TKTICurveIntersector x;
  auto sq = Square(2);
  struct Case {
    TKTPointS2 p1, p2;
    int32_t code;
    int32_t records;
  };
  // Code 4 means the segment crosses the outline, 1 that it touches from inside, 2 that it touches
  // from outside, and 0 that there is no contact, whether it lies inside or far away. Only
  // crossings leave records, so going right through gives the same code as going out, but two
  // records.
  for (const Case& c : {Case{{1, 1}, {3, 1}, 4, 1},       // from inside out: one crossing
                        Case{{0.5f, 0.5f}, {1.5f, 1.5f}, 0, 0},  // inside
                        Case{{5, 5}, {6, 6}, 0, 0},       // far away
                        Case{{1, 1}, {2, 2}, 1, 0},       // from inside to a corner
                        Case{{3, 1}, {2, 2}, 2, 0},       // from outside to a corner
                        Case{{-1, 1}, {3, 1}, 4, 2}}) {   // right through
    x.Clear();
    EXPECT_EQ(x.SegmentRelation(sq.get(), c.p1, c.p2), c.code) << c.p1.x << " " << c.p1.y;
    EXPECT_EQ(x.Count(), c.records) << c.p1.x << " " << c.p1.y;
  }
  EXPECT_EQ(x.SegmentRelation(sq.get(), {1, 1}, {1, 1}), 0);
}

}  // namespace
}  // namespace kv::test
