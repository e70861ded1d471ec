// The repair of bad triangles keeps the shell a closed mesh: a short side is collapsed with
// the two triangles on it, a flat triangle flipped; a triangle handed back without end
// fails the shell.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "geometry/solids/model/bad_triangles.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/model/triangle_repair.h"
#include "geometry/solids/tests/kgm_shell_check.h"

namespace kv::test {
namespace {

class KgmTriangleRepair : public ::testing::Test {
 protected:
  void SetUp() override {
    KgmCreateStore();
    KgmBadTriangles = std::make_unique<BadEdges_Obj>();
  }
  void TearDown() override {
    KgmBadTriangles.reset();
    KgmFreeStore();
  }
};

// A tetrahedron whose apex is split into two vertices `gap` apart: two slivers on the short
// edge between them.
TTriangleMesh SplitApex(double gap) {
  TTriangleMesh m;
  m.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 1}, {0.3 + gap, 0.3, 1}};
  m.Triangles = {{1, 3, 2}, {1, 2, 4}, {3, 1, 4}, {2, 3, 5}, {2, 5, 4}, {3, 4, 5}};
  return m;
}

// The shell with the face walk's convention: an edge runs V2 -> V1 around T1.
TKgmShell Built(const TTriangleMesh& m) {
  const TKgmShell s = KgmShellAt(BuildShell(m));
  for (int e = 1; e <= s.EdgeCount; ++e) {
    TKgmEdge& edge = KgmEdgeAt(s.FirstEdge + e - 1);
    const uint16_t v1 = edge.V1;
    edge.V1 = edge.V2;
    edge.V2 = v1;
  }
  return s;
}

int LiveEdges(const TKgmShell& s) {
  int n = 0;
  for (int e = 1; e <= s.EdgeCount; ++e) n += KgmEdgeAt(s.FirstEdge + e - 1).Flags != KgmDeletedEdge;
  return n;
}

TEST_F(KgmTriangleRepair, ShortSideIsCollapsedIntoAClosedMesh) {
  TKgmShell shell = Built(SplitApex(0.0005));
  ASSERT_TRUE(CheckShell(shell).Faults.empty());
  const double volume = CheckShell(shell).Volume;
  KgmBadTriangles->Add(5, 1, Real48Encode(1));
  KgmBadTriangles->Add(6, 1, Real48Encode(1));
  uint8_t failed = 9;
  KgmRepairTriangles(shell, failed);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(+shell.TriangleCount, 4);
  EXPECT_EQ(LiveEdges(shell), 6);
  const TShellReport r = CheckShell(shell);
  for (const std::string& f : r.Faults) ADD_FAILURE() << f;
  EXPECT_NEAR(r.Volume, volume, 1e-3);
  EXPECT_EQ(KgmBadTriangles->Count, 0);
  // One of the two apexes is left, in all three side triangles.
  int apexes[6] = {};
  for (int t = 1; t <= shell.TriangleCount; ++t) {
    const TKgmTriangle tr = KgmTriangleAt(shell.FirstTriangle + t - 1);
    for (uint16_t v : {tr.V1, tr.V2, tr.V3}) ++apexes[v];
  }
  EXPECT_TRUE((apexes[4] == 3 && apexes[5] == 0) || (apexes[4] == 0 && apexes[5] == 3));
}

TEST_F(KgmTriangleRepair, FlatTriangleHasItsLongestSideFlipped) {
  // An octahedron-like closed mesh around a square whose vertex 2 sits nearly on the diagonal
  // 1-3: triangle (1, 2, 3) is flat, the flip puts the diagonal 2-4 in place of 1-3.
  TTriangleMesh m;
  m.Vertices = {{0, 0, 0}, {1, 1.00001, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 1}};
  m.Triangles = {{1, 2, 3}, {1, 3, 4}, {1, 5, 2}, {2, 5, 3}, {3, 5, 4}, {4, 5, 1}};
  // A pyramid over the square without its bottom (open there): the flip's own pair is checked.
  TKgmShell shell = Built(m);
  KgmBadTriangles->Add(1, 0, Real48Encode(2));
  uint8_t failed = 9;
  KgmRepairTriangles(shell, failed);
  EXPECT_EQ(failed, 0);
  const TKgmTriangle t1 = KgmTriangleAt(shell.FirstTriangle), t2 = KgmTriangleAt(shell.FirstTriangle + 1);
  auto has = [](const TKgmTriangle& t, uint16_t v) { return t.V1 == v || t.V2 == v || t.V3 == v; };
  EXPECT_TRUE(has(t1, 2) && has(t1, 4));
  EXPECT_TRUE(has(t2, 2) && has(t2, 4));
  EXPECT_NE(has(t1, 1), has(t2, 1));
  EXPECT_NE(has(t1, 3), has(t2, 3));
  // Each of the two walks its three edges back to its first, starting at its corners.
  for (uint16_t t : {uint16_t{1}, uint16_t{2}}) {
    const TKgmTriangle tr = KgmTriangleAt(shell.FirstTriangle + t - 1);
    uint16_t e = tr.FirstEdge;
    const uint16_t corners[3] = {tr.V1, tr.V2, tr.V3};
    for (int k = 0; k < 3; ++k) {
      const TKgmEdge edge = KgmEdgeAt(shell.FirstEdge + e - 1);
      ASSERT_TRUE(edge.T1 == t || edge.T2 == t) << t;
      EXPECT_EQ(edge.T1 == t ? edge.V2 : edge.V1, corners[k]) << t;
      e = edge.T1 == t ? edge.Next1 : edge.Next2;
    }
    EXPECT_EQ(e, tr.FirstEdge) << t;
  }
}

TEST_F(KgmTriangleRepair, ATriangleHandedBackWithoutEndFailsTheShell) {
  TKgmShell shell = Built(SplitApex(0.5));
  // The queue handing the same triangle back again and again, as a repair that requeues it
  // each time would.
  for (int i = 0; i < 50; ++i) KgmBadTriangles->Add(1, 1, Real48Encode(1));
  uint8_t failed = 0;
  KgmRepairTriangles(shell, failed);
  EXPECT_EQ(failed, 2);
}

}  // namespace
}  // namespace kv::test
