// Mass properties of cubes: volume, area, first moments, moments about the axes and about a
// line, with the 6-byte sums of the number kinds; a shell without triangles.
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/solids/model/mass_properties.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_shell_check.h"

namespace kv::test {
namespace {

// A cube [0, s]^3 with its triangles clockwise seen from outside, as the builders make them.
TTriangleMesh CubeMesh(double s) {
  TTriangleMesh m;
  for (int i = 0; i < 8; ++i) m.Vertices.push_back({(i & 1) * s, ((i >> 1) & 1) * s, ((i >> 2) & 1) * s});
  // Counter-clockwise from outside, then turned.
  const int quads[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  for (const auto& q : quads) {
    m.Triangles.push_back({q[1], q[0], q[2]});
    m.Triangles.push_back({q[2], q[0], q[3]});
  }
  return m;
}

class KgmMassPropertiesTest : public ::testing::Test {
 protected:
  void SetUp() override { KgmCreateStore(); }
  void TearDown() override { KgmFreeStore(); }
  int32_t Solid(double side, int32_t number = 1) {
    const int32_t node = KgmNewNode();
    KgmNodeAt(node) = {BuildShell(CubeMesh(side)), 0, 0};
    EXPECT_EQ(KgmSetSolidRoot(number, node), TKgmStoreStatus::Ok);
    return number;
  }
};

TEST_F(KgmMassPropertiesTest, UnitCube) {
  const int32_t s = Solid(1);
  TKgmVolume v;
  ASSERT_EQ(v.Run(s), TKgmMassStatus::Ok);
  EXPECT_EQ(v.Sum, 1.0);  // six times the 6-byte 1/6 rounds back to 1
  TKgmArea a;
  a.Run(s);
  EXPECT_EQ(a.Sum, 6.0);
  TKgmCentre c;
  c.Run(s);
  TKgmInertia in;
  in.Run(s);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(c.Result[i], 0.5, 1e-12);
    EXPECT_NEAR(in.Result[i], 2.0 / 3, 1e-12);
  }
  // About the line through the origin along (1, 1, 0): 5/12, wherever the line's point lies on it.
  const double r = std::sqrt(0.5);
  for (double t : {0.0, 3.0, -7.5}) {
    TKgmAxisInertia line({t * r, t * r, 0}, {r, r, 0});
    line.Run(s);
    EXPECT_NEAR(line.Sum, 5.0 / 12, 1e-11) << t;
  }
  // Lines along an axis are as good as any other unit direction: Iz of the unit cube.
  TKgmAxisInertia z({0, 0, 0}, {0, 0, 1});
  z.Run(s);
  EXPECT_NEAR(z.Sum, 2.0 / 3, 1e-11);
  EXPECT_TRUE(KgmUnitDirection({0, 0, 1}));
  EXPECT_FALSE(KgmUnitDirection({0, 0, 2}));
  EXPECT_FALSE(KgmUnitDirection({0, 0, 0}));
}

TEST_F(KgmMassPropertiesTest, TheCentreKindGivesFirstMomentsNotTheCentre) {
  const int32_t s = Solid(2);
  TKgmCentre c;
  c.Run(s);
  for (double m : c.Result) EXPECT_NEAR(m, 8, 1e-11);
  TKgmVolume v;
  v.Run(s);
  EXPECT_EQ(v.Sum, 8.0);
}

TEST_F(KgmMassPropertiesTest, AShellWithoutTrianglesIsReportedAndTheOthersStillCount) {
  const int32_t s = Solid(1);
  const uint16_t empty = KgmAllocShell();
  TKgmShell shell{};
  KgmInitShell(shell);
  KgmShellAt(empty) = shell;
  const int32_t node = KgmNewNode();
  KgmNodeAt(node) = {empty, 0, 0};
  KgmNodeAt(KgmSolidRoot(s)).Next = node;
  TKgmVolume v;
  EXPECT_EQ(v.Run(s), TKgmMassStatus::ShellWithoutTriangles);
  EXPECT_EQ(v.Sum, 1.0);
  TKgmVolume missing;
  EXPECT_EQ(missing.Run(7), TKgmMassStatus::SolidMissing);
}

TEST_F(KgmMassPropertiesTest, ACavityShellRunningInwardsSubtracts) {
  // A cube of side 3 with a cube of side 1 inside, reversed: the cavity's triangles face it.
  const int32_t s = Solid(3);
  TTriangleMesh cavity = CubeMesh(1);
  for (auto& v : cavity.Vertices)
    for (double& x : v) x += 1;
  for (auto& t : cavity.Triangles) std::swap(t[0], t[1]);
  const int32_t inner = KgmNewNode();
  KgmNodeAt(inner) = {BuildShell(cavity), 0, 0};
  KgmNodeAt(KgmSolidRoot(s)).Inner = inner;
  TKgmVolume v;
  v.Run(s);
  EXPECT_EQ(v.Sum, 26.0);
  TKgmArea a;
  a.Run(s);
  EXPECT_EQ(a.Sum, 54.0 + 6.0);
  TKgmCentre c;
  c.Run(s);
  for (double m : c.Result) EXPECT_NEAR(m, 26 * 1.5, 1e-10);
}

}  // namespace
}  // namespace kv::test
