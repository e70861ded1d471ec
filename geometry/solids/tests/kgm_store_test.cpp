// The solid store: solid numbers read without growing, 16-bit shell numbers that never wrap,
// shell copies and reversals that keep the invariants, the pair list and the bit set.
#include <gtest/gtest.h>

#include <cstring>

#include "core/error_byte.h"
#include "errors/kgm.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/statements/kgm_store_errors.h"
#include "geometry/solids/tests/kgm_shell_check.h"

namespace kv::test {
namespace {

// A packed record's field by value: the comparisons take references, which it may not give.
template <class T>
T Val(T value) {
  return value;
}

// ErrorByte is global and outlives a test, so it is cleared on both sides; a value left pending
// would make defined solids look undefined.
class KgmStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ErrorByte = 0;
    KgmCreateStore();
  }
  void TearDown() override {
    KgmFreeStore();
    ErrorByte = 0;
  }
};

TEST_F(KgmStore, TablesStartAtTheirCapacitiesAndCounters) {
  const TKgmTables& t = *KgmTables;
  EXPECT_EQ(t.Solid.Capacity, 512);
  EXPECT_EQ(t.Node.Capacity, 204);
  EXPECT_EQ(t.Shell.Capacity, 66);
  EXPECT_EQ(t.Vertex.Capacity, 341);
  EXPECT_EQ(t.ViewPoint.Capacity, 512);
  EXPECT_EQ(t.Edge.Capacity, 630);
  EXPECT_EQ(t.Triangle.Capacity, 819);
  EXPECT_EQ(t.Plane.Capacity, 256);
  EXPECT_EQ(KgmCutPointTable->Capacity, 282);
  EXPECT_EQ(t.Shell.Step, 1024);
  EXPECT_EQ(t.Vertex.Step, 4096);
  EXPECT_EQ(t.Solid.Step, 16);
  // Vertices keep the next free number and nodes the last one used, so both start at number 1 and
  // 0 is left to mean none.
  EXPECT_EQ(KgmNextVertex, 1);
  EXPECT_EQ(KgmNodeCount, 0);
  EXPECT_TRUE(KgmStoreCreated);
}

TEST_F(KgmStore, SolidNumbersReadWithoutGrowingTheTable) {
  EXPECT_EQ(KgmSetSolidRoot(7, KgmNewNode()), TKgmStoreStatus::Ok);
  const int32_t capacity = KgmTables->Solid.Capacity;
  EXPECT_TRUE(KgmSolidDefined(7));
  // Covers zero, negatives, both neighbours of the defined 7, the first number past the capacity
  // of 512, and numbers that would need a huge table if reading made it grow.
  for (const int32_t n : {0, -1, 6, 8, 513, 100000, 2000000000}) {
    EXPECT_EQ(KgmSolidRoot(n), 0) << n;
    EXPECT_FALSE(KgmSolidDefined(n)) << n;
  }
  EXPECT_EQ(KgmTables->Solid.Capacity, capacity);
  EXPECT_EQ(KgmTables->Solid.Last, 7);
  // A number past the bound is refused, and the table stays.
  EXPECT_EQ(KgmSetSolidRoot(KgmSolidNumberLimit + 1, 1), TKgmStoreStatus::NumberOutOfRange);
  EXPECT_EQ(KgmStoreError(TKgmStoreStatus::NumberOutOfRange), 3);
  EXPECT_EQ(KgmTables->Solid.Capacity, capacity);
  // A pending error hides even a defined solid.
  ErrorByte = 5;
  EXPECT_FALSE(KgmSolidDefined(7));
}

