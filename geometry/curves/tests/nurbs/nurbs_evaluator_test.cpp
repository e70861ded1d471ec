// The NURBS evaluator's edge cases: spans of zero length, single Beziers, the
// rational quarter circle, the ends of the walk, the left side, tangents where derivatives
// vanish, local parameters and the Bezier forms of spans.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <typeinfo>

#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"

namespace kv::test {
namespace {

void ExpectPoint(const TKTPointD3& p, double x, double y, double tol = 1e-15) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
  EXPECT_EQ(p.z, 0);
}

Owned<TKTNCurveEvaluator> On(TKTCurve& c) {
  Owned<TKTNCurveEvaluator> e(static_cast<TKTNCurveEvaluator*>(c.CreateEvaluator()));
  e->SetCurve(&c);
  return e;
}

// The cubic of five control points on the knots 0, 0, 0, 0, 1, 2, 2, 2, 2.
Owned<TKTNURBSCurve> TwoSpanCubic() {
  return Nurbs(3, {{0, 0}, {1, 2}, {2, -1}, {3, 1}, {4, 0}}, {0, 0, 0, 0, 1, 2, 2, 2, 2});
}

TEST(NurbsEvaluator, TheCurveMakesItsOwnKind) {
  auto c = TwoSpanCubic();
  Owned<TKTCurveEvaluator> e(c->CreateEvaluator());
  ASSERT_NE(dynamic_cast<TKTNCurveEvaluator*>(e.get()), nullptr);
  EXPECT_EQ(e->Curve(), nullptr);  // not yet on the curve
  e->SetCurve(c.get());
  EXPECT_EQ(e->Curve(), c.get());
  EXPECT_TRUE(e->CurveClass().IsInstance(*c));
  EXPECT_TRUE(static_cast<TKTNCurveEvaluator&>(*e).IsNurbsEvaluator());
}

TEST(NurbsEvaluator, ASingleBezierHasOneSpanThatFirstAndLastKeep) {
  auto c = Nurbs(3, {{0, 0}, {1, 2}, {2, -1}, {3, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
  auto e = On(*c);
  EXPECT_TRUE(e->IsSingleBezier());
  EXPECT_EQ(e->DistinctCount(), 1);
  EXPECT_EQ(e->SpanIndex(), 3);
  EXPECT_EQ(e->SpanNo(), 1);
  e->SetParam(0.25);
  e->First();
  EXPECT_EQ(e->SpanIndex(), 3);
  EXPECT_EQ(e->Param(), 0.25);
  e->Last();
  EXPECT_EQ(e->SpanIndex(), 3);
  EXPECT_EQ(e->Param(), 0.25);
  EXPECT_TRUE(e->IsFirstSpan());
  EXPECT_TRUE(e->IsLastSpan());
  // Its Bezier form is the control polygon itself.
  TKTBezierCurve* b = e->CurrentSpanBezier();
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Degree(), 3);
  for (int32_t i = 0; i <= 3; ++i) {
    TKTPointD3 q, r;
    b->GetControlPoint(i, q);
    c->GetControlPoint(i, r);
    EXPECT_EQ(q.x, r.x);
    EXPECT_EQ(q.y, r.y);
  }
}

TEST(NurbsEvaluator, TheSpanOfZeroLengthIsPassedOver) {
  auto c = Nurbs(2, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}}, {0, 0, 0, 1, 1, 2, 3, 3, 3});
  auto e = On(*c);
  EXPECT_FALSE(e->IsSingleBezier());
  EXPECT_EQ(e->DistinctCount(), 3);
  EXPECT_EQ(e->SpanIndex(), 2);
  EXPECT_EQ(e->SpanNo(), 1);
  EXPECT_TRUE(e->IsFirstSpan());
  e->Next();
  EXPECT_EQ(e->SpanIndex(), 4);  // span 3 is [1, 1]
  EXPECT_EQ(e->SpanNo(), 2);
  EXPECT_EQ(e->SpanStartParam(), 1);
  EXPECT_EQ(e->SpanEndParam(), 2);
  EXPECT_EQ(e->Param(), 1);
  EXPECT_FALSE(e->IsFirstSpan());
  e->Next();
  EXPECT_EQ(e->SpanIndex(), 5);
  EXPECT_EQ(e->SpanNo(), 3);
  EXPECT_TRUE(e->IsLastSpan());
  // Backwards over the same spans.
  e->Prior();
  EXPECT_EQ(e->SpanIndex(), 4);
  e->Prior();
  EXPECT_EQ(e->SpanIndex(), 2);
  e->GoToSpanNo(3);
  EXPECT_EQ(e->SpanIndex(), 5);
  e->GoToSpanNo(2);
  EXPECT_EQ(e->SpanIndex(), 4);
  EXPECT_EQ(e->PrevSpan(4), 4);
  EXPECT_EQ(e->PrevSpan(3), 2);
  EXPECT_EQ(e->NextSpan(3), 4);
  EXPECT_EQ(e->NextSpan(0), 2);
  EXPECT_EQ(e->NextSpan(6), -1);
}

TEST(NurbsEvaluator, SetParamAtAnInnerKnotStartsTheSpanThatBeginsThere) {
  auto c = Nurbs(2, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}}, {0, 0, 0, 1, 1, 2, 3, 3, 3});
  auto e = On(*c);
  e->SetParam(2);
  EXPECT_EQ(e->SpanIndex(), 5);
  EXPECT_EQ(e->SpanStartParam(), 2);
  EXPECT_EQ(e->Param(), 2);
  e->SetParam(1);
  EXPECT_EQ(e->SpanIndex(), 4);
  EXPECT_EQ(e->Param(), 1);
  // Inside a span and at the end of the domain.
  e->SetParam(1.5);
  EXPECT_EQ(e->SpanIndex(), 4);
  e->SetParam(3);
  EXPECT_EQ(e->SpanIndex(), 5);
  EXPECT_EQ(e->Param(), 3);
  TKTPointD3 p;
  e->GetPoint(p);
  ExpectPoint(p, 5, 1);
}

