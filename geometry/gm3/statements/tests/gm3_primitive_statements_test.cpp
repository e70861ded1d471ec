// CYL, CN, HSP, SPHERE and TOR as the translator lays them on the bus, and SS of a primitive
// with its copies: records, errors in their order, grids read back through the cache.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/gm3/gm3_info.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_primitives.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

class Gm3PrimitiveStatements : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
    PutPoint(1, 0, 0, 0);
    PutPoint(2, 0, 0, 10);
    PutPoint(3, 0, 0, 1e-8);
    PutPoint(4, 3, 4, 5);
  }
  template <class Record>
  static Record Get(int32_t kind, int n) {
    alignas(8) Record r{};
    EXPECT_TRUE(Gm3GetPrimitive(kind, static_cast<uint16_t>(n), r));
    return r;
  }
};

TEST_F(Gm3PrimitiveStatements, ErrorsInTheirOrder) {
  const struct {
    int Op;
    std::vector<TCell> Cells;
    int Error;
  } cases[] = {
      {Cyl, {Gm3Num(0.4), W(Semicolon), W(P3D, 1), W(P3D, 2), Gm3Num(2)}, 86},  // rounds to 0
      {Cyl, {Gm3Num(1), Gm3Num(1), W(P3D, 1), W(P3D, 2), Gm3Num(2)}, 23},
      {Cyl, {Gm3Num(1), W(Semicolon), W(P3D, 1), W(P3D, 3), Gm3Num(2)}, 96},  // within 1e-7
      {Hsp, {Gm3Num(1), W(Semicolon), W(P3D, 1), W(P3D, 3), Gm3Num(2)}, 0},   // exact equality only
      {Tor, {Gm3Num(1), W(Semicolon), W(P3D, 1), W(P3D, 1), Gm3Num(5), Gm3Num(1)}, 96},
      {Cyl, {Gm3Num(1), W(Semicolon), W(P3D, 1), W(P3D, 2)}, 73},
      {Cyl, {Gm3Num(1), W(Semicolon), W(P3D, 1), Gm3Num(2), W(P3D, 2)}, 73},
      {Cyl, {Gm3Num(1), W(Semicolon), W(P3D, 1), W(P3D, 9), Gm3Num(2)}, 87},
      {Cyl, {Gm3Num(1), W(Semicolon), W(P3D, -1), W(P3D, 2), Gm3Num(2)}, 86},
      {Cn, {Gm3Num(1), W(Semicolon), W(P3D, 1), Gm3Num(3), W(P3D, 2), W(A, 90)}, 97},
      {Cn, {Gm3Num(1), W(Semicolon), W(P3D, 1), Gm3Num(3), W(P3D, 2), W(A, 0)}, 97},
      {Cyl, {Gm3Num(1), W(Semicolon), W(PL, 1)}, 73},  // a form no row names
      {Cyl, {Gm3Num(2), W(Semicolon), W(Cyl, 251), W(Matr, 1)}, 86},
      {Cyl, {Gm3Num(2), W(Semicolon), W(Cyl, 7), W(Matr, 1)}, 87},
  };
  for (const auto& c : cases) EXPECT_EQ(Gm3Words(c.Op, c.Cells), c.Error) << c.Op << " " << c.Error;
}

