// The circle interpolator: polylines as lines and exact arcs through a technology former, arcs
// that close as two half circles, the radius and length limits, plane-wise 3-D runs, the 3-D
// simplification and the check of technology rows.
#include "geometry/curves/circle_interpolator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/curves/tech_curve_former.h"
#include "geometry/curves/tests/techcurve/techcurve_fixtures.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"

namespace kv::test {
namespace {

// n chords along the circle about (cx, cy) of radius r from angle a0 through sweep (negative:
// clockwise).
Owned<TKTIntCurve> ArcChords(double cx, double cy, double r, double a0, double sweep, int n) {
  Owned<TKTIntCurve> c(new TKTIntCurve(2));
  for (int i = 0; i <= n; ++i) {
    // Vertex i lies at curve parameter i, so parameters translate straight into angles: with a
    // sweep of KtPi and n = 40, parameter 20 is a quarter turn past a0. The loop runs to i <= n
    // because n chords need n + 1 vertices.
    const double a = a0 + sweep * i / n;
    c->SetVertex(i, {cx + r * std::cos(a), cy + r * std::sin(a), 0});
  }
  return c;
}

// The counts are copied out because the interpolator that holds them is local to Interpolate and
// gone when it returns.
struct Result {
  Owned<TKTTechCurve> curve;
  int32_t arcs = 0, lines = 0;
};

class Interpolator : public testing::Test {
 protected:
  void SetUp() override { former.SetTolerance(0.005); }
  // Each call makes a new interpolator over the shared former and reads maxRadius and minArc at
  // that moment, so a test can change a limit between two calls and compare the results.
  Result Interpolate(TKTCurve& source, double t0, double t1) {
    TCircleInterpolator ip(&former);
    ip.Tolerance = 0.01;
    ip.MaxRadius = maxRadius;
    ip.MinArcLength = minArc;
    Result run;
    // The downcast relies on the former being a TKTTechCurveFormer. A null result stays null
    // through it, which is what the EXPECT_FALSE checks on the curve look at.
    run.curve.reset(static_cast<TKTTechCurve*>(ip.Interpolate(&source, t0, t1)));
    run.arcs = ip.ArcCount;
    run.lines = ip.LineCount;
    return run;
  }
  // The largest distance of the source's vertices and chord midpoints from the result.
  static double Deviation(TKTCurve& source, TKTCurve& result) {
    double worst = 0;
    for (int32_t i = 0; i <= source.SpanCount(); ++i) {
      for (double f : {0.0, 0.5}) {
        // The last vertex has no chord after it, so its midpoint is skipped. A source of 2 spans
        // is sampled at 0, 0.5, 1, 1.5 and 2.
        if (i == source.SpanCount() && f > 0) continue;
        const TKTPointD3 p = At(source, i + f);
        // The nearest point is sought in x and y only. The measure runs one way, from source to
        // result: a detour of the result that leaves the source well covered does not show up
        // here.
        const double t = result.NearestParam({p.x, p.y}, result.ParamMin(), result.ParamMax());
        const TKTPointD3 q = At(result, t);
        worst = std::max(worst, std::hypot(p.x - q.x, p.y - q.y));
      }
    }
    return worst;
  }
  TKTTechCurveFormer former;
  double maxRadius = 1000, minArc = 0.01;
};

TEST_F(Interpolator, NothingForAnEmptySourceOrAnEmptyRange) {
  Owned<TKTIntCurve> empty(new TKTIntCurve(2));
  EXPECT_FALSE(Interpolate(*empty, 0, 1).curve);
  Owned<TKTIntCurve> line = Polyline({{0, 0}, {1, 0}, {2, 0}});
  EXPECT_FALSE(Interpolate(*line, 1, 1).curve);
  EXPECT_FALSE(Interpolate(*line, 2, 1).curve);
}

TEST_F(Interpolator, StraightRunsBecomeOneSegmentAndCornersStay) {
  // The vertex (2, 0.004) is off the line from (0, 0) to (3, 0) by less than the tolerance of 0.01
  // and disappears; the right angle at (3, 0) has to stay.
  Owned<TKTIntCurve> l = Polyline({{0, 0}, {1, 0}, {2, 0.004}, {3, 0}, {3, 1}, {3, 2}});
  Result r = Interpolate(*l, 0, 5);
  ASSERT_TRUE(r.curve);
  EXPECT_EQ(r.arcs, 0);
  EXPECT_EQ(r.lines, 2);
  const std::vector<TKTPointD2> v = PlanVertices(*r.curve);
  ASSERT_EQ(v.size(), 3u);
  const std::vector<TKTPointD2> want{{0, 0}, {3, 0}, {3, 2}};
  // Compared exactly, without a tolerance: the kept vertices must be the source's own, not fitted
  // ones.
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(v[i].x == want[i].x && v[i].y == want[i].y) << i;
  // A repeated vertex is a step of no length: passed over.
  Owned<TKTIntCurve> repeated = Polyline({{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}});
  Result rr = Interpolate(*repeated, 0, 4);
  ASSERT_TRUE(rr.curve);
  EXPECT_EQ(rr.curve->SpanCount(), 2);
  // A bend farther than the tolerance keeps its vertex.
  Owned<TKTIntCurve> bent = Polyline({{0, 0}, {1, 0}, {2, 0.5}, {3, 0}});
  // The height of 0.5 is far beyond 0.01, so all three source spans survive.
  EXPECT_EQ(Interpolate(*bent, 0, 3).curve->SpanCount(), 3);
}

TEST_F(Interpolator, ChordsAlongAHalfCircleAreOneExactArc) {
  for (const double sweep : {KtPi, -KtPi}) {
    // 60 chords over a half turn of radius 10 have a sagitta of 10 * (1 - cos(KtPi / 120)), about
    // 0.0034, so one arc can stay within 0.01 of every chord.
    Owned<TKTIntCurve> src = ArcChords(5, 2, 10, 0, sweep, 60);
    Result r = Interpolate(*src, 0, 60);
    ASSERT_TRUE(r.curve);
    EXPECT_EQ(r.arcs, 1);
    EXPECT_EQ(r.lines, 0);
    // ArcHigh is the highest index of the arc records, so 0 means exactly one record.
    ASSERT_EQ(r.curve->ArcHigh(), 0);
    const TTechArc& arc = r.curve->ArcPtr(0);
    EXPECT_NEAR(arc.CenterX, 5, 0.01);
    EXPECT_NEAR(arc.CenterY, 2, 0.01);
    EXPECT_NEAR(arc.Radius, sweep > 0 ? 10 : -10, 0.01) << "the sign tells the turn";
    EXPECT_LT(Deviation(*src, *r.curve), 0.01);
    const TKTPointD3 end = At(*r.curve, r.curve->ParamMax());
    EXPECT_NEAR(end.x, -5, 1e-5);
    EXPECT_NEAR(end.y, 2, 1e-5);
  }
}

TEST_F(Interpolator, AClosedRunIsTwoHalfArcs) {
  // The ends coincide here, and equal ends with a radius do not determine a circle. This is why
  // the run has to be split at a further point.
  Owned<TKTIntCurve> src = ArcChords(0, 0, 4, 0.3, 2 * KtPi, 72);
  Result r = Interpolate(*src, 0, 72);
  ASSERT_TRUE(r.curve);
  EXPECT_EQ(r.arcs, 1);
  ASSERT_EQ(r.curve->ArcHigh(), 1) << "two arc records, one for each half";
  for (int32_t i = 0; i <= 1; ++i) EXPECT_NEAR(r.curve->ArcPtr(i).Radius, 4, 0.01);
  // Parameter 36 of 72 is half a turn from the start, the point where the two halves must join.
  const TKTPointD3 mid = At(*src, 36);
  bool throughOpposite = false;
  for (const TKTPointD2& v : PlanVertices(*r.curve))
    throughOpposite = throughOpposite || std::hypot(v.x - mid.x, v.y - mid.y) < 1e-4;
  EXPECT_TRUE(throughOpposite);
  EXPECT_LT(Deviation(*src, *r.curve), 0.01);
}

TEST_F(Interpolator, LinesAndArcsInTurn) {
  // A line, a quarter circle of radius 5 to the left, a line.
  Owned<TKTIntCurve> src(new TKTIntCurve(2));
  int32_t n = 0;
  for (int i = 0; i <= 4; ++i) src->SetVertex(n++, {i * 2.5, 0, 0});
  // Starts at 1 because i = 0 would give (10, 0) again, the last vertex of the line. At i = 20 the
  // quarter ends in (15, 5), so the next loop starts at 1 too.
  for (int i = 1; i <= 20; ++i) {
    const double a = -KtPi / 2 + KtPi / 2 * i / 20;
    src->SetVertex(n++, {10 + 5 * std::cos(a), 5 + 5 * std::sin(a), 0});
  }
  for (int i = 1; i <= 3; ++i) src->SetVertex(n++, {15, 5 + 3.0 * i, 0});
  Result r = Interpolate(*src, 0, src->SpanCount());
  ASSERT_TRUE(r.curve);
  EXPECT_EQ(r.arcs, 1);
  EXPECT_EQ(r.lines, 2);
  ASSERT_EQ(r.curve->ArcHigh(), 0);
  EXPECT_NEAR(r.curve->ArcPtr(0).CenterX, 10, 0.01);
  EXPECT_NEAR(r.curve->ArcPtr(0).CenterY, 5, 0.01);
  EXPECT_NEAR(r.curve->ArcPtr(0).Radius, 5, 0.01);
  EXPECT_LT(Deviation(*src, *r.curve), 0.01);
}

TEST_F(Interpolator, ArcsAboveTheRadiusLimitOrShorterThanTheLengthLimitAreSegments) {
  Owned<TKTIntCurve> src = ArcChords(0, 0, 10, 0, KtPi / 2, 30);
  maxRadius = 9;
  Result big = Interpolate(*src, 0, 30);
  EXPECT_EQ(big.arcs, 0);
  EXPECT_GT(big.lines, 1);
  EXPECT_LT(Deviation(*src, *big.curve), 0.011);
  // The radius limit has to be lifted first; left at 9 it would reject the arc by itself, and the
  // length limit would go untested.
  maxRadius = 1000;
  minArc = 20;  // the quarter is 15.7 long
  EXPECT_EQ(Interpolate(*src, 0, 30).arcs, 0);
  minArc = 15;
  EXPECT_EQ(Interpolate(*src, 0, 30).arcs, 1);
}

TEST_F(Interpolator, APartOfTheSourceStartsAndEndsWhereAsked) {
  Owned<TKTIntCurve> src = ArcChords(0, 0, 10, 0, KtPi, 40);
  // Both parameters fall inside chords. At 5.5 the source lies on a chord's midpoint, about 0.0077
  // inside the circle of radius 10, so the 1e-5 checks below demand the chord's point and not the
  // circle's.
  Result r = Interpolate(*src, 5.5, 30.25);
  ASSERT_TRUE(r.curve);
  const TKTPointD3 s = At(*src, 5.5), e = At(*src, 30.25);
  const TKTPointD3 rs = At(*r.curve, r.curve->ParamMin()), re = At(*r.curve, r.curve->ParamMax());
  EXPECT_NEAR(rs.x, s.x, 1e-5);
  EXPECT_NEAR(rs.y, s.y, 1e-5);
  EXPECT_NEAR(re.x, e.x, 1e-5);
  EXPECT_NEAR(re.y, e.y, 1e-5);
}

TEST_F(Interpolator, TheFormersOwnCurveIsGivenBack) {
  former.NewCurve();
  former.MoveTo({100, 100, 0});
  former.LineTo({101, 100, 0});
  // Kept as a bare pointer to compare identity: after the run the former must hold this same
  // object, still with its single span.
  TKTCurve* before = former.Curve();
  Owned<TKTIntCurve> src = ArcChords(0, 0, 10, 0, KtPi, 40);
  Result r = Interpolate(*src, 0, 40);
  ASSERT_TRUE(r.curve);
  EXPECT_EQ(former.Curve(), before);
  EXPECT_EQ(former.Curve()->SpanCount(), 1);
}

TEST_F(Interpolator, PlaneRunsOfASpaceCurveAreInterpolatedInTheirPlane) {
  // A half circle in the plane x = 7 (y, z), then a short run across.
  Owned<TKTIntCurve> src(new TKTIntCurve(3));
  int32_t n = 0;
  for (int i = 0; i <= 30; ++i) {
    const double a = KtPi * i / 30;
    src->SetVertex(n++, {7, 3 * std::cos(a), 3 * std::sin(a)});
  }
  src->SetVertex(n++, {8, -4, 1});
  src->SetVertex(n++, {9, -5, 3});
  // The fixture's former is switched to three dimensions before the interpolator uses it for the
  // space curve.
  former.SetDimension(3);
  TCircleInterpolator ip(&former);
  ip.Tolerance = 0.01;
  Owned<TKTCurve> r(ip.Interpolate3D(src.get(), 0, src->SpanCount()));
  ASSERT_TRUE(r);
  EXPECT_EQ(ip.ArcCount, 1);
  EXPECT_LT(r->SpanCount(), src->SpanCount()) << "the arc's chords were rebuilt";
  for (int32_t i = 0; i <= r->SpanCount(); ++i) {
    TKTPointD3 p;
    r->GetVertex(i, p);
    // The last two vertices belong to the run across, (8, -4, 1) and (9, -5, 3), and lie outside
    // the plane x = 7.
    if (i <= r->SpanCount() - 2) {
      EXPECT_NEAR(p.x, 7, 1e-5) << i;
      EXPECT_NEAR(std::hypot(p.y, p.z), 3, 0.011) << i;
    }
  }
  const TKTPointD3 end = At(*r, r->ParamMax());
  EXPECT_NEAR(end.x, 9, 1e-5);
  EXPECT_NEAR(end.z, 3, 1e-5);
  // Runs shorter than three spans in a plane are copied.
  Owned<TKTIntCurve> zig(new TKTIntCurve(3));
  zig->SetVertex(0, {0, 0, 0});
  zig->SetVertex(1, {1, 2, 3});
  zig->SetVertex(2, {2, 1, 5});
  zig->SetVertex(3, {4, 4, 4});
  Owned<TKTCurve> copy(ip.Interpolate3D(zig.get(), 0, 3));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->SpanCount(), 3);
  // The same interpolator counted one arc in the call before, so this also shows that the count
  // starts over with each call.
  EXPECT_EQ(ip.ArcCount, 0);
}

TEST_F(Interpolator, Simplify3DKeepsOnlyTheVerticesFartherThanTheTolerance) {
  Owned<TKTIntCurve> src(new TKTIntCurve(3));
  // The bumps of 0.001 and 0.002 in z lie about 0.0008 and 0.0016 from the diagonal: under the
  // first tolerance of 0.01, over the second of 0.0001.
  const std::vector<TKTPointD3> pts{{0, 0, 0}, {1, 1, 1.001}, {2, 2, 2}, {3, 3, 3.002}, {4, 4, 4}, {4, 5, 4}, {4, 6, 4}};
  for (size_t i = 0; i < pts.size(); ++i) src->SetVertex(static_cast<int32_t>(i), pts[i]);
  TKTICurveFormer polyFormer;
  polyFormer.SetDimension(3);
  TCircleInterpolator ip(&polyFormer);
  ip.Tolerance = 0.01;
  Owned<TKTCurve> r(ip.Simplify3D(src.get(), 0, 6));
  ASSERT_TRUE(r);
  ASSERT_EQ(r->SpanCount(), 2);
  const TKTPointD3 corner = At(*r, 1);
  EXPECT_NEAR(corner.x, 4, 1e-6);
  EXPECT_NEAR(corner.y, 4, 1e-6);
  EXPECT_NEAR(corner.z, 4, 1e-6);
  // A tighter tolerance keeps the bumps.
  ip.Tolerance = 0.0001;
  Owned<TKTCurve> tight(ip.Simplify3D(src.get(), 0, 6));
  // Only (4, 5, 4), exactly on its line, is still dropped: 6 of the 7 vertices remain, which makes
  // 5 spans.
  EXPECT_EQ(tight->SpanCount(), 5);
}

TEST_F(Interpolator, TechnologyRowsAreComparedByCountPlaceAndValue) {
  Owned<TKTIntCurve> src = ArcChords(0, 0, 10, 0, KtPi, 40);
  Result r = Interpolate(*src, 0, 40);
  ASSERT_TRUE(r.curve);
  // A source technology curve with the same arc row (one arc from 0) corresponds to it.
  Owned<TKTTechCurve> tech(new TKTTechCurve(src.get()));
  tech->SetPropHigh(0);
  tech->SetValue(0, 0, 0);
  tech->SetValue(0, 40, -1);
  TCircleInterpolator ip(&former);
  // The result's row has its closing entry at its own ParamMax, while the source's stands at 40.
  // The comparison therefore has to match places across two different parameter scales.
  ASSERT_EQ(EntriesOf(*r.curve, 0), (Entries{{0, 0}, {r.curve->ParamMax(), -1}}));
  EXPECT_EQ(ip.VerifyTechProps(r.curve.get(), tech.get(), 0, 40, 0.01, 0.01), 0);
  // A value that differs, an entry too many, and an entry far from its partner fail.
  tech->SetValue(0, 0, 3);
  EXPECT_EQ(ip.VerifyTechProps(r.curve.get(), tech.get(), 0, 40, 0.01, 0.01), 1);
  // The right value is put back first, so that the entry added at 20 is the only difference.
  tech->SetValue(0, 0, 0);
  tech->SetValue(0, 20, 5);
  EXPECT_EQ(ip.VerifyTechProps(r.curve.get(), tech.get(), 0, 40, 0.01, 0.01), 1);
  tech->RemoveValueAt(0, 20);
  tech->RemoveValueAt(0, 0);
  // Count and value agree again and only the place is wrong: parameter 2 is 9 degrees along the
  // arc, about 1.57 from the start, against a tolerance of 0.01.
  tech->SetValue(0, 2, 0);
  EXPECT_EQ(ip.VerifyTechProps(r.curve.get(), tech.get(), 2, 40, 0.01, 0.01), 1) << "R's entry lies at 0";
}

}  // namespace
}  // namespace kv::test
