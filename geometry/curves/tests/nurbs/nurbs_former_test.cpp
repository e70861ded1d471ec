// The NURBS former: the pen (start point, segments, unit knot spacing, degree and weights at
// the joints), arcs of a radius and about a centre, Bezier pieces and curve parts, closing and
// handing out, its failures; offsets checked against OCCT's projection onto the source.
#include <gtest/gtest.h>

#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/curves/int_curve.h"
#include "geometry/curves/nurbs_approximator.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/nurbs_former.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"
#include "geometry/curves/tests/nurbs/nurbs_occt.h"

namespace kv::test {
namespace {

TKTNURBSCurve* AsNurbs(TKTCurve* c) { return dynamic_cast<TKTNURBSCurve*>(c); }

// The largest and smallest distance of the curve's points from centre over n samples.
void RadiusRange(TKTCurve& c, const TKTPointD2& centre, double& lo, double& hi, int32_t n = 200) {
  lo = 1e300;
  hi = 0;
  for (int32_t i = 0; i <= n; ++i) {
    const double t = c.ParamMin() + (c.ParamMax() - c.ParamMin()) * i / n;
    const TKTPointD3 p = At(c, t);
    const double r = std::hypot(p.x - centre.x, p.y - centre.y);
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
}

// Every distinct inner knot appears exactly p times, the ends p + 1 times, and the distinct
// knots run in steps of 1 from the first.
void ExpectUnitC0Knots(TKTNURBSCurve& c) {
  const std::vector<double> u = KnotsOf(c);
  const int32_t p = c.Degree();
  ASSERT_EQ(static_cast<int32_t>(u.size()), c.SpanCount() + p + 2);
  size_t i = 0;
  double expected = u[0];
  while (i < u.size()) {
    size_t j = i;
    while (j < u.size() && u[j] == u[i]) ++j;
    const bool end = i == 0 || j == u.size();
    EXPECT_EQ(static_cast<int32_t>(j - i), end ? p + 1 : p) << "knot " << u[i];
    EXPECT_EQ(u[i], expected);
    expected += 1;
    i = j;
  }
}

TEST(NurbsFormer, ThePenStartsLinesJoinAndKnotsRunInUnitSteps) {
  TKTNCurveFormer f;
  f.NewCurve();
  f.AddPoint({1, 1, 0});  // only the start
  EXPECT_EQ(f.Curve()->SpanCount(), -1);
  TKTPointD3 e;
  f.EndPoint(0, e);
  EXPECT_EQ(e.x, 1);
  f.AddPoint({4, 1, 0});
  f.AddPoint({4, 1, 0});  // the end point again: nothing
  f.AddPoint({4, 5, 0});
  f.AddPoint({1, 5, 0});
  auto* c = AsNurbs(f.Curve());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->SpanCount(), 3);
  EXPECT_EQ(KnotsOf(*c), (std::vector<double>{0, 0, 1, 2, 3, 3}));
  EXPECT_EQ(At(*c, 2).x, 4);
  EXPECT_EQ(At(*c, 2).y, 5);
  f.EndPoint(1, e);  // the last segment's derivative
  EXPECT_DOUBLE_EQ(e.x, -3);
  // A quarter arc raises the whole curve to degree 2 and makes it rational; the points drawn
  // stay where they were.
  f.ArcToRadius({0, 4, 0}, true, 1);
  EXPECT_EQ(c->Degree(), 2);
  EXPECT_TRUE(c->Rational());
  ExpectUnitC0Knots(*c);
  for (int32_t t = 0; t <= 3; ++t) {
    const TKTPointD3 p = At(*c, t);
    const TKTPointD2 expected[] = {{1, 1}, {4, 1}, {4, 5}, {1, 5}};
    EXPECT_NEAR(p.x, expected[t].x, 1e-6);
    EXPECT_NEAR(p.y, expected[t].y, 1e-6);
  }
  double lo, hi;
  Owned<TKTNURBSCurve> arc(c->CreatePiece(3, 4));
  RadiusRange(*arc, {1, 4}, lo, hi);
  EXPECT_NEAR(lo, 1, 1e-6);
  EXPECT_NEAR(hi, 1, 1e-6);
  f.LineTo({0, 1, 0});
  Owned<TKTCurve> done(f.Finish(true));
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(done->IsClosed());
  EXPECT_TRUE(f.IsEmpty());
  ExpectUnitC0Knots(*AsNurbs(done.get()));
}

TEST(NurbsFormer, ArcsOfARadiusTakeTheSideAndTurnOfTheirSigns) {
  struct Case {
    bool side;
    double r;
    TKTPointD2 centre;
    double length;  // the sweep times the radius
  } cases[] = {
      {true, 1, {1, 0}, KtPi / 2},          // centre left of the chord, counter-clockwise: short
      {false, 1, {0, 1}, 3 * KtPi / 2},     // centre right, counter-clockwise: the long way
      {true, -1, {1, 0}, 3 * KtPi / 2},     // centre left, clockwise: long
      {false, -1, {0, 1}, KtPi / 2},        // centre right, clockwise: short
      {true, 0.7071067, {0.5, 0.5}, KtPi * 0.7071067},  // slightly short: half a circle
  };
  for (const Case& k : cases) {
    TKTNCurveFormer f;
    f.NewCurve();
    f.MoveTo({1, 1, 0});
    TKTPointD2 told{0, 0};
    f.SetEventHandler(7, {[](void* data, TKTFormerEventArgs& a) { *static_cast<TKTPointD2*>(data) = {a.cx, a.cy}; },
                          &told});
    f.ArcToRadius({0, 0, 0}, k.side, k.r);
    auto* c = AsNurbs(f.Curve());
    ASSERT_GE(c->SpanCount(), 2) << k.side << " " << k.r;
    EXPECT_NEAR(told.x, k.centre.x, 1e-6);
    EXPECT_NEAR(told.y, k.centre.y, 1e-6);
    double lo, hi;
    RadiusRange(*c, k.centre, lo, hi);
    EXPECT_NEAR(lo, std::fabs(k.r), 1e-6);
    EXPECT_NEAR(hi, std::fabs(k.r), 1e-6);
    Owned<TKTCurve> made(f.Finish(false));
    Handle(Geom_BSplineCurve) occt = Occt(*AsNurbs(made.get()));
    GeomAdaptor_Curve adaptor(occt);
    EXPECT_NEAR(GCPnts_AbscissaPoint::Length(adaptor), k.length, 1e-5) << k.side << " " << k.r;
    // The turn has r's sign.
    TKTPointD3 d;
    made->Derivative(true, d, made->ParamMin());
    const TKTPointD3 p = At(*made, made->ParamMin());
    EXPECT_EQ((p.x - k.centre.x) * d.y - (p.y - k.centre.y) * d.x > 0, k.r > 0);
  }
  // A radius shorter than half the chord beyond the epsilon draws nothing.
  TKTNCurveFormer f;
  f.NewCurve();
  f.MoveTo({1, 1, 0});
  f.ArcToRadius({0, 0, 0}, true, 0.7);
  f.ArcToRadius({0, 0, 0}, true, 1e-13);
  EXPECT_EQ(f.Curve()->SpanCount(), -1);
}

TEST(NurbsFormer, ArcsAboutACentreArePiecesUnder120DegreesAndHalfCirclesSplit) {
  struct Case {
    TKTPointD3 end;
    double r;
    int32_t pieces;
    double sweep;
  } cases[] = {
      {{0, 2, 0}, 2, 1, KtPi / 2},        // a quarter: one piece
      {{-2, 0, 0}, 2, 2, KtPi},           // a half circle: split at its middle
      {{-2, 0, 0}, -2, 2, KtPi},          // the other half
      {{0, -2, 0}, 2, 4, 3 * KtPi / 2},   // the long way: halves of 135 degrees, each halved
      {{0, 2, 0}, -2, 4, 3 * KtPi / 2},   // clockwise the long way
      {{2 * std::cos(130 * KtPi / 180), 2 * std::sin(130 * KtPi / 180), 0}, 2, 2, 130 * KtPi / 180},  // halved
      {{2 * std::cos(110 * KtPi / 180), 2 * std::sin(110 * KtPi / 180), 0}, 2, 1, 110 * KtPi / 180},  // under 120
  };
  for (const Case& k : cases) {
    TKTNCurveFormer f;
    f.NewCurve();
    f.MoveTo({2, 0, 0});
    f.ArcAroundCentre({0, 0}, k.end, k.r);
    Owned<TKTCurve> made(f.Finish(false));
    ASSERT_NE(made, nullptr);
    auto* c = AsNurbs(made.get());
    EXPECT_EQ(c->ParamMax() - c->ParamMin(), k.pieces) << k.end.x << " " << k.end.y << " " << k.r;
    double lo, hi;
    RadiusRange(*c, {0, 0}, lo, hi);
    EXPECT_NEAR(lo, 2, 1e-6);
    EXPECT_NEAR(hi, 2, 1e-6);
    GeomAdaptor_Curve adaptor(Occt(*c));
    EXPECT_NEAR(GCPnts_AbscissaPoint::Length(adaptor), 2 * k.sweep, 1e-5);
    const TKTPointD3 e = At(*c, c->ParamMax());
    EXPECT_NEAR(e.x, k.end.x, 1e-6);
    EXPECT_NEAR(e.y, k.end.y, 1e-6);
  }
  // ArcTo2 to its own end point: the full circle, closed.
  TKTNCurveFormer f;
  f.NewCurve();
  f.MoveTo({2, 0, 0});
  f.ArcTo2({0, 0}, {2, 0, 0}, 2);
  Owned<TKTCurve> circle(f.Finish(true));
  ASSERT_NE(circle, nullptr);
  EXPECT_TRUE(circle->IsClosed());
  GeomAdaptor_Curve adaptor(Occt(*AsNurbs(circle.get())));
  EXPECT_NEAR(GCPnts_AbscissaPoint::Length(adaptor), 4 * KtPi, 1e-5);
}

TEST(NurbsFormer, BezierPiecesAndCurvePartsFollowTheirSources) {
  TKTNCurveFormer f;
  f.NewCurve();
  f.MoveTo({0, 0, 0});
  f.AddBezier({0, 0, 0}, {1, 2, 0}, {2, 0, 0});  // starts at the end point: a quadratic
  auto* c = AsNurbs(f.Curve());
  EXPECT_EQ(c->Degree(), 2);
  EXPECT_NEAR(At(*c, 0.5).y, 1, 1e-7);
  f.AddBezier({3, 1, 0}, {4, -1, 0}, {5, 0, 0});  // a cubic from the end point
  EXPECT_EQ(c->Degree(), 3);
  ExpectUnitC0Knots(*c);
  EXPECT_NEAR(At(*c, 0.5).y, 1, 1e-6);  // the quadratic, raised, is still there
  EXPECT_NEAR(At(*c, 1.5).y, 0, 1e-6);

  // The part of a rational source between 0.5 and 1.75, forwards and backwards.
  Owned<TKTNURBSCurve> source =
      Nurbs(2, {{0, 0}, {1, 1, 0.7071}, {2, 0}, {3, 2, 2}, {4, 0}}, {0, 0, 0, 1, 1, 2, 2, 2});
  for (bool backwards : {false, true}) {
    TKTNCurveFormer g;
    g.NewCurve();
    const double t1 = backwards ? 1.75 : 0.5, t2 = backwards ? 0.5 : 1.75;
    g.AddCurvePart(source.get(), t1, t2);
    Owned<TKTCurve> part(g.Finish(false));
    ASSERT_NE(part, nullptr);
    const double span = part->ParamMax() - part->ParamMin();
    for (int32_t i = 0; i <= 8; ++i) {
      const double s = part->ParamMin() + span * i / 8;
      const TKTPointD3 got = At(*part, s);
      // The same point of the source lies somewhere between t1 and t2: find it by its
      // projection in OCCT.
      GeomAPI_ProjectPointOnCurve project(gp_Pnt(got.x, got.y, 0), Occt(*source));
      ASSERT_GT(project.NbPoints(), 0);
      EXPECT_LT(project.LowerDistance(), 1e-6);
      EXPECT_GE(project.LowerDistanceParameter(), 0.5 - 1e-6);
      EXPECT_LE(project.LowerDistanceParameter(), 1.75 + 1e-6);
    }
    const TKTPointD3 first = At(*part, part->ParamMin()), expected = At(*source, t1);
    EXPECT_NEAR(first.x, expected.x, 1e-6);
    EXPECT_NEAR(first.y, expected.y, 1e-6);
  }
}

TEST(NurbsFormer, FinishSnapsNearlyClosedEndsAndDropsWhatIsLeftOfNothing) {
  // An end 1e-7 (relative) from the start snaps onto it.
  TKTNCurveFormer f;
  f.NewCurve();
  f.AddPoint({10, 0, 0});
  f.AddPoint({20, 0, 0});
  f.AddPoint({20, 10, 0});
  f.AddPoint({10, 0.000001, 0});
  Owned<TKTCurve> snapped(f.Finish(false));
  ASSERT_NE(snapped, nullptr);
  EXPECT_TRUE(snapped->IsClosed());
  // With one span the same curve is dropped.
  f.NewCurve();
  f.AddPoint({10, 0, 0});
  f.AddPoint({10.000001, 0, 0});
  EXPECT_EQ(f.Finish(true), nullptr);
  // Nothing drawn: nothing handed out.
  f.NewCurve();
  EXPECT_EQ(f.Finish(true), nullptr);
  EXPECT_EQ(f.Finish(true), nullptr);
  // Closing an open curve adds the closing segment.
  f.NewCurve();
  f.AddPoint({0, 0, 0});
  f.AddPoint({1, 0, 0});
  f.AddPoint({1, 1, 0});
  Owned<TKTCurve> closed(f.Finish(true));
  EXPECT_EQ(closed->SpanCount(), 3);
  EXPECT_TRUE(closed->IsClosed());
}

TEST(NurbsFormer, RefusesWhatItCannotBuildWithItsTexts) {
  TKTNCurveFormer f;
  Owned<TKTIntCurve> polyline = Polyline({{0, 0}, {1, 0}});
  ExpectText([&] { f.SetCurve(polyline.get()); }, nurbs_text::kFormerExpectedNurbs);
  EXPECT_STREQ(nurbs_text::kFormerExpectedNurbs, "TKTNCurveFormer. \xCE\xE6\xE8\xE4\xE0\xEB NURBS");
  ExpectText([&] { f.IsNearerThan(polyline.get(), {0, 0}, 1); }, nurbs_text::kFormerExpectedNurbsCurve);
  EXPECT_STREQ(nurbs_text::kFormerExpectedNurbsCurve,
               "TKTNCurveFormer. \xCE\xE6\xE8\xE4\xE0\xEB NURBS-\xEA\xF0\xE8\xE2\xF3\xFE");
  ExpectText([&] { f.ArcTo3(); }, nurbs_text::kFormerArcTo3);
  EXPECT_STREQ(nurbs_text::kFormerArcTo3,
               "TKTNCurveFormer.ArcTo3: \xEF\xF0\xEE\xF6\xE5\xE4\xF3\xF0\xE0 \xED\xE5 "
               "\xF0\xE5\xE0\xEB\xE8\xE7\xEE\xE2\xE0\xED\xE0");
  // A piece whose knots go down.
  Owned<TKTNURBSCurve> bad = Nurbs(1, {{1, 0}, {2, 0}, {3, 0}, {4, 0}}, {0, 0, 2, 1, 3, 3});
  f.NewCurve();
  f.AddPoint({0, 0, 0});
  f.AddPoint({1, 0, 0});
  ExpectText([&] { f.AddCurvePart(bad.get(), bad->ParamMin(), bad->ParamMax()); }, nurbs_text::kFormerBadSourceCurve);
  EXPECT_STREQ(nurbs_text::kFormerBadSourceCurve,
               "\xCD\xE5\xE2\xE5\xF0\xED\xE0\xFF \xE8\xF1\xF5\xEE\xE4\xED\xE0\xFF \xEA\xF0\xE8\xE2\xE0\xFF");
}

TEST(NurbsFormer, TheNurbsCurveAndTheApproximatorUseIt) {
  TKTNURBSCurve c;
  const TKTCurveFormerClass former = c.FormerClass();
  EXPECT_STREQ(former.Name, "TKTNCurveFormer");
  Owned<TKTCurveFormer> made(former.Create());
  EXPECT_NE(dynamic_cast<TKTNCurveFormer*>(made.get()), nullptr);
  TKTApproximator a;
  a.SetTolerance(0.25);
  for (TKTCurveFormer* f : a.Formers) {
    ASSERT_NE(dynamic_cast<TKTNCurveFormer*>(f), nullptr);
    EXPECT_EQ(f->Tolerance(), 0.25);
  }
}

// ---- offsets ----

// The largest distance from the source of the offset's points (n samples) and the smallest;
// OCCT projects them onto the source.
void OffsetDistances(TKTCurve& offset, TKTNURBSCurve& source, double& lo, double& hi, int32_t n = 400) {
  Handle(Geom_BSplineCurve) occt = Occt(source);
  lo = 1e300;
  hi = 0;
  for (int32_t i = 0; i <= n; ++i) {
    const double t = offset.ParamMin() + (offset.ParamMax() - offset.ParamMin()) * i / n;
    const TKTPointD3 p = At(offset, t);
    GeomAPI_ProjectPointOnCurve project(gp_Pnt(p.x, p.y, 0), occt);
    double d = std::min(Distance(p, occt->StartPoint()), Distance(p, occt->EndPoint()));
    if (project.NbPoints() > 0) d = std::min(d, project.LowerDistance());
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
}

// A counter-clockwise rounded rectangle of straight sides and quarter arcs of radius 2.
Owned<TKTCurve> RoundedRectangle() {
  TKTNCurveFormer f;
  f.NewCurve();
  f.AddPoint({2, 0, 0});
  f.AddPoint({8, 0, 0});
  f.ArcAroundCentre({8, 2}, {10, 2, 0}, 2);
  f.AddPoint({10, 5, 0});
  f.ArcAroundCentre({8, 5}, {8, 7, 0}, 2);
  f.AddPoint({2, 7, 0});
  f.ArcAroundCentre({2, 5}, {0, 5, 0}, 2);
  f.AddPoint({0, 2, 0});
  f.ArcAroundCentre({2, 2}, {2, 0, 0}, 2);
  return Owned<TKTCurve>(f.Finish(true));
}

TEST(NurbsFormerOffset, LinesAndArcsAreOffsetExactlyOnBothSides) {
  Owned<TKTCurve> source = RoundedRectangle();
  ASSERT_TRUE(source->IsClosed());
  for (double d : {1.0, -1.0, 0.5}) {
    TKTNCurveFormer f;
    Owned<TKTCurve> offset(f.Offset(source.get(), true, d));
    ASSERT_NE(offset, nullptr) << d;
    EXPECT_TRUE(offset->IsClosed());
    double lo, hi;
    OffsetDistances(*offset, *AsNurbs(source.get()), lo, hi);
    EXPECT_NEAR(lo, std::fabs(d), 1e-5) << d;
    EXPECT_NEAR(hi, std::fabs(d), 1e-5) << d;
    // Outwards (to the right of a counter-clockwise run) the curve grows.
    TKTBox grown = offset->BoundingBox(), was = source->BoundingBox();
    EXPECT_EQ(grown.Diagonal() > was.Diagonal(), d > 0);
  }
}

TEST(NurbsFormerOffset, ConvexCornersOfAPositiveOffsetAreRoundedOfANegativeOneCut) {
  // Counter-clockwise: the right side of the run is the outside, its corners turn left.
  Owned<TKTNURBSCurve> square(TKTNURBSCurve::CreateRectangle({0, 0}, {4, 4}));
  ASSERT_TRUE(square->Direction());
  TKTNCurveFormer f;
  Owned<TKTCurve> outside(f.Offset(square.get(), true, 1));
  ASSERT_NE(outside, nullptr);
  double lo, hi;
  OffsetDistances(*outside, *square, lo, hi);
  EXPECT_NEAR(lo, 1, 1e-5);
  EXPECT_NEAR(hi, 1, 1e-5);
  GeomAdaptor_Curve adaptor(Occt(*AsNurbs(outside.get())));
  EXPECT_NEAR(GCPnts_AbscissaPoint::Length(adaptor), 16 + 2 * KtPi, 1e-5);
  // Reversed (clockwise), the offset to the left runs outside; its convex corners are right
  // turns, cut by lines.
  square->Reverse();
  Owned<TKTCurve> cut(f.Offset(square.get(), true, -1));
  ASSERT_NE(cut, nullptr);
  EXPECT_TRUE(cut->IsClosed());
  OffsetDistances(*cut, *square, lo, hi);
  EXPECT_NEAR(hi, 1, 1e-5);
  EXPECT_NEAR(lo, std::sqrt(0.5), 1e-5);  // the middle of a cut
}

TEST(NurbsFormerOffset, AShallowCornerMeetsAtItsMiterWithinTheLimitAndIsRoundedBeyondIt) {
  // A left turn of 20 degrees: to the right the offset lines meet 1 / cos 10 - 1 beyond the
  // offset distance, at (10 + tan 10, -1).
  const double half = 10 * KtPi / 180;
  Owned<TKTNURBSCurve> bend = Nurbs(1, {{0, 0}, {10, 0}, {10 + 10 * std::cos(2 * half), 10 * std::sin(2 * half)}},
                                    {0, 0, 1, 2, 2});
  const TKTPointD3 miter{10 + std::tan(half), -1, 0};
  struct Case {
    double limit;
    bool sharp;
  } cases[] = {{0.1, true}, {0.02, true}, {0.01, false}};
  for (const Case& k : cases) {
    TKTNCurveFormer f;
    f.MiterLimit = k.limit;
    Owned<TKTCurve> offset(f.Offset(bend.get(), false, 1));
    ASSERT_NE(offset, nullptr) << k.limit;
    double lo, hi;
    OffsetDistances(*offset, *bend, lo, hi, 2000);
    EXPECT_NEAR(lo, 1, 1e-5) << k.limit;
    const TKTPointD3 nearest = At(*offset, offset->NearestParam({miter.x, miter.y}, 0, 0));
    const double off = std::hypot(nearest.x - miter.x, nearest.y - miter.y);
    if (k.sharp) {
      EXPECT_LT(off, 1e-6) << "the corner is the miter, limit " << k.limit;
      EXPECT_NEAR(hi, 1 / std::cos(half), 1e-4) << k.limit;
    } else {
      EXPECT_NEAR(off, 1 / std::cos(half) - 1, 1e-5) << "the corner is rounded, limit " << k.limit;
      EXPECT_NEAR(hi, 1, 1e-5) << k.limit;
    }
  }
}

TEST(NurbsFormerOffset, GeneralSpansAreApproximatedWithinTheTolerance) {
  std::mt19937 rng(20261218);
  std::uniform_real_distribution<double> wobble(-0.6, 0.6);
  for (int32_t trial = 0; trial < 4; ++trial) {
    const int32_t n = 6 + trial * 3;
    Owned<TKTNURBSCurve> source(new TKTNURBSCurve());
    source->SetDegree(3);
    for (int32_t i = 0; i <= n; ++i) source->SetControlPoint(i, {2.0 * i, wobble(rng), 0});
    source->Spline().Resize(3, n + 4);
    for (int32_t i = 0; i <= n + 4; ++i) source->SetKnot(i, std::clamp(i - 3, 0, n - 2));
    for (double d : {0.3, -0.3}) {
      TKTNCurveFormer f;
      f.SetTolerance(0.01);
      Owned<TKTCurve> offset(f.Offset(source.get(), false, d));
      ASSERT_NE(offset, nullptr);
      double lo, hi;
      OffsetDistances(*offset, *source, lo, hi);
      EXPECT_NEAR(lo, std::fabs(d), 0.01) << trial << " " << d;
      EXPECT_NEAR(hi, std::fabs(d), 0.01) << trial << " " << d;
      // The ends lie on the normals of the source's ends, on the side of d.
      TKTPointD3 t0, p0 = At(*source, source->ParamMin());
      source->UnitTangent(true, t0, source->ParamMin());
      const TKTPointD3 s = At(*offset, offset->ParamMin());
      EXPECT_NEAR(s.x, p0.x + d * t0.y, 1e-5);
      EXPECT_NEAR(s.y, p0.y - d * t0.x, 1e-5);
    }
  }
}

// One wide S of a single cubic span: its offset polyline is long, so least-squares pieces
// (in windows when longer than 70 chords) stand for it.
TEST(NurbsFormerOffset, LongOffsetRunsAreFittedAndStayWithinTheTolerance) {
  for (double tol : {0.05, 0.01, 0.002}) {
    Owned<TKTNURBSCurve> source = Nurbs(3, {{0, 0}, {10, 20}, {20, -20}, {30, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
    TKTNCurveFormer f;
    f.SetTolerance(tol);
    Owned<TKTCurve> offset(f.Offset(source.get(), false, 0.5));
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(AsNurbs(offset.get())->Degree(), 3);
    double lo, hi;
    OffsetDistances(*offset, *source, lo, hi, 2000);
    EXPECT_NEAR(lo, 0.5, tol) << tol;
    EXPECT_NEAR(hi, 0.5, tol) << tol;
  }
}

TEST(NurbsFormerOffset, TheOffsetRunFollowsTheEvaluatorUpToTheParameter) {
  Owned<TKTCurve> source = RoundedRectangle();
  TKTNCurveFormer f;
  auto* walker = f.Evaluator();
  walker->SetCurve(source.get());
  f.NewCurve();
  TKTPointD3 start;
  f.OffsetPoint(start, -1);
  f.MoveTo(start);
  EXPECT_EQ(f.OffsetRun(-1, 4.5), 0);  // the bottom, an arc, the right side, an arc, half the top
  Owned<TKTCurve> run(f.Finish(false));
  ASSERT_NE(run, nullptr);
  double lo, hi;
  OffsetDistances(*run, *AsNurbs(source.get()), lo, hi);
  EXPECT_NEAR(lo, 1, 1e-5);
  EXPECT_NEAR(hi, 1, 1e-5);
  const TKTPointD3 end = At(*run, run->ParamMax());
  EXPECT_NEAR(end.x, 5, 1e-6);  // half way along the top, moved to the left (inwards)
  EXPECT_NEAR(end.y, 6, 1e-6);
  EXPECT_EQ(f.OffsetRun(-1, walker->Param()), 0);  // nothing when already there
}

TEST(NurbsFormerOffset, IsNearerThanGoesByTheDistanceToTheCurve) {
  Owned<TKTCurve> source = RoundedRectangle();
  TKTNCurveFormer f;
  f.SetTolerance(0.01);
  EXPECT_TRUE(f.IsNearerThan(source.get(), {5, 1}, 1.5));    // 1 away
  EXPECT_FALSE(f.IsNearerThan(source.get(), {5, 1}, 1.01));  // within the tolerance
  EXPECT_FALSE(f.IsNearerThan(source.get(), {5, 3.5}, 3));   // 3.5 away
  EXPECT_TRUE(f.IsNearerThan(source.get(), {11, 7}, 2));     // off the corner arc: sqrt(13) - 2
}

}  // namespace
}  // namespace kv::test
