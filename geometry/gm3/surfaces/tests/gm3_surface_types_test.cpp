// Surfaces of every type code through one set of operations: bounded planes, profile
// surfaces, primitives and grids; boxes; and the interval overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "geometry/gm3/gm3_info.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "geometry/gm3/surfaces/gm3_surface_types.h"
#include "geometry/gm3/surfaces/tests/gm3_grid_fixture.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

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

// Bounded plane n: plane system 1's record, then the rectangle.
void PutBoundedPlane(int n, double x1, double y1, double x2, double y2) {
  uint8_t record[233] = {};
  Gm3GetObject(gm3kind::PlaneSystem, 1, record);
  const double rect[4] = {x1, y1, x2, y2};
  std::memcpy(record + 201, rect, sizeof rect);
  Gm3PutObject(gm3kind::BoundedPlane, static_cast<uint16_t>(n), record);
}

TEST_F(Gm3SurfaceTypes, ABoundedPlaneKeptLoadedBetweenCalls) {
  // The plane system z = 5 with its axes along x and y.
  ASSERT_EQ(Gm3Statement(gm3word::PLS, 1, {Gm3Num(0), Gm3Num(0), Gm3Num(5), Gm3Num(1), Gm3Num(0), Gm3Num(5),
                                          Gm3Num(0), Gm3Num(1), Gm3Num(5)}),
            0);
  PutBoundedPlane(1, 1, 2, 5, 10);
  EXPECT_FALSE(Gm3OpenSurfaceByType(gm3surface::BoundedPlane, 2));
  ASSERT_TRUE(Gm3OpenSurfaceByType(gm3surface::BoundedPlane, 1));
  const auto point = [](int n, double u, double v, double d = 0) {
    double p[3] = {-1, -1, -1};
    Gm3SurfaceDerivsByType(gm3surface::BoundedPlane, n, p, u, v, d);
    return TGm3Vec3{p[0], p[1], p[2]};
  };
  const auto expectAt = [](TGm3Vec3 p, TGm3Vec3 q) {
    EXPECT_NEAR(p.x, q.x, 1e-12);
    EXPECT_NEAR(p.y, q.y, 1e-12);
    EXPECT_NEAR(p.z, q.z, 1e-12);
  };
  expectAt(point(1, 0.25, 0.5), {3, 4, 5});     // x follows v, y follows u
  expectAt(point(1, 0.25, 0.5, 2), {3, 4, 3});  // against the plane's z axis
  double lo[3], hi[3];
  Gm3SurfaceBoxByType(gm3surface::BoundedPlane, 1, lo, hi);
  expectAt({lo[0], lo[1], lo[2]}, {1, 2, 5});
  expectAt({hi[0], hi[1], hi[2]}, {5, 10, 5});
  // Stored again under the same number: the loaded rectangle stays until another plane is asked.
  PutBoundedPlane(1, 0, 0, 1, 1);
  PutBoundedPlane(2, 0, 0, 2, 2);
  expectAt(point(1, 1, 1), {5, 10, 5});
  expectAt(point(2, 1, 1), {2, 2, 5});
  expectAt(point(1, 1, 1), {1, 1, 5});
  // A new run's store: its plane 1 is read, not the one the last run left loaded.
  Gm3Run(module::StopWord);
  GpsCloseStore();
  GpsCreateStore();
  Gm3Run(module::StartWord);
  ASSERT_EQ(Gm3Statement(gm3word::PLS, 1, {Gm3Num(0), Gm3Num(0), Gm3Num(7), Gm3Num(1), Gm3Num(0), Gm3Num(7),
                                          Gm3Num(0), Gm3Num(1), Gm3Num(7)}),
            0);
  PutBoundedPlane(1, 0, 0, 3, 3);
  expectAt(point(1, 1, 1), {3, 3, 7});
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
