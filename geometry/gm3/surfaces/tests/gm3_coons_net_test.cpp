// The CSS table's Hermite patches and nets: the basis, patch corners and borders, the net of a
// stored grid, the drawing of a slot, the spacing of a net's samples and the grid they make.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/gm3/surfaces/gm3_coons_net.h"
#include "geometry/gm3/surfaces/tests/gm3_grid_fixture.h"

namespace kv::test {
namespace {

using Gm3CoonsNet = Gm3SurfaceFixture;

// A node at p with derivatives du, dv, twist tw per coordinate and lengths hu, hv.
TGm3CoonsNode Node(const double p[3], const double du[3], const double dv[3], double hu, double hv) {
  TGm3CoonsNode n{};
  for (int k = 0; k < 3; ++k) n.C[k] = {p[k], du[k], dv[k], 0.1 * (k + 1), 0};
  n.C[0].Scale = hu, n.C[1].Scale = hv, n.C[2].Scale = hu * hv;
  return n;
}

TEST(Gm3Hermite, BasisAndItsDerivatives) {
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    double h[4], d[4];
    Gm3HermiteRow(t, h);
    Gm3HermiteRowDeriv(t, d);
    EXPECT_NEAR(h[0] + h[1], 1, 1e-15);  // the value weights sum to one
    for (int k = 0; k < 4; ++k) {
      const double e = 1e-6;
      const double slope = (Gm3HermiteBasis(k / 2, k % 2, t + e) - Gm3HermiteBasis(k / 2, k % 2, t - e)) / (2 * e);
      EXPECT_NEAR(d[k], slope, 1e-8) << k << ' ' << t;
    }
  }
  EXPECT_EQ(Gm3HermiteBasis(2, 0, 0.5), 0);
  EXPECT_EQ(Gm3HermiteBasisDeriv(2, 1, 0.5), 0);
  EXPECT_EQ(Gm3HermiteBasis(0, 0, 0), 1);
  EXPECT_EQ(Gm3HermiteBasis(1, 0, 0), 0);
}

TEST(Gm3Hermite, PatchCornersAndTheBorderAlongV) {
  const double p00[3] = {0, 0, 0}, p01[3] = {0, 4, 1}, p10[3] = {3, 0, 2}, p11[3] = {3, 4, -1};
  const double du[3] = {1, 0.2, 0.1}, dv[3] = {0.1, 1, -0.3};
  TGm3CoonsPatch p{};
  p.Corner[0][0] = Node(p00, du, dv, 3, 4);
  p.Corner[0][1] = Node(p01, du, dv, 2, 4);
  p.Corner[1][0] = Node(p10, du, dv, 3, 5);
  p.Corner[1][1] = Node(p11, du, dv, 0, 0);  // no lengths: zero tangents, still the corner
  Gm3CoonsGeometryMatrix(p);
  const double* corners[2][2] = {{p00, p01}, {p10, p11}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      double hu[4], hv[4], out[3];
      Gm3HermiteRow(i, hu);
      Gm3HermiteRow(j, hv);
      Gm3CoonsPatchPoint(p, hu, hv, out);
      for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], corners[i][j][k]) << i << j << k;
    }
  // At u = 0 the curve along v is the cubic Hermite segment N00 -> N01 with tangents DerivV hv.
  for (double v : {0.25, 0.6}) {
    double hu[4], hv[4], out[3];
    Gm3HermiteRow(0, hu);
    Gm3HermiteRow(v, hv);
    Gm3CoonsPatchPoint(p, hu, hv, out);
    for (int k = 0; k < 3; ++k) {
      const double want = Gm3HermiteBasis(0, 0, v) * p00[k] + Gm3HermiteBasis(0, 1, v) * p01[k] +
                          Gm3HermiteBasis(1, 0, v) * dv[k] * 4 + Gm3HermiteBasis(1, 1, v) * dv[k] * 4;
      EXPECT_NEAR(out[k], want, 1e-12);
    }
  }
}

