#include "geometry/kernel/plane/distances.h"

#include <gtest/gtest.h>

namespace kv::plane {
namespace {

TEST(PlaneDistances, PointsLinesAndCircles) {
  EXPECT_EQ(Distance<double>({1, 1}, {4, 5}), 5);
  // y = 2 running towards +x: a point above it is on its left.
  const TLine<double> line{0, 1, -2};
  EXPECT_EQ(SignedDistance<double>(line, {7, 5}), 3);
  EXPECT_EQ(SignedDistance<double>(line, {7, -1}), -3);
  const TPoint<double> foot = Projection<double>(line, {7, 5});
  EXPECT_EQ(foot.x, 7);
  EXPECT_EQ(foot.y, 2);
  const TCircle<double> circle{{1, 1}, -5};  // the sign does not matter
  const TPoint<double> near = Projection<double>(circle, {4, 5});
  EXPECT_DOUBLE_EQ(near.x, 4);
  EXPECT_DOUBLE_EQ(near.y, 5);
  const TPoint<double> far = Projection<double>(circle, {1 + 0.3, 1 - 0.4});
  EXPECT_DOUBLE_EQ(far.x, 4);
  EXPECT_DOUBLE_EQ(far.y, -3);
  const TPoint<double> centre = Projection<double>(circle, {1, 1});
  EXPECT_EQ(centre.x, 6);
  EXPECT_EQ(centre.y, 1);
}

}  // namespace
}  // namespace kv::plane