TEST_F(KgmStore, ShellNumbersCountUpAndNeverWrap) {
  EXPECT_EQ(KgmAllocShell(), 1);
  EXPECT_EQ(KgmAllocShell(), 2);
  // Jumps to the last shell number: one more shell fits, two do not. After 65535 is handed out,
  // each further call returns 0 and does not start again at 1.
  KgmNextShell = KgmShellLimit;
  EXPECT_EQ(KgmCheckShellSpace(1, 4, 6, 4, 4), TKgmStoreStatus::Ok);
  EXPECT_EQ(KgmCheckShellSpace(2, 4, 6, 4, 4), TKgmStoreStatus::Full);
  EXPECT_EQ(KgmAllocShell(), 65535);
  EXPECT_EQ(KgmAllocShell(), 0);
  EXPECT_EQ(KgmAllocShell(), 0);
  KgmNextShell = 3;
  // The counts of a shell are 16-bit, so 65535 of each kind is the most it can hold.
  EXPECT_EQ(KgmCheckShellSpace(1, 65535, 65535, 65535, 65535), TKgmStoreStatus::Ok);
  for (int kind = 0; kind < 4; ++kind) {
    int64_t n[4] = {10, 10, 10, 10};
    // One kind at a time goes over by one. Cut to 16 bits, 65536 would read as 0 and seem to fit.
    n[kind] = 65536;
    EXPECT_EQ(KgmCheckShellSpace(1, n[0], n[1], n[2], n[3]), TKgmStoreStatus::Full) << kind;
  }
  EXPECT_EQ(KgmStoreError(TKgmStoreStatus::Full), err::kgm::StoreFull);
}

TEST_F(KgmStore, ABuildThatDoesNotFitLeavesItsOwnErrorPending) {
  KgmPendingError = 0;
  EXPECT_TRUE(KgmBuildFits(1, 100, 200, 100, 10));
  EXPECT_EQ(KgmPendingError, 0);
  // Only the 70000 triangles are too many here; the other counts are small.
  EXPECT_FALSE(KgmBuildFits(1, 100, 200, 70000, 10));
  EXPECT_EQ(KgmPendingError, err::kgm::StoreFull);
  KgmPendingError = 0;
  // 65000 + 600 passes the last shell number 65535, though each shell is tiny. The unchanged
  // counter shows that the check reserves nothing.
  KgmNextShell = 65000;
  EXPECT_FALSE(KgmBuildFits(600, 4, 6, 4, 4));
  EXPECT_EQ(KgmNextShell, 65000);
  KgmPendingError = 0;
}

TEST_F(KgmStore, AShellIsProjectedAgainOnlyForAnotherView) {
  TKgmShell shell{};
  KgmInitShell(shell);
  View3DState view{};
  view.Elevation = 0.5;
  view.AxisMode = 3;
  EXPECT_FALSE(KgmProjectionCurrent(shell, view));
  KgmKeepProjection(shell, view);
  EXPECT_TRUE(KgmProjectionCurrent(shell, view));
  view.Azimuth = 0.25;
  EXPECT_FALSE(KgmProjectionCurrent(shell, view));
  // A copy is projected anew; a reversed copy keeps the state.
  TKgmShell copy{}, reversed{};
  KgmCopyShell(shell, copy);
  KgmCopyShellReversed(shell, reversed);
  // Back to the view that was kept, so the copy's result comes from its cleared state and not from
  // a changed view.
  view.Azimuth = 0;
  EXPECT_FALSE(KgmProjectionCurrent(copy, view));
  EXPECT_TRUE(KgmProjectionCurrent(reversed, view));
}

TEST_F(KgmStore, BuiltShellsKeepTheInvariants) {
  const TKgmShell tetra = KgmShellAt(BuildShell(TetrahedronMesh()));
  const TShellReport t = CheckShell(tetra);
  EXPECT_TRUE(t.Faults.empty()) << t.Faults.front();
  EXPECT_EQ(t.Euler, 2);
  EXPECT_NEAR(t.Volume, 1.0 / 6, 1e-12);
  const TKgmShell torus = KgmShellAt(BuildShell(TorusMesh(12, 8)));
  const TShellReport r = CheckShell(torus);
  EXPECT_TRUE(r.Faults.empty()) << r.Faults.front();
  EXPECT_EQ(r.Euler, 0);
  EXPECT_GT(r.Volume, 0);
  // The tetrahedron took vertices 1 to 4, so the torus begins at 5.
  EXPECT_EQ(Val(torus.FirstVertex), 5);
  // Exact, because 8 steps around the tube include the quarter turn, where the sine is 1 and the
  // height is 3.
  EXPECT_EQ(Val(torus.BoxMax[2]), 3);
}