TEST_F(Gm3CoonsNet, TheNetOfAGridInterpolatesItsPointsAtTheNodes) {
  const auto f = [](double u, double v, double p[3]) { p[0] = 6 * u, p[1] = 4 * v, p[2] = std::sin(3 * u) * v; };
  PutGrid(5, 4, 3, f, 'p');
  const int32_t before = Gm3ConRecordCount();
  TGm3CoonsSlot slot{};
  ASSERT_EQ(Gm3CoonsFromSurface(5, slot), TGm3CoonsStatus::Ok);
  EXPECT_EQ(Copy(slot.CountU), 4);
  EXPECT_EQ(Copy(slot.CountV), 3);
  EXPECT_EQ(Copy(slot.FirstConRecord), before);
  EXPECT_EQ(Gm3ConRecordCount(), before + 36);
  EXPECT_EQ(Copy(slot.Defined), 1);
  EXPECT_EQ(Gm3SurfaceOpenCount, 0);  // closed again
  // Every patch corner is the grid point, exactly.
  for (int a = 1; a < 3; ++a)
    for (int b = 1; b < 4; ++b) {
      TGm3CoonsPatch p{};
      ASSERT_TRUE(Gm3CoonsReadPatch(a, b, slot, p));
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
          double hu[4], hv[4], out[3], want[3];
          Gm3HermiteRow(i, hu);
          Gm3HermiteRow(j, hv);
          Gm3CoonsPatchPoint(p, hu, hv, out);
          f((b - 1 + i) / 3.0, (a - 1 + j) / 2.0, want);
          for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], want[k]) << a << b << i << j;
        }
    }
  // LengthV: the longest column's chords, two of (2, sin(3u) / 2) each.
  double longest = 0;
  for (int i = 0; i < 4; ++i) longest = std::max(longest, 2 * std::hypot(2, std::sin(3 * i / 3.0) / 2));
  EXPECT_NEAR(Copy(slot.LengthV), longest, 1e-12);
  EXPECT_GE(Copy(slot.LengthU), 6);
  // Two rows: straight v splines, their tangent the unit direction, hv the one interval.
  PutGrid(6, 3, 2, [](double u, double v, double p[3]) { p[0] = 2 * u, p[1] = 0, p[2] = 3 * v; });
  TGm3CoonsSlot two{};
  ASSERT_EQ(Gm3CoonsFromSurface(6, two), TGm3CoonsStatus::Ok);
  std::vector<TGm3CoonsNode> nodes;
  ASSERT_TRUE(Gm3CoonsLoadNodes(two, nodes));
  for (const TGm3CoonsNode& n : nodes) {
    EXPECT_NEAR(Copy(n.C[2].DerivV), 1, 1e-12);
    EXPECT_NEAR(Copy(n.C[0].DerivV), 0, 1e-12);
    EXPECT_NEAR(Copy(n.C[1].Scale), 3, 1e-12);
    EXPECT_NEAR(Copy(n.C[0].Scale), 1, 1e-12);
    EXPECT_NEAR(Copy(n.C[2].Scale), 3, 1e-12);
  }
}

TEST_F(Gm3CoonsNet, AFullCacheBuildsNoNet) {
  PutGrid(1, 3, 3, Plane);
  PutGrid(2, 3, 3, Plane);
  PutGrid(3, 3, 3, Plane);
  ASSERT_TRUE(Gm3SurfaceOpen(1));
  ASSERT_TRUE(Gm3SurfaceOpen(2));
  TGm3CoonsSlot slot{};
  slot.CountU = 77;
  const int32_t before = Gm3ConRecordCount();
  EXPECT_EQ(Gm3CoonsFromSurface(3, slot), TGm3CoonsStatus::NotOpen);
  EXPECT_EQ(Copy(slot.CountU), 77);
  EXPECT_EQ(Gm3ConRecordCount(), before);
  Gm3SurfaceClose(2);
  Gm3SurfaceClose(1);
}

int segments = 0;

TEST_F(Gm3CoonsNet, ASlotIsDrawnAsTwoByTwoCellsAPatch) {
  PutGrid(1, 2, 2, Plane);
  ASSERT_EQ(Gm3CoonsFromSurface(1, Gm3CoonsTable[4]), TGm3CoonsStatus::Ok);
  segments = 0;
  const auto count = [](const double*, const double*) { ++segments; };
  EXPECT_EQ(Gm3CoonsDraw(4, count), TGm3CoonsStatus::Ok);
  EXPECT_EQ(segments, 12);
  PutGrid(2, 3, 4, Plane);
  ASSERT_EQ(Gm3CoonsFromSurface(2, Gm3CoonsTable[5]), TGm3CoonsStatus::Ok);
  segments = 0;
  EXPECT_EQ(Gm3CoonsDraw(5, count), TGm3CoonsStatus::Ok);
  EXPECT_EQ(segments, 12 * 2 * 3);
  EXPECT_EQ(Gm3CoonsDraw(11, count), TGm3CoonsStatus::NumberTooLarge);
  EXPECT_EQ(Gm3CoonsDraw(6, count), TGm3CoonsStatus::Undefined);
  // The next module start empties the table and the node file.
  Gm3Run(module::StopWord);
  Gm3Run(module::StartWord);
  EXPECT_EQ(Gm3CoonsDraw(4, count), TGm3CoonsStatus::Undefined);
  EXPECT_EQ(Gm3ConRecordCount(), 0);
}

TEST(Gm3CoonsSpacing, SamplesCarryAcrossExtentsAndEndOnTheFarEdge) {
  const auto at = [](const std::vector<TGm3CoonsSample>& s) {
    std::vector<std::pair<int, double>> out;
    for (const auto& x : s) out.push_back({x.Extent, x.T});
    return out;
  };
  // One extent 10 long at 2.5: 0, 2.5, 5, 7.5, 10.
  EXPECT_EQ(at(Gm3CoonsSpacing(2.5, {10})),
            (std::vector<std::pair<int, double>>{{0, 0}, {0, 0.25}, {0, 0.5}, {0, 0.75}, {0, 1}}));
  // Extents 4 and 6 at 2.5: the carry moves 1 into the second extent (5 - 4), then 3.5, 6.
  const auto s = at(Gm3CoonsSpacing(2.5, {4, 6}));
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[0], (std::pair<int, double>{0, 0}));
  EXPECT_EQ(s[1], (std::pair<int, double>{0, 2.5 / 4}));
  EXPECT_EQ(s[2].first, 1);
  EXPECT_NEAR(s[2].second, 1.0 / 6, 1e-15);
  EXPECT_NEAR(s[3].second, 3.5 / 6, 1e-15);
  EXPECT_EQ(s[4], (std::pair<int, double>{1, 1}));
  // A sample nearer the end than a fifth of the step goes onto it: 0, 3, 6, 9 -> 9.4.
  const auto t = at(Gm3CoonsSpacing(3, {9.4}));
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t.back().second, 1);
  // An extent shorter than the carry holds no sample; the last one ends on its edge.
  const auto u = at(Gm3CoonsSpacing(5, {4, 0.5, 0.5}));
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[1], (std::pair<int, double>{2, 1}));
}

