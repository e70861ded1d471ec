// Node geometry and the operations on cells: points, spans, joins, copies, intersections,
// mapping into a node, and the difference of two cells.
#include <cmath>

#include "geometry/gm3/surfaces/tests/gm3_mesh_fixture.h"

namespace kv::test {
namespace {

using MeshRegions = MeshTest;

const Polygon kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
// Corners run counter-clockwise from the lower left, given u0 < u1 and v0 < v1.
Polygon Box(double u0, double v0, double u1, double v1) { return {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}}; }

TEST_F(MeshRegions, NodePointsOfTheUnitSquareAreTheirFractions) {
  const int32_t node = Cell(Gm3MeshNewCell()).FirstNode;
  struct Case {
    double s, t, u, v;
  };
  // The last two cases lie 5e-8 from an edge and must land on it: unsnapped, v would be off by
  // 5e-8, far more than the 1e-12 allowed below.
  const Case cases[] = {{0.25, 0.75, 0.25, 0.75}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0.5, 0.99999995, 0.5, 1}, {0.3, 5e-8, 0.3, 0}};
  for (const Case& c : cases) {
    for (const bool byHeight : {true, false}) {
      // Neither start value is an expected result, so an output left unwritten fails.
      double u = -1, v = -1;
      ASSERT_TRUE(Gm3MeshNodePoint(node, u, v, c.s, c.t, byHeight));
      EXPECT_NEAR(u, c.u, 1e-12) << c.s << " " << c.t;
      EXPECT_NEAR(v, c.v, 1e-12) << c.s << " " << c.t;
    }
  }
}

