// Crossings of closed contours with lines: once where the contour passes to the other side,
// none where it only touches (a vertex, a tangent arc, a run along the line); the inside test
// counts them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/solids/model/contour_crossings.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

TGpsElement ElemLine(double x, double y) { return {2, 0, x, y, 0, 0, 0}; }
TGpsElement ElemArc(double x, double y, double cx, double cy, double r) {
  return {static_cast<int16_t>(r > 0 ? 3 : -3), 0, x, y, cx, cy, r};
}

class KgmContourCrossingsTest : public ::testing::Test {
 protected:
  void SetUp() override { GpsCreateStore(); }
  void TearDown() override { GpsCloseStore(); }
  int32_t Write(const std::vector<TGpsElement>& elements) {
    int32_t i = 0;
    for (const TGpsElement& e : elements) GpsWriteElement(e, ++i);
    GpsWriteElement(ElemLine(elements[0].X, elements[0].Y), ++i);
    return i;
  }
};

TEST_F(KgmContourCrossingsTest, LinesThroughASquare) {
  const int32_t last = Write({ElemLine(0, 0), ElemLine(4, 0), ElemLine(4, 4), ElemLine(0, 4)});
  struct TCase {
    double a, b, c;
    size_t count;
  };
  const TCase cases[] = {
      {0, 1, -2, 2},   // through the middle
      {0, 1, 0, 0},    // along the bottom side: the square stays above
      {0, 1, -4, 0},   // along the top side
      {1, -1, 0, 0},   // the diagonal touches the corners only
      {1, 1, -4, 0},   // the other diagonal through two corners: still two passes
      {1, 0, -5, 0},   // beside the square
  };
  const size_t expected[] = {2, 0, 0, 2, 2, 0};
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    EXPECT_EQ(KgmContourLineCrossings(1, last, c.a, c.b, c.c).size(), expected[i]) << i;
  }
  const auto mid = KgmContourLineCrossings(1, last, 0, 1, -2);
  ASSERT_EQ(mid.size(), 2u);
  EXPECT_NEAR(mid[0].X, 4, 1e-12);
  EXPECT_NEAR(mid[1].X, 0, 1e-12);
}

TEST_F(KgmContourCrossingsTest, PointInContourAtVerticesTangentsRunsAndZeroLengthElements) {
  // A house: a square with a roof whose top point is repeated (a zero-length element).
  const int32_t house = Write({ElemLine(0, 0), ElemLine(6, 0), ElemLine(6, 4), ElemLine(3, 6), ElemLine(3, 6), ElemLine(0, 4)});
  EXPECT_TRUE(KgmPointInContour(1, house, 3, 2));
  EXPECT_TRUE(KgmPointInContour(1, house, 3, 4));   // the ray through the eave corner (6, 4)
  EXPECT_TRUE(KgmPointInContour(1, house, 3, 5.9));  // under the roof point
  // The repeated roof point only touches y = 6.
  EXPECT_EQ(KgmContourLineCrossings(1, house, 0, 1, -6).size(), 0u);
  EXPECT_EQ(KgmContourLineCrossings(1, house, 0, 1, -5).size(), 2u);
  EXPECT_FALSE(KgmPointInContour(1, house, 7, 2));
  EXPECT_FALSE(KgmPointInContour(1, house, 1, 5.9));
  GpsCloseStore();
  GpsCreateStore();
  // A step: the ray y = 2 runs along the step's edge from (2, 2) to (4, 2).
  const int32_t step = Write({ElemLine(0, 0), ElemLine(6, 0), ElemLine(6, 4), ElemLine(4, 4), ElemLine(4, 2), ElemLine(2, 2), ElemLine(2, 4),
                              ElemLine(0, 4)});
  EXPECT_TRUE(KgmPointInContour(1, step, 5, 2));
  EXPECT_TRUE(KgmPointInContour(1, step, 1, 2));
  EXPECT_FALSE(KgmPointInContour(1, step, 7, 2));
  EXPECT_TRUE(KgmPointInContour(1, step, 3, 1));
  EXPECT_FALSE(KgmPointInContour(1, step, 3, 3));
}

TEST_F(KgmContourCrossingsTest, CircleTouchedByATangentHasNoCrossing) {
  const int32_t circle = Write({ElemArc(7, 2, 5, 2, 2)});
  EXPECT_EQ(KgmContourLineCrossings(1, circle, 0, 1, -4).size(), 0u);
  EXPECT_EQ(KgmContourLineCrossings(1, circle, 1, 0, -3).size(), 0u);
  const auto through = KgmContourLineCrossings(1, circle, 0, 1, -3);
  ASSERT_EQ(through.size(), 2u);
  for (const TKgmCrossing& c : through) EXPECT_NEAR(std::hypot(c.X - 5, c.Y - 2), 2, 1e-9);
  EXPECT_TRUE(KgmPointInContour(1, circle, 5, 2));
  EXPECT_TRUE(KgmPointInContour(1, circle, 5, 3.99999));
  EXPECT_FALSE(KgmPointInContour(1, circle, 5, 4.5));
  GpsCloseStore();
  GpsCreateStore();
  // A slot: lines along y = 0 and y = 2, half circles at the ends; the line y = 2 runs along
  // its top and the slot stays below it; y = 1 crosses both half circles.
  const int32_t slot =
      Write({ElemLine(0, 0), ElemArc(10, 0, 10, 1, 1), ElemLine(10, 2), ElemArc(0, 2, 0, 1, 1)});
  EXPECT_EQ(KgmContourLineCrossings(1, slot, 0, 1, -2).size(), 0u);
  const auto middle = KgmContourLineCrossings(1, slot, 0, 1, -1);
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_NEAR(middle[0].X, 11, 1e-9);
  EXPECT_NEAR(middle[1].X, -1, 1e-9);
  EXPECT_TRUE(KgmPointInContour(1, slot, 10.5, 1));
  EXPECT_FALSE(KgmPointInContour(1, slot, 11.5, 1));
}

}  // namespace
}  // namespace kv::test
