// Outlines into scan lines, crossings and cells of convex nodes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/gm3/surfaces/gm3_mesh_sort.h"
#include "geometry/gm3/surfaces/tests/gm3_mesh_fixture.h"

namespace kv::test {
namespace {


using MeshCells = MeshTest;

// Both levels of the square's corners, v = 0 and v = 1, become the bottom and top of the single
// node, so no scan line is left to cut it in between.
TEST_F(MeshCells, TheUnitSquareIsTwoLinesAndOneNodeWithoutRows) {
  const TGm3MeshOutline o = Scan({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  EXPECT_EQ(o.Lines, 2);
  EXPECT_EQ(Copy(Gm3Mesh().Get<TGm3MeshLine>(gm3mesh::Line, 1).V), 0.0);
  EXPECT_EQ(Copy(Gm3Mesh().Get<TGm3MeshLine>(gm3mesh::Line, 2).V), 1.0);
  const int32_t cell = Gm3MeshBuildCells(o);
  ASSERT_GT(cell, 0);
  ASSERT_EQ(NodeCount(cell), 1) << Gm3MeshDump();
  const TGm3MeshNode n = Node(Cell(cell).FirstNode);
  // Index ranges are inclusive, so equal ends mean exactly one span on this side.
  EXPECT_EQ(n.BottomFirst, n.BottomLast);
  EXPECT_EQ(n.TopFirst, n.TopLast);
  // An inclusive range that holds nothing is stored with its last index one below its first.
  EXPECT_EQ(n.RowLast, n.RowFirst - 1);
  EXPECT_EQ(Copy(n.VLow), 0.0);
  EXPECT_EQ(Copy(n.VHigh), 1.0);
  EXPECT_EQ(Copy(n.ULow), 0.0);
  EXPECT_EQ(Copy(n.UHigh), 1.0);
  const TGm3MeshCell c = Cell(cell);
  EXPECT_EQ(Copy(c.UMin), 0.0);
  EXPECT_EQ(Copy(c.VMax), 1.0);
}

TEST_F(MeshCells, AnLShapeIsConvexNodesLinkedThroughTheirSharedSpans) {
  const int32_t cell = CellOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  ASSERT_GT(cell, 0);
  ASSERT_GE(NodeCount(cell), 2) << Gm3MeshDump();
  // The lower 2 x 1 rectangle and the upper 1 x 1 square: 2 + 1 = 3, so the nodes neither overlap
  // nor leave a gap.
  EXPECT_NEAR(CellArea(cell), 3.0, 1e-12);
  // The lower node's top span over u 0..1 names the upper node, and back.
  const TGm3MeshCell c = Cell(cell);
  int links = 0;
  for (int32_t i = c.FirstNode; i <= c.LastNode; ++i) {
    const TGm3MeshShape s = Shape(i);
    for (const TGm3MeshSpan& sp : s.Top) {
      // Link 0 names no neighbour, as on a span along the outline itself.
      if (sp.Link == 0) continue;
      ++links;
      const TGm3MeshShape up = Shape(static_cast<uint16_t>(sp.Link));
      EXPECT_NEAR(up.VLow(), s.VHigh(), 1e-12);
      bool back = false;
      // The strict comparisons ask for an overlap of positive width: spans 0..1 and 1..2 meet only
      // at u = 1 and do not count as linked.
      for (const TGm3MeshSpan& b : up.Bottom) back |= b.Link == i && b.UTo > sp.UFrom && sp.UTo > b.UFrom;
      EXPECT_TRUE(back) << Gm3MeshDump();
    }
  }
  // Without this count the loop above would pass on a cell that has no links at all.
  EXPECT_GE(links, 1) << Gm3MeshDump();
}

// Crossing codes on a line: a horizontal edge's ends, a peak, a valley, a vertex passed through.
TEST_F(MeshCells, VertexCrossingsCarryTheirCodes) {
  struct Case {
    const char* name;
    Polygon outline;
    int line;                  // 1-based scan line
    std::vector<int> codes;    // of its final crossings, in order
  };
  // A peak or a valley is entered twice (0, 0 or -1, -1) and a vertex passed through once (-2),
  // which keeps the number of crossings on a line even.
  const Case cases[] = {
      {"flat bottom", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1, {2, 2}},
      {"horizontal edge inside the line", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2, {1, 2, 2, 3}},
      {"peak of a notch from below", {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {0, 2}}, 2, {1, 0, 0, 1}},
      {"valley from above", {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, 2, {1, -1, -1, 1}},
      {"vertex passed through", {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}}, 2, {1, -2}},
  };
  for (const Case& c : cases) {
    Gm3MeshCreate();
    const TGm3MeshOutline o = Scan(c.outline);
    ASSERT_GE(o.Lines, c.line) << c.name;
    // A line stores only where its crossings begin; they end before the next line's first. The
    // last line has no successor, so its end comes from the outline's total, plus one because
    // crossings count from 1.
    const int32_t first = Gm3Mesh().Get<TGm3MeshLine>(gm3mesh::Line, c.line).FirstCrossing;
    const int32_t end = c.line < o.Lines ? Gm3Mesh().Get<TGm3MeshLine>(gm3mesh::Line, c.line + 1).FirstCrossing
                                         : o.Crossings + 1;
    std::vector<int> codes;
    for (int32_t k = first; k < end; ++k) codes.push_back(Gm3Mesh().Get<TGm3MeshCrossing>(gm3mesh::Crossing, k).Code);
    EXPECT_EQ(codes, c.codes) << c.name;
    EXPECT_EQ(codes.size() % 2, 0u) << c.name;
  }
}

TEST_F(MeshCells, SamplesNearALevelArePulledOntoIt) {
  // Four distinct v values, 0, 5e-8, 1 - 5e-8 and 1, would make four lines if they were not
  // merged.
  const TGm3MeshOutline o = Scan({{0, 0}, {1, 5e-8}, {1, 1}, {0, 1 - 5e-8}});
  EXPECT_EQ(o.Lines, 2);
  // The stored sample itself is moved, to exactly 0 and not merely near it.
  EXPECT_EQ(Copy(Gm3Mesh().Get<TGm3MeshSample>(gm3mesh::Sample, 2).V), 0.0);
  const int32_t cell = Gm3MeshBuildCells(o);
  EXPECT_EQ(NodeCount(cell), 1) << Gm3MeshDump();
}

TEST_F(MeshCells, SnappingDropsMergedAndCollinearSamples) {
  struct Case {
    const char* name;
    Polygon in;
    double step;
    int count;
  };
  // The pair differs by 0.004 and 0.001, under half the step of 0.01, and so falls on one grid
  // point. The third case needs the collinearity test to wrap round: sample 1 lies between the
  // last sample and the second. With a step of 1e-8 all five samples stay, even the collinear one.
  const Case cases[] = {
      {"merged pair", {{0, 0}, {1, 0}, {1.004, 0.001}, {1, 1}, {0, 1}}, 0.01, 4},
      {"collinear middle", {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}, 0.01, 4},
      {"first on the closing line", {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 0.01, 4},
      {"grid too fine", {{0, 0}, {0.5, 0}, {1, 0}, {1, 1}, {0, 1}}, 1e-8, 5},
  };
  for (const Case& c : cases) {
    Gm3MeshCreate();
    for (size_t i = 0; i < c.in.size(); ++i)
      Gm3Mesh().Put(gm3mesh::Sample, static_cast<int32_t>(i + 1), TGm3MeshSample{c.in[i].u, c.in[i].v});
    int32_t count = static_cast<int32_t>(c.in.size());
    // The count goes in as the number of samples put and comes back as the number kept.
    Gm3MeshAddSamples(count, c.step, c.step);
    EXPECT_EQ(count, c.count) << c.name;
    TGm3MeshOutline o;
    o.Count = count;
    ASSERT_TRUE(Gm3MeshSortSamples(o));
    EXPECT_NEAR(CellArea(Gm3MeshBuildCells(o)), 1.0, 1e-9) << c.name;
  }
}

TEST_F(MeshCells, ADegenerateOutlineGivesACellWithoutNodes) {
  // The outline runs out to (2, 2) and back over itself, enclosing no area; the cell record is
  // made all the same.
  const int32_t cell = CellOf({{0, 0}, {1, 1}, {2, 2}, {1, 1}});
  ASSERT_GT(cell, 0);
  EXPECT_EQ(NodeCount(cell), 0);
}

TEST_F(MeshCells, TidyRemovesRowsWhereBothSidesGoOnStraight) {
  // A square cut at v = 0.5 and 0.25 by points on its sides.
  const int32_t cell = CellOf({{0, 0}, {1, 0}, {1, 0.25}, {1, 0.5}, {1, 1}, {0, 1}, {0, 0.5}});
  ASSERT_EQ(NodeCount(cell), 1) << Gm3MeshDump();
  const TGm3MeshNode n = Node(Cell(cell).FirstNode);
  // The levels 0.25 and 0.5 leave no row, since both sides run straight through them.
  EXPECT_EQ(n.RowLast, n.RowFirst - 1) << Gm3MeshDump();
}

TEST_F(MeshCells, ALinkToAMissingRecordEndsWithTheStoresError) {
  const int32_t cell = CellOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  const int32_t node = Cell(cell).FirstNode;
  TGm3MeshNode n = Node(node);
  n.TopLast = 60000;
  // Node returned a copy, so the bad index takes effect only once the record is put back.
  Gm3Mesh().Put(gm3mesh::Node, node, n);
  EXPECT_FALSE(Gm3MeshNodeTidy(node));
  EXPECT_EQ(Gm3MeshError(), 52);
  EXPECT_FALSE(Gm3MeshNodeTidy(999));
  TGm3MeshCell c = Cell(cell);
  c.LastNode = 40000;
  Gm3Mesh().Put(gm3mesh::Cell, cell, c);
  EXPECT_FALSE(Gm3MeshLinkNodes(cell));
  EXPECT_FALSE(Gm3MeshLinkNodes(cell + 1));
}

// Keys that make the middle element the least of every range: each split leaves one element.
std::vector<double> MiddlePivotKiller(int32_t n) {
  // The label at i is the original position of the element now at i, so a key can be assigned
  // after the swaps have moved it. For n = 4 the keys become 2, 0, 1, 3: the middle one, 0, is
  // least, and with it swapped to the front the rest, 2, 1, 3, again has its least in the middle.
  std::vector<int32_t> label(n);
  std::vector<double> key(n);
  for (int32_t i = 0; i < n; ++i) label[i] = i;
  for (int32_t lo = 0; lo < n; ++lo) {
    const int32_t mid = lo + (n - 1 - lo) / 2;
    key[label[mid]] = lo;
    std::swap(label[lo], label[mid]);
  }
  return key;
}

TEST(MeshSort, TheWorstSplitsStillSortInLogarithmicStack) {
  for (const int32_t n : {10000, 2}) {
    std::vector<double> keys = MiddlePivotKiller(n);
    std::vector<double> expected = keys;
    std::sort(expected.begin(), expected.end());
    // The address of a local marks the stack depth here; the key callback keeps the lowest address
    // it sees, which measures depth on a stack that grows downwards.
    const char top = 0;
    uintptr_t deepest = reinterpret_cast<uintptr_t>(&top);
    Gm3MeshQuickSort(
        0, n - 1,
        [&](int32_t i) {
          const char here = 0;
          deepest = std::min(deepest, reinterpret_cast<uintptr_t>(&here));
          return keys[i];
        },
        [&](int32_t i, int32_t j) { std::swap(keys[i], keys[j]); });
    EXPECT_EQ(keys, expected);
    // One frame per halving: a recursion into each part would go n frames deep.
    EXPECT_LT(reinterpret_cast<uintptr_t>(&top) - deepest, 16u * 1024) << n;
  }
  std::vector<double> many(100000);
  uint32_t x = 7;
  // Unsigned arithmetic wraps, so the sequence is the same on each run; 100000 keys below 1000
  // force many duplicates.
  for (double& k : many) k = (x = x * 1664525u + 1013904223u) % 1000;
  Gm3MeshQuickSort(
      0, 99999, [&](int32_t i) { return many[i]; }, [&](int32_t i, int32_t j) { std::swap(many[i], many[j]); });
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));
}

}  // namespace
}  // namespace kv::test
