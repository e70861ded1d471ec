// The object store's read rule, surface slots, solid chains and the completion of curve
// headers from their element runs.
#include <cstring>
#include <numbers>

#include "errors/gm3.h"
#include "geometry/gm3/tests/gm3_fixture.h"
#include "runtime/sets/set_heap.h"

namespace kv::test {
namespace {

using Gm3ObjectStore = Gm3Fixture;

TEST_F(Gm3ObjectStore, ReadsFollowTheDefinedRule) {
  const double p[3] = {1, 2, 3};
  // Writing number 3 first makes the count 3 and leaves 1 and 2 unwritten beneath it.
  Gm3PutObject(gm3kind::Point, 3, p);
  EXPECT_EQ(Gm3ObjectCount(gm3kind::Point), 3);
  uint8_t buf[24];
  // The filler differs from zero, so a read that leaves the buffer untouched is noticed.
  std::memset(buf, 0xAA, sizeof buf);
  Gm3GetObject(gm3kind::Point, 1, buf);  // never written, in a block that exists: zeros
  for (uint8_t b : buf) EXPECT_EQ(b, 0);
  std::memset(buf, 0xAA, sizeof buf);
  Gm3GetObject(gm3kind::Point, 4, buf);  // beyond the count: undefined, no error left
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(ErrorByte, 0);
  Gm3Store()->GetElement(gm3kind::Point, 4, buf);  // a direct read keeps the 52
  EXPECT_EQ(ErrorByte, err::gm3::RecordMissing);
  ErrorByte = 0;
  Gm3GetObject(6, 1, buf);  // kind 6 is not declared
  EXPECT_EQ(ErrorByte, err::gm3::KindUndeclared);
  ErrorByte = 0;
}

TEST_F(Gm3ObjectStore, AReadTakesBackOnlyItsOwnMissingRecord) {
  uint8_t buf[24];
  // The byte already holds the very value that this read would raise and take back. It must
  // survive, so a read may not simply clear every RecordMissing it finds.
  ErrorByte = err::gm3::RecordMissing;  // left by an earlier direct read
  Gm3GetObject(gm3kind::Point, 9, buf);
  EXPECT_EQ(ErrorByte, err::gm3::RecordMissing);
  ErrorByte = 17;
  Gm3GetObject(gm3kind::Point, 9, buf);
  EXPECT_EQ(ErrorByte, 17);
  ErrorByte = 0;
}

TEST_F(Gm3ObjectStore, AnIndexEntryWithoutNumberIsUndefined) {
  // State says defined, but number 0 points at no record, so the read reports undefined and hands
  // back State 0.
  TGm3IndexEntry e{1, 0};
  Gm3PutObject(gm3kind::CurveIndex, 2, &e);
  EXPECT_FALSE(Gm3GetObjectDefined(gm3kind::CurveIndex, 2, &e));
  EXPECT_EQ(e.State, 0);
  e = {1, 5};
  Gm3PutObject(gm3kind::CurveIndex, 2, &e);
  EXPECT_TRUE(Gm3GetObjectDefined(gm3kind::CurveIndex, 2, &e));
  // Entry 40 lies beyond the count of 2 and is undefined as well.
  EXPECT_FALSE(Gm3GetObjectDefined(gm3kind::CurveIndex, 40, &e));
}

TEST_F(Gm3ObjectStore, ASurfaceKeepsItsSlot) {
  TGm3SurfaceHeader h{};
  h.GridKind = 'w';
  Gm3PutSurface(7, h);
  Gm3PutSurface(7, h);
  Gm3PutSurface(3, h);
  TGm3IndexEntry e{};
  ASSERT_TRUE(Gm3GetObjectDefined(gm3kind::SurfaceIndex, 7, &e));
  // Slots are given in the order of first writing, not by surface number: 7 gets slot 1 and keeps
  // it on the second write, and 3 gets slot 2.
  EXPECT_EQ(Copy(e.Number), 1);
  ASSERT_TRUE(Gm3GetObjectDefined(gm3kind::SurfaceIndex, 3, &e));
  EXPECT_EQ(Copy(e.Number), 2);
  TGm3SurfaceHeader back{};
  Gm3GetSurface(3, back);
  EXPECT_EQ(back.GridKind, 'w');
}

TEST_F(Gm3ObjectStore, ASolidChainIsCopiedIntoNewSlots) {
  TGm3SolidRecord r{};
  r.Own0[0] = 1;
  // Next names a slot that is filled further down; the links are not followed until the chain is
  // copied.
  r.Next = 2;
  Gm3PutAsSolid(1, r);  // slot 1
  r.Own0[0] = 2;
  r.Next = 3;
  Gm3PutObject(gm3kind::Solid, 2, &r);
  r.Own0[0] = 3;
  r.Next = 0;
  Gm3PutObject(gm3kind::Solid, 3, &r);
  // Slots 2 and 3 were written straight into the store, so the counter is raised by hand. The copy
  // takes its new slots after it, from 4 on.
  Gm3Counters.SolidSlots = 3;
  int32_t first = 0;
  Gm3CopyFaceChain(1, first);
  EXPECT_EQ(first, 4);
  for (int slot = 4, tag = 1; slot <= 6; ++slot, ++tag) {
    Gm3GetObject(gm3kind::Solid, static_cast<uint16_t>(slot), &r);
    EXPECT_EQ(r.Own0[0], tag);
    // The links are renumbered along with the copy: 4 leads to 5, 5 to 6, and 6 ends the chain
    // with 0.
    EXPECT_EQ(Copy(r.Next), slot < 6 ? slot + 1 : 0);
  }
  TGm3SolidRecord head{};
  ASSERT_TRUE(Gm3GetAsSolid(1, head));
  EXPECT_EQ(head.Own0[0], 1);
  // The number 1 given through Gm3PutAsSolid is not visible to Gm3GetSolid; the two are looked up
  // separately.
  EXPECT_FALSE(Gm3GetSolid(1, head));  // no SOLID 1
  ErrorByte = 0;
}

// A plane curve's header with `points` defining points written as its first nodes.
TGm3CurveHeader PlaneHeader(int32_t first, int32_t last, const std::vector<std::pair<double, double>>& points) {
  TGm3CurveHeader h;
  Gm3NewCurveHeader(1, h);
  h.First = first;
  h.Last = last;
  // The nodes go after those already stored, so the first one's number depends on what earlier
  // curves left behind.
  h.FirstNode = Gm3ObjectCount(gm3kind::CurveNode) + 1;
  // SpanCount holds the number of defining points here; completing the curve adds one end node
  // beyond them.
  h.SpanCount = static_cast<int16_t>(points.size());
  for (size_t k = 0; k < points.size(); ++k) {
    // Position and element stay 0, to be filled in when Gm3PutCurve completes the header.
    const TGm3CurveNode n{points[k].first, points[k].second, 0, 0, 0};
    Gm3PutObject(gm3kind::CurveNode, static_cast<uint16_t>(h.FirstNode + k), &n);
  }
  return h;
}

TEST_F(Gm3ObjectStore, PlaneCurveNodesLieOnTheirElements) {
  struct Case {
    const char* what;
    std::vector<TGpsElement> run;
    std::vector<std::pair<double, double>> points;
    // Each increment is the length from the node before, or from the start. Points at 15 and 4 on
    // a path of 20 are sorted to 4 and 15 and give 4, 11 and 5.
    std::vector<double> increments;  // of the nodes, the end node last
    std::vector<int32_t> elements;
    double length;
  };
  const double pi = std::numbers::pi;
  const std::vector<Case> cases = {
      {"a joint point counts once, on the second line",
       {Line(0, 0), Line(10, 0), Line(10, 10)}, {{10, 0}}, {10, 10}, {2, 2}, 20},
      {"the start of a closed curve counts once, at 0",
       {Line(0, 0), Line(10, 0), Line(10, 10), Line(0, 10), Line(0, 0)}, {{0, 0}}, {0, 40}, {1, 4}, 40},
      {"the very end of an open curve counts on its last element",
       {Line(0, 0), Line(10, 0), Line(10, 10)}, {{10, 10}}, {20, 0}, {2, 2}, 20},
      {"nodes are sorted by position",
       {Line(0, 0), Line(10, 0), Line(10, 10)}, {{10, 5}, {4, 0}}, {4, 11, 5}, {1, 2, 2}, 20},
      {"a full circle is 2 pi r long", {Arc(3, 5, 0, 0, 0, 5), Line(5, 0)}, {}, {10 * pi}, {1}, 10 * pi},
      {"a quarter of a counter-clockwise arc",
       {Arc(3, 5, 0, 0, 0, 5), Line(-5, 0)}, {{0, 5}}, {2.5 * pi, 2.5 * pi}, {1, 1}, 5 * pi},
      {"a quarter of a clockwise arc", {Arc(-3, 5, 0, 0, 0, 5), Line(-5, 0)}, {{0, -5}},
       {2.5 * pi, 2.5 * pi}, {1, 1}, 5 * pi},
      {"no defining points: one end node", {Line(0, 0), Line(3, 4)}, {}, {5}, {1}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each run is written from record 1, over the one before it.
    const int32_t last = Write(1, c.run);
    TGm3CurveHeader h = PlaneHeader(1, last, c.points);
    Gm3PutCurve(1, h, 1);
    ASSERT_EQ(ErrorByte, 0);
    TGm3CurveHeader back{};
    Gm3GetCurve(1, back);
    EXPECT_NEAR(back.Length, c.length, 1e-9);
    // The stored nodes are the defining points and the end node, hence one more than SpanCount.
    ASSERT_EQ(back.SpanCount + 1u, c.increments.size());
    for (size_t k = 0; k < c.increments.size(); ++k) {
      const TGm3CurveNode n = Node(back.FirstNode + static_cast<int32_t>(k));
      EXPECT_NEAR(n.Position, c.increments[k], 1e-9) << "node " << k;
      EXPECT_EQ(Copy(n.Element), c.elements[k]) << "node " << k;
    }
    // The nodes are cut back because PlaneHeader appends after the count, and the next case should
    // not build on this one's nodes.
    Gm3Store()->Truncate(gm3kind::CurveNode, 1);
  }
}

TEST_F(Gm3ObjectStore, PlaneCurveCompletionRefusesNodesOffOrTwiceOnTheCurve) {
  const int32_t last = Write(1, {Line(0, 0), Line(10, 0), Line(10, 10)});
  // The path runs along y = 0 and then x = 10, so (3, 3) is on neither line.
  TGm3CurveHeader h = PlaneHeader(1, last, {{3, 3}});
  const int32_t nodes = h.FirstNode;
  Gm3PutCurve(1, h, 1);
  EXPECT_EQ(ErrorByte, err::gm3::PointOffCurve);
  // The node that PlaneHeader wrote is gone again, which puts the count back to its value before
  // the header was made.
  EXPECT_EQ(Gm3ObjectCount(gm3kind::CurveNode), nodes - 1);
  TGm3IndexEntry e{};
  EXPECT_TRUE(Gm3GetObjectDefined(gm3kind::CurveIndex, 1, &e));  // stored all the same
  ErrorByte = 0;
  // The path comes back to (5, 0) at its open end: found on the first and the last element.
  const int32_t last2 = Write(10, {Line(0, 0), Line(10, 0), Line(10, 10), Line(5, 0)});
  // This open path passes (5, 0) inside its first line, at length 5, and again at its end, so one
  // point has two positions. The start of a closed curve is accepted and counted once.
  TGm3CurveHeader h2 = PlaneHeader(10, last2, {{5, 0}});
  Gm3PutCurve(2, h2, 1);
  EXPECT_EQ(ErrorByte, err::gm3::CurveSpanMismatch);
  ErrorByte = 0;
}

TEST_F(Gm3ObjectStore, SpatialCurveNodesEndItsRuns) {
  // The first run is 5 + 12 = 17 long, from the origin over (3, 4, 0) to (3, 4, 12). The second
  // starts at that same point and adds 1, which makes 18.
  const int32_t last = Write(1, {Space(4, 0, 0, 0), Space(4, 3, 4, 0), Space(5, 3, 4, 12), Space(4, 3, 4, 12),
                                 Space(-5, 3, 4, 13)});
  // No nodes are written beforehand: in this mode the completion makes them from the ends of the
  // runs.
  TGm3CurveHeader h;
  Gm3NewCurveHeader(1, h);
  h.First = 1;
  h.Last = last;
  Gm3PutCurve(5, h, 2);
  ASSERT_EQ(ErrorByte, 0);
  Gm3GetCurve(5, h);
  EXPECT_EQ(Copy(h.SpanCount), 1);
  EXPECT_NEAR(h.Length, 18, 1e-12);
  // Positions are increments here too: 17 to the joint, then 1 to the end node.
  EXPECT_NEAR(Node(h.FirstNode).Position, 17, 1e-12);
  EXPECT_EQ(Copy(Node(h.FirstNode).Element), 2);
  EXPECT_EQ(Copy(Node(h.FirstNode + 1).Z), 13);
  EXPECT_NEAR(Node(h.FirstNode + 1).Position, 1, 1e-12);
  // A plane line record among the spatial ones makes the completion refuse the run.
  Write(10, {Space(4, 0, 0, 0), Line(1, 1)});
  h.First = 10;
  h.Last = 11;
  Gm3PutCurve(6, h, 2);
  EXPECT_EQ(ErrorByte, err::gm3::CurveSpanMismatch);
  ErrorByte = 0;
}

}  // namespace
}  // namespace kv::test
