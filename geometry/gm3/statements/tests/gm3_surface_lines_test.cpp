// The iso lines of a surface as 3-D segments: the whole net in its order and counts, and the
// lines inside a mesh cell of two nodes, spaced from the cell's corner and drawn once on the
// border of the nodes.
#include <gtest/gtest.h>

#include "geometry/gm3/statements/tests/gm3_show_fixture.h"
#include "geometry/gm3/surfaces/gm3_mesh.h"
#include "geometry/gm3/surfaces/gm3_surface_cache.h"

namespace kv::test {
namespace {

class Gm3SurfaceLines : public Gm3ShowTest {
 protected:
  void SetUp() override {
    Gm3ShowTest::SetUp();
    Grid(1, 3, 3, 'w');
    ASSERT_TRUE(Gm3OpenSurfaceByType(gm3surface::Grid, 1));
    Gm3LinesToBase = true;
  }
  void TearDown() override {
    Gm3CloseSurfaceByType(gm3surface::Grid, 1);
    Gm3ShowTest::TearDown();
  }
  // The grid's point at (u, v), as the surface has it.
  static std::array<double, 3> At(double u, double v) { return {-6 + 12 * u, -4 + 8 * v, 2 * u * v}; }
  static void ExpectSegment(const TStroke3& s, std::array<double, 3> a, std::array<double, 3> b) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(s[k], a[k], 1e-6) << k;
      EXPECT_NEAR(s[k + 3], b[k], 1e-6) << k;
    }
  }
};

TEST_F(Gm3SurfaceLines, OneCellGivesTheFourEdgesInTheirOrder) {
  Gm3SurfaceIsoToBase(gm3surface::Grid, 1, 1, 1);
  ASSERT_EQ(gm3Segments3.size(), 4u);
  ExpectSegment(gm3Segments3[0], At(0, 0), At(1, 0));
  ExpectSegment(gm3Segments3[1], At(0, 0), At(0, 1));
  ExpectSegment(gm3Segments3[2], At(0, 1), At(1, 1));
  ExpectSegment(gm3Segments3[3], At(1, 0), At(1, 1));
  EXPECT_TRUE(gm3Strokes.empty()) << "into the base, nothing on the screen";
}

TEST_F(Gm3SurfaceLines, ANetOfCellsHasEveryEdgeOnce) {
  for (const auto& [u, v] : {std::pair{3, 2}, std::pair{1, 4}, std::pair{5, 5}}) {
    gm3Segments3.clear();
    Gm3SurfaceIsoToBase(gm3surface::Grid, 1, u, v);
    EXPECT_EQ(gm3Segments3.size(), NetSegments(u, v)) << u << " x " << v;
  }
  // The same net on the screen: the segments go through the view's line procedure.
  Gm3LinesToBase = false;
  gm3Segments3.clear();
  Gm3SurfaceIsoToBase(gm3surface::Grid, 1, 3, 2);
  EXPECT_TRUE(gm3Segments3.empty());
  EXPECT_EQ(gm3Strokes.size(), NetSegments(3, 2));
}

// A cell of two nodes stacked in v: [0, 1] x [0, 0.5] and [0, 1] x [0.5, 1].
int32_t TwoNodeCell(double vLow = 0) {
  TGm3MeshHeap& m = Gm3Mesh();
  const int32_t span = m.Add(gm3mesh::Span, TGm3MeshSpan{0, 1, 0});
  const int32_t lower = m.Add(gm3mesh::Node, TGm3MeshNode{vLow, 0.5, span, span, span, span, 0, -1, 0, 1});
  m.Add(gm3mesh::Node, TGm3MeshNode{0.5, 1, span, span, span, span, 0, -1, 0, 1});
  return m.Add(gm3mesh::Cell, TGm3MeshCell{lower, lower + 1, vLow, 1, 0, 1});
}

TEST_F(Gm3SurfaceLines, ALineOnTheBorderOfTwoNodesIsDrawnOnceInTheUpperOne) {
  const int32_t cell = TwoNodeCell();
  Gm3CellsToBase(gm3surface::Grid, 1, cell, 2, 2);
  // v = 0 in the lower node, v = 0.5 in the upper only, v = 1 at the top of the upper node not
  // at all: each line from its start through the grid values to its end, which is a grid value
  // and so followed by a segment of no length.
  ASSERT_GE(gm3Segments3.size(), 6u);
  ExpectSegment(gm3Segments3[0], At(0, 0), At(0.5, 0));
  ExpectSegment(gm3Segments3[1], At(0.5, 0), At(1, 0));
  ExpectSegment(gm3Segments3[2], At(1, 0), At(1, 0));
  ExpectSegment(gm3Segments3[3], At(0, 0.5), At(0.5, 0.5));
  ExpectSegment(gm3Segments3[4], At(0.5, 0.5), At(1, 0.5));
  ExpectSegment(gm3Segments3[5], At(1, 0.5), At(1, 0.5));
  // Then the u lines 0, 0.5, 1 through both nodes, two segments in each.
  ASSERT_EQ(gm3Segments3.size(), 6u + 3 * 2 * 2);
  ExpectSegment(gm3Segments3[6], At(0, 0), At(0, 0.5));
  ExpectSegment(gm3Segments3[8], At(0, 0.5), At(0, 1));
  ExpectSegment(gm3Segments3[16], At(1, 0.5), At(1, 1));
}

TEST_F(Gm3SurfaceLines, CellLinesAreSpacedFromTheCellsCorner) {
  // A node [0.25, 0.75] x [0.3, 0.9] in a cell whose box starts at u = -0.25 + 5e-8, v = 0.3:
  // its v lines are 0.3 and 0.8 (1.3 leaves it); along them the first grid value lies 5e-8
  // above the span's start and is no point of its own. Of the u lines only 0.25 + 5e-8 meets
  // the node.
  constexpr double kOff = 5e-8;
  TGm3MeshHeap& m = Gm3Mesh();
  const int32_t span = m.Add(gm3mesh::Span, TGm3MeshSpan{0.25, 0.75, 0});
  const int32_t node = m.Add(gm3mesh::Node, TGm3MeshNode{0.3, 0.9, span, span, span, span, 0, -1, 0.25, 0.75});
  const int32_t cell = m.Add(gm3mesh::Cell, TGm3MeshCell{node, node, 0.3, 0.9, -0.25 + kOff, 0.75});
  Gm3CellsToBase(gm3surface::Grid, 1, cell, 2, 2);
  ASSERT_EQ(gm3Segments3.size(), 4u);
  ExpectSegment(gm3Segments3[0], At(0.25, 0.3), At(0.75, 0.3));
  ExpectSegment(gm3Segments3[1], At(0.25, 0.8), At(0.75, 0.8));
  ExpectSegment(gm3Segments3[2], At(0.25 + kOff, 0.3), At(0.25 + kOff, 0.8));
  ExpectSegment(gm3Segments3[3], At(0.25 + kOff, 0.8), At(0.25 + kOff, 0.9));
}

}  // namespace
}  // namespace kv::test
