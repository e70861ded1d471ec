// The triangle walker on shells of the store: steps across edges and around vertices, the
// touching test at an edge, the features of cut points, and an open edge that stops the walk.
#include "geometry/solids/boolean/triangle_walker.h"

#include <gtest/gtest.h>

#include <set>

#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_shell_check.h"

namespace kv {
namespace {

class KgmTriangleWalkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KgmCreateStore();
    KgmResetCutPoints();
  }
  void TearDown() override { KgmFreeStore(); }

  TKgmTriangleWalker& WalkerOn(uint16_t shellNumber) {
    const TKgmShell shell = KgmShellAt(shellNumber);
    KgmWalker1.Init(shell.FirstEdge - 1, shell.FirstVertex - 1, shell.FirstTriangle - 1, shell.FirstPlane - 1);
    return KgmWalker1;
  }
};

bool SamePoint(const TKgmVertex& a, const TKgmVertex& b) { return a.X == b.X && a.Y == b.Y && a.Z == b.Z; }

std::set<int> TrianglesAround(const test::TTriangleMesh& mesh, int vertex) {
  std::set<int> around;
  for (size_t t = 0; t < mesh.Triangles.size(); ++t)
    for (int v : mesh.Triangles[t])
      if (v == vertex) around.insert(static_cast<int>(t + 1));
  return around;
}

TEST_F(KgmTriangleWalkerTest, RepeatedStepsTurnAroundAVertexBackToTheStopTriangle) {
  const test::TTriangleMesh torus = test::TorusMesh(6, 5);
  const uint16_t shell = test::BuildShell(torus);
  ASSERT_TRUE(test::CheckShell(KgmShellAt(shell)).Faults.empty());
  for (uint8_t code : {10, 20, 30}) {
    SCOPED_TRACE(code);
    TKgmTriangleWalker& w = WalkerOn(shell);
    w.SetTriangle(7);
    const int vertex = torus.Triangles[6][code / 10 - 1];
    const TKgmVertex at = w.Points[code / 10 - 1];
    w.StopTriangle = 7;
    w.Position = code;
    std::set<int> visited{7};
    int steps = 0;
    bool arrived = false;
    while (!arrived && steps < 20) {
      arrived = w.Step();
      ++steps;
      visited.insert(w.Triangle);
      // The vertex is the new P2, and P1 P2 the edge just crossed.
      EXPECT_TRUE(SamePoint(w.Points[1], at));
      EXPECT_EQ(w.PointNumbers[1], vertex);
      EXPECT_EQ(w.Position, 20);
    }
    EXPECT_FALSE(w.Lost);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(w.Triangle, 7);
    EXPECT_EQ(visited, TrianglesAround(torus, vertex));
    EXPECT_EQ(steps, static_cast<int>(visited.size()));
  }
}

TEST_F(KgmTriangleWalkerTest, AStepAcrossAnEdgeReachesTheNeighbourWithTheEdgeReversed) {
  const test::TTriangleMesh tetra = test::TetrahedronMesh();
  const uint16_t shell = test::BuildShell(tetra);
  for (uint8_t edge = 1; edge <= 3; ++edge) {
    SCOPED_TRACE(edge);
    TKgmTriangleWalker& w = WalkerOn(shell);
    w.SetTriangle(1);
    const uint16_t crossed = w.EdgeNumber(edge);
    const uint16_t from = w.PointNumbers[edge - 1], to = w.PointNumbers[edge % 3];
    w.StopTriangle = 1;
    w.Position = edge;
    EXPECT_FALSE(w.Step());
    EXPECT_EQ(w.Position, 1);
    EXPECT_EQ(w.Edge, crossed);
    EXPECT_EQ(w.PointNumbers[0], to);
    EXPECT_EQ(w.PointNumbers[1], from);
    const TKgmTriangle t = KgmTriangleAt(w.TriangleBase + w.Triangle);
    const std::set<int> corners{t.V1, t.V2, t.V3};
    EXPECT_EQ(corners, (std::set<int>{w.PointNumbers[0], w.PointNumbers[1], w.PointNumbers[2]}));
    EXPECT_EQ(w.TriangleRecord.V1, t.V1);
    // Back across the same edge.
    EXPECT_TRUE(w.Step());
    EXPECT_EQ(w.Triangle, 1);
  }
  // Position 0: the point is inside, nothing moves.
  TKgmTriangleWalker& w = WalkerOn(shell);
  w.SetTriangle(2);
  w.StopTriangle = 2;
  w.Position = 0;
  EXPECT_TRUE(w.Step());
  EXPECT_EQ(w.Triangle, 2);
}