TEST(NurbsEvaluator, DerivativesAboveTheDegreeAreZeroAndOrderZeroIsThePoint) {
  auto c = TwoSpanCubic();
  auto e = On(*c);
  e->SetParam(0.3);
  TKTPointD3 p, d0, d4, d9;
  e->GetPoint(p);
  e->GetDerivative(0, d0);
  e->GetDerivative(4, d4);
  e->GetDerivative(9, d9);
  EXPECT_EQ(std::memcmp(&p, &d0, sizeof p), 0);
  ExpectPoint(d4, 0, 0, 0);
  ExpectPoint(d9, 0, 0, 0);
  // The same values as the curve's own, lower orders before higher ones or after.
  for (int32_t k = 3; k >= 1; --k) {
    TKTPointD3 v, w;
    e->GetDerivative(k, v);
    c->DerivativeN(k, true, w, 0.3);
    EXPECT_NEAR(v.x, w.x, 1e-13 * (1 + std::fabs(w.x))) << k;
    EXPECT_NEAR(v.y, w.y, 1e-13 * (1 + std::fabs(w.y))) << k;
  }
}

TEST(NurbsEvaluator, TheRationalQuarterCircle) {
  auto c = Nurbs(2, {{1, 0, 1}, {1, 1, 1}, {0, 1, 2}}, {0, 0, 0, 1, 1, 1});
  auto e = On(*c);
  e->SetParam(1);
  TKTPointD3 p, d1, d2;
  e->GetPoint(p);
  e->GetDerivative(1, d1);
  e->GetDerivative(2, d2);
  ExpectPoint(p, 0, 1);
  ExpectPoint(d1, -1, 0);
  ExpectPoint(d2, 1, -1);
  // In between the points lie on the unit circle.
  for (double t = 0; t <= 1; t += 0.125) {
    e->SetParam(t);
    e->GetPoint(p);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-15) << t;
  }
  TKTPointD3 tangent;
  e->SetParam(0);
  e->GetTangent(tangent);
  ExpectPoint(tangent, 0, 1);
}

TEST(NurbsEvaluator, NextPastTheLastSpanLeavesNoSpanWithoutAnError) {
  auto c = TwoSpanCubic();
  auto e = On(*c);
  EXPECT_EQ(e->SpanIndex(), 3);
  EXPECT_FALSE(e->IsLastSpan());
  e->Next();
  EXPECT_EQ(e->SpanIndex(), 4);
  EXPECT_TRUE(e->IsLastSpan());
  e->Next();
  EXPECT_EQ(e->SpanIndex(), -1);
  EXPECT_TRUE(e->IsLastSpan());
  EXPECT_TRUE(e->IsFirstSpan());
  EXPECT_EQ(e->SpanStartParam(), 0);
  EXPECT_EQ(e->SpanEndParam(), 0);
  EXPECT_EQ(e->CurrentSpanBezier(), nullptr);
  // With no span there is nothing further on.
  ExpectText([&] { e->Next(); }, nurbs_text::kEvaluatorSpanOutOfBounds);
  // First brings it back.
  e->First();
  EXPECT_EQ(e->SpanIndex(), 3);
  // Before the first span the same text, and no span is left.
  ExpectText([&] { e->Prior(); }, nurbs_text::kEvaluatorSpanOutOfBounds);
  EXPECT_EQ(e->SpanIndex(), -1);
  e->Last();
  EXPECT_EQ(e->SpanIndex(), 4);
  EXPECT_EQ(e->Param(), 1);
}