TEST_F(Gm3CoonsNet, TheGridOfANetRowByRow) {
  // A flat net 10 by 6: one patch, u lines all 10 long, v lines 6.
  PutGrid(1, 2, 2, [](double u, double v, double p[3]) { p[0] = 10 * u, p[1] = 6 * v, p[2] = 0; });
  TGm3CoonsSlot slot{};
  ASSERT_EQ(Gm3CoonsFromSurface(1, slot), TGm3CoonsStatus::Ok);
  TGm3SurfaceHeader h{};
  h.GridKind = 'p';
  h.Step1 = 3, h.Step2 = 3;
  const int32_t first = Gm3PointCount();
  ASSERT_TRUE(Gm3CoonsToGrid(h, slot, nullptr));
  // S = Round(10 / 3) + 1 = 4 rows steps of 2.5 -> five rows; U = 3 -> steps of 2 -> four points.
  const int32_t count = Gm3PointCount() - first;
  ASSERT_EQ(count, 5 * 4);
  std::vector<TGm3StreamPoint> p(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) Gm3StreamRead(first + i, p[i]);
  for (int r = 0; r < 5; ++r)
    for (int i = 0; i < 4; ++i) {
      const TGm3StreamPoint& q = p[static_cast<size_t>(4 * r + i)];
      EXPECT_NEAR(Copy(q.X), 2.5 * r, 1e-12);
      // Serpentine: odd rows run back from y = 6.
      EXPECT_NEAR(Copy(q.Y), r % 2 ? 6 - 2.0 * i : 2.0 * i, 1e-12);
      EXPECT_EQ(Copy(q.Flag), i == 3 ? kGm3EndOfRun : 0) << "no offset: no normals, no flag 8";
    }
  // An offset moves along the normal Pv x Pu: (0, 6, 0) x (10, 0, 0) points down.
  h.Offset = 1;
  h.GridKind = 'w';
  const int32_t second = Gm3PointCount();
  ASSERT_TRUE(Gm3CoonsToGrid(h, slot, nullptr));
  TGm3StreamPoint q{};
  Gm3StreamRead(second + 5, q);
  EXPECT_NEAR(Copy(q.Z), -1, 1e-12);
  EXPECT_NEAR(Copy(q.Y), 2, 1e-12);  // 'w' rows all run forward
  // A ball tool of radius 2 on the reversed normal lifts the points by 2.
  h.Offset = 0;
  h.Reversed = 1;
  TGm3ToolShape ball;
  ball.R = 2, ball.Flags = 1;
  const int32_t third = Gm3PointCount();
  ASSERT_TRUE(Gm3CoonsToGrid(h, slot, &ball));
  Gm3StreamRead(third + 7, q);
  EXPECT_NEAR(Copy(q.Z), 2, 1e-12);
}

TEST(Gm3ToolOffsetVector, BallAndCornerRadiusTools) {
  const double up[3] = {0, 0, 1};
  TGm3ToolShape ball;
  ball.R = 5, ball.Flags = 1;
  double o[3];
  Gm3ToolOffset(ball, up, o, false);
  EXPECT_EQ(o[0], 0);
  EXPECT_EQ(o[1], 0);
  EXPECT_EQ(o[2], 5);
  Gm3ToolOffset(ball, up, o, true);
  EXPECT_EQ(o[2], -5);
  TGm3ToolShape corner = ball;
  corner.r = 1, corner.Flags = 3;
  Gm3ToolOffset(corner, up, o, false);
  EXPECT_EQ(o[0], 0);
  EXPECT_EQ(o[2], 0);  // the tip touches the plane
  // On a wall facing +x the flat tool reaches R - r further out than its corner's centre.
  const double side[3] = {1, 0, 0};
  Gm3ToolOffset(corner, side, o, false);
  EXPECT_NEAR(o[0], 1 + 4, 1e-12);
  EXPECT_NEAR(o[2], 1, 1e-12);
  // A slanted normal: h is the unit horizontal part.
  const double slant[3] = {0.6, 0, 0.8};
  Gm3ToolOffset(corner, slant, o, false);
  EXPECT_NEAR(o[0], 0.6 + 4, 1e-12);
  EXPECT_NEAR(o[2], -0.2, 1e-12);
}

}  // namespace
}  // namespace kv::test
