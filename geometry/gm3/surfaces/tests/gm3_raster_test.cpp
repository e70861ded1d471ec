// The parameter raster: pieces of nodes handed to the polygon procedure.
#include <cmath>
#include <filesystem>
#include <random>

#include "geometry/gm3/surfaces/gm3_raster.h"
#include "runtime/sets/set_heap.h"
#include "geometry/gm3/surfaces/tests/gm3_mesh_outlines.h"
#include "platform/scratch_folder.h"

namespace kv::test {
namespace {

std::vector<std::vector<TGm3RasterPoint>>& Handed() {
  static std::vector<std::vector<TGm3RasterPoint>> pieces;
  return pieces;
}

void Collect(int32_t count, const TGm3RasterPoint* corners) { Handed().emplace_back(corners, corners + count); }

double PieceArea(const std::vector<TGm3RasterPoint>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += p[i].U * p[(i + 1) % p.size()].V - p[(i + 1) % p.size()].U * p[i].V;
  return a / 2;
}

int32_t Intervals() {
  TSetDesc* d = Gm3Raster() ? Gm3Raster()->FindSet(2) : nullptr;
  return d ? d->Count : -1;
}

class Raster : public MeshTest {
 protected:
  void SetUp() override {
    MeshTest::SetUp();
    Handed().clear();
    Gm3PolygonProc = Collect;
    Gm3RasterTenPoints = false;
  }
  void TearDown() override {
    Gm3PolygonProc = nullptr;
    Gm3RasterDestroy();
    MeshTest::TearDown();
  }
  static double HandedArea() {
    double a = 0;
    for (const auto& p : Handed()) a += std::fabs(PieceArea(p));
    return a;
  }
  // Every piece within one column strip of width w and of at most `limit` corners.
  static void ExpectPiecesFit(double w, size_t limit, const char* what) {
    for (const auto& p : Handed()) {
      ASSERT_GE(p.size(), 3u) << what;
      EXPECT_LE(p.size(), limit) << what;
      double lo = p[0].U, hi = p[0].U;
      for (const TGm3RasterPoint& q : p) lo = std::min(lo, q.U), hi = std::max(hi, q.U);
      const double column = std::floor((lo + hi) / 2 / w);
      EXPECT_GE(lo, column * w - 1e-9) << what;
      EXPECT_LE(hi, (column + 1) * w + 1e-9) << what;
    }
  }
};

TEST_F(Raster, ANodeInsideOneColumnIsHandedOverAsPolygonsOnly) {
  const int32_t cell = CellOf({{0.21, 0.1}, {0.29, 0.1}, {0.29, 0.9}, {0.21, 0.9}});
  ASSERT_TRUE(Gm3RasterCreate(10, 0.1));
  ASSERT_TRUE(Gm3RasterFillCell(Cell(cell).FirstNode, 0.05, 0.1));
  EXPECT_EQ(Intervals(), 0);
  ASSERT_EQ(Handed().size(), 1u);
  EXPECT_NEAR(HandedArea(), 0.08 * 0.8, 1e-12);
  ASSERT_TRUE(Gm3RasterEmit(10, 0.1));
  EXPECT_EQ(Handed().size(), 1u);
  EXPECT_EQ(Gm3Raster(), nullptr);
}

TEST_F(Raster, ASevenPointPieceIsFiveAndFourPointsSharingTheCutEdge) {
  TGm3RasterPolygon p;
  for (int i = 0; i < 7; ++i) {
    const double a = 2 * M_PI * i / 7;
    Gm3RasterAddVertex(p, {0.5 + 0.1 * std::cos(a), 0.5 + 0.1 * std::sin(a)});
  }
  ASSERT_EQ(p.Count, 7);
  const TGm3RasterPoint first = p.Points[0], cut = p.Points[3];
  Gm3RasterFlushPolygon(p, false, 0.01);
  ASSERT_EQ(Handed().size(), 2u);
  EXPECT_EQ(Handed()[0].size(), 5u);
  EXPECT_EQ(Handed()[1].size(), 4u);
  // Both hold the edge from the first corner to the fourth.
  for (const auto& piece : Handed()) {
    int shared = 0;
    for (const TGm3RasterPoint& q : piece) shared += (q.U == first.U && q.V == first.V) + (q.U == cut.U && q.V == cut.V);
    EXPECT_EQ(shared, 2);
  }
  // With the ten-point flag the whole piece goes at once.
  Handed().clear();
  Gm3RasterTenPoints = true;
  for (int i = 0; i < 7; ++i) Gm3RasterAddVertex(p, {std::cos(i * 0.9), std::sin(i * 0.9)});
  Gm3RasterFlushPolygon(p, false, 0.01);
  ASSERT_EQ(Handed().size(), 1u);
  EXPECT_EQ(Handed()[0].size(), 7u);
}

TEST_F(Raster, CornersOnAStraightRunExtendTheLastEdge) {
  TGm3RasterPolygon p;
  for (const TGm3RasterPoint q : {TGm3RasterPoint{0, 0}, {0.5, 0}, {1, 0}, {1, 0.5}, {1, 1}, {0, 1}}) Gm3RasterAddVertex(p, q);
  EXPECT_EQ(p.Count, 4);
  EXPECT_EQ(p.Points[1].U, 1.0);
  EXPECT_EQ(p.Points[2].V, 1.0);
}

TEST_F(Raster, StackedRectanglesOfAColumnBecomeOneIntervalHandedOverOnceTallEnough) {
  ASSERT_TRUE(Gm3RasterCreate(4, 0.25));
  const double t = 0.1;
  const TGm3RasterPoint lower[4] = {{0.25, 0.3}, {0.25, 0.25}, {0.5, 0.25}, {0.5, 0.3}};
  const TGm3RasterPoint upper[4] = {{0.25, 0.33}, {0.25, 0.3 + 5e-8}, {0.5, 0.3 + 5e-8}, {0.5, 0.33}};
  const TGm3RasterPoint top[4] = {{0.25, 0.5}, {0.25, 0.33}, {0.5, 0.33}, {0.5, 0.5}};
  Gm3RasterPutPiece(4, 0, lower, t);
  Gm3RasterPutPiece(4, 0, upper, t);
  EXPECT_TRUE(Handed().empty());  // 0.08 tall: kept
  Gm3RasterPutPiece(4, 0, top, t);
  ASSERT_EQ(Handed().size(), 1u);
  EXPECT_NEAR(Handed()[0][0].V, 0.5, 1e-12);
  EXPECT_NEAR(Handed()[0][1].V, 0.25, 1e-12);
  EXPECT_NEAR(Handed()[0][0].U, 0.25, 1e-12);
  EXPECT_NEAR(Handed()[0][2].U, 0.5, 1e-12);
  // Its record went to the free list and serves the next interval.
  Gm3RasterPutPiece(4, 0, lower, t);
  EXPECT_EQ(Intervals(), 1);
  ASSERT_TRUE(Gm3RasterEmit(4, 0.25));
  EXPECT_EQ(Handed().size(), 2u);
}

TEST_F(Raster, EmittingAnEmptyRasterHandsNothingAndDestroysTheStore) {
  ASSERT_TRUE(Gm3RasterCreate(3, 0.3));
  ASSERT_NE(Gm3Raster(), nullptr);
  const std::string swap = Gm3Raster()->FileName;
  ASSERT_TRUE(Gm3RasterEmit(3, 0.3));
  EXPECT_TRUE(Handed().empty());
  EXPECT_EQ(Gm3Raster(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(swap));
}

TEST_F(Raster, EveryPartOfARegionIsHandedOverOnceWithinOneColumn) {
  // A v step of 4 leaves no v line inside a node: the strips are traced along the boundary.
  for (int seed = 1; seed <= 20; ++seed) {
    for (const int variant : {0, 1, 2}) {
      const bool ten = variant == 1;
      Gm3MeshCreate();
      Handed().clear();
      Gm3RasterTenPoints = ten;
      std::mt19937 rng(seed);
      const Polygon outline = seed % 3 == 0 ? CombOutline(rng, 1 + seed % 4, seed % 2) : StarOutline(rng, 6 + seed);
      const int32_t cell = CellOf(outline);
      const double w = 1.0 / (3 + seed % 9), step = variant == 2 ? 4.0 : 1.0 / (2 + seed % 7);
      const int32_t columns = static_cast<int32_t>(std::ceil(1 / w));
      ASSERT_TRUE(Gm3RasterCreate(columns, w));
      const TGm3MeshCell c = Cell(cell);
      for (int32_t n = c.FirstNode; n <= c.LastNode; ++n) ASSERT_TRUE(Gm3RasterFillCell(n, step, w));
      ASSERT_TRUE(Gm3RasterEmit(columns, w));
      EXPECT_NEAR(HandedArea(), CellArea(cell), 1e-9 * CellArea(cell)) << seed << " " << variant;
      ExpectPiecesFit(w, ten ? 10 : 5, ten ? "ten" : "five");
    }
  }
}

// An octagon is one node with rows: the walk goes counterclockwise through its spans and rows.
TEST_F(Raster, TheBoundaryWalkGoesCounterclockwiseFromStartToEnd) {
  const int32_t cell = CellOf({{0.3, 0.1}, {0.5, 0.1}, {0.6, 0.2}, {0.6, 0.4}, {0.5, 0.5}, {0.3, 0.5}, {0.2, 0.4}, {0.2, 0.2}});
  const TGm3MeshCell c = Cell(cell);
  ASSERT_EQ(c.LastNode, c.FirstNode);
  const TGm3MeshNode node = Gm3Mesh().Get<TGm3MeshNode>(gm3mesh::Node, c.FirstNode);
  ASSERT_EQ(node.RowLast - node.RowFirst + 1, 2);
  struct Case {
    TGm3RasterPoint From, To;
    std::vector<TGm3RasterPoint> Corners;
  };
  const std::vector<Case> cases{
      // Along the bottom and up the right side.
      {{0.4, 0.1}, {0.6, 0.3}, {{0.4, 0.1}, {0.5, 0.1}, {0.6, 0.2}, {0.6, 0.3}}},
      // Over the top, down the left side, round to the bottom.
      {{0.6, 0.3}, {0.25, 0.15}, {{0.6, 0.3}, {0.6, 0.4}, {0.5, 0.5}, {0.3, 0.5}, {0.2, 0.4}, {0.2, 0.2}, {0.25, 0.15}}},
      // An end behind the start on the same segment goes once round.
      {{0.45, 0.1}, {0.35, 0.1},
       {{0.45, 0.1}, {0.5, 0.1}, {0.6, 0.2}, {0.6, 0.4}, {0.5, 0.5}, {0.3, 0.5}, {0.2, 0.4}, {0.2, 0.2}, {0.3, 0.1}, {0.35, 0.1}}},
  };
  for (const Case& k : cases) {
    TGm3RasterPolygon p;
    bool overflow = true;
    ASSERT_TRUE(Gm3RasterTraceBoundary(p, node, k.From, k.To, overflow));
    EXPECT_FALSE(overflow);
    ASSERT_EQ(p.Count, k.Corners.size()) << k.From.U;
    for (size_t i = 0; i < k.Corners.size(); ++i) {
      EXPECT_NEAR(p.Points[i].U, k.Corners[i].U, 1e-12) << i;
      EXPECT_NEAR(p.Points[i].V, k.Corners[i].V, 1e-12) << i;
    }
  }
  // A point off the boundary is the store's error, not an endless walk.
  TGm3RasterPolygon p;
  bool overflow;
  EXPECT_FALSE(Gm3RasterTraceBoundary(p, node, {0.4, 0.3}, {0.6, 0.3}, overflow));
  EXPECT_EQ(Gm3MeshError(), 52);
  EXPECT_FALSE(Gm3RasterTraceBoundary(p, node, {0.4, 0.1}, {0.4, 0.3}, overflow));
}

// A node of many rows fills the polygon: the walk stops, the caller flushes and goes on.
TEST_F(Raster, AFullPolygonStopsTheWalkAndTheFlushedPiecesCoverTheNode) {
  Polygon round;
  for (int i = 0; i < 40; ++i) round.push_back({0.5 + 0.04 * std::cos(2 * M_PI * (i + 0.5) / 40), 0.5 + 0.4 * std::sin(2 * M_PI * (i + 0.5) / 40)});
  const int32_t cell = CellOf(round);
  const TGm3MeshCell c = Cell(cell);
  ASSERT_EQ(c.LastNode, c.FirstNode);
  const TGm3MeshNode node = Gm3Mesh().Get<TGm3MeshNode>(gm3mesh::Node, c.FirstNode);
  TGm3RasterPolygon p;
  bool overflow = false;
  const TGm3MeshSpan bottom = Gm3Mesh().Get<TGm3MeshSpan>(gm3mesh::Span, node.BottomFirst);
  ASSERT_TRUE(Gm3RasterTraceBoundary(p, node, {bottom.UFrom, node.VLow}, {bottom.UFrom, node.VLow + 1e-3}, overflow));
  EXPECT_TRUE(overflow);
  EXPECT_EQ(p.Count, 15);
  // The whole node in one column: every piece at most five corners, the areas add up.
  ASSERT_TRUE(Gm3RasterCreate(2, 0.6));
  ASSERT_TRUE(Gm3RasterFillCell(c.FirstNode, 0.05, 0.6));
  EXPECT_GT(Handed().size(), 4u);
  EXPECT_NEAR(HandedArea(), CellArea(cell), 1e-12);
  ExpectPiecesFit(0.6, 5, "round");
}

// A node naming rows the store does not hold ends the walk with the store's error.
TEST_F(Raster, ANodeNamingMissingRowsEndsTheWalkWithTheStoresError) {
  const int32_t cell = CellOf({{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}});
  TGm3MeshNode node = Gm3Mesh().Get<TGm3MeshNode>(gm3mesh::Node, Cell(cell).FirstNode);
  node.RowFirst = 1, node.RowLast = Gm3MeshCount(gm3mesh::Row) + 5;
  TGm3RasterPolygon p;
  bool overflow;
  EXPECT_FALSE(Gm3RasterTraceBoundary(p, node, {0.1, 0.1}, {0.9, 0.9}, overflow));
  EXPECT_EQ(Gm3MeshError(), 52);
  Gm3Mesh().Put(gm3mesh::Node, Cell(cell).FirstNode, node);
  ASSERT_TRUE(Gm3RasterCreate(4, 0.25));
  EXPECT_FALSE(Gm3RasterFillCell(Cell(cell).FirstNode, 0.5, 0.25));
}

TEST_F(Raster, AColumnListRunningInALoopEndsWithTheStoresError) {
  ASSERT_TRUE(Gm3RasterCreate(2, 0.5));
  TGm3RasterInterval low{0, 0.1, 0}, high{0.5, 0.6, 0};
  ASSERT_EQ(Gm3RasterInsertInterval(1, low, 1), TGm3RasterMerge::None);
  ASSERT_EQ(Gm3RasterInsertInterval(1, high, 1), TGm3RasterMerge::None);
  // The second record names itself as the next.
  TGm3RasterInterval looped{0.5, 0.6, 2};
  Gm3Raster()->PutElement(2, 2, &looped);
  TGm3RasterInterval more{0.9, 1.0, 0};
  EXPECT_EQ(Gm3RasterInsertInterval(1, more, 1), TGm3RasterMerge::Fault);
  EXPECT_EQ(Gm3MeshError(), 52);
  TGm3RasterInterval none{0.95, 1.0, 0};
  EXPECT_EQ(Gm3RasterMergeInterval(1, none, 1), TGm3RasterMerge::Fault);
  EXPECT_EQ(Gm3RasterInsertInterval(9, none, 1), TGm3RasterMerge::Fault);
  EXPECT_FALSE(Gm3RasterEmit(2, 0.5));
  EXPECT_EQ(Gm3Raster(), nullptr);
}

TEST_F(Raster, AMissingNodeEndsTheFillWithTheStoresError) {
  ASSERT_TRUE(Gm3RasterCreate(3, 0.3));
  EXPECT_FALSE(Gm3RasterFillCell(77, 0.1, 0.3));
  EXPECT_EQ(Gm3MeshError(), 52);
  EXPECT_FALSE(Gm3RasterCreate(0, 0.3));
  EXPECT_EQ(Gm3Raster(), nullptr);
}

}  // namespace
}  // namespace kv::test
