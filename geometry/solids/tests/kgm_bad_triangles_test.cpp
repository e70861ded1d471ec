// The bad-triangle queue hands out urgent entries first, searching down from where the last
// search stopped, then plain ones by decreasing length; the plane test queues degenerate
// triangles and adds a plane only when it changed.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/solids/model/bad_triangles.h"
#include "geometry/solids/model/solid_store.h"

namespace kv::test {
namespace {

std::vector<uint16_t> Drain(BadEdges_Obj& q) {
  std::vector<uint16_t> keys;
  while (q.Count > 0) keys.push_back(q.PopNext());
  return keys;
}

TEST(KgmBadTriangleQueue, UrgentEntriesFirstThenByDecreasingValue) {
  BadEdges_Obj q;
  q.Add(1, 0, Real48Encode(2));
  q.Add(2, 1, Real48Encode(0.5));
  q.Add(3, 0, Real48Encode(7));
  q.Add(4, 0, Real48Encode(7));
  q.Add(5, 1, Real48Encode(0));
  q.Add(6, 0, Real48Encode(3));
  EXPECT_TRUE(q.HasFlagged);
  // From the top down: 5 found, the last entry (6) takes its place; then 2 (entry 2), its
  // place taken by 6 again; then no flagged entry: the last one is handed out, 7 before 7
  // by first place, then 3 and 2.
  EXPECT_EQ(Drain(q), (std::vector<uint16_t>{5, 2, 4, 3, 6, 1}));
}

TEST(KgmBadTriangleQueue, AddFlaggedRemoveAndRekey) {
  BadEdges_Obj q;
  q.Add(10, 0, Real48Encode(4));
  q.AddFlagged(10, Real48Encode(9));  // already queued: unchanged, not even its flag
  EXPECT_EQ(q.Count, 1);
  EXPECT_EQ(+q.Entry(1).Flag, 0);
  EXPECT_FALSE(q.HasFlagged);
  q.Add(11, 0, Real48Encode(1));
  q.AddFlagged(12, Real48Encode(2));
  EXPECT_EQ(q.ScanPos, 3);
  q.Rekey(11, 21);
  EXPECT_EQ(q.IndexOf(21), 2);
  EXPECT_EQ(q.IndexOf(11), 0);
  q.Remove(10);  // the last entry moves into its place, the search start follows
  EXPECT_EQ(q.Count, 2);
  EXPECT_EQ(+q.Entry(1).Key, 12);
  EXPECT_EQ(q.ScanPos, 2);
  q.Remove(99);
  EXPECT_EQ(q.Count, 2);
  EXPECT_EQ(Drain(q), (std::vector<uint16_t>{12, 21}));
}

class KgmTrianglePlaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KgmCreateStore();
    KgmBadTriangles = std::make_unique<BadEdges_Obj>();
    KgmPlaneAt(1) = {0, 0, 1, -1};
    KgmNextPlane = 2;
  }
  void TearDown() override {
    KgmBadTriangles.reset();
    KgmFreeStore();
  }
};

TEST_F(KgmTrianglePlaneTest, UnchangedPlaneAddsNoRecordAndATiltedOneIsAppended) {
  KgmVertexAt(1) = {0, 0, 1};
  KgmVertexAt(2) = {0, 1, 1};
  KgmVertexAt(3) = {1, 0, 1};
  TKgmTriangle r{1, 1, 1, 2, 3};
  EXPECT_FALSE(KgmTrianglePlane(7, r, 1, 1));
  EXPECT_EQ(+r.Plane, 1);
  EXPECT_EQ(KgmNextPlane, 2);
  KgmVertexAt(3) = {1, 0, 2};
  EXPECT_FALSE(KgmTrianglePlane(7, r, 1, 1));
  EXPECT_EQ(+r.Plane, 2);
  ASSERT_EQ(KgmNextPlane, 3);
  const TKgmPlane p = KgmPlaneAt(2);
  EXPECT_NEAR(p.A, -std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(p.C, std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(p.A * 1 + p.C * 2 + p.D, 0, 1e-9);
  EXPECT_EQ(KgmBadTriangles->Count, 0);
}

TEST_F(KgmTrianglePlaneTest, DegenerateTriangleIsQueuedUrgentAndKeepsItsPlane) {
  KgmVertexAt(1) = {0, 0, 1};
  KgmVertexAt(2) = {3, 0.00004, 1};  // |N|^2 = 5.76e-8
  KgmVertexAt(3) = {6, 0, 1};
  TKgmTriangle r{1, 1, 1, 2, 3};
  EXPECT_TRUE(KgmTrianglePlane(9, r, 1, 1));
  EXPECT_EQ(+r.Plane, 1);
  EXPECT_EQ(KgmNextPlane, 2);
  ASSERT_EQ(KgmBadTriangles->Count, 1);
  EXPECT_EQ(+KgmBadTriangles->Entry(1).Key, 9);
  EXPECT_EQ(+KgmBadTriangles->Entry(1).Flag, 1);
  EXPECT_EQ(Real48Decode(KgmBadTriangles->Entry(1).Value), 6);
}

}  // namespace
}  // namespace kv::test