TEST_F(KgmTriangleWalkerTest, AnEdgeWithoutASecondTriangleStopsTheWalkInsideItsShell) {
  // A lone triangle after a tetrahedron: its edges have no neighbour (0), and the record at
  // base + 0 is the tetrahedron's last.
  test::BuildShell(test::TetrahedronMesh());
  const uint16_t open = test::BuildShell({{{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {{1, 2, 3}}});
  TKgmTriangleWalker& w = WalkerOn(open);
  w.SetTriangle(1);
  w.StopTriangle = 1;
  w.Position = 2;
  EXPECT_TRUE(w.Step());
  EXPECT_TRUE(w.Lost);
  EXPECT_EQ(w.Triangle, 1);
  uint16_t neighbour = 99;
  EXPECT_FALSE(w.TouchCrossing(10, 20, TKgmPlane{0, 0, 1, -5}, neighbour));
  EXPECT_EQ(neighbour, 0);
}

TEST_F(KgmTriangleWalkerTest, TouchCrossingAtAnEdgeAsksWhetherTheSurfacePassesThePlane) {
  // Triangle 3 of the tetrahedron is (2, 3, 4); its edge 2-3 is shared with the base (1, 3, 2).
  const uint16_t shell = test::BuildShell(test::TetrahedronMesh());
  TKgmTriangleWalker& w = WalkerOn(shell);
  w.SetTriangle(3);
  uint16_t neighbour = 0;
  // Through edge 2-3 between vertex 1 (below) and vertex 4 (above).
  EXPECT_TRUE(w.TouchCrossing(10, 20, TKgmPlane{1, 1, 3, -1}, neighbour));
  EXPECT_EQ(neighbour, 1);
  // Through the same edge with both on one side.
  EXPECT_FALSE(w.TouchCrossing(10, 20, TKgmPlane{1, 1, -1, -1}, neighbour));
  EXPECT_FALSE(w.TouchCrossing(1, 0, TKgmPlane{1, 1, -1, -1}, neighbour));
  // The base's own plane: its third vertex lies in it.
  EXPECT_FALSE(w.TouchCrossing(10, 20, TKgmPlane{0, 0, 1, 0}, neighbour));
}

TEST_F(KgmTriangleWalkerTest, CutPointsNameTriangleEdgeVertexOrTheEdgeACurveRunsAlong) {
  const uint16_t shell = test::BuildShell(test::TetrahedronMesh());
  const TKgmShell s = KgmShellAt(shell);
  KgmWalker1.Init(s.FirstEdge - 1, s.FirstVertex - 1, s.FirstTriangle - 1, s.FirstPlane - 1);
  KgmWalker2.Init(s.FirstEdge - 1, s.FirstVertex - 1, s.FirstTriangle - 1, s.FirstPlane - 1);
  KgmWalker1.SetTriangle(2);  // (1, 2, 4)
  KgmWalker2.SetTriangle(3);  // (2, 3, 4)
  uint16_t f1, f2;
  uint8_t kind;
  // Inside the first, on edge 2 of the second.
  KgmCutPointKind(0, 1, 2, 3, f1, f2, kind);
  EXPECT_EQ(kind, 12);
  EXPECT_EQ(f1, 2);
  EXPECT_EQ(f2, KgmWalker2.EdgeNumber(2));
  // At vertex 1 of the first with the other end opposite it; at vertex 2 of the second.
  KgmCutPointKind(10, 2, 20, 0, f1, f2, kind);
  EXPECT_EQ(kind, 33);
  EXPECT_EQ(f1, 1);
  EXPECT_EQ(f2, 3);
  // Along an edge from a vertex: the edge is the feature, its V1 or V2 the class.
  KgmCutPointKind(10, 20, 20, 1, f1, f2, kind);
  const TKgmEdge e1 = KgmEdgeAt(s.FirstEdge - 1 + f1), e2 = KgmEdgeAt(s.FirstEdge - 1 + f2);
  EXPECT_EQ(f1, KgmWalker1.EdgeNumber(1));
  EXPECT_EQ(f2, KgmWalker2.EdgeNumber(1));
  EXPECT_EQ(kind / 10, e1.V1 == 1 ? 4 : 5);
  EXPECT_EQ(kind % 10, e2.V1 == 3 ? 4 : 5);
  EXPECT_TRUE(e1.V1 == 1 || e1.V2 == 1);
  EXPECT_TRUE(e2.V1 == 3 || e2.V2 == 3);
  const double p[3] = {1, 2, 3};
  KgmAddCutPoint(p, kind, f1, f2);
  EXPECT_EQ(KgmNextCutPoint, 2);
  EXPECT_EQ(KgmCutPointAt(1).Point[2], 3);
  EXPECT_EQ(KgmCutPointAt(1).Kind, kind);
}

}  // namespace
}  // namespace kv
