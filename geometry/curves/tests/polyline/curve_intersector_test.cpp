// The record list of intersectors, on the polyline intersector.
#include "geometry/curves/curve_intersector.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "geometry/curves/icurve_intersector.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"

namespace kv::test {
namespace {

// The second parameter and y are the negated first, so sorting by them reverses the order. The
// kind counts from 1 again in each call and tells the records of one call apart after a sort.
void Fill(TKTBaseCurveIntersector& x, std::initializer_list<double> params) {
  int32_t kind = 1;
  for (double p : params) {
    TKTIntersection r;
    r.param1 = p;
    r.param2 = -p;
    r.x = p;
    r.y = -p;
    r.kind = kind++;
    x.Add(r);
  }
}

TEST(CurveIntersector, DeleteSortAndMarks) {
  TKTICurveIntersector x;
  EXPECT_EQ(x.FlagA(), 1);
  EXPECT_EQ(x.FlagB(), 0);
  Fill(x, {3, 1, 4, 1.5, 9});
  try {
    x.Delete(6);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Index out of bound");
  }
  // This drops the record of 9 and leaves 3, 1, 4, 1.5.
  x.Delete(5);
  EXPECT_EQ(x.Count(), 4);
  x.SortByParam1(1, -10);
  EXPECT_EQ(x.Item(1)->param1, 1);
  EXPECT_EQ(x.Item(2)->param1, 1.5);
  EXPECT_EQ(x.Item(4)->param1, 4);
  x.SortByParam2(1, -10);
  EXPECT_EQ(x.Item(1)->param1, 4);
  x.SortByAxis(1);
  EXPECT_EQ(x.Item(1)->x, 1);
  x.SortByAxis(2);
  EXPECT_EQ(x.Item(1)->y, -4);
  Fill(x, {5});  // records 1 .. 5
  // The sort by y left the order 4, 3, 1.5, 1, with 5 appended, so the kinds are now 3, 1, 4, 2,
  // 1. They are read here because they no longer follow the index.
  const int32_t kinds[5] = {x.Item(1)->kind, x.Item(2)->kind, x.Item(3)->kind, x.Item(4)->kind, x.Item(5)->kind};
  EXPECT_TRUE(x.Mark(4));
  EXPECT_FALSE(x.Mark(4));
  // With true the marked records from 3 on have their kind negated, here only record 4; with
  // false, below, the unmarked ones do. Both calls clear the marks.
  x.ResetMarks(3, true);
  EXPECT_EQ(x.Item(3)->kind, kinds[2]);
  EXPECT_EQ(x.Item(4)->kind, -kinds[3]);
  EXPECT_EQ(x.Item(5)->kind, kinds[4]);
  EXPECT_EQ(x.Item(4)->mark, 0);
  x.Mark(5);
  x.ResetMarks(3, false);
  EXPECT_EQ(x.Item(3)->kind, -kinds[2]);
  EXPECT_EQ(x.Item(5)->kind, kinds[4]);
  EXPECT_EQ(x.Item(5)->mark, 0);
  x.SetCount(2);
  EXPECT_EQ(x.Count(), 2);
  x.Clear();
  EXPECT_EQ(x.Count(), 0);
}

TEST(CurveIntersector, FindExtremPairMarksEachSide) {
  TKTICurveIntersector x;
  auto sq = Square(2);
  x.FindExtremPair(sq.get(), {1, 0}, 0, 0, 4);
  // Stopping here keeps the Item calls below within the list.
  ASSERT_EQ(x.Count(), 4);
  EXPECT_EQ(x.Item(1)->mark, 0);
  EXPECT_EQ(x.Item(2)->mark, 0);
  EXPECT_EQ(x.Item(3)->mark, 1);
  EXPECT_EQ(x.Item(3)->param1, x.Item(1)->param1);
}

TEST(CurveIntersector, NearestInWedgeFindsTheCurveBetweenTheLines) {
  TKTICurveIntersector x;
  // This record stands for earlier results: the count must still be 1 after a search that finds
  // something and after one that does not.
  Fill(x, {7});
  // A wall crossing the wedge above the apex, entering it over the first line.
  auto wall = Polyline({{5, 2}, {-5, 2}});
  TKTWedgePoint found;
  ASSERT_TRUE(x.NearestInWedge({0, 0}, {1, 1}, found, wall.get(), 0, {-1, 1}));
  EXPECT_DOUBLE_EQ(found.p.x, 0);
  EXPECT_DOUBLE_EQ(found.p.y, 1);  // half way to the nearest point (0, 2)
  // The parameter belongs to the nearest point on the wall, not to the halved point: x = 5 - 10t
  // is 0 at t = 0.5.
  EXPECT_DOUBLE_EQ(found.t, 0.5);
  EXPECT_EQ(x.Count(), 1);
  auto away = Polyline({{-5, -2}, {5, -2}});
  EXPECT_FALSE(x.NearestInWedge({0, 0}, {1, 1}, found, away.get(), 0, {-1, 1}));
  EXPECT_EQ(x.Count(), 1);
}

}  // namespace
}  // namespace kv::test
