#include <gtest/gtest.h>

#include <cmath>

#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"

namespace kv::test {
namespace {

TKTPointS2 OnCircle(TKTPointD2 c, double r, double degrees) {
  const double a = degrees * M_PI / 180;
  return {static_cast<float>(c.x + r * std::cos(a)), static_cast<float>(c.y + r * std::sin(a))};
}

TEST(ICurveRelations, ArcRelationOfASquare) {
  TKTICurveIntersector x;
  auto sq = Square(2);
  struct Case {
    const char* what;
    TKTPointD2 c;
    double r, from, to;
    int32_t code, records;
  };
  for (const Case& k : {
           Case{"inside", {1, 1}, 0.5, 0, 90, 0, 0},
           Case{"out through the right edge", {2, 1}, -0.5, 180, 30, 4, 1},
           Case{"long way across the right edge", {2, 1}, -0.5, 200, -40, 4, 1},
           Case{"half circle across the right edge", {2, 1}, -0.5, 135, -45, 4, 1},
           Case{"long way round, inside", {1, 1}, -0.5, 0, 90, 0, 0},
           Case{"touches the left edge from outside", {-1, 1}, -1, 90, -60, 2, 0},
           Case{"touches the bottom from inside", {1, 1}, 1, 200, 340, 1, 0},
           Case{"far away", {10, 10}, 1, 0, 90, 0, 0},
       }) {
    x.Clear();
    EXPECT_EQ(x.ArcRelation(sq.get(), OnCircle(k.c, std::fabs(k.r), k.from), k.r,
                            {static_cast<float>(k.c.x), static_cast<float>(k.c.y)}, OnCircle(k.c, std::fabs(k.r), k.to)),
              k.code)
        << k.what;
    EXPECT_EQ(x.Count(), k.records) << k.what;
  }
  // The crossing of the arc leaving through the right edge lies where its circle meets x = 2.
  x.Clear();
  x.ArcRelation(sq.get(), OnCircle({2, 1}, 0.5, 180), -0.5, {2, 1}, OnCircle({2, 1}, 0.5, 30));
  ASSERT_EQ(x.Count(), 1);
  EXPECT_NEAR(x.Item(1)->x, 2, 1e-6);
  EXPECT_NEAR(x.Item(1)->y, 1.5, 1e-6);
  EXPECT_NEAR(x.Item(1)->param1, 1.75, 1e-6);
  // A radius of 0 is the segment, equal end points nothing.
  x.Clear();
  EXPECT_EQ(x.ArcRelation(sq.get(), {1, 1}, 0, {0, 0}, {3, 1}), x.SegmentRelation(sq.get(), {1, 1}, {3, 1}));
  EXPECT_EQ(x.ArcRelation(sq.get(), {1, 1}, 1, {0, 0}, {1, 1}), 0);
}

TEST(ICurveRelations, BridgeFindsTheCommonTangent) {
  TKTICurveIntersector x;
  // A rises to the right and bends down; B lies below on the right. The tangent from B's
  // start touches A at its first vertex, and B's cursor stays at its start.
  auto a = Polyline({{0, 0}, {1, 1}, {2, 1.5}, {3, 1.75}, {4, 1.8}});
  auto b = Polyline({{6, 0}, {7, -1}, {8, -1.5}});
  x.FEvalA->SetCurve(a.get());
  x.FEvalB->SetCurve(b.get());
  x.Bridge(true, true);
  EXPECT_EQ(x.FEvalA->Param(), 0);
  EXPECT_EQ(x.FEvalB->Param(), 0);
  // B rises and bends down above A's end: the line from A's vertex 1 touches B at vertex 1,
  // with B's other vertices below it.
  auto a2 = Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  auto b2 = Polyline({{4, 1}, {5, 1.5}, {6, 1.75}, {7, 1.8}});
  x.FEvalA->SetCurve(a2.get());
  x.FEvalB->SetCurve(b2.get());
  x.Bridge(false, false);
  const int32_t p = static_cast<int32_t>(x.FEvalA->Param()), q = static_cast<int32_t>(x.FEvalB->Param());
  EXPECT_EQ(p, 2);
  EXPECT_EQ(q, 1);
}

TEST(ICurveRelations, CornerRays) {
  TKTICurveIntersector x;
  // An open hook: the normal at its end meets the right edge.
  auto hook = Polyline({{0, 0}, {4, 0}, {4, 4}, {2, 4}, {2, 2}});
  x.CornerRays(hook.get());
  ASSERT_EQ(x.Count(), 1);
  EXPECT_NEAR(x.Item(1)->x, 4, 1e-9);
  EXPECT_NEAR(x.Item(1)->y, 2, 1e-9);
  EXPECT_NEAR(x.Item(1)->param1, 1.5, 1e-9);
  // An L whose closing vertex is its inner corner: the rays leave from there and stop.
  auto l = Polyline({{2, 2}, {2, 4}, {0, 4}, {0, 0}, {4, 0}, {4, 2}, {2, 2}});
  x.Clear();
  x.CornerRays(l.get());
  ASSERT_EQ(x.Count(), 2);
  x.SortByParam1(1, -10);
  EXPECT_NEAR(x.Item(1)->param1, 2.5, 1e-9);
  EXPECT_NEAR(x.Item(2)->param1, 3.5, 1e-9);
  x.CornerRays(l.get());  // nothing new
  EXPECT_EQ(x.Count(), 2);
  // The same L started elsewhere: its first right turn sends them.
  auto l2 = Polyline({{0, 0}, {4, 0}, {4, 2}, {2, 2}, {2, 4}, {0, 4}, {0, 0}});
  x.Clear();
  x.CornerRays(l2.get());
  ASSERT_EQ(x.Count(), 2);
  x.SortByParam1(1, -10);
  EXPECT_NEAR(x.Item(1)->param1, 0.5, 1e-9);
  EXPECT_NEAR(x.Item(2)->param1, 5.5, 1e-9);
  // A convex closed curve sends nothing.
  x.Clear();
  x.CornerRays(Square(2).get());
  EXPECT_EQ(x.Count(), 0);
}

}  // namespace
}  // namespace kv::test
