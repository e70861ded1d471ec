/*
 * Runs the intersector on small polylines whose contacts can be worked out by hand. The result
 * comes in two parts: a return value, which for two curves is a code and not a count, and the
 * contact records, which stay in the intersector until Clear or go to a handler if one is set.
 * Quick mode and corner reversals report through exceptions, so those tests compare the message
 * text. The stop request test also changes process-wide state, the message pump and the stop flag,
 * and has to put both back before its second run.
 */
#include "geometry/curves/icurve_intersector.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"
#include "platform/pending_messages.h"

namespace kv::test {
namespace {

struct Found {
  double param;
  int32_t kind;
};

std::vector<Found> Records(TKTICurveIntersector& x) {
  std::vector<Found> out;
  // Items are numbered from 1, so the loop includes Count() itself.
  for (int32_t i = 1; i <= x.Count(); ++i) out.push_back({x.Item(i)->param1, x.Item(i)->kind});
  return out;
}

TEST(ICurveIntersector, TheSquareAgainstHorizontalLines) {
  auto sq = Square();
  struct Case {
    double y;
    std::vector<Found> found;
  };
  // A vertex on the line counts with the side above it. At y = 1 the square climbs onto the line
  // at parameter 2 (kind 2) and drops off it at 3 (kind 1), so the top edge gives two records. At
  // y = 0 no vertex lies below the line, so the bottom edge gives none.
  for (const Case& c : {Case{0.5, {{1.5, 2}, {3.5, 1}}}, Case{0, {}}, Case{1, {{2, 2}, {3, 1}}}, Case{3, {}}}) {
    TKTICurveIntersector x;
    EXPECT_EQ(x.IntersectLine(sq.get(), 0, 1, -c.y), static_cast<int32_t>(c.found.size()));
    const std::vector<Found> got = Records(x);
    ASSERT_EQ(got.size(), c.found.size()) << c.y;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].param, c.found[i].param) << c.y;
      EXPECT_EQ(got[i].kind, c.found[i].kind) << c.y;
    }
  }
  TKTICurveIntersector x;
  x.IntersectLine(sq.get(), 0, 1, -0.5);
  EXPECT_EQ(x.Item(1)->x, 1);
  EXPECT_EQ(x.Item(1)->param2, 1);  // the position along the line
  EXPECT_EQ(x.Item(1)->source, reinterpret_cast<intptr_t>(sq.get()));
  auto open = Polyline({{0, 0}, {1, 1}, {2, 0}});
  TKTICurveIntersector y;
  EXPECT_EQ(y.IntersectLinePts(open.get(), {0, 0.5f}, {2, 0.5f}), 2);
}

TEST(ICurveIntersector, CurvesCrossTouchAndNest) {
  auto big = Square(4);
  auto overlapping = Square(2, 3, 3);
  auto inner = Square(1, 1, 1);
  TKTICurveIntersector x;
  // The code is 4 because the outlines cross, while the number of crossings is in Count(): (4, 3)
  // on the right edge and (3, 4) on the top edge. Nested and separate squares both give 0, so this
  // code alone can't tell them apart.
  EXPECT_EQ(x.IntersectCurves(big.get(), overlapping.get()), 4);
  EXPECT_EQ(x.Count(), 2);
  EXPECT_EQ(x.FCrossings, 2);
  EXPECT_DOUBLE_EQ(x.Item(1)->x, 4);
  EXPECT_DOUBLE_EQ(x.Item(1)->y, 3);
  x.Clear();
  EXPECT_EQ(x.IntersectCurves(big.get(), inner.get()), 0);
  EXPECT_EQ(x.Count(), 0);
  EXPECT_EQ(x.IntersectCurves(big.get(), Square(1, 10, 10).get()), 0);
  EXPECT_EQ(x.CurvesMeet(big.get(), overlapping.get()), 1);
  EXPECT_EQ(x.Count(), 0);
  EXPECT_EQ(x.CurvesMeet(big.get(), inner.get()), 0);
}

TEST(ICurveIntersector, QuickModeStopsAtTheFirstFinding) {
  auto big = Square(4);
  auto overlapping = Square(2, 3, 3);
  TKTICurveIntersector x;
  x.FQuick = true;
  try {
    x.IntersectCurves(big.get(), overlapping.get());
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), polyline_text::kCurvesMustNotCross);
  }
  x.FOverlapAllowed = true;
  // With overlap allowed, quick mode answers 3 where the full run answers 4, and a curve against
  // itself also gives 3.
  EXPECT_EQ(x.IntersectCurves(big.get(), overlapping.get()), 3);
  EXPECT_EQ(x.IntersectCurves(big.get(), big.get()), 3);
  EXPECT_EQ(x.IntersectCurves(big.get(), Square(1, 1, 1).get()), 0);
}