TEST(NurbsEvaluator, WithoutASpanTheEvaluatorStaysDetached) {
  TKTNCurveEvaluator e;
  Owned<TKTNURBSCurve> empty(new TKTNURBSCurve());
  e.SetCurve(empty.get());
  EXPECT_EQ(e.Curve(), nullptr);
  EXPECT_TRUE(e.IsLastSpan());
  EXPECT_TRUE(e.IsFirstSpan());
  EXPECT_EQ(e.SpanStartParam(), 0);
  EXPECT_EQ(e.SpanEndParam(), 0);
  TKTPointD3 p{1, 1, 1};
  e.GetPoint(p);
  ExpectPoint(p, 0, 0, 0);
  // Knots that all coincide: no span of length.
  auto flat = Nurbs(1, {{0, 0}, {1, 1}}, {2, 2, 2, 2});
  e.SetCurve(flat.get());
  EXPECT_EQ(e.Curve(), nullptr);
  e.SetCurve(nullptr);  // ignored
  auto polyline = Polyline({{0, 0}, {1, 0}});
  EXPECT_THROW(e.SetCurve(polyline.get()), std::bad_cast);
}

TEST(NurbsEvaluator, TheLeftSideOfAKnotIsTheEndOfTheSpanBefore) {
  auto c = TwoSpanCubic();
  auto e = On(*c);
  e->SetParam(1);
  EXPECT_EQ(e->SpanIndex(), 4);
  e->UseLeftSide();
  EXPECT_TRUE(e->LeftSide);
  EXPECT_EQ(e->SpanIndex(), 3);
  EXPECT_EQ(e->Param(), 1);
  TKTPointD3 d, expected;
  e->GetDerivative(2, d);
  c->DerivativeN(2, false, expected, 1);
  EXPECT_NEAR(d.x, expected.x, 1e-12);
  EXPECT_NEAR(d.y, expected.y, 1e-12);
  // SetParam at the end of the span moves on to the next one.
  e->SetParam(1);
  EXPECT_EQ(e->SpanIndex(), 4);
  EXPECT_FALSE(e->LeftSide);
  // Inside a span the flag alone.
  e->SetParam(1.5);
  e->UseLeftSide();
  EXPECT_EQ(e->SpanIndex(), 4);
  EXPECT_TRUE(e->LeftSide);
}

TEST(NurbsEvaluator, TheLeftSideOfTheStartOfAClosedCurveIsItsEnd) {
  auto c = Nurbs(2, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, {0, 0, 0, 1, 2, 3, 3, 3});
  ASSERT_TRUE(c->IsClosed());
  auto e = On(*c);
  e->UseLeftSide();
  EXPECT_EQ(e->SpanIndex(), 4);
  EXPECT_EQ(e->Param(), 3);
  // And the span before the first is the last.
  e->First();
  TKTBezierCurve* previous = e->PreviousSpanBezier();
  ASSERT_NE(previous, nullptr);
  TKTPointD3 end;
  previous->PointAt(end, 1);
  ExpectPoint(end, 0, 0);
}

TEST(NurbsEvaluator, TangentsWhereTheDerivativesVanish) {
  // A cusp-like start: the first three control points coincide, so at 0 the first and second
  // derivatives vanish and the third gives the direction.
  auto c = Nurbs(3, {{0, 0}, {0, 0}, {0, 0}, {3, 4}}, {0, 0, 0, 0, 1, 1, 1, 1});
  auto e = On(*c);
  TKTPointD3 t;
  e->GetTangent(t);
  ExpectPoint(t, 0.6, 0.8);
  // A span that is one point: every derivative vanishes, the curve's tangent at the next whole
  // parameter is taken.
  auto d = Nurbs(2, {{1, 1}, {1, 1}, {1, 1}, {2, 1}}, {0, 0, 0, 1, 2, 2, 2});
  auto f = On(*d);
  f->SetParam(0.5);
  TKTPointD3 u{9, 9, 9};
  f->GetTangent(u);
  ExpectPoint(u, 1, 0);
  // A curve that is one point throughout: the tangent is left as it was.
  auto g = Nurbs(1, {{1, 1}, {1, 1}}, {0, 0, 1, 1});
  auto h = On(*g);
  TKTPointD3 w{7, 7, 7};
  h->GetTangent(w);
  EXPECT_EQ(w.x, 7);
}

