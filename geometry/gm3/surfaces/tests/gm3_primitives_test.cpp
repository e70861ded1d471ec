// The primitives' points at their edges, grid sizes, point grids and the surfaces made of
// them, read back through the access cache.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/gm3/gm3_info.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "geometry/gm3/surfaces/tests/gm3_grid_fixture.h"

namespace kv::test {
namespace {

using Gm3Primitives = Gm3SurfaceFixture;

double Gap(const double a[3], const double b[3]) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }

TEST_F(Gm3Primitives, EveryRoutineGives87ForAMissingRecord) {
  double p[3] = {7, 7, 7};
  int32_t n = -1, m = -1;
  using S = TGm3PrimitiveStatus;
  EXPECT_EQ(Gm3CylinderPoint(1, p, 0, 0, 0), S::RecordMissing);
  EXPECT_EQ(Gm3ConePoint(1, p, 0, 0, 0), S::RecordMissing);
  EXPECT_EQ(Gm3HemispherePoint(1, p, 0, 0, 0), S::RecordMissing);
  EXPECT_EQ(Gm3SpherePoint(1, p, 0, 0, 0), S::RecordMissing);
  EXPECT_EQ(Gm3TorusPoint(1, p, 0, 0, 0), S::RecordMissing);
  EXPECT_EQ(p[0], 7);
  EXPECT_EQ(Gm3TorusGridSize(1, n, m, 0.1), S::RecordMissing);
  // A number below one stored: the hole between reads as zeros, which is no record either.
  alignas(8) TGm3CylinderRecord c{};
  Gm3CylinderSetup({0, 0, 0}, {0, 0, 1}, c, 1);
  Gm3PutObject(gm3kind::Cylinder, 3, &c);
  EXPECT_EQ(Gm3CylinderPoint(2, p, 0, 0, 0), S::RecordMissing);
  EXPECT_EQ(Gm3CylinderPoint(3, p, 0, 0, 0), S::Ok);
  const int32_t before = Gm3PointCount();
  EXPECT_EQ(Gm3CylinderGrid(2, 'w', 0.1, 0), S::RecordMissing);
  EXPECT_EQ(Gm3PointCount(), before);
}

TEST_F(Gm3Primitives, PointsAtTheSeamsAndPoles) {
  alignas(8) TGm3CylinderRecord cyl{};
  Gm3CylinderSetup({1, 2, 3}, {1, 2, 8}, cyl, 2);
  double a[3], b[3];
  Gm3CylinderPointOf(cyl, a, 0, 0, 0.4);
  Gm3CylinderPointOf(cyl, b, 0, 1, 0.4);
  EXPECT_LT(Gap(a, b), 1e-9);  // u = 0 and u = 1 are one generator
  // The sphere's equator from both halves, and the south pole moved over the pole.
  alignas(8) TGm3SphereRecord sph{};
  Gm3SphereSetup({0, 0, 0}, sph, 3);
  Gm3SpherePointOf(sph, a, 0, 0.3, 0.5);
  EXPECT_NEAR(a[2], 0, 1e-12);
  EXPECT_NEAR(std::hypot(a[0], a[1]), 3, 1e-12);
  Gm3SpherePointOf(sph, a, 0, 0.3, 0.5 + 1e-9);
  Gm3SpherePointOf(sph, b, 0, 0.3, 0.5 - 1e-9);
  EXPECT_LT(Gap(a, b), 1e-7);
  Gm3SpherePointOf(sph, a, 0, 0.3, 0);
  EXPECT_NEAR(std::hypot(a[0], a[1], a[2]), 3, 1e-9);  // still on the sphere
  EXPECT_LT(a[2], -2.99);
  Gm3SphereLocalPoint(3, 0, 0.3, 89.0 / 90, b);
  EXPECT_NEAR(a[0], b[0], 1e-12);  // the same x as the last degree's edge
  EXPECT_GT(std::abs(a[1]), 0);
  // The hemisphere's pole: the point routine moves over it, the grid point stops short.
  alignas(8) TGm3HemisphereRecord hemi{};
  Gm3HemisphereSetup({0, 0, 0}, {0, 0, 5}, hemi, 2);
  Gm3HemispherePointOf(hemi, a, 0, 0.1, 1);
  Gm3HemisphereGridPoint(hemi, b, 0.1, 1);
  EXPECT_NEAR(std::hypot(a[0], a[1], a[2]), 2, 1e-9);
  const double f = 0.99999 * M_PI / 2;
  EXPECT_NEAR(b[2], 2 * std::sin(f), 1e-9);
  EXPECT_NEAR(std::hypot(b[0], b[1]), 2 * std::cos(f), 1e-9);
  Gm3SphereLocalPoint(2, 0, 0.1, 89.0 / 90, b);
  EXPECT_NEAR(a[0], b[0], 1e-12);
  EXPECT_NEAR(a[1], 0, 1e-9);  // on the pole's plane x = constant, at its top
}

TEST_F(Gm3Primitives, AMirroredRecordTakesTheOffsetTheOtherWay) {
  alignas(8) TGm3TorusRecord t{};
  Gm3TorusSetup({0, 0, 0}, {0, 0, 1}, t, 5, 1);
  alignas(8) TGm3TorusRecord m = t;
  m.Mirrored = 1;
  alignas(8) TGm3ConeRecord c{};
  Gm3ConeSetup({0, 0, 0}, {0, 0, 4}, c, 3, 1);
  alignas(8) TGm3ConeRecord cm = c;
  cm.Mirrored = 1;
  for (double d : {0.5, -0.25}) {
    double a[3], b[3];
    Gm3TorusPointOf(t, a, d, 0.2, 0.7);
    Gm3TorusPointOf(m, b, -d, 0.2, 0.7);
    EXPECT_LT(Gap(a, b), 1e-12);
    Gm3ConePointOf(c, a, d, 0.6, 0.3);
    Gm3ConePointOf(cm, b, -d, 0.6, 0.3);
    EXPECT_LT(Gap(a, b), 1e-12);
  }
}

TEST_F(Gm3Primitives, GridSizesFromTheChordTolerance) {
  alignas(8) TGm3CylinderRecord cyl{};
  Gm3CylinderSetup({0, 0, 0}, {0, 0, 10}, cyl, 10);
  Gm3PutObject(gm3kind::Cylinder, 1, &cyl);
  alignas(8) TGm3HemisphereRecord hemi{};
  Gm3HemisphereSetup({0, 0, 0}, {0, 0, 1}, hemi, 10);
  Gm3PutObject(gm3kind::Hemisphere, 1, &hemi);
  alignas(8) TGm3TorusRecord tor{};
  Gm3TorusSetup({0, 0, 0}, {0, 0, 1}, tor, 10, 0);
  Gm3PutObject(gm3kind::Torus, 1, &tor);
  alignas(8) TGm3ConeRecord cone{};
  Gm3ConeSetup({0, 0, 0}, {0, 0, 3}, cone, 0, 10);  // the larger radius counts
  Gm3PutObject(gm3kind::Cone, 1, &cone);
  const auto expected = [](double r, double t) {
    const double c = 1 - t / r;
    return static_cast<int32_t>(std::nearbyint(2 * M_PI / (2 * std::atan(std::sqrt(1 - c * c) / c))));
  };
  int32_t n = 0, m = 0;
  for (double t : {0.1, 0.5, 2.0}) {
    ASSERT_EQ(Gm3CylinderGridSize(1, n, m, t), TGm3PrimitiveStatus::Ok);
    EXPECT_EQ(n, expected(10, t)) << t;
    EXPECT_EQ(m, 1);
    ASSERT_EQ(Gm3ConeGridSize(1, n, m, t), TGm3PrimitiveStatus::Ok);
    EXPECT_EQ(n, expected(10, t)) << t;
    ASSERT_EQ(Gm3HemisphereGridSize(1, n, m, t), TGm3PrimitiveStatus::Ok);
    EXPECT_EQ(m, n / 4 + 1);
    ASSERT_EQ(Gm3TorusGridSize(1, n, m, t), TGm3PrimitiveStatus::Ok);
    EXPECT_EQ(m, 1);  // a tube of radius 0
  }
  EXPECT_EQ(expected(10, 0.1), 22);  // 2 pi / (2 acos 0.99)
  // A tolerance not below the radius: one step around.
  for (double t : {10.0, 25.0}) {
    Gm3CylinderGridSize(1, n, m, t);
    EXPECT_EQ(n, 1);
    Gm3HemisphereGridSize(1, n, m, t);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(m, 1);
  }
  // A tolerance of 0 asks for endless steps: refused, not looped on.
  EXPECT_EQ(Gm3CylinderGridSize(1, n, m, 0), TGm3PrimitiveStatus::BadTolerance);
  EXPECT_EQ(Gm3CylinderGrid(1, 'w', -1, 1), TGm3PrimitiveStatus::BadTolerance);
}

TEST_F(Gm3Primitives, ACylinderSurfaceReadsBackAsItsGenerators) {
  alignas(8) TGm3CylinderRecord cyl{};
  Gm3CylinderSetup({0, 0, 0}, {0, 0, 10}, cyl, 5);
  Gm3PutObject(gm3kind::Cylinder, 1, &cyl);
  for (const char kind : {'w', 'p'}) {
    const uint8_t s = kind == 'w' ? 1 : 2;
    TGm3SurfaceHeader h{};
    h.GridKind = static_cast<uint8_t>(kind);
    h.Accuracy = 0.1;
    h.Step1 = -2.5;  // |Step1| along the generators: 10 / 2.5 + 1 = 5 segments
    ASSERT_EQ(Gm3CylinderToSurface(s, h, 1), TGm3PrimitiveStatus::Ok);
    int32_t rows = 0, columns = 0;
    ASSERT_TRUE(Gm3SurfaceHooks.GridSize(s, rows, columns));
    int32_t n, m;
    Gm3CylinderGridSize(1, n, m, 0.1);
    EXPECT_EQ(rows, n + 1);
    EXPECT_EQ(columns, 6);
    ASSERT_TRUE(Gm3SurfaceOpen(s));
    // u of the grid runs up a generator, v around the axis.
    for (double v : {0.0, 0.5, 1.0}) {
      double p[4];
      Gm3SurfacePointAt(s, p, 0.6, v);
      EXPECT_NEAR(p[2], 6, 1e-9);
      EXPECT_NEAR(std::hypot(p[0], p[1]), 5, 1e-9);
    }
    Gm3SurfaceClose(s);
    double lo[3], hi[3];
    Gm3SurfaceBox(s, lo, hi);
    EXPECT_NEAR(hi[2], 10, 1e-9);
    EXPECT_NEAR(hi[0], 5, 1e-9);
    EXPECT_NEAR(lo[0], -5, 1e-3);
  }
}

TEST_F(Gm3Primitives, GridsAtTheirLimits) {
  // A flat cone (no height) has no points between the ends of its generators; n = 1 gives
  // two columns on one generator.
  alignas(8) TGm3ConeRecord flat{};
  Gm3ConeSetup({0, 0, 0}, {0, 0, 0}, flat, 4, 1);
  EXPECT_EQ(Copy(flat.C), 0);
  Gm3PutObject(gm3kind::Cone, 1, &flat);
  int32_t first = Gm3PointCount();
  ASSERT_EQ(Gm3ConeGrid(1, 'w', 0.1, 0.5), TGm3PrimitiveStatus::Ok);
  int32_t n, m;
  Gm3ConeGridSize(1, n, m, 0.1);
  EXPECT_EQ(Gm3PointCount() - first, 2 * (n + 1));
  alignas(8) TGm3CylinderRecord thin{};
  Gm3CylinderSetup({0, 0, 0}, {0, 0, 3}, thin, 0.05);
  Gm3PutObject(gm3kind::Cylinder, 1, &thin);
  first = Gm3PointCount();
  ASSERT_EQ(Gm3CylinderGrid(1, 'p', 0.1, 0), TGm3PrimitiveStatus::Ok);
  ASSERT_EQ(Gm3PointCount() - first, 4);
  TGm3StreamPoint q[4];
  for (int i = 0; i < 4; ++i) Gm3StreamRead(first + i, q[i]);
  EXPECT_EQ(Copy(q[0].Flag), 0);
  EXPECT_EQ(Copy(q[1].Flag), kGm3EndOfRun);
  EXPECT_NEAR(Copy(q[0].X), Copy(q[3].X), 1e-12);  // the serpentine's second run comes down
  EXPECT_NEAR(Copy(q[1].Z), 3, 1e-12);
  EXPECT_NEAR(Copy(q[2].Z), 3, 1e-12);
  // A torus meridian ends where it began; the serpentine's odd meridians run down.
  alignas(8) TGm3TorusRecord tor{};
  Gm3TorusSetup({0, 0, 0}, {0, 0, 1}, tor, 6, 2);
  Gm3PutObject(gm3kind::Torus, 1, &tor);
  Gm3TorusGridSize(1, n, m, 0.5);
  first = Gm3PointCount();
  ASSERT_EQ(Gm3TorusGrid(1, 'p', 0.5), TGm3PrimitiveStatus::Ok);
  ASSERT_EQ(Gm3PointCount() - first, (n + 1) * (m + 1));
  TGm3StreamPoint a{}, b{}, c{};
  Gm3StreamRead(first, a);
  Gm3StreamRead(first + m, b);
  Gm3StreamRead(first + m + 1, c);  // the odd meridian starts at v = 1
  EXPECT_NEAR(Copy(a.Z), Copy(b.Z), 1e-9);
  EXPECT_NEAR(Copy(a.X), Copy(b.X), 1e-9);
  EXPECT_EQ(Copy(b.Flag), kGm3EndOfRun);
  EXPECT_NEAR(Copy(c.Z), 0, 1e-9);
}

}  // namespace
}  // namespace kv::test
