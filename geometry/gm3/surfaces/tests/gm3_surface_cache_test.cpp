// The access cache over stored grids: addressing, clamping, the open rules, chords, normals
// with their nudges, and the grids it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/gm3/surfaces/tests/gm3_grid_fixture.h"

namespace kv::test {
namespace {

using Gm3SurfaceCache = Gm3SurfaceFixture;

std::array<double, 3> At(int32_t s, double u, double v) {
  double p[4] = {-1, -1, -1, -1};
  Gm3SurfacePointAt(s, p, u, v);
  EXPECT_EQ(p[3], 1);
  return {p[0], p[1], p[2]};
}

TEST_F(Gm3SurfaceCache, SerpentineRowsAreAStorageOrderOnly) {
  // Row j holds (i, j, i*j) at column i whichever way it was stored.
  const auto f = [](double u, double v, double p[3]) { p[0] = 3 * u, p[1] = 2 * v, p[2] = 3 * u * 2 * v; };
  PutGrid(1, 4, 3, f, 'p');
  PutGrid(2, 4, 3, f, 'w');
  ASSERT_TRUE(Gm3SurfaceOpen(1));
  ASSERT_TRUE(Gm3SurfaceOpen(2));
  // (0, 0.5) is column 0 of row 1: the last stored record of that row on the serpentine grid.
  TGm3SurfaceHeader h{};
  Gm3GetSurface(1, h);
  TGm3StreamPoint last{};
  Gm3StreamRead(h.FirstRecord + 7, last);
  EXPECT_EQ(At(1, 0, 0.5), (std::array<double, 3>{Copy(last.X), Copy(last.Y), Copy(last.Z)}));
  EXPECT_EQ(At(1, 0, 0.5), (std::array<double, 3>{0, 1, 0}));
  for (double u : {0.0, 0.2, 0.5, 0.77, 1.0})
    for (double v : {0.0, 0.3, 0.5, 0.9, 1.0}) {
      const auto a = At(1, u, v), b = At(2, u, v);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-12) << u << ' ' << v;
    }
  int32_t nu = 0, nv = 0;
  ASSERT_TRUE(Gm3SurfaceGridSize(1, nu, nv));
  EXPECT_EQ(nu, 4);
  EXPECT_EQ(nv, 3);
}

TEST_F(Gm3SurfaceCache, ParametersAreClampedAndTheLastColumnIsReachedThroughTheLastCell) {
  PutGrid(1, 5, 3, Plane);
  ASSERT_TRUE(Gm3SurfaceOpen(1));
  const struct {
    double U, V, X, Y;
  } cases[] = {{-0.3, 0.5, 0, 10}, {1.7, 0.5, 10, 10}, {0.5, -2, 5, 0}, {0.5, 3, 5, 20}, {1, 1, 10, 20}, {0.1, 0.25, 1, 5}};
  for (const auto& c : cases) {
    const auto p = At(1, c.U, c.V);
    EXPECT_NEAR(p[0], Copy(c.X), 1e-9) << c.U;
    EXPECT_NEAR(p[1], Copy(c.Y), 1e-9) << c.V;
  }
  At(1, 1, 1);
  EXPECT_EQ(Gm3SurfaceSlots[0].CellI, 3);  // u = 1 uses cell nu - 2 with s = 1
  EXPECT_EQ(Gm3SurfaceSlots[0].CellJ, 1);
}

TEST_F(Gm3SurfaceCache, TwoSlotsAtMostClosedInReverseOrder) {
  PutGrid(1, 3, 3, Plane);
  PutGrid(2, 3, 3, Plane);
  PutGrid(3, 3, 3, Plane);
  EXPECT_FALSE(Gm3SurfaceClose(1));  // nothing open
  ASSERT_TRUE(Gm3SurfaceOpen(1));
  ASSERT_TRUE(Gm3SurfaceOpen(2));
  EXPECT_FALSE(Gm3SurfaceOpen(3));
  EXPECT_EQ(Gm3SurfaceMap[1], 1);
  EXPECT_EQ(Gm3SurfaceMap[2], 2);
  EXPECT_EQ(Gm3SurfaceMap[3], 0);
  double p[4] = {7, 7, 7, 7};
  Gm3SurfacePointAt(3, p, 0.5, 0.5);  // not open: nothing written
  EXPECT_EQ(p[0], 7);
  TGm3SurfaceSample s{};
  EXPECT_EQ(Gm3SurfaceDerivsAt(3, s, 4, 0.5, 0.5), TGm3SurfaceStatus::NotOpen);
  EXPECT_EQ(Gm3SurfaceLoadCell(0, 0, 3), TGm3SurfaceStatus::NotOpen);
  EXPECT_TRUE(Gm3SurfaceClose(2));
  EXPECT_TRUE(Gm3SurfaceOpen(3));
  EXPECT_EQ(Gm3SurfaceMap[3], 2);
  EXPECT_TRUE(Gm3SurfaceClose(3));
  EXPECT_TRUE(Gm3SurfaceClose(1));
  EXPECT_FALSE(Gm3SurfaceClose(1));
}

TEST_F(Gm3SurfaceCache, ANegativeNumberReversesEveryNormal) {
  const auto dome = [](double u, double v, double p[3]) {
    p[0] = 4 * u - 2, p[1] = 4 * v - 2, p[2] = 5 - p[0] * p[0] - p[1] * p[1];
  };
  PutGrid(7, 9, 9, dome);
  PutGrid(8, 9, 9, dome, 'w', 1);  // built reversed
  for (double u : {0.0, 0.1, 0.5, 0.9, 1.0})
    for (double v : {0.0, 0.4, 1.0}) {
      TGm3SurfaceSample plus{}, minus{}, built{}, twice{};
      ASSERT_TRUE(Gm3SurfaceOpen(7));
      ASSERT_EQ(Gm3SurfaceDerivsAt(7, plus, 4, u, v), TGm3SurfaceStatus::Ok);
      Gm3SurfaceClose(7);
      ASSERT_TRUE(Gm3SurfaceOpen(-7));
      ASSERT_EQ(Gm3SurfaceDerivsAt(7, minus, 4, u, v), TGm3SurfaceStatus::Ok);
      Gm3SurfaceClose(7);
      ASSERT_TRUE(Gm3SurfaceOpen(8));
      Gm3SurfaceDerivsAt(8, built, 4, u, v);
      Gm3SurfaceClose(8);
      ASSERT_TRUE(Gm3SurfaceOpen(-8));
      Gm3SurfaceDerivsAt(8, twice, 4, u, v);
      Gm3SurfaceClose(8);
      // v-chord x u-chord points up on this dome (u along x, v along y).
      EXPECT_EQ(Copy(plus.Kind), -4);
      EXPECT_EQ(Copy(minus.Kind), 4);
      EXPECT_EQ(Copy(built.Kind), 4);
      EXPECT_EQ(Copy(twice.Kind), -4);
      EXPECT_NEAR(Copy(minus.NX), -Copy(plus.NX), 1e-12);
      EXPECT_NEAR(Copy(minus.NY), -Copy(plus.NY), 1e-12);
      EXPECT_EQ(Copy(minus.X), Copy(plus.X));
      EXPECT_NEAR(std::hypot(Copy(plus.NX), Copy(plus.NY), Gm3CurrentNormal[2]), 1, 1e-12);
    }
}

TEST_F(Gm3SurfaceCache, ChordFormulasAtTheCentreStartAndEnd) {
  // x = u^2 * 8 along u: the chords are differences of the bilinear points.
  const auto f = [](double u, double v, double p[3]) { p[0] = 8 * u * u, p[1] = v, p[2] = 0; };
  PutGrid(1, 2, 2, f);  // nu = 2: hu = 0.5
  PutGrid(2, 5, 3, f);
  ASSERT_TRUE(Gm3SurfaceOpen(1));
  ASSERT_TRUE(Gm3SurfaceOpen(2));
  const auto x = [](int s, double u) { return At(s, u, 0.5)[0]; };
  const struct {
    int S;
    double U, Chord;
  } cases[] = {
      {1, 0.5, x(1, 1) - x(1, 0)},  // centre only at 0.5 when nu = 2
      // Start on nu = 2 at 0.2: P(0), P(0.5), P(1) and P(1.5) clamped to 1.
      {1, 0.2, (x(1, 1) - x(1, 0)) - (1 - 0.2 / 0.5) * ((x(1, 1.5) - x(1, 0.5)) - (x(1, 1) - x(1, 0)))},
      {2, 0.5, x(2, 0.625) - x(2, 0.375)},
      {2, 0.05, (x(2, 0.25) - x(2, 0)) - (1 - 0.05 / 0.125) * ((x(2, 0.375) - x(2, 0.125)) - (x(2, 0.25) - x(2, 0)))},
      {2, 0.95, (x(2, 1) - x(2, 0.75)) - ((0.95 - 1 + 0.125) / 0.125) * ((x(2, 0.875) - x(2, 0.625)) - (x(2, 1) - x(2, 0.75)))},
  };
  for (const auto& c : cases) {
    Gm3SurfaceTangentU(c.S, c.U, 0.5);
    EXPECT_NEAR(Gm3TangentU[0], c.Chord, 1e-9) << Copy(c.S) << ' ' << c.U;
    EXPECT_NEAR(Gm3TangentU[1], 0, 1e-12);
  }
  Gm3SurfaceTangentV(2, 0.5, 0.5);
  EXPECT_NEAR(Gm3TangentV[1], 0.5, 1e-9);  // hv = 0.25: P(0.75) - P(0.25)
}

TEST_F(Gm3SurfaceCache, APoleRowIsNudgedTowardsTheMiddle) {
  // Row 0 is one point (a pole): the u-chord on it is zero, v is nudged until it is not.
  const auto cone = [](double u, double v, double p[3]) {
    const double a = 2 * M_PI * u;
    p[0] = v * std::cos(a), p[1] = v * std::sin(a), p[2] = 1 - v;
  };
  PutGrid(1, 13, 5, cone);
  ASSERT_TRUE(Gm3SurfaceOpen(1));
  TGm3SurfaceSample s{};
  ASSERT_EQ(Gm3SurfaceDerivsAt(1, s, 4, 0.25, 0), TGm3SurfaceStatus::Ok);
  EXPECT_NEAR(Copy(s.X), 0, 1e-12);
  EXPECT_NEAR(Copy(s.Y), 0, 1e-12);
  EXPECT_GT(std::hypot(Copy(s.NX), Copy(s.NY)), 0.5);  // the cone's side, not a zero vector
  // A surface that is one point everywhere has no normal: the nudges end at the square's edge.
  PutGrid(2, 4, 4, [](double, double, double p[3]) { p[0] = 1, p[1] = 2, p[2] = 3; });
  ASSERT_TRUE(Gm3SurfaceOpen(2));
  for (double u : {0.0, 0.3, 0.7, 1.0}) {
    EXPECT_EQ(Gm3SurfaceDerivsAt(2, s, 4, u, u), TGm3SurfaceStatus::NoNormal);
    EXPECT_EQ(Copy(s.Kind), 4);
    EXPECT_EQ(Copy(s.Z), 3);
    EXPECT_EQ(Copy(s.NX), 0);
  }
}

TEST_F(Gm3SurfaceCache, GridsThatAreNoRegularGridAreRefused) {
  const auto put = [](uint8_t s, const std::vector<int>& rows) {
    TGm3SurfaceHeader h{};
    h.GridKind = 'w';
    h.FirstRecord = Gm3PointCount();
    for (int n : rows)
      for (int i = 0; i < n; ++i) Gm3EmitPoint({static_cast<uint8_t>(i + 1 == n ? kGm3EndOfRun : 0), 1.0 * i, 0, 0}, 1);
    h.LastRecord = Gm3PointCount() - 1;
    Gm3PutSurface(s, h);
  };
  put(1, {1, 1, 1});  // one point a row
  put(2, {4});        // one row
  put(3, {4, 3, 5});  // rows of different lengths
  put(4, {4, 4, 2});  // a short row at the end
  put(5, {4, 4, 4});
  for (int s = 1; s <= 4; ++s) {
    EXPECT_FALSE(Gm3SurfaceOpen(s)) << s;
    EXPECT_EQ(Gm3SurfaceOpenCount, 0);
    EXPECT_EQ(Gm3SurfaceMap[s], 0);
  }
  // No flag within the grid: the count stops at its last record.
  TGm3SurfaceHeader h{};
  h.FirstRecord = Gm3PointCount();
  for (int i = 0; i < 6; ++i) Gm3EmitPoint({0, 1.0 * i, 0, 0}, 0);
  h.LastRecord = Gm3PointCount() - 1;
  Gm3EmitPoint({kGm3EndOfRun, 9, 9, 9}, 1);
  Gm3PutSurface(6, h);
  EXPECT_FALSE(Gm3SurfaceOpen(6));
  EXPECT_TRUE(Gm3SurfaceOpen(5));
}

TEST_F(Gm3SurfaceCache, TheModuleHooksReadStoredSurfaces) {
  PutGrid(3, 6, 4, Plane);
  int32_t rows = 0, columns = 0;
  ASSERT_TRUE(Gm3SurfaceHooks.GridSize(3, rows, columns));  // opened for the question only
  EXPECT_EQ(rows, 4);
  EXPECT_EQ(columns, 6);
  EXPECT_EQ(Gm3SurfaceOpenCount, 0);
  ASSERT_TRUE(Gm3SurfaceHooks.Open(3));
  TGpsElement e{};
  Gm3SurfaceHooks.DerivsAt(3, e, 4, 0.5, 0.5);
  EXPECT_NEAR(Copy(e.X), 5, 1e-9);
  EXPECT_NEAR(Copy(e.Y), 10, 1e-9);
  EXPECT_EQ(Copy(e.Kind), -4);  // v x u on this plane points down
  Gm3SurfaceHooks.Close(3);
  // The module's start empties the cache.
  ASSERT_TRUE(Gm3SurfaceOpen(3));
  Gm3Run(module::StartWord);
  EXPECT_EQ(Gm3SurfaceOpenCount, 0);
  EXPECT_EQ(Gm3SurfaceMap[3], 0);
}

}  // namespace
}  // namespace kv::test