TEST_F(KgmStore, CopiesTakeNewRunsAndKeepTheShell) {
  // 600 vertices, 1800 edges and 1200 triangles, each more than the tables' first capacity, so the
  // shell is built and copied in tables that have grown.
  const uint16_t n = BuildShell(TorusMesh(30, 20));
  TKgmShell src = KgmShellAt(n);
  // Non-zero bytes beforehand, so that the zero found in the copy proves clearing.
  std::memset(src.ViewState, 7, sizeof src.ViewState);
  const int32_t edgesBefore = KgmNextEdge;
  TKgmShell copy{};
  KgmCopyShell(src, copy);
  EXPECT_EQ(Val(copy.FirstEdge), edgesBefore);
  EXPECT_EQ(KgmNextEdge, edgesBefore + src.EdgeCount);
  EXPECT_EQ(copy.ViewState[5], 0);
  const TShellReport r = CheckShell(copy);
  EXPECT_TRUE(r.Faults.empty()) << r.Faults.front();
  EXPECT_DOUBLE_EQ(r.Volume, CheckShell(src).Volume);
  // The triangle records match byte for byte because their numbers are relative to the shell and
  // do not change with the new run.
  for (int t = 0; t < src.TriangleCount; ++t)
    EXPECT_EQ(std::memcmp(&KgmTriangleAt(src.FirstTriangle + t), &KgmTriangleAt(copy.FirstTriangle + t),
                          sizeof(TKgmTriangle)),
              0);
}

TEST_F(KgmStore, ReversingTurnsTheShellInsideOutAndTwiceGivesItBack) {
  const uint16_t n = BuildShell(TorusMesh(16, 9));
  const TKgmShell src = KgmShellAt(n);
  TKgmShell once{}, twice{};
  KgmCopyShellReversed(src, once);
  const TShellReport r = CheckShell(once);
  EXPECT_TRUE(r.Faults.empty()) << r.Faults.front();
  // The same triangles are summed with their corners in another order, so rounding may differ and
  // a tolerance is needed.
  EXPECT_NEAR(r.Volume, -CheckShell(src).Volume, 1e-9);
  EXPECT_EQ(Val(KgmPlaneAt(once.FirstPlane).A), -KgmPlaneAt(src.FirstPlane).A);
  KgmCopyShellReversed(once, twice);
  for (int t = 0; t < src.TriangleCount; ++t)
    EXPECT_EQ(std::memcmp(&KgmTriangleAt(src.FirstTriangle + t), &KgmTriangleAt(twice.FirstTriangle + t),
                          sizeof(TKgmTriangle)),
              0)
        << t;
  for (int e = 0; e < src.EdgeCount; ++e)
    EXPECT_EQ(std::memcmp(&KgmEdgeAt(src.FirstEdge + e), &KgmEdgeAt(twice.FirstEdge + e), sizeof(TKgmEdge)), 0) << e;
  // Comparing bytes also tells 0 from -0, so the second reversal must restore even the signs of
  // zeros.
  for (int p = 0; p < src.PlaneCount; ++p)
    EXPECT_EQ(std::memcmp(&KgmPlaneAt(src.FirstPlane + p), &KgmPlaneAt(twice.FirstPlane + p), sizeof(TKgmPlane)), 0);

  // In place: the triangles where they were, the edges on a new run, the planes untouched.
  TKgmShell& inPlace = KgmShellAt(n);
  const int32_t oldEdges = inPlace.FirstEdge;
  KgmReverseShellInPlace(inPlace);
  // Read again through the shell number, which still names the shell after the reversal.
  EXPECT_NE(Val(KgmShellAt(n).FirstEdge), oldEdges);
  EXPECT_EQ(Val(KgmShellAt(n).FirstTriangle), Val(src.FirstTriangle));
  const TShellReport p = CheckShell(KgmShellAt(n));
  EXPECT_TRUE(p.Faults.empty()) << p.Faults.front();
  EXPECT_NEAR(p.Volume, r.Volume, 1e-9);
  EXPECT_EQ(Val(KgmPlaneAt(src.FirstPlane).A), Val(KgmPlaneAt(KgmShellAt(n).FirstPlane).A));
}