TEST_F(Gm3PrimitiveStatements, RecordsFromTheirOperands) {
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(-2.5)}), 0);
  const auto c = Get<TGm3CylinderRecord>(gm3kind::Cylinder, 1);
  EXPECT_EQ(Copy(c.R), 2.5);
  EXPECT_EQ(Copy(c.H), 10);
  EXPECT_EQ(Copy(c.Mirrored), 0);
  ASSERT_EQ(Gm3Statement(Sphere, 1, {W(P3D, 4), Gm3Num(-3)}), 0);
  const auto s = Get<TGm3SphereRecord>(gm3kind::Sphere, 1);
  EXPECT_EQ(Copy(s.R), -3);  // as given
  EXPECT_EQ(Copy(s.Frame[3][1]), 4);
  // CN by its half angle, -30 as 30: the apex at r1 cot 30 = 5.196 lies below the top at 10,
  // so the top moves to the apex; with 60 degrees r2 = r1 (t - H) / t.
  ASSERT_EQ(Gm3Statement(Cn, 1, {W(P3D, 1), Gm3Num(3), W(P3D, 2), W(A, -30)}), 0);
  const auto k = Get<TGm3ConeRecord>(gm3kind::Cone, 1);
  EXPECT_EQ(Copy(k.R2), 0);
  EXPECT_NEAR(Copy(k.H), 3 / std::tan(M_PI / 6), 1e-6);
  PutPoint(5, 0, 0, 1);
  ASSERT_EQ(Gm3Statement(Cn, 2, {W(P3D, 1), Gm3Num(3), W(P3D, 5), W(A, 30)}), 0);
  const auto k2 = Get<TGm3ConeRecord>(gm3kind::Cone, 2);
  const double t = 3 / std::tan(M_PI / 6);
  EXPECT_NEAR(Copy(k2.R2), 3 * (t - 1) / t, 1e-9);
  EXPECT_NEAR(Copy(k2.S), (Copy(k2.R1) - Copy(k2.R2)) / std::hypot(1, Copy(k2.R1) - Copy(k2.R2)), 1e-12);
  // One cell too many: stored, and 8.
  EXPECT_EQ(Gm3Statement(Tor, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(5), Gm3Num(1), Gm3Num(7)}), 8);
  EXPECT_EQ(Get<TGm3TorusRecord>(gm3kind::Torus, 1).A, 5);
}

TEST_F(Gm3PrimitiveStatements, AReflectingMatrixCopySetsMirrored) {
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(2)}), 0);
  ASSERT_EQ(Gm3Statement(Cyl, 251, {W(P3D, 1), W(P3D, 2), Gm3Num(2)}), 0);  // no upper limit here
  TMat4 mirror{};
  Mat4Identity(mirror);
  mirror[0][0] = -1;
  mirror[3][1] = 5;
  Gm3PutObject(gm3kind::Matrix, 1, &mirror);
  ASSERT_EQ(Gm3Statement(Cyl, 2, {W(Cyl, 1), W(Matr, 1)}), 0);
  const auto c = Get<TGm3CylinderRecord>(gm3kind::Cylinder, 2);
  EXPECT_EQ(Copy(c.Mirrored), 1);
  EXPECT_EQ(Copy(c.Frame[3][1]), 5);
  EXPECT_EQ(Copy(c.R), 2);
  // The reflection turns the grid's orientation, so the offset on the copy is taken the other
  // way in its local frame: it stays on the side the turned normals point to.
  double a[3], b[3];
  Gm3CylinderPoint(1, a, 0.5, 0.1, 0.5);
  Gm3CylinderPoint(2, b, 0.5, 0.1, 0.5);
  EXPECT_NEAR(std::hypot(a[0], a[1]), 2.5, 1e-9);
  EXPECT_NEAR(std::hypot(b[0], b[1] - 5), 1.5, 1e-9);
}

