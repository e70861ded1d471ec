// Surfaces of every type code through one set of operations: bounded planes, profile
// surfaces, primitives and grids; boxes; and the interval overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "geometry/gm3/gm3_info.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"
#include "geometry/gm3/surfaces/tests/gm3_grid_fixture.h"

namespace kv::test {
namespace {

using Gm3SurfaceTypes = Gm3SurfaceFixture;

void PutProfile(int n, uint8_t type, double sweep) {
  const int32_t first = GpsWritePos;
  GpsWriteElement({1, 0, 5, 0, 0, 0, 0}, GpsWritePos);
  GpsWriteElement({2, 0, 5, 10, 0, 0, 0}, GpsWritePos);
  alignas(8) TGm3ProfileSurfaceRecord r{};
  r.Type = type;
  r.First = first, r.Last = first + 1;
  r.Sweep = sweep;
  TMat4 m;
  Mat4Identity(m);
  m[3][0] = 100;
  std::memcpy(&r.Placement, &m, sizeof m);
  r.BoxA[0] = -5, r.BoxA[1] = -5, r.BoxB[0] = 5, r.BoxB[1] = 5, r.BoxB[2] = 10;
  Gm3PutObject(gm3kind::SweptSurface, static_cast<uint16_t>(n), &r);
}

TEST_F(Gm3SurfaceTypes, ProfileSurfacesRevolvedAndExtruded) {
  PutProfile(1, gm3surface::Revolved, M_PI / 2);
  PutProfile(2, gm3surface::Extruded, 20);
  double p[3];
  Gm3SurfacePointByType(gm3surface::Revolved, 1, p, 0.5, 1);
  EXPECT_NEAR(p[0], 100, 1e-12);
  EXPECT_NEAR(p[1], 5, 1e-12);
  EXPECT_NEAR(p[2], 5, 1e-12);
  Gm3SurfacePointByType(gm3surface::Extruded, 2, p, 0.25, 0.5);  // the profile along v
  EXPECT_NEAR(p[0], 105, 1e-12);
  EXPECT_NEAR(p[1], 5, 1e-12);
  EXPECT_NEAR(p[2], 5, 1e-12);
  Gm3SurfacePointByType(gm3surface::Revolved, 1, p, 1, 0);  // the last segment with t = 1
  EXPECT_NEAR(p[2], 10, 1e-12);
  double lo[3], hi[3];
  Gm3SurfaceBoxByType(gm3surface::Revolved, 1, lo, hi);
  EXPECT_EQ(lo[0], 95);
  EXPECT_EQ(hi[0], 105);
  EXPECT_EQ(hi[2], 10);
}

TEST_F(Gm3SurfaceTypes, PrimitivesAndGridsWithTheirOffsets) {
  alignas(8) TGm3CylinderRecord c{};
  Gm3CylinderSetup({0, 0, 0}, {0, 0, 10}, c, 4);
  Gm3PutObject(gm3kind::Cylinder, 1, &c);
  double p[3], q[3];
  Gm3SurfacePointByType(gm3surface::Cylinder, 1, p, 0, 0.5);
  Gm3SurfaceDerivsByType(gm3surface::Cylinder, 1, q, 0, 0.5, 1);  // against the normal
  EXPECT_NEAR(p[0], 4, 1e-12);
  EXPECT_NEAR(q[0], 3, 1e-12);
  Gm3SurfaceDerivsByType(gm3surface::Cylinder, 1, q, 0, 0.5, 0);
  EXPECT_EQ(q[0], p[0]);
  double lo[3], hi[3];
  Gm3SurfaceBoxByType(gm3surface::Cylinder, 1, lo, hi);
  EXPECT_EQ(lo[0], -4);
  EXPECT_EQ(hi[2], 14);  // the axis end widened by the radius on every axis
  PutGrid(5, 5, 5, Plane);
  ASSERT_TRUE(Gm3OpenSurfaceByType(gm3surface::Grid, 5));
  Gm3SurfacePointByType(gm3surface::Grid, 5, p, 0.5, 0.5);
  Gm3SurfaceDerivsByType(gm3surface::Grid, 5, q, 0.5, 0.5, 2);
  EXPECT_NEAR(p[0], 5, 1e-9);
  EXPECT_NEAR(q[2], 2, 1e-9);  // the grid's normal points down (v x u): -d N goes up
  EXPECT_NEAR(Gm3CurrentNormal[2], -1, 1e-12);
  Gm3CloseSurfaceByType(gm3surface::Grid, 5);
  double untouched[3] = {7, 7, 7};
  Gm3SurfacePointByType(gm3surface::Grid, 5, untouched, 0.5, 0.5);  // closed again
  Gm3SurfacePointByType(99, 1, untouched, 0.5, 0.5);                // no such type
  EXPECT_EQ(untouched[0], 7);
}

TEST(Gm3IntervalOverlap, TheCommonPart) {
  const struct {
    double S1, E1, S2, E2, Start, End;
    bool Overlap;
  } cases[] = {{0, 5, 3, 9, 3, 5, true}, {0, 2, 3, 9, 3, 9, false}, {3, 9, 0, 5, 3, 5, true}, {0, 10, 2, 4, 2, 4, true}};
  for (const auto& c : cases) {
    double start, end;
    bool overlap;
    Gm3IntervalIntersection(start, end, overlap, c.S1, c.E1, c.S2, c.E2);
    EXPECT_EQ(start, c.Start);
    EXPECT_EQ(end, c.End);
    EXPECT_EQ(overlap, c.Overlap);
  }
}

}  // namespace
}  // namespace kv::test
