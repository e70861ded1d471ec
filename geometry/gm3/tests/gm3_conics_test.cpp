// Conic chains: one-segment conics, reversal into itself and into another number, joins.
#include "geometry/gm3/gm3_conics.h"
#include "geometry/gm3/tests/gm3_fixture.h"

namespace kv::test {
namespace {

using Gm3Conics = Gm3Fixture;

TGm3ConicSegment Segment(double x0, double x2, double w0 = 1, double w2 = 2) {
  TGm3ConicSegment s{};
  s.P0[0] = x0;
  s.P1[0] = (x0 + x2) / 2;
  s.P2[0] = x2;
  s.W0 = w0;
  s.W2 = w2;
  s.Coords = 2;
  return s;
}

TGm3IndexEntry Index(uint16_t conic) {
  TGm3IndexEntry e{};
  Gm3GetObject(gm3kind::ConicIndex, conic, &e);
  return e;
}

// The segments of a conic in chain order, as their P0 and P2 x.
std::vector<std::pair<double, double>> Ends(uint16_t conic) {
  std::vector<std::pair<double, double>> v;
  const TGm3IndexEntry e = Index(conic);
  int32_t at = e.Number;
  for (int k = 0; k < e.State; ++k) {
    TGm3ConicSegment s{};
    Gm3GetObject(gm3kind::ConicSegment, static_cast<uint16_t>(at), &s);
    v.push_back({s.P0[0], s.P2[0]});
    at = s.Next;
  }
  return v;
}

// Conic 1 of three segments 0-1-2-3.
void ThreeSegments() {
  Gm3PutConic(1, Segment(0, 1));
  Gm3PutConic(2, Segment(1, 2));
  Gm3PutConic(3, Segment(2, 3));
  ASSERT_TRUE(Gm3JoinConics(4, 1, 2));
  ASSERT_TRUE(Gm3JoinConics(1, 4, 3));
}

TEST_F(Gm3Conics, ReversalRunsTheChainBackwards) {
  ThreeSegments();
  ASSERT_EQ(Ends(1), (std::vector<std::pair<double, double>>{{0, 1}, {1, 2}, {2, 3}}));
  Gm3ReverseConic(5, 1);
  EXPECT_EQ(Ends(5), (std::vector<std::pair<double, double>>{{3, 2}, {2, 1}, {1, 0}}));
  EXPECT_EQ(Ends(1).size(), 3u);  // the source keeps its chain
  TGm3ConicSegment s{};
  Gm3GetObject(gm3kind::ConicSegment, static_cast<uint16_t>(Index(5).Number), &s);
  EXPECT_EQ(Copy(s.W0), 2);
  EXPECT_EQ(Copy(s.W2), 1);
  // Into itself: as many segments, and its old records go to the free chain for reuse.
  const int32_t oldFirst = Index(1).Number;
  Gm3ReverseConic(1, 1);
  EXPECT_EQ(Ends(1), (std::vector<std::pair<double, double>>{{3, 2}, {2, 1}, {1, 0}}));
  const int32_t records = Gm3ObjectCount(gm3kind::ConicSegment);
  bool reused = false;
  while (Gm3Counters.FreeFirst != 0) reused = Gm3ConicAllocRecord() == oldFirst || reused;
  EXPECT_TRUE(reused);
  EXPECT_EQ(Gm3ObjectCount(gm3kind::ConicSegment), records);
}

TEST_F(Gm3Conics, JoinsNeedMeetingEnds) {
  Gm3PutConic(1, Segment(0, 1));
  Gm3PutConic(2, Segment(1.00002, 2));
  Gm3PutConic(3, Segment(1.000009, 2));
  Gm3PutConic(9, Segment(7, 8));
  const int32_t records = Gm3ObjectCount(gm3kind::ConicSegment);
  EXPECT_FALSE(Gm3JoinConics(9, 1, 2));  // 2e-5 apart
  EXPECT_EQ(Ends(9), (std::vector<std::pair<double, double>>{{7, 8}}));
  EXPECT_EQ(Gm3ObjectCount(gm3kind::ConicSegment), records);
  EXPECT_TRUE(Gm3JoinConics(9, 1, 3));
  EXPECT_EQ(Ends(9), (std::vector<std::pair<double, double>>{{0, 1}, {1.000009, 2}}));
  EXPECT_TRUE(Gm3JoinConics(1, 1, 0));  // a copy of itself
  EXPECT_EQ(Ends(1), (std::vector<std::pair<double, double>>{{0, 1}}));
}

// Conic `conic` of `count` segments from x = `from` on, one unit each.
void Chain(uint16_t conic, int from, int count) {
  Gm3PutConic(conic, Segment(from, from + 1));
  for (int k = 1; k < count; ++k) {
    Gm3PutConic(99, Segment(from + k, from + k + 1));
    ASSERT_TRUE(Gm3JoinConics(conic, conic, 99));
  }
}

TEST_F(Gm3Conics, AJoinBeyond255SegmentsIsRefused) {
  Chain(1, 0, 200);
  Chain(2, 200, 56);
  Chain(3, 200, 55);
  ASSERT_EQ(Index(1).State, 200);
  const TGm3IndexEntry before = Index(1);
  const int32_t records = Gm3ObjectCount(gm3kind::ConicSegment);
  EXPECT_FALSE(Gm3JoinConics(1, 1, 2));  // 256 segments would not fit the count byte
  EXPECT_EQ(Index(1).State, before.State);
  EXPECT_EQ(Copy(Index(1).Number), Copy(before.Number));
  EXPECT_EQ(Gm3ObjectCount(gm3kind::ConicSegment), records);
  EXPECT_TRUE(Gm3JoinConics(4, 1, 3));
  EXPECT_EQ(Index(4).State, 255);
  EXPECT_EQ(Ends(4).back(), (std::pair<double, double>{254, 255}));
}

}  // namespace
}  // namespace kv::test
