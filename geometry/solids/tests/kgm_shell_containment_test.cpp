// Points in shells by the nearest face above them, also where the vertical line passes through
// an edge or a vertex, and the containment of two shells.
#include <gtest/gtest.h>

#include "geometry/solids/model/shell_containment.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_shell_check.h"

namespace kv::test {
namespace {

// An axis-aligned cube, faces outward, each face split along its (0, 0) - (1, 1) diagonal.
TTriangleMesh CubeMesh(double x, double y, double z, double side) {
  TTriangleMesh m;
  for (int k = 0; k < 8; ++k)
    m.Vertices.push_back({x + side * (k & 1), y + side * ((k >> 1) & 1), z + side * ((k >> 2) & 1)});
  // Vertex k + 1 has bits (x, y, z) of k; each quad counter-clockwise from outside.
  const int quads[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  for (const auto& q : quads) {
    m.Triangles.push_back({q[0], q[1], q[2]});
    m.Triangles.push_back({q[0], q[2], q[3]});
  }
  return m;
}

TTriangleMesh OctahedronMesh() {
  TTriangleMesh m{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}, {}};
  for (const int x : {1, 2})
    for (const int y : {3, 4})
      for (const int z : {5, 6}) {
        // Counter-clockwise from outside: the sign of x * y * z orders the corners.
        const bool even = (x == 1) == (y == 3) ? z == 5 : z == 6;
        if (even) m.Triangles.push_back({x, y, z});
        else m.Triangles.push_back({x, z, y});
      }
  return m;
}

class KgmShellContainmentTest : public ::testing::Test {
 protected:
  void SetUp() override { KgmCreateStore(); }
  void TearDown() override { KgmFreeStore(); }
};

TEST_F(KgmShellContainmentTest, PointsInsideOnAndOutsideACube) {
  const TKgmShell cube = KgmShellAt(BuildShell(CubeMesh(0, 0, 0, 1)));
  ASSERT_TRUE(CheckShell(cube).Faults.empty());
  struct TCase {
    TKgmVertex p;
    bool inside;
    const char* what;
  };
  const TCase cases[] = {
      {{0.3, 0.6, 0.5}, true, "inside"},
      {{0.5, 0.5, 0.5}, true, "below the top face's diagonal"},
      {{0.5, 0.5, -2}, false, "below the cube, under the diagonals"},
      {{0.5, 0.5, 1}, true, "on the top face"},
      {{0.25, 0.5, 0}, true, "on the bottom face"},
      {{1, 1, 0.5}, true, "on a vertical edge"},
      {{1, 0.5, -1}, false, "below an edge of the bottom"},
      {{0, 0, -1}, false, "below a corner"},
      {{2, 0.5, 0.5}, false, "beside"},
      {{0.5, 0.5, 3}, false, "above"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(KgmPointInShell(cube, true, c.p), c.inside) << c.what;
  }
  // A cavity's view of the same faces: the nearest face above decides the other way, the
  // surface still counts, and a point with no face above is in neither.
  EXPECT_FALSE(KgmPointInShell(cube, false, {0.3, 0.6, 0.5}));
  EXPECT_TRUE(KgmPointInShell(cube, false, {0.5, 0.5, -2}));
  EXPECT_TRUE(KgmPointInShell(cube, false, {0.5, 0.5, 1}));
  EXPECT_FALSE(KgmPointInShell(cube, false, {2, 0.5, 0.5}));
}

TEST_F(KgmShellContainmentTest, LinesThroughVerticesWhereUpperAndLowerFacesMeet) {
  const TKgmShell octa = KgmShellAt(BuildShell(OctahedronMesh()));
  EXPECT_TRUE(CheckShell(octa).Faults.empty());
  EXPECT_NEAR(CheckShell(octa).Volume, 4.0 / 3, 1e-12);  // the helper winds counter-clockwise outside
  EXPECT_TRUE(KgmPointInShell(octa, true, {0, 0, 0.5}));     // under the top vertex
  EXPECT_TRUE(KgmPointInShell(octa, true, {0, 0, -0.5}));    // four faces meet above at the centre's top
  EXPECT_FALSE(KgmPointInShell(octa, true, {1, 0, -3}));     // under the equator's vertex
  EXPECT_FALSE(KgmPointInShell(octa, true, {0.5, 0.5, -3})); // under an equator edge
  EXPECT_TRUE(KgmPointInShell(octa, true, {0.2, 0.1, 0}));
  EXPECT_FALSE(KgmPointInShell(octa, true, {0.6, 0.6, 0}));
}

TEST_F(KgmShellContainmentTest, ContainmentOfDisjointAndNestedCubes) {
  const uint16_t a = BuildShell(CubeMesh(0, 0, 0, 1)), b = BuildShell(CubeMesh(3, 0, 0, 1)),
                 big = BuildShell(CubeMesh(-5, -5, -5, 10)), small = BuildShell(CubeMesh(1, 1, 1, 2));
  auto at = [](uint16_t s) { return KgmShellAt(s); };
  EXPECT_EQ(KgmShellContainment(at(a), at(b), true, true), 2);
  EXPECT_EQ(KgmShellContainment(at(b), at(a), true, true), 2);
  EXPECT_EQ(KgmShellContainment(at(small), at(big), true, true), 4);
  EXPECT_EQ(KgmShellContainment(at(big), at(small), true, true), 3);
  // Box inside the other's box but the shell outside it: an L-shaped gap needs the point test.
  EXPECT_EQ(KgmShellContainment(at(a), at(big), true, true), 4);
  EXPECT_EQ(KgmShellContainment(at(a), at(small), true, true), 2);
}

}  // namespace
}  // namespace kv::test
