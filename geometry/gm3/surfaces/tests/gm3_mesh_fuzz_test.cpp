// Random outlines (self-touching, repeated points, slivers of 1e-9) and damaged stores: every
// call ends with a result or the store's error, never a hang or a crash.
#include <cmath>
#include <random>

#include "geometry/gm3/surfaces/gm3_raster.h"
#include "geometry/gm3/surfaces/tests/gm3_mesh_fixture.h"

namespace kv::test {
namespace {

// Each turn adds exactly one point, so an outline has 3 to 40 of them. Kinds 1 to 3 need earlier
// points and fall through, at the latest to the default, while there are too few.
Polygon RandomOutline(std::mt19937& rng) {
  std::uniform_int_distribution<int> size(3, 40), kind(0, 4);
  std::uniform_real_distribution<double> unit(0, 1);
  Polygon p;
  const int n = size(rng);
  for (int i = 0; i < n; ++i) {
    switch (kind(rng)) {
      case 0: p.push_back({unit(rng), unit(rng)}); break;  // anywhere: self-crossing
      case 1: if (!p.empty()) { p.push_back(p.back()); break; } [[fallthrough]];  // repeated
      case 2: if (!p.empty()) { p.push_back({p.back().u + 1e-9, p.back().v + 1e-9 * unit(rng)}); break; } [[fallthrough]];
      case 3: if (p.size() > 2) { p.push_back(p[p.size() / 2]); break; } [[fallthrough]];  // touching itself
      // Rounding to quarters leaves 25 places in the square, so horizontal edges, shared levels
      // and equal points come up often.
      default: p.push_back({std::round(unit(rng) * 4) / 4, std::round(unit(rng) * 4) / 4});
    }
  }
  return p;
}

void Ignore(int32_t, const TGm3RasterPoint*) {}

using MeshFuzz = MeshTest;

// The fixed seed makes a failing round repeatable. Results of the operations are mostly dropped,
// because the test is that they return.
TEST_F(MeshFuzz, RandomOutlinesAndTheirCellsEndEveryCall) {
  std::mt19937 rng(2024);
  std::uniform_real_distribution<double> unit(0, 1);
  Gm3PolygonProc = Ignore;
  int32_t previous = 0;
  for (int round = 0; round < 400; ++round) {
    // Cell numbers belong to one store, so `previous` is dropped with the old one. Between the
    // resets the store keeps filling for 50 rounds.
    if (round % 50 == 0) Gm3MeshCreate(), previous = 0;
    const Polygon outline = RandomOutline(rng);
    // Samples are numbered from 1 and overwrite those of the round before.
    for (size_t i = 0; i < outline.size(); ++i)
      Gm3Mesh().Put(gm3mesh::Sample, static_cast<int32_t>(i + 1), TGm3MeshSample{outline[i].u, outline[i].v});
    TGm3MeshOutline o;
    o.Count = static_cast<int32_t>(outline.size());
    if (round % 3 == 0) Gm3MeshAddSamples(o.Count, 0.01, 0.01);
    if (o.Count < 3) continue;
    ASSERT_TRUE(Gm3MeshSortSamples(o));
    const int32_t cell = Gm3MeshBuildCells(o);
    ASSERT_GT(cell, 0);
    // The nodes of a self-crossing outline are the trapezoids between its edges, nothing more.
    for (const Polygon& n : CellPolygons(cell)) EXPECT_TRUE(std::isfinite(Area(n)));
    // The join comes last because it may rewrite the record of `cell`, which the calls before it
    // should see as built.
    if (previous > 0) {
      Gm3MeshCellPair(cell, previous);
      Gm3MeshIntersect(cell, previous);
      Gm3MeshJoinCells(cell, previous);
    }
    Gm3MeshIntersect(Gm3MeshNewCell(), cell);
    if (NodeCount(cell) > 0) {
      const int32_t node = Cell(cell).FirstNode;
      double u, v, low, high;
      Gm3MeshNodePoint(node, u, v, unit(rng), unit(rng), round % 2);
      Gm3MeshNodeSpanU(Node(node), low, high, unit(rng));
      Gm3MeshNodeSpanV(Node(node), low, high, unit(rng));
      ASSERT_TRUE(Gm3RasterCreate(7, 1.0 / 7));
      for (int32_t n = Cell(cell).FirstNode; n <= Cell(cell).LastNode; ++n) Gm3RasterFillCell(n, 0.05 + unit(rng), 1.0 / 7);
      Gm3RasterEmit(7, 1.0 / 7);
      // A copy is split, since the call rewrites its second cell and `cell` is still needed as
      // `previous` in the next round.
      Gm3MeshSplitCell(node, Gm3MeshCopyCell(cell));
    }
    previous = cell;
  }
  // The procedure is a global, so it is put back for the tests that follow.
  Gm3PolygonProc = nullptr;
}

TEST_F(MeshFuzz, DamagedRecordsEndWithTheStoresError) {
  std::mt19937 rng(7);
  // The range takes in negative numbers, 0, numbers in use and numbers far past the end of so
  // small a store.
  std::uniform_int_distribution<int32_t> number(-5, 70000);
  Gm3PolygonProc = Ignore;
  for (int round = 0; round < 300; ++round) {
    Gm3MeshCreate();
    const int32_t a = CellOf({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    const int32_t b = CellOf({{0.2, 0.2}, {0.5, 0.2}, {0.5, 0.5}, {0.2, 0.5}});
    // One field of one record turned to a number that may name nothing.
    const int32_t victim = Cell(a).FirstNode + round % NodeCount(a);
    TGm3MeshNode n = Node(victim);
    int32_t* fields[] = {&n.BottomFirst, &n.TopFirst, &n.BottomLast, &n.TopLast, &n.RowFirst, &n.RowLast};
    *fields[round % 6] = number(rng);
    Gm3Mesh().Put(gm3mesh::Node, victim, n);
    if (round % 5 == 0) {
      // A random LastNode can also lie below FirstNode, which makes the cell empty, or stretch its
      // range over nodes that do not exist.
      TGm3MeshCell c = Cell(b);
      c.LastNode = number(rng);
      Gm3Mesh().Put(gm3mesh::Cell, b, c);
    }
    // A braced list is evaluated from left to right, so the join, which may rewrite b, runs after
    // the calls that read b.
    const int32_t results[] = {Gm3MeshCellPair(a, b), Gm3MeshIntersect(a, b), Gm3MeshCopyCell(a), Gm3MeshJoinCells(b, a)};
    const bool links = Gm3MeshLinkNodes(a), tidy = Gm3MeshNodeTidy(victim);
    ASSERT_TRUE(Gm3RasterCreate(4, 0.5));
    const bool fill = Gm3RasterFillCell(victim, 0.1, 0.5);
    Gm3RasterEmit(4, 0.5);
    // A call that failed says so through the store's error.
    const bool failed = !links || !tidy || !fill;
    // Only the calls that return bool are checked: a cell number of 0 is also a normal answer, for
    // example for cells that do not overlap.
    if (failed) {
      EXPECT_TRUE(Gm3MeshError() == 51 || Gm3MeshError() == 52);
    }
    (void)results;
  }
  Gm3PolygonProc = nullptr;
}

}  // namespace
}  // namespace kv::test