TEST(NurbsEvaluator, LocalParametersNumberTheDistinctSpans) {
  auto c = Nurbs(2, {{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}, {5, 1}}, {0, 0, 0, 1, 1, 2, 4, 4, 4});
  auto e = On(*c);
  int32_t no = 0;
  EXPECT_DOUBLE_EQ(e->LocalParam(no, 3), 0.5);
  EXPECT_EQ(no, 3);
  EXPECT_DOUBLE_EQ(e->LocalParam(no, 1.25), 0.25);
  EXPECT_EQ(no, 2);
  TKTPointD3 p, q;
  e->PointAtLocal(3, p, 0.5);
  c->PointAt(q, 3);
  EXPECT_NEAR(p.x, q.x, 1e-15);
  EXPECT_NEAR(p.y, q.y, 1e-15);
  TKTPointD2 plan, normal;
  e->PlanPointAtLocal(1, plan, 0);
  EXPECT_EQ(plan.x, 0);
  EXPECT_EQ(plan.y, 0);
  e->PlanNormalAtLocal(1, normal, 0);  // the tangent (1, 1) / sqrt 2 turned left
  EXPECT_NEAR(normal.x, -std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(normal.y, std::sqrt(0.5), 1e-15);
}

TEST(NurbsEvaluator, BezierFormsOfSpansAndTheirReduction) {
  // A cubic whose control points lie at the knots' averages on a line runs along it at a
  // constant speed: each span reduces to a line. (Control points on a line alone would not do:
  // the reduction keeps the parametrisation.)
  auto line = Nurbs(3, {{0, 0}, {1 / 3.0, 1 / 3.0}, {1, 1}, {5 / 3.0, 5 / 3.0}, {2, 2}}, {0, 0, 0, 0, 1, 2, 2, 2, 2});
  auto e = On(*line);
  TKTBezierCurve* b = e->CurrentSpanBezier();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Degree(), 1);
  EXPECT_EQ(e->RawSpanBezier()->Degree(), 3);
  EXPECT_EQ(e->CurrentSpanBezier(), b);  // kept while on the span
  EXPECT_EQ(e->PreviousSpanBezier(), nullptr);  // the first span of an open curve
  e->Next();
  TKTBezierCurve* previous = e->PreviousSpanBezier();
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->Degree(), 1);
  TKTPointD3 a, z;
  previous->PointAt(a, 0);
  previous->PointAt(z, 1);
  ExpectPoint(a, 0, 0);
  TKTPointD3 knot;
  line->PointAt(knot, 1);
  EXPECT_NEAR(z.x, knot.x, 1e-6);
  EXPECT_NEAR(z.y, knot.y, 1e-6);
  // A curved span keeps its degree and runs through the curve's points.
  auto c = TwoSpanCubic();
  auto f = On(*c);
  f->Next();
  TKTBezierCurve* g = f->CurrentSpanBezier();
  ASSERT_EQ(g->Degree(), 3);
  for (double u = 0; u <= 1; u += 0.25) {
    TKTPointD3 p, q;
    g->PointAt(p, u);
    c->PointAt(q, 1 + u);
    EXPECT_NEAR(p.x, q.x, 1e-6) << u;
    EXPECT_NEAR(p.y, q.y, 1e-6) << u;
  }
  // The span before it, found afresh, is the first span's form.
  TKTBezierCurve* h = f->PreviousSpanBezier();
  TKTPointD3 mid, onCurve;
  h->PointAt(mid, 0.5);
  c->PointAt(onCurve, 0.5);
  EXPECT_NEAR(mid.x, onCurve.x, 1e-6);
  EXPECT_NEAR(mid.y, onCurve.y, 1e-6);
  EXPECT_EQ(f->SpanIndex(), 4);
  EXPECT_EQ(f->Param(), 1);
}

}  // namespace
}  // namespace kv::test
