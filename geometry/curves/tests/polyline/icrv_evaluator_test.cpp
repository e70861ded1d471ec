/*
 * Places an evaluator on small polylines by parameter, span or step, and checks the span, the
 * parameter and the values it then holds. Spans count from 1, and span i runs from vertex i - 1 to
 * vertex i. The skip mode is set before the curve, since SetCurve already uses it to find the last
 * usable span and to refuse a curve without any. A partner must likewise stand on its span before
 * the other evaluator takes values against it.
 */
#include "geometry/curves/icrv_evaluator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"

namespace kv::test {
namespace {

void ExpectThrowsText(const std::function<void()>& f, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), text);
  }
}

TEST(ICrvEvaluator, SetParamAtTheEndWrapsOnAClosedCurveOnly) {
  auto sq = Square();
  TKTICrvEvaluator ev;
  ev.SetCurve(sq.get());
  ev.SetParam(4);
  // The end of the four-span square is also its start, so 4 becomes 0 on span 1.
  EXPECT_EQ(ev.SpanIndex(), 1);
  EXPECT_EQ(ev.Param(), 0);
  auto open = Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  ev.SetCurve(open.get());
  ev.SetParam(4);
  EXPECT_EQ(ev.SpanIndex(), 4);
  EXPECT_EQ(ev.Param(), 4);
  TKTPointD3 p;
  ev.GetPoint(p);
  EXPECT_EQ(p.x, 4);
  ev.SetParam(2);
  ev.UseLeftSide();
  // Parameter 2 is the vertex between spans 2 and 3; the left side takes the span that ends there.
  EXPECT_EQ(ev.SpanIndex(), 2);
  EXPECT_EQ(ev.Param(), 2);
  EXPECT_TRUE(ev.LeftSide);
}

TEST(ICrvEvaluator, SkipModesPassOverSpansWithoutPlanLength) {
  auto c = Polyline({{0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {2, 1}, {2, 1}});
  TKTICrvEvaluator ev;
  ev.SetSkipMode(1);
  ev.SetCurve(c.get());
  // Spans 1, 2, 4 and 6 have no length, which leaves 3 and 5 as the first and last.
  EXPECT_EQ(ev.FLastSpan, 5);
  ev.First();
  EXPECT_EQ(ev.SpanIndex(), 3);
  EXPECT_TRUE(ev.IsFirstSpan());
  ExpectThrowsText([&] { ev.Prior(); }, polyline_text::kFirstSpanDegenerate);
  // Starting again keeps the rest independent of where the failed step left the evaluator.
  ev.First();
  ev.Next();
  EXPECT_EQ(ev.SpanIndex(), 5);
  EXPECT_TRUE(ev.IsLastSpan());
  ExpectThrowsText([&] { ev.Next(); }, polyline_text::kLastSpanDegenerate);
  auto point = Polyline({{1, 1}, {1, 1}});
  ExpectThrowsText([&] { ev.SetCurve(point.get()); }, polyline_text::kDegeneratesToPoint);
}

TEST(ICrvEvaluator, ModeTwoKeepsLineValuesAgainstThePartner) {
  auto a = Polyline({{0, 0}, {4, 0}});
  auto b = Polyline({{1, -1}, {1, 2}, {3, 2}});
  TKTICrvEvaluator ea, eb;
  ea.SetSkipMode(2);
  eb.SetSkipMode(2);
  eb.SetPartner(&ea);
  ea.SetCurve(a.get());
  ea.First();
  eb.SetCurve(b.get());
  eb.First();
  // The value of a point is its product with the partner span's normal, not scaled to unit length:
  // 4 * -1 = -4 at the start and 4 * 2 = 8 at the end.
  EXPECT_EQ(eb.FStartValue, -4);  // normal (0, 4)
  EXPECT_EQ(eb.FEndValue, 8);
  eb.Next();
  EXPECT_EQ(eb.FStartValue, 8);
  EXPECT_EQ(eb.FEndValue, 8);
}

TEST(ICrvEvaluator, TangentsMovesAndRanges) {
  auto c = Polyline({{0, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}});
  TKTICrvEvaluator ev;
  ev.SetCurve(c.get());
  ev.SetSpan(2);
  ExpectThrowsText([&] {
    TKTPointD3 t;
    ev.GetTangent(t);
  }, polyline_text::kCoincidentPointsInCurve);
  auto unit = Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  ev.SetCurve(unit.get());
  ev.SetParam(1.5);
  // Only 1.5 lies behind the position, so the move stops at 0 and returns the 8.5 it could not
  // use.
  EXPECT_DOUBLE_EQ(ev.MoveBackward(10), 8.5);
  EXPECT_EQ(ev.Param(), 0);
  ev.SetParam(2.5);
  EXPECT_DOUBLE_EQ(ev.MoveBackward(1.25), 0);
  EXPECT_DOUBLE_EQ(ev.Param(), 1.25);
  ev.MoveToNearest({2.2, 5, 0});
  EXPECT_DOUBLE_EQ(ev.Param(), 2.2);
  // A right turn at vertex 2 and a left one at vertex 1 of the zigzag.
  auto zig = Polyline({{0, 0}, {1, 0}, {1, 1}, {2, 1}, {3, 1}});
  ev.SetCurve(zig.get());
  std::vector<std::pair<double, double>> pieces;
  // The right turn at 2 and the straight vertex at 3 split the range, while the left turn at 1
  // does not.
  ev.ForEachRange(0, true,
                  [](void* d, double a, double b) { static_cast<std::vector<std::pair<double, double>>*>(d)->push_back({a, b}); },
                  &pieces, 0, 4);
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], std::make_pair(0.0, 2.0));
  EXPECT_EQ(pieces[1], std::make_pair(2.0, 3.0));
  EXPECT_EQ(pieces[2], std::make_pair(3.0, 4.0));
}

}  // namespace
}  // namespace kv::test
