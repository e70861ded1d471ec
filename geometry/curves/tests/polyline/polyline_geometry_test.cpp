/*
 * Checks the plane geometry helpers, the index sort and the block pool on values that can be
 * verified by hand. Lines and line records share one sign rule, positive on the left of the
 * direction of travel, and the circle centre and segment codes follow it too. Degenerate input,
 * such as points too close together or parallel lines, is reported by a false result.
 */
#include "geometry/curves/polyline_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {
namespace {

TEST(PolylineGeometry, LineThroughTwoPointsHasTheLeftNormal) {
  TKTPlaneLine line;
  ASSERT_TRUE(LineThrough2D({0, 0}, {1, 0}, line));
  EXPECT_EQ(line.A, 0);
  EXPECT_EQ(line.B, 1);
  EXPECT_EQ(line.C, 0);
  EXPECT_GT(LineValue2D({0.5, 2}, line), 0);
  ASSERT_TRUE(LineThrough2D({0, 0}, {0, 1}, line));
  EXPECT_EQ(line.A, -1);
  EXPECT_EQ(line.B, 0);
  ASSERT_TRUE(LineThrough2D({1, 1}, {4, 5}, line));
  // The direction is (0.6, 0.8), so the left unit normal is (-0.8, 0.6), and the point is exactly
  // one normal away.
  EXPECT_NEAR(LineValue2D({1 - 0.8, 1 + 0.6}, line), 1, 1e-12);  // one unit to the left
  EXPECT_FALSE(LineThrough2D({1, 1}, {1, 1 + 1e-10}, line));
  TKTSpaceLine space;
  ASSERT_TRUE(LineThrough3D({0, 0, 0}, {0, 0, 2}, space));
  EXPECT_DOUBLE_EQ(LineDistance3D({3, 4, 7}, space), 5);
}

TEST(PolylineGeometry, CircleCentreLiesLeftOfTheChord) {
  TKTCircle c;
  // A chord of length 2 needs a radius of at least 1. At 1 the centre is the midpoint, and at 2 it
  // moves left by sqrt(4 - 1).
  EXPECT_FALSE(CircleCentre({0, 0}, {2, 0}, c, 0.99));
  ASSERT_TRUE(CircleCentre({0, 0}, {2, 0}, c, 1));
  EXPECT_DOUBLE_EQ(c.cx, 1);
  EXPECT_DOUBLE_EQ(c.cy, 0);
  ASSERT_TRUE(CircleCentre({0, 0}, {2, 0}, c, 2));
  EXPECT_DOUBLE_EQ(c.cx, 1);
  EXPECT_NEAR(c.cy, std::sqrt(3.0), 1e-12);
  EXPECT_FALSE(CircleCentre({0, 0}, {1e-7, 0}, c, 1));
}

TEST(PolylineGeometry, SegmentAgainstLineCodes) {
  TKTLineRecord rec;
  MakeLineRecord({0, 0}, {2, 0}, rec);  // normal (0, 2): left is y > 0
  // The normal keeps the segment's length, so the value is the distance times 2.
  EXPECT_EQ(RecordValue(rec, {5, 1}), 2);
  struct Case {
    TKTPointD2 p1, p2;
    int32_t code;
    double t;
  };
  const std::vector<Case> cases = {
      {{0, 0}, {3, 0}, 1, 0},   {{1, 0}, {1, 1}, -2, 0}, {{1, 0}, {1, -1}, 2, 0},
      {{1, 1}, {1, -3}, 3, 0.25}, {{1, -1}, {1, 1}, -3, 0.5}, {{1, 1}, {1, 0}, 0, 0},
      {{1, 1}, {2, 2}, 0, 0},
  };
  // Sign gives the direction: 3 crosses from left to right and -3 back, 2 and -2 start on the
  // line, and 1 lies along it. Ending on the line gives 0, so a chain counts such a vertex once.
  // For (1, 1) to (1, -3) the values are 2 and -6, so t = 2 / 8 = 0.25.
  for (const Case& c : cases) {
    double t = -1;
    EXPECT_EQ(SegmentAgainstLine(rec, c.p1, c.p2, t), c.code);
    EXPECT_DOUBLE_EQ(t, c.t);
  }
}

TEST(PolylineGeometry, LinesCrossUnlessParallel) {
  const long double x1[3] = {1, 0, -2};  // x = 2
  const long double y3[3] = {0, 1, -3};  // y = 3
  TKTPointD2 p;
  ASSERT_TRUE(IntersectLines(x1, y3, p));
  EXPECT_DOUBLE_EQ(p.x, 2);
  EXPECT_DOUBLE_EQ(p.y, 3);
  const long double x5[3] = {2, 0, -10};
  EXPECT_FALSE(IntersectLines(x1, x5, p));
}

TEST(PolylineGeometry, SortIndexRangeSortsAnyOrder) {
  for (std::vector<int> v : {std::vector<int>{5, 3, 9, 1, 1, 7, 0, 2, 8, 6}, std::vector<int>{1, 2, 3, 4},
                             std::vector<int>{4, 3, 2, 1}, std::vector<int>{2, 2, 2}}) {
    // The sort sees only indices and reaches the data through the two callbacks, one swapping and
    // one telling whether item k is greater than item p.
    SortIndexRange(
        0, static_cast<int32_t>(v.size()) - 1,
        [](void* d, int32_t i, int32_t j) { std::swap((*static_cast<std::vector<int>*>(d))[i], (*static_cast<std::vector<int>*>(d))[j]); },
        [](void* d, int32_t p, int32_t k) { return (*static_cast<std::vector<int>*>(d))[k] > (*static_cast<std::vector<int>*>(d))[p]; },
        &v);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end()));
  }
}

TEST(PolylineGeometry, BlockPoolHandsOutFromNewBlocksAndStartsAgainAfterClear) {
  TDMBlock pool(8, 3);
  auto* first = static_cast<uint8_t*>(pool.NewItem());
  EXPECT_EQ(static_cast<uint8_t*>(pool.NewItem()), first + 8);
  pool.NewItem();
  auto* fourth = static_cast<uint8_t*>(pool.NewItem());
  // A block holds three items of 8 bytes, so the fourth opens a second one.
  EXPECT_EQ(pool.FBlocks.size(), 2u);
  EXPECT_EQ(fourth, pool.FBlocks[1]);
  EXPECT_EQ(pool.FCount, 4);
  pool.Clear();
  EXPECT_EQ(pool.FBlocks.size(), 1u);
  EXPECT_EQ(pool.FCount, 0);
  // Clear keeps the first block and hands it out again, so pointers obtained earlier now share
  // memory with new items.
  EXPECT_EQ(pool.NewItem(), first);
}

}  // namespace
}  // namespace kv