TEST_F(KgmStore, LongCopiesArriveItemForItemAndOverlappingRunsMove) {
  // Longer than the 65520 bytes the copies once went through, and not a whole number of them.
  const int32_t count = 3 * (65520 / 13) + 7;
  for (int32_t i = 1; i <= count; ++i) KgmEdgeAt(i) = {static_cast<uint16_t>(i), static_cast<uint16_t>(i * 7), 1, 2, 3, 4, 5};
  int32_t src = 1, dst = count + 1;
  KgmCopyItems(src, dst, KgmTables->Edge, count);
  // Both positions are advanced past their runs, to 15128 and 30255, so that a caller can go on
  // copying from there.
  EXPECT_EQ(src, count + 1);
  EXPECT_EQ(dst, 2 * count + 1);
  for (int32_t i = 1; i <= count; ++i)
    ASSERT_EQ(std::memcmp(&KgmEdgeAt(i), &KgmEdgeAt(count + i), sizeof(TKgmEdge)), 0) << i;
  // One item on: the run moves as it was.
  src = 1, dst = 2;
  // Source and target overlap in all but one item. Copying upwards one by one would spread item 1
  // over the whole run; instead item i + 1 must hold what item i held.
  KgmCopyItems(src, dst, KgmTables->Edge, count);
  for (int32_t i = 1; i <= count; ++i) ASSERT_EQ(Val(KgmEdgeAt(i + 1).V1), static_cast<uint16_t>(i)) << i;
}

TEST_F(KgmStore, FreeingTwiceAndTheCutPointsAlone) {
  KgmFreeStore();
  EXPECT_FALSE(KgmStoreCreated);
  EXPECT_EQ(KgmCutPointTable, nullptr);
  // A second call finds nothing to free and must do no harm.
  KgmFreeStore();
  // This access brings the cut point table back while the store itself is gone, so the next free
  // must release it without relying on the store being there.
  KgmCutPointAt(3).Kind = 2;  // the Boolean engine's scratch comes back on its own
  KgmFreeStore();
  EXPECT_EQ(KgmCutPointTable, nullptr);
  KgmCreateStore();
}

TEST(KgmBitSet, TakeFreeHandsOutWholeBytes) {
  TKgmBitSet set;
  set.Init(8);
  EXPECT_EQ(set.Bytes(), 1);
  // 9 numbers need 2 bytes, and the set then hands out all 16 of them; 0 means that none is left.
  set.Init(9);
  EXPECT_EQ(set.Bytes(), 2);
  for (uint16_t n = 1; n <= 16; ++n) EXPECT_EQ(set.TakeFree(), n);
  EXPECT_EQ(set.TakeFree(), 0);
  // Init on a used set starts it empty again. 20 numbers round up to 24, so 25 below lies outside
  // and counts as not contained.
  set.Init(20);
  set.Include(1);
  set.Include(3);
  EXPECT_TRUE(set.Contains(3));
  EXPECT_FALSE(set.Contains(2));
  EXPECT_FALSE(set.Contains(25));
  // TakeFree gives the lowest free number and marks it as taken: 2 first, then 4, since 3 is
  // already in.
  EXPECT_EQ(set.TakeFree(), 2);
  EXPECT_EQ(set.TakeFree(), 4);
  set.Done();
}

TEST(KgmPairList, PairsComeBackNewestFirst) {
  TKgmPairList list;
  list.Init();
  list.Add(1, 2);
  list.Add(3, 4);
  EXPECT_EQ(list.Count(), 2);
  // Rewind sets the reading position and has to come before the first Next.
  list.Rewind();
  int32_t a = 0, b = 0;
  ASSERT_TRUE(list.Next(a, b));
  // Packs the pair into one number to compare both parts at once: (3, 4) gives 34.
  EXPECT_EQ(a * 10 + b, 34);
  ASSERT_TRUE(list.Next(a, b));
  EXPECT_EQ(a * 10 + b, 12);
  EXPECT_FALSE(list.Next(a, b));
  // After Clear, a rewound list ends at once.
  list.Clear();
  list.Rewind();
  EXPECT_FALSE(list.Next(a, b));
}

}  // namespace
}  // namespace kv::test