TEST(ICurveIntersector, AFigureEightCrossesItselfOnceEachWay) {
  auto eight = Polyline({{0, 0}, {2, 2}, {2, 0}, {0, 2}, {0, 0}});
  TKTICurveIntersector x;
  // Spans 0 and 2 meet at (1, 1). Each of them reports the meeting from its own side, so the
  // parameters 0.5 and 2.5 change places and the kinds 1 and 2 add up to 3. The shared start and
  // end vertex adds no record.
  EXPECT_EQ(x.IntersectCurves(eight.get(), eight.get()), 4);
  ASSERT_EQ(x.Count(), 2);
  EXPECT_DOUBLE_EQ(x.Item(1)->x, 1);
  EXPECT_DOUBLE_EQ(x.Item(1)->param1, 0.5);
  EXPECT_DOUBLE_EQ(x.Item(1)->param2, 2.5);
  EXPECT_DOUBLE_EQ(x.Item(2)->param1, 2.5);
  EXPECT_EQ(x.Item(2)->kind, 3 - x.Item(1)->kind);
  x.Clear();
  EXPECT_EQ(x.IntersectCurves(Square().get(), nullptr), 0);
}

TEST(ICurveIntersector, ContactsGoToTheHandlerWhenOneIsSet) {
  std::vector<TKTIntersection> got;
  TKTICurveIntersector x;
  // The lambda captures nothing, so it can serve as a plain function pointer, and the vector
  // reaches it through the data pointer. The vector must therefore outlive the run.
  x.SetHandler({[](void* d, const TKTIntersection& r) { static_cast<std::vector<TKTIntersection>*>(d)->push_back(r); },
                &got});
  EXPECT_EQ(x.IntersectCurves(Square(4).get(), Square(2, 3, 3).get()), 4);
  EXPECT_EQ(x.Count(), 0);
  EXPECT_EQ(got.size(), 2u);
}

TEST(ICurveIntersector, ReversalsNeedASide) {
  TKTICurveIntersector x;
  TKTLineRecord in, out;
  MakeLineRecord({0, 0}, {1, 0}, in);
  MakeLineRecord({1, 0}, {0, 0}, out);
  try {
    // The second segment runs straight back over the first, so neither side is the inner one. The
    // call throws until a reversal side is set, and then returns that side.
    x.SideAtCorner(in, out, {0.5, 1});
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), polyline_text::kReversal180);
    EXPECT_EQ(e.what()[0], '\r');
  }
  x.SetReversalSide(-1);
  EXPECT_EQ(x.SideAtCorner(in, out, {0.5, 1}), -1);
  TKTLineRecord up;
  MakeLineRecord({1, 0}, {1, 1}, up);
  EXPECT_EQ(x.SideAtCorner(in, up, {0.5, 0.5}), 1);   // inside a left turn
  EXPECT_EQ(x.SideAtCorner(in, up, {2, 0.5}), -1);
  EXPECT_EQ(x.SideAtCorner(in, up, {1, 0.5}), 0);
}

// A long zigzag crossing that stops when the stop request comes through the message pump.
TEST(ICurveIntersector, AStopRequestEndsALongRun) {
  Owned<TKTIntCurve> a(new TKTIntCurve(2)), b(new TKTIntCurve(2));
  // The zigzags are half a unit apart and cross once between neighbouring vertices of the first:
  // at x = 1.75, 2.75 and so on to 19999.75, which makes 19999 crossings.
  for (int32_t i = 1; i <= 20000; ++i) {
    a->SetVertex(i - 1, {static_cast<double>(i), i % 2 ? 1.0 : -1.0, 0});
    b->SetVertex(i - 1, {i + 0.5, i % 2 ? -1.0 : 1.0, 0});
  }
  static int pumped = 0;
  pumped = 0;
  platform::SetPendingMessagesPump([] {
    ++pumped;
    ProcessStopRequested = true;
  });
  TKTICurveIntersector x;
  x.SetFlagB(1);
  EXPECT_THROW(x.IntersectCurves(a.get(), b.get()), EProcessStoped);
  EXPECT_EQ(pumped, 1);
  EXPECT_LT(x.Count(), 19999);
  // Both settings outlive this intersector. Left in place, they could stop the second run below or
  // a later test.
  ProcessStopRequested = false;
  platform::SetPendingMessagesPump(nullptr);
  try {
    throw EProcessStoped();
  } catch (const EProcessStoped& e) {
    EXPECT_STREQ(e.what(), "\xCF\xF0\xEE\xF6\xE5\xF1\xF1 \xEF\xF0\xE5\xF0\xE2\xE0\xED \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xE5\xEC");
  }
  // Without the stop flag the run ends with every crossing.
  TKTICurveIntersector whole;
  EXPECT_EQ(whole.IntersectCurves(a.get(), b.get()), 4);
  EXPECT_EQ(whole.Count(), 19999);
}

}  // namespace
}  // namespace kv::test
