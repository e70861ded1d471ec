// SLICE of primitive grids as the statement reads it from the bus: the section's contour lies
// on the grid's section and closes, chains are chosen by N, and the operand errors.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/gm3/gm3_object_store.h"
#include "geometry/gm3/statements/gm3_statement_cells.h"
#include "geometry/gm3/statements/gm3_statements.h"
#include "geometry/gm3/surfaces/gm3_surface_hooks.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"
#include "runtime/io/gps_file.h"

namespace kv::test {
namespace {

using namespace gm3word;

class Gm3SliceStatement : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3InstallSurfaceCacheHooks();
    Gm3InstallStatements();
    Gm3Fixture::SetUp();
    PutPoint(1, 0, 0, 0);
    PutPoint(2, 0, 0, 1);
    ASSERT_EQ(Gm3Statement(Hsp, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(3)}), 0);
    ASSERT_EQ(Gm3Statement(SS, 2, {W(Hsp, 1), W(M, 0.05), W(Step, 0.5)}), 0);
    ASSERT_EQ(Gm3Statement(Tor, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(6), Gm3Num(2)}), 0);
    ASSERT_EQ(Gm3Statement(SS, 3, {W(Tor, 1), W(M, 0.05), W(Step, 0.5)}), 0);
    PutPlane(1, {0, 0, 1, -1.5});
    PutPlane(2, {0, 0, 1, -0.3});
    PutPlane(3, {0, 1, 0, 0});
    PutPlane(4, {0.6, 0.8, 0, 0});
    PutPlane(5, {1, 0.5, 0, 0});
  }
  static void PutPlane(int n, TGm3Plane p) { Gm3PutObject(gm3kind::Plane, static_cast<uint16_t>(n), &p); }
  static int Slice(std::vector<TCell> cells) { return Gm3Words(gm3word::Slice, cells); }
  static std::vector<TCell> Cut(int ss, int pl, int n = -1) {
    std::vector<TCell> c{W(SS, ss), W(PL, pl), W(K, 1), V(), V(), V()};
    if (n >= 0) c.push_back(W(N, n));
    return c;
  }
  // The contour on the bus: its points, the closing record's last.
  static std::vector<TGpsElement> Contour() {
    EXPECT_EQ(OperandBus.Cells[1].Tag, K);
    const int first = static_cast<int>(OperandBus.Cells[2].Number()), last = static_cast<int>(OperandBus.Cells[3].Number());
    std::vector<TGpsElement> out;
    for (int i = first; i <= last; ++i) {
      TGpsElement e{};
      EXPECT_TRUE(GpsReadElement(e, i));
      out.push_back(e);
    }
    return out;
  }
};

TEST_F(Gm3SliceStatement, HemisphereSectionIsOneClosedCircleOfLines) {
  ASSERT_EQ(Slice(Cut(2, 1)), 0);
  const std::vector<TGpsElement> k = Contour();
  ASSERT_GT(k.size(), 8u);
  for (size_t i = 0; i < k.size(); ++i) EXPECT_EQ(k[i].Kind, i + 1 == k.size() ? 1 : 2);
  EXPECT_NEAR(k.back().X, k.front().X, 1e-7);
  EXPECT_NEAR(k.back().Y, k.front().Y, 1e-7);
  // Every point lies inside the section circle (radius sqrt(9 - 2.25)) and near it: the grid's
  // chords cut at the plane.
  const double r = std::sqrt(9 - 1.5 * 1.5);
  for (const TGpsElement& e : k) {
    const double d = std::hypot(e.X, e.Y);
    EXPECT_LE(d, r + 1e-9);
    EXPECT_GT(d, 0.97 * r);
  }
  // Each line element runs through its start and the next element's start.
  for (size_t i = 0; i + 1 < k.size(); ++i) {
    EXPECT_NEAR(k[i].P1 * k[i].X + k[i].P2 * k[i].Y + k[i].P3, 0, 1e-9);
    EXPECT_NEAR(k[i].P1 * k[i + 1].X + k[i].P2 * k[i + 1].Y + k[i].P3, 0, 1e-9);
  }
  // N 0 and N 1 name the same first chain; there is no second.
  ASSERT_EQ(Slice(Cut(2, 1, 0)), 0);
  EXPECT_EQ(Contour().size(), k.size());
  EXPECT_EQ(Slice(Cut(2, 1, 2)), 64);
}

TEST_F(Gm3SliceStatement, TorusSectionHasTwoChains) {
  double radii[2];
  for (int n = 1; n <= 2; ++n) {
    ASSERT_EQ(Slice(Cut(3, 2, n)), 0) << n;
    const std::vector<TGpsElement> k = Contour();
    EXPECT_NEAR(k.back().X, k.front().X, 1e-7);
    EXPECT_NEAR(k.back().Y, k.front().Y, 1e-7);
    double lo = 1e9, hi = 0;
    for (const TGpsElement& e : k) lo = std::min(lo, std::hypot(e.X, e.Y)), hi = std::max(hi, std::hypot(e.X, e.Y));
    EXPECT_LT(hi - lo, 0.2) << n;
    radii[n - 1] = hi;
  }
  // The inner and the outer circle of the section z = 0.3: 6 -+ sqrt(4 - 0.09).
  const double h = std::sqrt(4 - 0.09);
  const double inner = std::min(radii[0], radii[1]), outer = std::max(radii[0], radii[1]);
  EXPECT_NEAR(inner, 6 - h, 0.1);
  EXPECT_NEAR(outer, 6 + h, 0.1);
  EXPECT_EQ(Slice(Cut(3, 2, 3)), 64);
}

TEST_F(Gm3SliceStatement, PlaneOtherThanZConstUsesItsOwnCoordinates) {
  // y = 0 through the hemisphere: the section is a half circle in (x, z), open.
  ASSERT_EQ(Slice(Cut(2, 3)), 0);
  for (const TGpsElement& e : Contour()) {
    const double x = e.X, z = e.Y;  // packed fields by value
    EXPECT_GE(z, -1e-9);
    EXPECT_NEAR(std::hypot(x, z), 3, 0.05);
  }
}

TEST_F(Gm3SliceStatement, OperandErrors) {
  const int32_t before = GpsWritePos;
  EXPECT_EQ(Slice({W(PL, 1), W(K, 1), V(), V(), V()}), 34);
  EXPECT_EQ(Slice({W(SS, 2), W(K, 1), V(), V(), V()}), 66);
  EXPECT_EQ(Slice({W(SS, 2), W(PL, 1)}), 15);
  EXPECT_EQ(Slice({W(SS, 9), W(PL, 1), W(K, 1), V(), V(), V()}), 35);
  EXPECT_EQ(Slice({W(SS, 2), W(PL, 9), W(K, 1), V(), V(), V()}), 32);
  EXPECT_EQ(Slice(Cut(2, 4)), 65);
  EXPECT_EQ(Slice(Cut(2, 5)), 65);  // a coefficient of 1 but not parallel to a coordinate plane
  EXPECT_EQ(Slice({W(SS, 2), W(PL, 1), W(K, 1), V(), V(), V(), W(M, 1)}), 13);
  EXPECT_EQ(GpsWritePos, before);
}

}  // namespace
}  // namespace kv::test