TEST_F(MeshRegions, NodePointsFollowTheRowsOfATriangle) {
  // One node with a row: the diamond (0.5, 0), (1, 0.5), (0.5, 1), (0, 0.5).
  const int32_t cell = CellOf({{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
  ASSERT_EQ(NodeCount(cell), 1) << Gm3MeshDump();
  const int32_t node = Cell(cell).FirstNode;
  double u, v;
  ASSERT_TRUE(Gm3MeshNodePoint(node, u, v, 0, 0.5, true));
  EXPECT_NEAR(u, 0, 1e-12);
  EXPECT_NEAR(v, 0.5, 1e-12);
  // The right side runs from (0.5, 0) over (1, 0.5) to (0.5, 1). Its segments are equal in length
  // and in height, so a quarter of the way is (0.75, 0.25) by either measure.
  ASSERT_TRUE(Gm3MeshNodePoint(node, u, v, 1, 0.25, false));  // half way up the first segment
  EXPECT_NEAR(u, 0.75, 1e-12);
  EXPECT_NEAR(v, 0.25, 1e-12);
  double low, high;
  // Above the row the sides close in again: at v = 0.75 the left one is at 0.25 and the right one
  // at 0.75.
  ASSERT_TRUE(Gm3MeshNodeSpanU(Node(node), low, high, 0.75));
  EXPECT_NEAR(low, 0.25, 1e-12);
  EXPECT_NEAR(high, 0.75, 1e-12);
  ASSERT_TRUE(Gm3MeshNodeSpanV(Node(node), low, high, 0.25));
  EXPECT_NEAR(low, 0.25, 1e-12);
  EXPECT_NEAR(high, 0.75, 1e-12);
  // A line that misses the node is no failure: the call returns true and tells of the empty span
  // by low > high.
  ASSERT_TRUE(Gm3MeshNodeSpanV(Node(node), low, high, 2));
  EXPECT_GT(low, high);
}

TEST_F(MeshRegions, ThePointOfACellIsInTheNodeThatHoldsItBorderIncluded) {
  const int32_t cell = CellOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  struct Case {
    double u, v;
    bool inside;
  };
  // The border's tolerance lies between 5e-9, which still counts as inside, and 5e-8, which does
  // not. The point (1.5, 1.5) is in the notch of the L, within the cell's box but in no node.
  const Case cases[] = {{0.5, 1.5, true}, {1.5, 0.5, true}, {1.5, 1.5, false}, {2 + 5e-9, 0.5, true},
                        {2 + 5e-8, 0.5, false}, {1, 2 + 5e-9, true}, {-1, 0, false}};
  for (const Case& c : cases) {
    const int32_t node = Gm3MeshCellNodeAt(cell, c.u, c.v);
    EXPECT_EQ(node != 0, c.inside) << c.u << " " << c.v;
    if (node == 0) continue;
    double low, high;
    ASSERT_TRUE(Gm3MeshNodeSpanU(Node(node), low, high, c.v));
    EXPECT_GE(c.u, low - 1e-8);
    EXPECT_LE(c.u, high + 1e-8);
  }
  // An unknown cell gives 0 just like a point outside; only the store's error tells them apart.
  EXPECT_EQ(Gm3MeshCellNodeAt(cell + 5, 0.5, 0.5), 0);
  EXPECT_EQ(Gm3MeshError(), 52);
}

TEST_F(MeshRegions, JoinsKeepOrRewriteTheirCells) {
  const int32_t a = CellOf(Box(0, 0, 0.5, 1));
  const int32_t b = CellOf(Box(0.5, 0, 1, 1));
  // Cell 0 stands for nothing, so a join with it hands back the other cell.
  EXPECT_EQ(Gm3MeshJoinCells(a, 0), a);
  EXPECT_EQ(Gm3MeshJoinCells(0, b), b);
  // Node ranges that follow each other: the first argument's cell is rewritten.
  EXPECT_EQ(Gm3MeshJoinCells(a, b), a);
  EXPECT_EQ(NodeCount(a), 2);
  EXPECT_NEAR(CellArea(a), 1, 1e-12);
  // Copy takes the packed field by value, since the macro binds its arguments to references.
  EXPECT_EQ(Copy(Cell(a).UMax), 1.0);
  // The second cell's nodes end the store: the first's node records are copied behind them.
  const int32_t lone = Gm3MeshNewCell();
  // The lone cell made just before keeps the nodes of a and c apart. c's node is the last in the
  // store, so a's two are copied behind it: 1 + 2 = 3 nodes, and the store grows by 2.
  const int32_t c = CellOf(Box(0, 1, 1, 2));
  const int32_t nodes = Gm3MeshCount(gm3mesh::Node);
  EXPECT_EQ(Gm3MeshJoinCells(c, a), c);
  EXPECT_EQ(NodeCount(c), 3);
  EXPECT_EQ(Gm3MeshCount(gm3mesh::Node), nodes + 2);
  EXPECT_NEAR(CellArea(c), 2, 1e-12);
  // Neither: a new cell of copies of both.
  const int32_t g = CellOf(Box(0, 2, 1, 3));
  // This box is made only to put a node behind g's, so that neither cell of the next join ends the
  // store.
  CellOf(Box(0, 3, 1, 4));
  const int32_t before = Gm3MeshCount(gm3mesh::Node);
  const int32_t e = Gm3MeshJoinCells(lone, g);
  EXPECT_GT(e, g);
  EXPECT_EQ(NodeCount(e), 2);
  EXPECT_NEAR(CellArea(e), 2, 1e-12);
  EXPECT_EQ(Cell(e).FirstNode, before + 1);
}

TEST_F(MeshRegions, CellsTouchingAlongALineOfConstantVDoNotIntersect) {
  const int32_t a = CellOf(Box(0, 0, 1, 0.5));
  const int32_t b = CellOf(Box(0, 0.5, 1, 1));
  EXPECT_EQ(Gm3MeshCellPair(a, b), 0);
  const int32_t c = CellOf(Box(1, 0, 2, 0.5));
  EXPECT_EQ(Gm3MeshCellPair(a, c), 0);
  const int32_t d = CellOf(Box(0.25, 0.25, 0.75, 2));
  const int32_t x = Gm3MeshCellPair(a, d);
  ASSERT_GT(x, 0);
  // The overlap is u 0.25..0.75 by v 0.25..0.5, so 0.5 * 0.25 = 0.125.
  EXPECT_NEAR(CellArea(x), 0.125, 1e-12);
}

TEST_F(MeshRegions, CopiesAndOneNodeCellsHaveSpansOfTheirOwn) {
  const int32_t a = CellOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  const int32_t copy = Gm3MeshCopyCell(a);
  ASSERT_GT(copy, a);
  EXPECT_EQ(NodeCount(copy), NodeCount(a));
  EXPECT_NEAR(CellArea(copy), 3, 1e-12);
  // Different span numbers show that the copy does not share the original's span records, so
  // changing one cell's spans leaves the other's alone.
  EXPECT_NE(Node(Cell(copy).FirstNode).BottomFirst, Node(Cell(a).FirstNode).BottomFirst);
  const int32_t one = Gm3MeshCellFromNode(Cell(a).FirstNode);
  EXPECT_EQ(NodeCount(one), 1);
  // The new cell's box comes from its one node and not from the whole cell the node was taken
  // from.
  EXPECT_EQ(Copy(Cell(one).VMin), Copy(Node(Cell(a).FirstNode).VLow));
  EXPECT_FALSE(Gm3MeshCopyNode(Gm3MeshCount(gm3mesh::Node) + 5, 1));
}

TEST_F(MeshRegions, SplittingTheUnitSquareIntoANodeGivesTheNodesShape) {
  const int32_t diamond = CellOf({{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
  const int32_t target = Cell(diamond).FirstNode;
  const int32_t unit = Gm3MeshNewCell();
  // The second cell is rewritten in place: its coordinates are read as fractions of the target
  // node. The straight sides of the square must therefore take on the diamond's corner at v = 0.5.
  ASSERT_TRUE(Gm3MeshSplitCell(target, unit));
  ASSERT_EQ(NodeCount(unit), 1);
  const TGm3MeshShape mapped = Shape(Cell(unit).FirstNode), original = Shape(target);
  ASSERT_EQ(mapped.Levels.size(), original.Levels.size()) << Gm3MeshDump();
  for (size_t k = 0; k < mapped.Levels.size(); ++k) {
    EXPECT_NEAR(mapped.Levels[k].V, original.Levels[k].V, 1e-12);
    EXPECT_NEAR(mapped.Levels[k].Left, original.Levels[k].Left, 1e-12);
    EXPECT_NEAR(mapped.Levels[k].Right, original.Levels[k].Right, 1e-12);
  }
  EXPECT_NEAR(Copy(Cell(unit).UMin), 0, 1e-12);
  EXPECT_NEAR(Copy(Cell(unit).UMax), 1, 1e-12);
  // The left half of the unit square maps onto the diamond's left half.
  const int32_t half = CellOf(Box(0, 0, 0.5, 1));
  ASSERT_TRUE(Gm3MeshSplitCell(target, half));
  // The diamond has area 0.5, so its left half has 0.25. This also needs the target node to be
  // unchanged by the first split.
  EXPECT_NEAR(CellArea(half), 0.25, 1e-12);
}

TEST_F(MeshRegions, ACentredHoleLeavesPiecesAroundIt) {
  const int32_t a = Gm3MeshNewCell();
  const int32_t hole = CellOf(Box(0.4, 0.4, 0.6, 0.6));
  const int32_t out = Gm3MeshIntersect(a, hole);
  ASSERT_GT(out, 0);
  EXPECT_NEAR(CellArea(out), 1 - 0.04, 1e-12) << Gm3MeshDump(out);
  // A convex piece can border only one side of the hole, so its four sides need at least four
  // pieces.
  EXPECT_GE(NodeCount(out), 4) << Gm3MeshDump(out);
  // Nothing of A is left inside the hole.
  for (const Polygon& p : CellPolygons(out)) {
    double u = 0, v = 0;
    // The mean of a convex piece's vertices lies in the piece, so a mean inside the hole would
    // show that the piece covers part of it.
    for (const UV& q : p) u += q.u / p.size(), v += q.v / p.size();
    EXPECT_FALSE(u > 0.4 && u < 0.6 && v > 0.4 && v < 0.6) << Gm3MeshDump(out);
  }
}

TEST_F(MeshRegions, DifferencesAtTheEdgesOfTheirBoxes) {
  const int32_t a = CellOf(Box(0, 0, 1, 1));
  // B covering A: a cell without nodes, not 0.
  const int32_t all = Gm3MeshIntersect(a, CellOf(Box(0, 0, 1, 1)));
  ASSERT_GT(all, 0);
  // A positive number with no nodes means that nothing is left, which a caller can tell from 0,
  // the answer for a B that does not fit into A's box.
  EXPECT_EQ(NodeCount(all), 0);
  // B touching A's border from inside.
  const int32_t side = Gm3MeshIntersect(a, CellOf(Box(0, 0.2, 0.3 + 5e-8, 0.8)));
  ASSERT_GT(side, 0);
  // The 5e-8 must survive in the result: rounding it away would change the area by 0.6 * 5e-8 =
  // 3e-8, well over the tolerance.
  EXPECT_NEAR(CellArea(side), 1 - 0.6 * (0.3 + 5e-8), 1e-12);
  // B sticking out: 0 and nothing written.
  const int32_t out = CellOf(Box(0.5, 0.5, 1.2, 0.8));
  // Counted after the cell of B is built, so a difference can only come from the call under test.
  const int32_t nodes = Gm3MeshCount(gm3mesh::Node), cells = Gm3MeshCount(gm3mesh::Cell);
  EXPECT_EQ(Gm3MeshIntersect(a, out), 0);
  EXPECT_EQ(Gm3MeshCount(gm3mesh::Node), nodes);
  EXPECT_EQ(Gm3MeshCount(gm3mesh::Cell), cells);
}

TEST_F(MeshRegions, AHoleInsideABoxButOutsideItsTriangleCutsOnlyWhatItCovers) {
  const int32_t a = CellOf({{0, 0}, {1, 0}, {0, 1}});
  // The box fits into the triangle's box, so the difference is made although the corner (0.6, 0.6)
  // has u + v = 1.2. Beyond the slanted edge lies a triangle with legs of 0.2, area 0.02, which
  // must not be subtracted: 0.5 - (0.09 - 0.02) = 0.43.
  const int32_t b = CellOf(Box(0.3, 0.3, 0.6, 0.6));  // half of it beyond the slanted edge
  const int32_t out = Gm3MeshIntersect(a, b);
  ASSERT_GT(out, 0);
  // The part of the box inside the triangle: 0.09 less the corner beyond u + v = 1 (0.02).
  EXPECT_NEAR(CellArea(out), 0.5 - 0.07, 1e-12) << Gm3MeshDump(out);
}

}  // namespace
}  // namespace kv::test
