#include "geometry/curves/curve_evaluator.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/curves/tests/test_polyline.h"

namespace kv::test {
namespace {

struct Walk {
  std::unique_ptr<TTestPolyline> curve;
  TTestPolylineEvaluator* evaluator;

  Walk(int32_t dim, std::initializer_list<TKTPointS3> points)
      : curve(std::make_unique<TTestPolyline>(dim, points)),
        evaluator(static_cast<TTestPolylineEvaluator*>(curve->CreateEvaluator())) {}
  ~Walk() { FreeMapper(evaluator); }

  TKTPointD3 PlanTangentAt(double t, bool left = false) {
    evaluator->SetParam(t);
    if (left) evaluator->UseLeftSide();
    TKTPointD3 v{9, 9, 9};
    evaluator->GetPlanTangent(v);
    EXPECT_EQ(evaluator->Param(), t) << "the position is kept";
    EXPECT_EQ(evaluator->LeftSide, left);
    return v;
  }
};

void ExpectVector(const TKTPointD3& v, double x, double y) {
  EXPECT_NEAR(v.x, x, 1e-12);
  EXPECT_NEAR(v.y, y, 1e-12);
  EXPECT_EQ(v.z, 0);
}

TEST(CurveEvaluator, PlanTangentLooksForANeighbourWithAPlanDirection) {
  // An open curve: a vertical span, then one in the plan.
  Walk upFirst(3, {{0, 0, 0}, {0, 0, 5}, {3, 4, 5}});
  ExpectVector(upFirst.PlanTangentAt(0.5), 0.6, 0.8);
  ExpectVector(upFirst.PlanTangentAt(1.5), 0.6, 0.8);
  // The vertical span last: the forward walk ends at once, so it looks backwards.
  Walk upLast(3, {{0, 0, 0}, {3, 4, 0}, {3, 4, 5}});
  ExpectVector(upLast.PlanTangentAt(1.5), 0.6, 0.8);
  ExpectVector(upLast.PlanTangentAt(1.5, true), 0.6, 0.8);
  // Reached from the left, the span before is asked first.
  Walk between(3, {{0, 0, 0}, {1, 0, 0}, {1, 0, 5}, {1, 2, 5}});
  ExpectVector(between.PlanTangentAt(1.5), 0, 1);
  ExpectVector(between.PlanTangentAt(1.5, true), 1, 0);
  // A span without length has no tangent at all.
  Walk point(2, {{0, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  ExpectVector(point.PlanTangentAt(0.5), 1, 0);
}

TEST(CurveEvaluator, PlanTangentWrapsRoundAClosedCurve) {
  // The plan spans lie before the current one: the forward search goes on through First and
  // finds span 1 before it could reach span 2 backwards.
  Walk closed(3, {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 4}, {0, 0, 0}});
  ASSERT_TRUE(closed.curve->IsClosed());
  ExpectVector(closed.PlanTangentAt(2.5), 1, 0);
  ExpectVector(closed.PlanTangentAt(2.5, true), -1, 0);
}

TEST(CurveEvaluator, PlanTangentWithoutAnyPlanExtentIsZero) {
  Walk open(3, {{1, 1, 0}, {1, 1, 1}, {1, 1, 3}});
  ExpectVector(open.PlanTangentAt(1.5), 0, 0);
  EXPECT_EQ(open.evaluator->SpanIndex(), 2);
  Walk closed(3, {{1, 1, 0}, {1, 1, 1}, {1, 1, 0}});
  ASSERT_TRUE(closed.curve->IsClosed());
  ExpectVector(closed.PlanTangentAt(0.5), 0, 0);
}

TEST(CurveEvaluator, MovesByArcLength) {
  Walk two(2, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});  // spans of 3 and 4
  struct Case {
    double from;
    bool forward;
    double s;
    double to;
    double rest;
  };
  for (const Case& c : std::initializer_list<Case>{
           {0, true, 5, 1.5, 0},
           {0.5, true, 1.5, 1, 0},
           {0, true, 10, 2, 3},  // past the end: the shortfall comes back
           {1.5, true, 0, 1.5, 0},
           {1.5, false, 5, 0, 0},
           {1.5, false, 2.5, 2.5 / 3, 0},
           {1.5, false, 10, 0, 5},
           {1.5, false, 0, 1.5, 0},
       }) {
    two.evaluator->SetParam(c.from);
    const double rest = c.forward ? two.evaluator->MoveForward(c.s) : two.evaluator->MoveBackward(c.s);
    EXPECT_NEAR(two.evaluator->Param(), c.to, 1e-12) << c.from << (c.forward ? " + " : " - ") << c.s;
    EXPECT_NEAR(rest, c.rest, 1e-12) << c.from << (c.forward ? " + " : " - ") << c.s;
    // A move forwards arrives from the left; a move backwards leaves the side alone.
    EXPECT_EQ(two.evaluator->LeftSide, c.forward && c.s > 0);
  }
}

TEST(CurveEvaluator, LocalPositions) {
  Walk two(2, {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  int32_t span = 0;
  EXPECT_EQ(two.evaluator->LocalParam(span, 1), 0);
  EXPECT_EQ(span, 2);
  EXPECT_EQ(two.evaluator->LocalParam(span, 2), 1);
  EXPECT_EQ(two.evaluator->LocalParam(span, 0.75), 0.75);
  EXPECT_EQ(span, 1);
  TKTPointD3 p;
  two.evaluator->PointAtLocal(2, p, 0.5);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 2);
  two.evaluator->TangentAtLocal(2, p, 0.25);
  ExpectVector(p, 0, 1);
  TKTPointD2 q;
  two.evaluator->PlanPointAtLocal(1, q, 1.0 / 3);
  EXPECT_NEAR(q.x, 1, 1e-12);
  two.evaluator->PlanNormalAtLocal(1, q, 0.3);
  EXPECT_EQ(q.x, 0);
  EXPECT_EQ(q.y, 1);
  two.evaluator->SetParam(0);
  EXPECT_TRUE(CurveDefinedHere(*two.evaluator, true));
  EXPECT_FALSE(CurveDefinedHere(*two.evaluator, false));
  TKTBoxS3 box;
  box.empty = false;
  two.evaluator->SpanBox(box);
  EXPECT_TRUE(box.empty);
}

}  // namespace
}  // namespace kv::test
