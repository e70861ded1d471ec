// The section of stored grids by axial planes: a serpentine grid and the same grid stored row
// by row give one section, a wavy grid gives more chains than a fixed table would hold, a side
// lying in the plane gives its ends, and a grid row of 200 points is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "geometry/gm3/surfaces/gm3_slice.h"
#include "geometry/gm3/surfaces/tests/gm3_grid_fixture.h"

namespace kv::test {
namespace {

class Gm3SliceGrid : public Gm3SurfaceFixture {
 protected:
  static TGm3SurfaceHeader Header(uint8_t s) {
    TGm3SurfaceHeader h{};
    Gm3GetSurface(s, h);
    return h;
  }
};

void Dome(double u, double v, double p[3]) {
  const double x = 10 * u - 5, y = 10 * v - 5;
  p[0] = x, p[1] = y, p[2] = 30 - x * x - y * y;
}

TEST_F(Gm3SliceGrid, SerpentineAndOneDirectionGridsGiveTheSameSection) {
  PutGrid(1, 21, 17, Dome, 'w');
  PutGrid(2, 21, 17, Dome, 'p');
  const TGm3Plane plane{0, 0, 1, -20.3};
  const TGm3SliceResult w = Gm3SliceCut(Header(1), plane, 1), p = Gm3SliceCut(Header(2), plane, 1);
  ASSERT_EQ(w.Error, 0);
  ASSERT_EQ(p.Error, 0);
  EXPECT_EQ(w.Chains, 1);
  EXPECT_EQ(p.Chains, 1);
  ASSERT_EQ(w.Points.size(), p.Points.size());
  ASSERT_GT(w.Points.size(), 10u);
  // Closed, on the circle x^2 + y^2 = 9.7 within the grid's chords.
  EXPECT_NEAR(w.Points.front().x, w.Points.back().x, 1e-7);
  EXPECT_NEAR(w.Points.front().y, w.Points.back().y, 1e-7);
  for (const TGm3P2& q : w.Points) EXPECT_NEAR(std::hypot(q.x, q.y), std::sqrt(9.7), 0.05);
  // The same points, though maybe from another start and in the other direction.
  for (const TGm3P2& q : p.Points) {
    double best = 1e9;
    for (const TGm3P2& r : w.Points) best = std::min(best, std::hypot(q.x - r.x, q.y - r.y));
    EXPECT_LT(best, 1e-9);
  }
}

TEST_F(Gm3SliceGrid, MoreThanTwentyChainsAreAllThere) {
  // Ridges along y: the plane z = 0.45 cuts each of the 25 ridges in two lines, 50 chains.
  PutGrid(1, 181, 5, [](double u, double v, double p[3]) {
    p[0] = 100 * u, p[1] = 4 * v, p[2] = std::sin(2 * std::numbers::pi * 25 * u);
  });
  const TGm3Plane plane{0, 0, 1, -0.45};
  const TGm3SliceResult last = Gm3SliceCut(Header(1), plane, 50);
  ASSERT_EQ(last.Error, 0) << last.Chains;
  EXPECT_EQ(last.Chains, 50);
  // Each chain is one straight run across the rows at one x, from the first row to the last.
  ASSERT_GE(last.Points.size(), 5u);
  for (const TGm3P2& q : last.Points) EXPECT_NEAR(q.x, last.Points.front().x, 1e-9);
  EXPECT_NEAR(std::fabs(last.Points.back().y - last.Points.front().y), 4, 1e-9);
  EXPECT_EQ(Gm3SliceCut(Header(1), plane, 51).Error, 64);
}

TEST_F(Gm3SliceGrid, SideInThePlaneAndRowLimit) {
  // A flat grid at z = 0 cut by y = 0: the first row lies in the plane, its points all come.
  PutGrid(1, 5, 3, Plane);
  const TGm3SliceResult s = Gm3SliceCut(Header(1), {0, 1, 0, 0}, 1);
  ASSERT_EQ(s.Error, 0);
  double lo = 1e9, hi = -1e9;
  for (const TGm3P2& q : s.Points) {
    lo = std::min(lo, q.x), hi = std::max(hi, q.x);
    EXPECT_EQ(q.y, 0);
  }
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 10);
  PutGrid(2, 200, 2, Plane);
  EXPECT_EQ(Gm3SliceCut(Header(2), {0, 1, 0, -5}, 1).Error, 68);
  PutGrid(3, 199, 2, Plane);
  EXPECT_EQ(Gm3SliceCut(Header(3), {0, 1, 0, -5}, 1).Error, 0);
}

}  // namespace
}  // namespace kv::test