TEST_F(Gm3PrimitiveStatements, SurfacesOfPrimitivesAndTheirCopies) {
  ASSERT_EQ(Gm3Statement(Cyl, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(5)}), 0);
  ASSERT_EQ(Gm3Statement(SS, 3, {W(Cyl, 1), W(M, 0.1), W(Step, 2.5)}), 0);
  int32_t rows = 0, columns = 0;
  ASSERT_TRUE(Gm3SurfaceHooks.GridSize(3, rows, columns));
  int32_t n, m;
  Gm3CylinderGridSize(1, n, m, 0.1);
  EXPECT_EQ(rows, n + 1);
  EXPECT_EQ(columns, 6);  // 10 / 2.5 + 1 segments
  // Without STEP the generators are their two ends.
  ASSERT_EQ(Gm3Statement(SS, 4, {W(Cyl, 1), W(M, 0.1)}), 0);
  ASSERT_TRUE(Gm3SurfaceHooks.GridSize(4, rows, columns));
  EXPECT_EQ(columns, 2);
  // RGT shares the grid; a matrix copy moves it and keeps its box per coordinate.
  ASSERT_EQ(Gm3Statement(SS, 5, {W(SS, 3), W(Rgt)}), 0);
  TGm3SurfaceHeader h3{}, h5{};
  Gm3GetSurface(3, h3);
  Gm3GetSurface(5, h5);
  EXPECT_EQ(Copy(h5.FirstRecord), Copy(h3.FirstRecord));
  EXPECT_EQ(Copy(h5.Reversed), 1);
  TMat4 lift{};
  Mat4Identity(lift);
  lift[3][2] = 7;
  Gm3PutObject(gm3kind::Matrix, 1, &lift);
  ASSERT_EQ(Gm3Statement(SS, 6, {W(SS, 3), W(Matr, 1)}), 0);
  double lo3[3], hi3[3], lo6[3], hi6[3];
  Gm3SurfaceBox(3, lo3, hi3);
  Gm3SurfaceBox(6, lo6, hi6);
  EXPECT_NEAR(lo6[2], lo3[2] + 7, 1e-12);
  EXPECT_NEAR(hi6[2], hi3[2] + 7, 1e-12);
  EXPECT_NEAR(hi6[0], hi3[0], 1e-12);
  ASSERT_TRUE(Gm3SurfaceHooks.GridSize(6, rows, columns));
  EXPECT_EQ(columns, 6);
  // The normals of the reversed copy point the other way.
  TGm3SurfaceSample a{}, b{};
  ASSERT_TRUE(Gm3SurfaceOpen(3));
  Gm3SurfaceDerivsAt(3, a, 4, 0.5, 0.3);
  Gm3SurfaceClose(3);
  ASSERT_TRUE(Gm3SurfaceOpen(5));
  Gm3SurfaceDerivsAt(5, b, 4, 0.5, 0.3);
  Gm3SurfaceClose(5);
  EXPECT_NEAR(Copy(a.NX), -Copy(b.NX), 1e-12);
  EXPECT_NEAR(Copy(a.NY), -Copy(b.NY), 1e-12);
  const struct {
    std::vector<TCell> Cells;
    int Error;
  } errors[] = {
      {{W(Cyl, 1)}, 33},  // no surface number
      {{Gm3Num(251), W(Semicolon), W(Cyl, 1)}, 33},
      {{Gm3Num(0.3), W(Semicolon), W(Cyl, 1)}, 33},
      {{Gm3Num(7), W(Semicolon), W(Cyl, 9)}, 87},
      {{Gm3Num(7), W(Semicolon), W(Cyl, 0)}, 86},
      {{Gm3Num(7), W(Semicolon), W(Cyl, 1), W(Step, 1e-8)}, 100},
      {{Gm3Num(7), W(Semicolon), W(SS, 9), W(Rgt)}, 35},
      {{Gm3Num(7), W(Semicolon), W(SS, 3), W(Matr, 0)}, 12},
      {{Gm3Num(7), W(Semicolon), W(SS, 3), W(Matr, 4)}, 87},
      {{Gm3Num(7), W(Semicolon), W(SS, 3), W(PL, 1)}, 39},
      {{Gm3Num(7), W(Semicolon), W(PL, 1)}, 40},
      {{Gm3Num(7), W(Semicolon), W(Parall), W(Bases)}, 21},  // the construction form: no STEP
  };
  for (const auto& e : errors) EXPECT_EQ(Gm3Words(SS, e.Cells), e.Error) << e.Error;
  TGm3IndexEntry entry{};
  Gm3GetObject(gm3kind::SurfaceIndex, 7, &entry);
  EXPECT_LT(entry.State, 2);  // none of them stored surface 7
}

}  // namespace
}  // namespace kv::test
