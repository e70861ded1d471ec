// The NURBS curve's walking queries: lengths beside OCCT's GCPnts_AbscissaPoint, nearest
// parameters beside GeomAPI_ProjectPointOnCurve, the chord tests and the retrace test.
#include <gtest/gtest.h>

#include <BndLib_Add3dCurve.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <cmath>
#include <random>

#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"
#include "geometry/curves/nurbs_intersector.h"
#include "geometry/curves/tests/nurbs/nurbs_occt.h"

namespace kv::test {
namespace {

TEST(NurbsQueries, TheBoxHoldsOcctsTightBoxAndNoMore) {
  std::mt19937 rng(98102);
  for (int32_t degree = 2; degree <= 5; ++degree)
    for (bool rational : {false, true})
      for (int32_t trial = 0; trial < 3; ++trial) {
        Owned<TKTNURBSCurve> c = RandomCurve(rng, degree, degree + 4 + trial, rational, trial == 2);
        GeomAdaptor_Curve adaptor(Occt(*c));
        Bnd_Box peer;
        BndLib_Add3dCurve::AddOptimal(adaptor, 0, peer);
        double lo[3], hi[3];
        peer.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        for (int32_t k = 0; k < 3; ++k) {  // Get widens by the box's gap
          lo[k] += peer.GetGap();
          hi[k] -= peer.GetGap();
        }
        c->RecalcBox();
        const TKTBox& box = c->BoundingBox();
        for (int32_t k = 0; k < 3; ++k) {
          EXPECT_LE(box.Min[k], lo[k] + 1e-9) << "degree " << degree << " axis " << k;
          EXPECT_GE(box.Max[k], hi[k] - 1e-9) << "degree " << degree << " axis " << k;
          EXPECT_GE(box.Min[k], lo[k] - 1e-7) << "degree " << degree << " axis " << k;
          EXPECT_LE(box.Max[k], hi[k] + 1e-7) << "degree " << degree << " axis " << k;
        }
      }
  // The hump's peak is at 1, not at its control point's 2; degree 1 and a start or end knot
  // repeated p + 2 times keep the control points' box.
  struct Case {
    Owned<TKTNURBSCurve> c;
    double maxY;
  } cases[] = {
      {Nurbs(2, {{0, 0}, {1, 2}, {2, 0}}, {0, 0, 0, 1, 1, 1}), 1},
      {Nurbs(1, {{0, 0}, {1, 2}, {2, 0}}, {0, 0, 1, 2, 2}), 2},
      {Nurbs(2, {{0, 0}, {1, 2}, {2, 0}, {3, 2}}, {0, 0, 0, 0, 1, 1, 1}), 2},
      {Nurbs(2, {{0, 0}, {1, 2}, {2, 0}, {3, 2}}, {0, 0, 0, 1, 1, 1, 1}), 2},  // the end knot
  };
  for (Case& k : cases) {
    k.c->RecalcBox();
    EXPECT_NEAR(k.c->BoundingBox().Max[1], k.maxY, 1e-12);
    EXPECT_EQ(k.c->BoundingBox().Min[1], 0);
  }
}

TEST(NurbsQueries, LengthsAgreeWithOcctWithin1e9) {
  std::mt19937 rng(98100);
  for (int32_t degree = 1; degree <= 5; ++degree)
    for (bool rational : {false, true}) {
      Owned<TKTNURBSCurve> c = RandomCurve(rng, degree, degree + 6, rational, false);
      GeomAdaptor_Curve adaptor(Occt(*c));
      const double lo = c->ParamMin(), hi = c->ParamMax();
      const double cuts[][2] = {{lo, hi}, {lo + 0.3 * (hi - lo), lo + 0.8 * (hi - lo)}, {hi - 0.01, hi}};
      for (const auto& cut : cuts) {
        const double expected = GCPnts_AbscissaPoint::Length(adaptor, cut[0], cut[1], 1e-12);
        EXPECT_NEAR(c->LengthBetween(cut[0], cut[1]), expected, 1e-9 * expected)
            << "degree " << degree << " rational " << rational << " from " << cut[0];
        EXPECT_NEAR(c->LengthBetween(cut[1], cut[0]), expected, 1e-9 * expected);  // either order
      }
      EXPECT_DOUBLE_EQ(c->Length(), c->LengthBetween(lo, hi));
    }
  // A straight segment of length 5, and the sampled polyline of a half circle, which is
  // shorter than the arc by less than its flatness allows.
  Owned<TKTNURBSCurve> line = Nurbs(1, {{0, 0}, {3, 4}}, {0, 0, 1, 1});
  EXPECT_DOUBLE_EQ(line->LengthBetween(0, 1), 5);
  EXPECT_DOUBLE_EQ(line->LengthBetweenTol(0, 1, 0.01), 5);
  Owned<TKTNURBSCurve> arc = Nurbs(2, {{1, 0}, {1, 1, 0.7071067811865476}, {0, 1}, {-1, 1, 0.7071067811865476}, {-1, 0}},
                                   {0, 0, 0, 1, 1, 2, 2, 2});
  EXPECT_NEAR(arc->LengthBetween(0, 2), KtPi, 1e-7);
  const double sampled = arc->LengthBetweenTol(0, 2, 0.01);
  EXPECT_LT(sampled, KtPi);
  EXPECT_GT(sampled, KtPi * (1 - 0.01));
}

TEST(NurbsQueries, NearestParametersAgreeWithOcctsProjection) {
  std::mt19937 rng(98101);
  std::uniform_real_distribution<double> coord(-12, 12);
  int32_t agreeing = 0, queries = 0;
  for (int32_t degree = 1; degree <= 5; ++degree)
    for (bool rational : {false, true}) {
      Owned<TKTNURBSCurve> c = RandomCurve(rng, degree, degree + 5, rational, false);
      c->SetDimension(2);
      Handle(Geom_BSplineCurve) peer = Occt(*c);
      for (int32_t k = 0; k < 40; ++k) {
        const TKTPointD2 p{coord(rng), coord(rng)};
        const double t = c->NearestParam(p, 0, 0);
        const TKTPointD3 q = At(*c, t);
        const double ours = std::hypot(q.x - p.x, q.y - p.y);
        GeomAPI_ProjectPointOnCurve project(gp_Pnt(p.x, p.y, 0), peer);
        double theirs = std::min(Distance({p.x, p.y, 0}, peer->StartPoint()), Distance({p.x, p.y, 0}, peer->EndPoint()));
        if (project.NbPoints() > 0) theirs = std::min(theirs, project.LowerDistance());
        // OCCT's projection now and then misses the nearest foot point (it is then farther):
        // ours is never farther than it nor than the best of a dense sampling.
        double sampled = 1e300;
        for (int32_t i = 0; i <= 4000; ++i) {
          const TKTPointD3 r = At(*c, c->ParamMin() + (c->ParamMax() - c->ParamMin()) * i / 4000);
          sampled = std::min(sampled, std::hypot(r.x - p.x, r.y - p.y));
        }
        EXPECT_LE(ours, theirs + 1e-7) << "degree " << degree << " rational " << rational << " point " << p.x << " "
                                       << p.y;
        EXPECT_LE(ours, sampled + 1e-9) << "degree " << degree << " rational " << rational;
        agreeing += std::fabs(ours - theirs) <= 1e-7 ? 1 : 0;
        ++queries;
      }
      // A point of the curve gives its own parameter back; a range keeps the answer inside.
      const double inside = c->ParamMin() + 0.37 * (c->ParamMax() - c->ParamMin());
      const TKTPointD3 on = At(*c, inside);
      const TKTPointD3 back = At(*c, c->NearestParamIn(on, c->ParamMin(), c->ParamMax()));
      EXPECT_LT(std::hypot(back.x - on.x, back.y - on.y), 1e-6);
      const double limited = c->NearestParamIn(on, c->ParamMin(), inside - 0.2);
      EXPECT_LE(limited, inside - 0.2);
      EXPECT_GE(limited, c->ParamMin());
    }
  EXPECT_GE(agreeing, queries * 9 / 10);  // where OCCT finds it, the same point
  Owned<TKTNURBSCurve> line = Nurbs(1, {{0, 0}, {3, 4}}, {0, 0, 1, 1});
  EXPECT_EQ(line->NearestParamIn({0, 0, 0}, 0.8, 0.2), -1);  // an empty range
}

TEST(NurbsQueries, ChordTestsGoByThePolygonThenByTheParallelTangents) {
  Owned<TKTNURBSCurve> hump = Nurbs(2, {{0, 0}, {1, 2}, {2, 0}}, {0, 0, 0, 1, 1, 1});
  Owned<TKTNURBSCurve> line = Nurbs(1, {{0, 0}, {1, 1}, {3, 3}}, {0, 0, 1, 2, 2});
  Owned<TKTNURBSCurve> rationalHump = Nurbs(2, {{0, 0}, {1, 2, 3}, {2, 0}}, {0, 0, 0, 1, 1, 1});
  EXPECT_NEAR(hump->ChordDeviation(0, 1), 1, 1e-12);  // the peak at t = 0.5, not the control point
  EXPECT_NEAR(line->ChordDeviation(0, 2), 0, 1e-12);
  // Rational: y(t) peaks at 0.5 with 2 w / (1 + w) = 1.5.
  EXPECT_NEAR(rationalHump->ChordDeviation(0, 1), 1.5, 1e-7);
  // A part of the hump: the chord from t = 0 to t = 0.5 and the point farthest from it.
  const double partial = hump->ChordDeviation(0, 0.5);
  double farthest = 0;
  for (int32_t i = 0; i <= 1000; ++i) {
    const TKTPointD3 q = At(*hump, 0.5 * i / 1000);
    farthest = std::max(farthest, std::fabs(q.x - q.y) / std::sqrt(2.0));  // the chord is y = x
  }
  EXPECT_NEAR(partial, farthest, 1e-6);
  struct Case {
    TKTNURBSCurve* c;
    double tol, t1, t2;
    bool flat;
  } cases[] = {
      {hump.get(), 0.5, 0, 1, false}, {hump.get(), 1.5, 0, 1, true},  {hump.get(), 1.001, 0, 1, true},
      {hump.get(), 0.999, 0, 1, false}, {line.get(), 1e-9, 0, 2, true},
  };
  for (const Case& k : cases) EXPECT_EQ(k.c->FitsChord(k.t1, k.t2, k.tol), k.flat) << k.tol;
}

TEST(NurbsQueries, AReversalIsASpanRunBackOverTheOneBefore) {
  EXPECT_TRUE(Nurbs(1, {{0, 0}, {1, 0}, {0, 0}}, {0, 0, 1, 2, 2})->HasReversal());
  EXPECT_FALSE(Nurbs(1, {{0, 0}, {1, 0}, {2, 0}}, {0, 0, 1, 2, 2})->HasReversal());
  EXPECT_FALSE(Nurbs(1, {{0, 0}, {1, 0}}, {0, 0, 1, 1})->HasReversal());  // one span
  // A cubic span and its exact reverse after it.
  Owned<TKTNURBSCurve> back = Nurbs(3, {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {3, 2}, {1, 2}, {0, 0}},
                                    {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2});
  EXPECT_TRUE(back->HasReversal());
  EXPECT_TRUE(back->HasFolds());
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// The unit tangent of c at t, from the side given.
TKTPointD3 UnitTangent(TKTNURBSCurve& c, double t, bool right) {
  TKTPointD3 d;
  c.DerivativeN(1, right, d, t);
  const double l = std::hypot(d.x, d.y);
  return {d.x / l, d.y / l, 0};
}

// The largest turn (sine of the angle) between the two sides of an interior knot of c, and
// how many distinct interior knots it has.
std::pair<double, int32_t> WorstKink(TKTNURBSCurve& c) {
  const std::vector<double> knots = KnotsOf(c);
  double worst = 0;
  int32_t joints = 0;
  for (size_t i = 1; i + 1 < knots.size(); ++i) {
    const double t = knots[i];
    if (t <= c.ParamMin() || t >= c.ParamMax() || t == knots[i - 1]) continue;
    const TKTPointD3 l = UnitTangent(c, t, false), r = UnitTangent(c, t, true);
    worst = std::max(worst, std::fabs(l.x * r.y - l.y * r.x));
    ++joints;
  }
  return {worst, joints};
}

TEST(NurbsQueries, ASmoothLoopIsBridgedByASegmentTangentAtBothEnds) {
  // A swallowtail: a small loop turning left at the bottom of a valley; h lifts the valley's
  // sides, and without them (h = 0) no tangent of the sides near the loop touches both.
  struct Case {
    double h;
    bool tangent;
  } cases[] = {{0.05, true}, {0.1, true}, {0, false}};
  for (const Case& k : cases) {
    const double s = 0.01;
    Owned<TKTNURBSCurve> c =
        Nurbs(3, {{-0.2, k.h}, {-2 * s, 0}, {1.2 * s, 0.9 * s}, {-1.2 * s, 0.9 * s}, {2 * s, 0}, {0.2, k.h}},
              {0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
    TKTNCurveIntersector x;
    ASSERT_EQ(x.SelfIntersect(c.get()), 1) << "the fixture loops, h " << k.h;
    const TKTPointD3 s0 = At(*c, c->ParamMin()), e0 = At(*c, c->ParamMax());
    const TKTPointD3 top = At(*c, 1.5);  // the loop's highest point
    c->RemoveSelfLoops();
    x.Clear();
    EXPECT_EQ(x.SelfIntersect(c.get()), 0) << k.h;
    const TKTPointD3 s1 = At(*c, c->ParamMin()), e1 = At(*c, c->ParamMax());
    EXPECT_NEAR(std::hypot(s1.x - s0.x, s1.y - s0.y), 0, 1e-9) << k.h;
    EXPECT_NEAR(std::hypot(e1.x - e0.x, e1.y - e0.y), 0, 1e-9) << k.h;
    const TKTPointD3 near = At(*c, c->NearestParam({top.x, top.y}, 0, 0));
    EXPECT_GT(std::hypot(near.x - top.x, near.y - top.y), 0.0015) << "the loop is gone, h " << k.h;
    const auto [worst, joints] = WorstKink(*c);
    EXPECT_GE(joints, 2) << "the bridge meets the curve at two joints, h " << k.h;
    if (k.tangent) EXPECT_LT(worst, 1e-5) << "the bridge touches both sides, h " << k.h;
    else EXPECT_GT(worst, 1e-3) << "the bridge can only end at the samples, h " << k.h;
  }
}

TEST(NurbsQueries, SelfLoopsAreBridgedAndCurvesWithoutThemStay) {
  // A run that turns sharply back over itself and crosses its way in (an offset's swallowtail),
  // near its start and, the same run reversed, near its end: the bridge runs from the end point
  // to the corner whose tangent passes through it.
  Owned<TKTNURBSCurve> tails[] = {Nurbs(1, {{-4, 0}, {2, 0}, {1, 0.5}, {1.5, -1}, {5, -1}}, {0, 0, 1, 2, 3, 4, 4}),
                                  Nurbs(1, {{5, -1}, {1.5, -1}, {1, 0.5}, {2, 0}, {-4, 0}}, {0, 0, 1, 2, 3, 4, 4})};
  for (Owned<TKTNURBSCurve>& c : tails) {
    TKTNCurveIntersector x;
    ASSERT_GT(x.SelfIntersect(c.get()), 0) << "the fixture loops";
    const TKTPointD3 s0 = At(*c, c->ParamMin()), e0 = At(*c, c->ParamMax());
    c->RemoveSelfLoops();
    x.Clear();
    EXPECT_EQ(x.SelfIntersect(c.get()), 0);
    const TKTPointD3 s1 = At(*c, c->ParamMin()), e1 = At(*c, c->ParamMax());
    EXPECT_NEAR(std::hypot(s1.x - s0.x, s1.y - s0.y), 0, 1e-9);
    EXPECT_NEAR(std::hypot(e1.x - e0.x, e1.y - e0.y), 0, 1e-9);
    const TKTPointD3 tip = At(*c, c->NearestParam({2, 0}, 0, 0));
    EXPECT_GT(std::hypot(tip.x - 2, tip.y), 0.5) << "the tail's tip is gone";
    const TKTPointD3 corner = At(*c, c->NearestParam({1.5, -1}, 0, 0));
    EXPECT_LT(std::hypot(corner.x - 1.5, corner.y + 1), 1e-6) << "the bridge ends at the corner";
    const TKTPointD3 mid = At(*c, c->NearestParam({1, 0.5}, 0, 0));
    EXPECT_GT(std::hypot(mid.x - 1, mid.y - 0.5), 0.3) << "the loop's far corner is gone";
  }
  // A curve without loops keeps its control points.
  Owned<TKTNURBSCurve> plain = Nurbs(3, {{0, 0}, {1, 2}, {3, 2}, {4, 0}, {6, -1}}, {0, 0, 0, 0, 1, 2, 2, 2, 2});
  const std::vector<double> before = KnotsOf(*plain);
  plain->RemoveSelfLoops();
  EXPECT_EQ(KnotsOf(*plain), before);
  EXPECT_EQ(plain->SpanCount(), 4);
  // A closed curve keeps its loop.
  Owned<TKTNURBSCurve> ring = Nurbs(1, {{-4, 0}, {2, 0}, {1, 0.5}, {1.5, -1}, {5, -1}, {5, -5}, {-4, -5}, {-4, 0}},
                                    {0, 0, 1, 2, 3, 4, 5, 6, 7, 7});
  ASSERT_TRUE(ring->IsClosed());
  const std::vector<double> ringKnots = KnotsOf(*ring);
  ring->RemoveSelfLoops();
  EXPECT_EQ(KnotsOf(*ring), ringKnots);
  EXPECT_EQ(At(*ring, 1).x, 2);
}

}  // namespace
}  // namespace kv::test
