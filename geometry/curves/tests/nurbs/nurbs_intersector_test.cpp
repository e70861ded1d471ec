// The NURBS intersector: contacts of two curves with their kinds and codes, self-crossings,
// lines, points and curves against closed curves, inner points, signed distances, the texts,
// the stop request, and random pairs beside OCCT's Geom2dAPI_InterCurveCurve.
#include "geometry/curves/nurbs_intersector.h"

#include <gtest/gtest.h>

#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "geometry/curves/nurbs_former.h"
#include "geometry/curves/nurbs_messages.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"
#include "geometry/curves/tests/nurbs/nurbs_occt.h"
#include "platform/pending_messages.h"

namespace kv::test {
namespace {

Owned<TKTNURBSCurve> Line(double x1, double y1, double x2, double y2) { return Nurbs(1, {{x1, y1}, {x2, y2}}, {0, 0, 1, 1}); }

// A closed polygon of degree 1 through the points, back to the first.
Owned<TKTNURBSCurve> Polygon(std::initializer_list<TKTPointD2> pts) {
  Owned<TKTNURBSCurve> c(new TKTNURBSCurve());
  c->SetDegree(1);
  int32_t i = 0;
  for (const TKTPointD2& p : pts) c->SetControlPoint(i++, {p.x, p.y, 0});
  c->SetControlPoint(i, {pts.begin()->x, pts.begin()->y, 0});
  c->Spline().Resize(1, i + 2);
  c->SetKnot(0, 0);
  for (int32_t k = 0; k <= i; ++k) c->SetKnot(k + 1, static_cast<float>(k));
  c->SetKnot(i + 2, static_cast<float>(i));
  return c;
}

// The rational circle of radius r about (cx, cy) in four quarters; clockwise when asked.
Owned<TKTNURBSCurve> IntersectorCircle(double cx, double cy, double r, bool clockwise = false) {
  const double w = std::sqrt(0.5);
  const double s = clockwise ? -1 : 1;
  return Nurbs(2,
               {{cx + r, cy},
                {cx + r, cy + s * r, w},
                {cx, cy + s * r},
                {cx - r, cy + s * r, w},
                {cx - r, cy},
                {cx - r, cy - s * r, w},
                {cx, cy - s * r},
                {cx + r, cy - s * r, w},
                {cx + r, cy}},
               {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4});
}

Handle(Geom2d_BSplineCurve) Occt2d(TKTNURBSCurve& c) {
  Handle(Geom_BSplineCurve) s = Occt(c);
  TColgp_Array1OfPnt2d poles(1, s->NbPoles());
  for (int i = 1; i <= s->NbPoles(); ++i) poles.SetValue(i, gp_Pnt2d(s->Pole(i).X(), s->Pole(i).Y()));
  TColStd_Array1OfReal knots(1, s->NbKnots());
  TColStd_Array1OfInteger mults(1, s->NbKnots());
  s->Knots(knots);
  s->Multiplicities(mults);
  if (s->IsRational()) {
    TColStd_Array1OfReal weights(1, s->NbPoles());
    s->Weights(weights);
    return new Geom2d_BSplineCurve(poles, weights, knots, mults, s->Degree());
  }
  return new Geom2d_BSplineCurve(poles, knots, mults, s->Degree());
}

class Intersector : public testing::Test {
 protected:
  std::vector<TKTIntersection> Records(int32_t from = 1) {
    std::vector<TKTIntersection> out;
    for (int32_t i = from; i <= x.Count(); ++i) out.push_back(*x.Item(i));
    return out;
  }
  template <class F>
  static void ExpectPlainText(F&& f, const char* text) {
    try {
      f();
      ADD_FAILURE() << "no exception";
    } catch (const ENurbsException&) {
      ADD_FAILURE() << "a NURBS exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::strcmp(e.what(), text), 0) << e.what();
    }
  }
  TKTNCurveIntersector x;
};

TEST_F(Intersector, TheCurveAndItsFormerMakeIt) {
  Owned<TKTNURBSCurve> c = Line(0, 0, 1, 1);
  Owned<TKTCurveIntersector> a(c->CreateIntersector());
  EXPECT_NE(dynamic_cast<TKTNCurveIntersector*>(a.get()), nullptr);
  TKTNCurveFormer former;
  Owned<TKTCurveIntersector> b(former.CreateIntersector());
  EXPECT_NE(dynamic_cast<TKTNCurveIntersector*>(b.get()), nullptr);
}

TEST_F(Intersector, ContactsOfTwoCurvesTheirKindsAndCodes) {
  struct Case {
    const char* what;
    Owned<TKTNURBSCurve> a, b;
    int32_t code;
    std::vector<std::pair<TKTPointD2, int32_t>> records;  // point, kind
    int32_t left, right, crossings, along;
  };
  std::vector<Case> cases;
  cases.push_back({"apart", Line(0, 0, 1, 1), Line(5, 5, 6, 7), 0, {}, 0, 0, 0, 0});
  cases.push_back({"B crosses to A's right", Line(0, 0, 4, 4), Line(0, 4, 4, 0), 4, {{{2, 2}, 2}}, 0, 0, 1, 0});
  cases.push_back({"B crosses to A's left", Line(0, 0, 4, 4), Line(4, 0, 0, 4), 4, {{{2, 2}, 1}}, 0, 0, 1, 0});
  // The parabola y = (2x)^2 / 4 ... touches y = 0 at the origin from above.
  cases.push_back({"touching from the left", Line(-2, 0, 2, 0), Nurbs(2, {{-1, 1}, {0, -1}, {1, 1}}, {0, 0, 0, 1, 1, 1}), 1, {},
                   1, 0, 0, 0});
  cases.push_back({"touching from the right", Line(2, 0, -2, 0), Nurbs(2, {{-1, 1}, {0, -1}, {1, 1}}, {0, 0, 0, 1, 1, 1}), 4,
                   {{{0, 0}, 1}}, 0, 1, 0, 0});
  cases.push_back({"along", Line(0, 0, 4, 0), Line(1, 0, 3, 0), 3, {}, 0, 0, 0, 2});
  // A crossing exactly at the joint of two spans of each curve counts once.
  cases.push_back({"at joints", Nurbs(1, {{0, 0}, {2, 2}, {4, 4}}, {0, 0, 1, 2, 2}),
                   Nurbs(1, {{0, 4}, {2, 2}, {4, 0}}, {0, 0, 1, 2, 2}), 4, {{{2, 2}, 2}}, 0, 0, 1, 0});
  // B starts on A going right: classified from its first span alone.
  cases.push_back({"B's first point", Line(0, 0, 4, 0), Line(2, 0, 3, -2), 4, {{{2, 0}, 1}}, 0, 1, 0, 0});
  cases.push_back({"two circles", IntersectorCircle(0, 0, 2), IntersectorCircle(2, 0, 2), 4, {{{1, -std::sqrt(3.0)}, 2}, {{1, std::sqrt(3.0)}, 1}},
                   0, 0, 2, 0});
  for (Case& c : cases) {
    x.Clear();
    EXPECT_EQ(x.IntersectCurves(c.a.get(), c.b.get()), c.code) << c.what;
    const std::vector<TKTIntersection> r = Records();
    ASSERT_EQ(r.size(), c.records.size()) << c.what;
    for (size_t i = 0; i < r.size(); ++i) {
      bool matched = false;
      for (const auto& [p, kind] : c.records)
        matched = matched || (std::hypot(r[i].x - p.x, r[i].y - p.y) < 1e-7 && r[i].kind == kind);
      EXPECT_TRUE(matched) << c.what << ": (" << r[i].x << ", " << r[i].y << ") kind " << r[i].kind;
      const TKTPointD3 pa = At(*c.a, r[i].param1), pb = At(*c.b, r[i].param2);
      EXPECT_LT(std::hypot(pa.x - r[i].x, pa.y - r[i].y), 1e-7) << c.what;
      EXPECT_LT(std::hypot(pb.x - r[i].x, pb.y - r[i].y), 1e-7) << c.what;
      EXPECT_EQ(r[i].source, reinterpret_cast<intptr_t>(c.a.get()));
      EXPECT_EQ(r[i].origin, reinterpret_cast<intptr_t>(c.b.get()));
    }
    EXPECT_EQ(x.FLeftContacts, c.left) << c.what;
    EXPECT_EQ(x.FRightContacts, c.right) << c.what;
    EXPECT_EQ(x.FCrossings, c.crossings) << c.what;
    EXPECT_EQ(x.FCoincident, c.along) << c.what;
  }
}

TEST_F(Intersector, TouchingAsksWithoutRecording) {
  Owned<TKTNURBSCurve> a = Line(-2, 0, 2, 0), b = Nurbs(2, {{-1, 1}, {0, -1}, {1, 1}}, {0, 0, 0, 1, 1, 1});
  x.Add(TKTIntersection{});
  EXPECT_EQ(x.CurvesMeet(a.get(), b.get()), 1);
  EXPECT_EQ(x.Count(), 1) << "the count is given back";
  Owned<TKTNURBSCurve> far = Line(0, 3, 1, 4);
  EXPECT_EQ(x.CurvesMeet(a.get(), far.get()), 0);
  Owned<TKTNURBSCurve> crossing = Line(0, -1, 0.5, 1);
  EXPECT_EQ(x.CurvesMeet(a.get(), crossing.get()), 1);
  EXPECT_EQ(x.Count(), 1);
}

TEST_F(Intersector, TheSameCurveTwiceGivesEachSelfCrossingTwice) {
  // A cubic loop: its own span crosses itself once, and a polyline that crosses itself.
  Owned<TKTNURBSCurve> loop = Nurbs(3, {{0, 0}, {4, 3}, {-1, 3}, {3, 0}}, {0, 0, 0, 0, 1, 1, 1, 1});
  Owned<TKTNURBSCurve> zig = Nurbs(1, {{0, 0}, {4, 0}, {4, 4}, {2, -2}}, {0, 0, 1, 2, 3, 3});
  for (TKTNURBSCurve* c : {loop.get(), zig.get()}) {
    x.Clear();
    EXPECT_EQ(x.IntersectCurves(c, c), 4);
    const std::vector<TKTIntersection> r = Records();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[0].x, r[1].x, 1e-9);
    EXPECT_NEAR(r[0].y, r[1].y, 1e-9);
    EXPECT_DOUBLE_EQ(r[0].param1, r[1].param2);
    EXPECT_DOUBLE_EQ(r[0].param2, r[1].param1);
    EXPECT_EQ(r[0].kind + r[1].kind, 3) << "kinds 1 and 2 swapped";
    const TKTPointD3 p1 = At(*c, r[0].param1), p2 = At(*c, r[0].param2);
    EXPECT_LT(std::hypot(p1.x - p2.x, p1.y - p2.y), 1e-7);
    EXPECT_GT(std::fabs(r[0].param1 - r[0].param2), 0.1);
  }
  EXPECT_NEAR(Records()[0].x, 8.0 / 3, 1e-7);
  EXPECT_NEAR(Records()[0].y, 0, 1e-7);
  // A small loop in a long run: one crossing.
  Owned<TKTNURBSCurve> run(new TKTNURBSCurve());
  run->SetDegree(1);
  std::vector<TKTPointD2> pts;
  for (int i = 0; i <= 50; ++i) pts.push_back({static_cast<double>(i), 0});
  for (const TKTPointD2& p : {TKTPointD2{50.2, 0.2}, {49.8, 0.2}, {50.1, -0.2}}) pts.push_back(p);
  for (int i = 51; i <= 100; ++i) pts.push_back({static_cast<double>(i), 0});
  for (size_t i = 0; i < pts.size(); ++i) run->SetControlPoint(static_cast<int32_t>(i), {pts[i].x, pts[i].y, 0});
  const int32_t last = static_cast<int32_t>(pts.size()) - 1;
  run->Spline().Resize(1, last + 2);
  run->SetKnot(0, 0);
  for (int32_t k = 0; k <= last; ++k) run->SetKnot(k + 1, static_cast<float>(k));
  run->SetKnot(last + 2, static_cast<float>(last));
  x.Clear();
  EXPECT_EQ(x.SelfIntersect(run.get()), 1);
  ASSERT_EQ(x.Count(), 1);
  EXPECT_GT(x.Item(1)->x, 49.8);
  EXPECT_LT(x.Item(1)->x, 50.2);
  // A closed square passes its joints and its closing point without a crossing of its own.
  Owned<TKTNURBSCurve> square = Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  x.Clear();
  EXPECT_EQ(x.IntersectCurves(square.get(), square.get()), 0);
  EXPECT_EQ(x.Count(), 0);
}

TEST_F(Intersector, TheFailureTexts) {
  // B touches the clockwise circle A from inside, on A's right: one recorded contact of two
  // closed curves.
  Owned<TKTNURBSCurve> outer = IntersectorCircle(0, 0, 2, true), inner = IntersectorCircle(1, 0, 1);
  ExpectText([&] { x.IntersectCurves(outer.get(), inner.get()); }, nurbs_text::kIsecOddCount);
  EXPECT_EQ(x.Count(), 0);
  // A span of A that is one point.
  Owned<TKTNURBSCurve> spot = Nurbs(1, {{0, 0}, {1, 1}, {1, 1}, {2, 0}}, {0, 0, 1, 2, 3, 3});
  Owned<TKTNURBSCurve> through = Line(1, 0, 1, 2);
  ExpectText([&] { x.IntersectCurves(spot.get(), through.get()); }, nurbs_text::kIsecDegenerate);
  // The midline of an open straight curve crosses it once.
  Owned<TKTNURBSCurve> open = Line(0, 0, 4, 1);
  TKTPointD2 p;
  ExpectText([&] { x.InteriorPoint(open.get(), p); }, nurbs_text::kIsecTooFewPoints);
  double t = 0;
  ExpectPlainText([&] { x.DistToCrvPoint(open.get(), t, 1, 1); }, nurbs_text::kIsecDistOpen);
  Owned<TKTNURBSCurve> circle = IntersectorCircle(0, 0, 1);
  x.SetReversalSide(1);
  ExpectPlainText([&] { x.DistToCrvPoint(circle.get(), t, 0.5f, 0); }, nurbs_text::kIsecDistReversals);
  x.SetReversalSide(0);
  // Two edges that turn back on each other.
  TKTLineRecord l1, l2;
  MakeLineRecord({0, 0}, {1, 0}, l1);
  MakeLineRecord({1, 0}, {0, 0}, l2);
  ExpectText([&] { x.CornerSide(l1, l2, {0.5, 1}); }, nurbs_text::kIsecCornerReversal);
  EXPECT_EQ(nurbs_text::kIsecCornerReversal[0], '\r');
  EXPECT_EQ(std::strchr(nurbs_text::kIsecOddLine, 'c') - nurbs_text::kIsecOddLine, 21) << "the Latin c of the text";
  x.SetReversalSide(-1);
  EXPECT_EQ(x.CornerSide(l1, l2, {0.5, 1}), -1);
}

TEST_F(Intersector, LinesCrossingClosedAndOpenCurves) {
  Owned<TKTNURBSCurve> square = Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  // y = 1: the curve goes up through it at x = 4 (from its negative side), down at x = 0.
  EXPECT_EQ(x.IntersectLine(square.get(), 0, 1, -1), 2);
  std::vector<TKTIntersection> r = Records();
  ASSERT_EQ(r.size(), 2u);
  for (const TKTIntersection& e : r) {
    EXPECT_NEAR(e.y, 1, 1e-12);
    EXPECT_EQ(e.kind, e.x > 2 ? 2 : 1);
    EXPECT_DOUBLE_EQ(e.param2, e.x) << "the place along the line";
    EXPECT_EQ(e.origin, 0);
  }
  // Along the top edge: entered from below it counts once at its start, left downwards once.
  x.Clear();
  EXPECT_EQ(x.IntersectLine(square.get(), 0, 1, -4), 2);
  r = Records();
  EXPECT_NEAR(r[0].x, 4, 1e-12);
  EXPECT_EQ(r[0].kind, 2);
  EXPECT_NEAR(r[1].x, 0, 1e-12);
  EXPECT_EQ(r[1].kind, 1);
  // A line past the box, and a circle's tangent, give nothing; a circle through its centre two.
  x.Clear();
  EXPECT_EQ(x.IntersectLine(square.get(), 0, 1, -9), 0);
  Owned<TKTNURBSCurve> circle = IntersectorCircle(0, 0, 2);
  EXPECT_EQ(x.IntersectLine(circle.get(), 0, 1, -2), 0);
  EXPECT_EQ(x.IntersectLine(circle.get(), 1, -1, 0), 2);
  for (const TKTIntersection& e : Records()) EXPECT_NEAR(std::hypot(e.x, e.y), 2, 1e-7);  // weights are singles
  // An open curve crossed once.
  x.Clear();
  Owned<TKTNURBSCurve> wave = Nurbs(3, {{0, -1}, {1, 2}, {2, -2}, {3, 1}}, {0, 0, 0, 0, 1, 1, 1, 1});
  const int32_t n = x.IntersectLine(wave.get(), 0, 1, 0);
  EXPECT_EQ(n, 3);
  for (const TKTIntersection& e : Records()) EXPECT_NEAR(At(*wave, e.param1).y, 0, 1e-12);
}

TEST_F(Intersector, AClosedCurveTouchedOnceWithinTheZeroToleranceIsAnOddCount) {
  // The line y = 0 touches the polygon at its first vertex from below, and the edge after it
  // leaves the line by less than the zero tolerance over the classifying step: the touch reads
  // as entering a run on the line from below, with no way off it, so one crossing is counted.
  // At the curve's seam and inside it.
  Owned<TKTNURBSCurve> slivers[] = {Polygon({{0, 0}, {10, -1e-6}, {0, -5}, {-1, -1}}),
                                    Polygon({{0, -5}, {-1, -1}, {0, 0}, {10, -1e-6}})};
  TKTIntersection earlier;
  earlier.x = earlier.y = 7;
  x.Add(earlier);
  for (Owned<TKTNURBSCurve>& sliver : slivers) {
    ExpectText([&] { x.IntersectLine(sliver.get(), 0, 1, 0); }, nurbs_text::kIsecOddLine);
    EXPECT_EQ(x.Count(), 1) << "the results are as they were";
  }
  // Leaving the line a little further, the same touch counts as none.
  Owned<TKTNURBSCurve> wedge = Polygon({{0, 0}, {10, -1e-3}, {0, -5}, {-1, -1}});
  EXPECT_EQ(x.IntersectLine(wedge.get(), 0, 1, 0), 0);
  // The text byte for byte, with its Latin c.
  EXPECT_STREQ(nurbs_text::kIsecOddLine,
               "\xC7\xE0\xEC\xEA\xED\xF3\xF2\xE0\xFF \xEA\xF0\xE8\xE2\xE0\xFF \xEF\xE5\xF0\xE5"
               "c\xE5\xEA\xE0\xE5\xF2\xF1\xFF \xF1 \xEF\xF0\xFF\xEC\xEE\xE9 \xE2 \xED\xE5\xF7\xE5\xF2\xED\xEE\xEC "
               "\xEA\xEE\xEB\xE8\xF7\xE5\xF1\xF2\xE2\xE5 \xF2\xEE\xF7\xE5\xEA");
}

TEST_F(Intersector, AContactAtAJointThatTurnsBackIsAnErrorUnlessASideIsGiven) {
  // A runs to (2, 0) and straight back from it before turning up: a cusp met by B there.
  Owned<TKTNURBSCurve> cusp = Nurbs(2, {{0, 0}, {1, 0}, {2, 0}, {1, 0}, {1, 1}}, {0, 0, 0, 1, 1, 2, 2, 2});
  Owned<TKTNURBSCurve> wall = Line(2, -1, 2, 1);
  TKTIntersection earlier;
  x.Add(earlier);
  ExpectText([&] { x.IntersectCurves(cusp.get(), wall.get()); }, nurbs_text::kIsecReversal180);
  EXPECT_EQ(x.Count(), 1) << "the results are as they were";
  EXPECT_STREQ(nurbs_text::kIsecReversal180,
               "\xC2 \xEA\xF0\xE8\xE2\xEE\xE9 NURBS \xE8\xEC\xE5\xFE\xF2\xF1\xFF \xF0\xE0\xE7\xE2\xEE\xF0\xEE\xF2\xFB "
               "\xED\xE0 180");
  // With a side given for reversals the contact takes it: outside touches only, inside is
  // recorded.
  x.SetReversalSide(1);
  EXPECT_EQ(x.IntersectCurves(cusp.get(), wall.get()), 1);
  EXPECT_EQ(x.Count(), 1);
  x.SetReversalSide(-1);
  EXPECT_EQ(x.IntersectCurves(cusp.get(), wall.get()), 4);
  EXPECT_EQ(x.Count(), 2);
  x.SetReversalSide(0);
}

TEST_F(Intersector, PointsInsideOnAndOutsideAClosedCurve) {
  Owned<TKTNURBSCurve> circle = IntersectorCircle(1, 1, 3);
  Owned<TKTNURBSCurve> square = Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  struct Case {
    TKTNURBSCurve* c;
    double px, py;
    int32_t want;
  } cases[] = {{circle.get(), 1, 1, 1},      {circle.get(), 3.9, 1, 1},   {circle.get(), 4.1, 1, -1},
               {circle.get(), 3.2, 3.2, -1}, {circle.get(), 4, 1, 0},     {circle.get(), 20, 20, -1},
               {square.get(), 2, 2, 1},      {square.get(), 4, 2, 0},     {square.get(), 0, 0, 0},
               {square.get(), 2, 4 - 1e-9, 0}, {square.get(), 2, 4.001, -1}, {square.get(), 0.001, 3.999, 1}};
  for (const Case& c : cases) EXPECT_EQ(x.PointInCurve(c.c, c.px, c.py), c.want) << c.px << ", " << c.py;
  EXPECT_EQ(x.Count(), 0);
}

TEST_F(Intersector, InnerPointsDistancesAndRegions) {
  Owned<TKTNURBSCurve> circle = IntersectorCircle(0, 0, 2);
  TKTPointD2 p;
  x.InteriorPointNear(circle.get(), p, 0.5);
  EXPECT_EQ(x.PointInCurve(circle.get(), p.x, p.y), 1);
  EXPECT_NEAR(std::hypot(p.x, p.y), 1.5, 1e-9) << "the margin from the nearer crossing";
  x.InteriorPointNear(circle.get(), p, 3);
  EXPECT_NEAR(std::hypot(p.x, p.y), 0, 1e-9) << "a margin past the middle gives the middle";
  EXPECT_EQ(x.Count(), 0);
  // Signed distances: positive left of the direction of travel, 0 on the curve.
  double t = 0;
  EXPECT_NEAR(x.DistToCrvPoint(circle.get(), t, 0.5f, 0), 1.5, 1e-7);
  EXPECT_NEAR(x.DistToCrvPoint(circle.get(), t, 0, 3), -1, 1e-7);
  EXPECT_NEAR(At(*circle, t).y, 2, 1e-7);
  EXPECT_EQ(x.DistToCrvPoint(circle.get(), t, 2, 0), 0);
  Owned<TKTNURBSCurve> square = Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
  EXPECT_NEAR(x.DistToCrvPointD(square.get(), t, 5, 5), -std::sqrt(2.0), 1e-9) << "outside the corner";
  EXPECT_NEAR(t, 2, 1e-9);
  EXPECT_NEAR(x.DistToCrvPointD(square.get(), t, 1, 2), 1, 1e-9);
  // Regions: inside, outside, around.
  Owned<TKTNURBSCurve> small = IntersectorCircle(0.5, 0, 0.5), apart = IntersectorCircle(10, 0, 1), big = IntersectorCircle(0, 0, 5);
  EXPECT_EQ(x.CurveInside(circle.get(), small.get()), 1);
  EXPECT_EQ(x.CurveInside(circle.get(), apart.get()), -1);
  EXPECT_EQ(x.CurveInside(circle.get(), big.get()), -1);
  x.SetReversalSide(1);
  EXPECT_EQ(x.CurveInside(circle.get(), small.get()), 1);
  EXPECT_EQ(x.CurveInside(circle.get(), big.get()), -1);
  // A crossing ends the early-stopping run inside (its text stays there); the place of B's
  // start (3, 0), outside, decides.
  Owned<TKTNURBSCurve> across = IntersectorCircle(2, 0, 1);
  EXPECT_EQ(x.CurveInside(circle.get(), across.get()), -1);
  Owned<TKTNURBSCurve> acrossIn = IntersectorCircle(-1.5, 0, 1);  // starts at (-0.5, 0), inside
  EXPECT_EQ(x.CurveInside(circle.get(), acrossIn.get()), 1);
  // The same circle: along it everywhere, in the same direction a fault, against it outside.
  Owned<TKTNURBSCurve> same = IntersectorCircle(0, 0, 2), against = IntersectorCircle(0, 0, 2, true);
  ExpectText([&] { x.CurveInside(circle.get(), same.get()); }, nurbs_text::kIsecCoincident);
  EXPECT_EQ(x.CurveInside(circle.get(), against.get()), 1);
  EXPECT_EQ(x.Count(), 0);
}

int gPumped = 0;

TEST_F(Intersector, TheStopRequestEndsALongRunAndKeepsTheCount) {
  std::mt19937 rng(100220);
  Owned<TKTNURBSCurve> a = RandomCurve(rng, 3, 60, false, false), b = RandomCurve(rng, 3, 60, false, false);
  a->SetDimension(2);
  b->SetDimension(2);
  x.Add(TKTIntersection{});
  x.Add(TKTIntersection{});
  x.SetFlagB(1);
  // The user asks to stop while the run lets the window messages through.
  gPumped = 0;
  platform::SetPendingMessagesPump([] {
    ++gPumped;
    ProcessStopRequested = true;
  });
  try {
    x.IntersectCurves(a.get(), b.get());
    ADD_FAILURE() << "not stopped";
  } catch (const EProcessStoped& e) {
    EXPECT_STREQ(e.what(), "\xCF\xF0\xEE\xF6\xE5\xF1\xF1 \xEF\xF0\xE5\xF0\xE2\xE0\xED \xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xE5\xEB\xE5\xEC");
  }
  platform::SetPendingMessagesPump(nullptr);
  EXPECT_GE(gPumped, 1);
  EXPECT_EQ(x.Count(), 2);
  EXPECT_THROW(x.CurvesMeet(a.get(), b.get()), EProcessStoped);
  EXPECT_EQ(x.Count(), 2);
  // Without the break option the request is not looked at.
  x.SetFlagB(0);
  EXPECT_EQ(x.IntersectCurves(a.get(), b.get()), 4);
  EXPECT_GT(x.Count(), 2);
  ProcessStopRequested = false;
}

TEST_F(Intersector, RandomPairsMeetWhereOcctsCurvesMeet) {
  std::mt19937 rng(100221);
  int32_t points = 0, beyond = 0;
  for (int32_t round = 0; round < 50; ++round) {
    const int32_t da = 1 + round % 5, db = 1 + (round / 5) % 5;
    const bool rational = round % 2 == 1;
    Owned<TKTNURBSCurve> a = RandomCurve(rng, da, da + 4, rational, false);
    Owned<TKTNURBSCurve> b = RandomCurve(rng, db, db + 4, !rational, false);
    a->SetDimension(2);
    b->SetDimension(2);
    x.Clear();
    x.IntersectCurves(a.get(), b.get());
    const std::vector<TKTIntersection> ours = Records();
    Geom2dAPI_InterCurveCurve theirs(Occt2d(*a), Occt2d(*b), 1e-10);
    // Every point OCCT finds is ours within 1e-7.
    for (int i = 1; i <= theirs.NbPoints(); ++i) {
      const gp_Pnt2d q = theirs.Point(i);
      bool found = false;
      for (const TKTIntersection& r : ours) found = found || std::hypot(r.x - q.X(), r.y - q.Y()) < 1e-7;
      EXPECT_TRUE(found) << "round " << round << ": OCCT's (" << q.X() << ", " << q.Y() << ")";
    }
    // And every one of ours lies on both curves at its parameters (OCCT now and then misses
    // one of two close crossings: those are counted, never allowed to be false).
    for (const TKTIntersection& r : ours) {
      const TKTPointD3 pa = At(*a, r.param1), pb = At(*b, r.param2);
      EXPECT_LT(std::hypot(pa.x - r.x, pa.y - r.y), 1e-7) << "round " << round;
      EXPECT_LT(std::hypot(pb.x - r.x, pb.y - r.y), 1e-7) << "round " << round;
    }
    EXPECT_GE(static_cast<int>(ours.size()), theirs.NbPoints()) << "round " << round;
    points += theirs.NbPoints();
    beyond += static_cast<int32_t>(ours.size()) - theirs.NbPoints();
  }
  EXPECT_GT(points, 50) << "the random pairs meet often enough to say something";
  EXPECT_LT(beyond, points / 10) << "crossings OCCT does not report stay rare";
}

TEST_F(Intersector, ATangentialContactBesideOcct) {
  Owned<TKTNURBSCurve> a = Line(-2, 0, 2, 0), b = Nurbs(2, {{-1, 1}, {0, -1}, {1, 1}}, {0, 0, 0, 1, 1, 1});
  EXPECT_EQ(x.IntersectCurves(a.get(), b.get()), 1) << "the parabola touches the line's left";
  EXPECT_EQ(x.Count(), 0);
  EXPECT_EQ(x.FLeftContacts, 1);
  EXPECT_EQ(x.IntersectCurves(b.get(), a.get()), 4) << "the line touches the parabola's right: recorded";
  EXPECT_EQ(x.FRightContacts, 1);
  ASSERT_EQ(x.Count(), 1);
  EXPECT_EQ(x.Item(1)->kind, 1);
  x.Clear();
  Geom2dAPI_InterCurveCurve theirs(Occt2d(*a), Occt2d(*b), 1e-10);
  ASSERT_EQ(theirs.NbPoints(), 1);
  EXPECT_NEAR(theirs.Point(1).X(), 0, 1e-7);
  Owned<TKTNURBSCurve> reversed = Line(2, 0, -2, 0);
  x.IntersectCurves(reversed.get(), b.get());
  ASSERT_EQ(x.Count(), 1);
  EXPECT_NEAR(x.Item(1)->x, theirs.Point(1).X(), 1e-7);
  EXPECT_NEAR(x.Item(1)->y, theirs.Point(1).Y(), 1e-7);
}

}  // namespace
}  // namespace kv::test
