// The technology-curve former: exact arcs recorded around the chords, rows that follow the
// vertices, the offset notifications, and the offset point of an exact arc.
#include "geometry/curves/tech_curve_former.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/curves/tech_messages.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"
#include "geometry/curves/tests/techcurve/techcurve_fixtures.h"

namespace kv::test {
namespace {

class TechFormer : public testing::Test {
 protected:
  void SetUp() override { f.SetTolerance(0.01); }
  Owned<TKTTechCurve> Done(bool closed = false) { return Owned<TKTTechCurve>(f.FinishCurve(closed)); }
  // An arc of the circle of radius 10 about the origin from angle a through `sweep` in six
  // chords, announced with `kind`.
  void Arc(double a, double sweep, uint8_t kind) {
    f.Event7(kind, 0, 0, 10);
    for (int i = 1; i <= 6; ++i) {
      const double t = a + sweep * i / 6;
      f.AddPoint({10 * std::cos(t), 10 * std::sin(t), 0});
    }
    f.Event8();
  }
  TKTTechCurveFormer f;
};

TEST_F(TechFormer, AFullCircleOfNestedArcsIsOneRecord) {
  f.NewCurve();
  f.AddPoint({10, 0, 0});
  f.ArcTo2({0, 0}, {10, 0, 0}, 10);
  Owned<TKTTechCurve> c = Done(true);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->PropHigh(), 0);
  EXPECT_EQ(c->ArcHigh(), 0);
  EXPECT_EQ(c->ArcPtr(0).Radius, 10);
  EXPECT_EQ(EntriesOf(*c, 0).front(), (std::pair<double, int32_t>{0, 0}));
  EXPECT_TRUE(c->HasExactArcs());
  EXPECT_EQ(f.ArcDepth, 0);
}

TEST_F(TechFormer, ArcsOnTheLastCircleReuseItsRecord) {
  f.NewCurve();
  f.AddPoint({10, 0, 0});
  f.ArcAroundCentre({0, 0}, {0, 10, 0}, 10);
  f.ArcAroundCentre({0, 0}, {-10, 0, 0}, 10);
  f.LineTo({-10, -5, 0});
  Owned<TKTTechCurve> c = Done();
  EXPECT_EQ(c->ArcHigh(), 0);
  const Entries row = EntriesOf(*c, 0);
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row[0], (std::pair<double, int32_t>{0, 0}));
  EXPECT_EQ(row[1].second, -1);
  EXPECT_EQ(row[1].first, c->SpanCount() - 1);
}

TEST_F(TechFormer, TwoRunsOfOneCircleMergeUnlessTheyCloseIt) {
  f.NewCurve();
  f.AddPoint({10, 0, 0});
  Arc(0, KtPi / 2, 0);
  Arc(KtPi / 2, KtPi / 2, 0);
  f.LineTo({-10, -5, 0});
  Owned<TKTTechCurve> merged = Done();
  EXPECT_EQ(merged->ArcHigh(), 0);
  EXPECT_EQ(EntriesOf(*merged, 0), (Entries{{0, 0}, {12, -1}}));
  // Two halves of a full circle stay two runs.
  f.NewCurve();
  f.AddPoint({10, 0, 0});
  Arc(0, KtPi, 0);
  Arc(KtPi, KtPi, 0);
  Owned<TKTTechCurve> full = Done();
  EXPECT_EQ(full->ArcHigh(), 1);
  // Finishing drops the closing entry at the end, two entries staying.
  EXPECT_EQ(EntriesOf(*full, 0), (Entries{{0, 0}, {6, 1}}));
}

TEST_F(TechFormer, CurrentValuesOfRangesAndLabels) {
  f.SetRangeRow(1);
  f.SetLabelRow(2);
  EXPECT_EQ(f.PropHigh, 2);
  f.NewCurve();
  f.AddPoint({0, 0, 0});
  f.AddPoint({1, 1, 0});
  f.SetCurrentValue(1, 4);
  f.SetCurrentValue(2, 4);
  f.AddPoint({2, 0, 0});
  f.SetCurrentValue(1, 4);
  f.SetCurrentValue(2, 4);
  Owned<TKTTechCurve> c = Done();
  // A value already in force changes no range row; a label is set again at the new end.
  EXPECT_EQ(EntriesOf(*c, 1), (Entries{{1, 4}}));
  EXPECT_EQ(EntriesOf(*c, 2), (Entries{{1, 4}, {2, 4}}));
}

TEST_F(TechFormer, RowsFollowTheLastVertexAlongAStraightRun) {
  f.SetRangeRow(1);
  f.NewCurve();
  f.AddPoint({0, 0, 0});
  f.AddPoint({1, 0, 0});
  f.Building()->SetValue(1, 0, 3);
  f.Building()->SetValue(1, 1, 5);
  f.AddPoint({2, 0, 0});  // the last vertex moves: the change at x = 1 is now half way
  EXPECT_EQ(EntriesOf(*f.Building(), 1), (Entries{{0, 3}, {0.5, 5}}));
  f.AddPoint({0.25, 0, 0});  // back behind it: the change is dropped, set again at the end
  EXPECT_EQ(EntriesOf(*f.Building(), 1), (Entries{{0, 3}, {1, 5}}));
  Owned<TKTTechCurve> c = Done();
}

TEST_F(TechFormer, OffsetsTellSourceParametersSourcesAndTrimmedCorners) {
  f.SetCoordRow(1);
  f.SetRangeRow(2);
  auto path = Polyline({{0, 0}, {2, 0}, {2, 2}});
  Owned<TKTCurve> offset(f.OffsetOpen(path.get(), false, 0.5));
  auto* c = dynamic_cast<TKTTechCurve*>(offset.get());
  ASSERT_TRUE(c);
  EXPECT_EQ(c->GetCoordValue(1, true, 0), 0);
  EXPECT_EQ(c->GetCoordValue(1, true, c->ParamMax()), 2);
  EXPECT_EQ(c->GetValue(2, 0), 1);
  EXPECT_EQ(f.SourceId(path.get()), 1);
  // Trimmed right-angle corners: the label is set when 0.01 (1 + sqrt 2) < D.
  auto cw = Polyline({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
  struct Case {
    double d;
    bool labelled;
  };
  for (const Case k : {Case{0.03, true}, Case{0.02, false}}) {
    TKTTechCurveFormer g;
    g.SetTolerance(0.01);
    g.SetLabelRow(1);
    Owned<TKTCurve> inner(g.OffsetCurve(cw.get(), k.d));
    auto* t = dynamic_cast<TKTTechCurve*>(inner.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Row(1) != nullptr, k.labelled) << k.d;
  }
  TKTTechCurveFormer h;
  h.SetTolerance(0.01);
  h.SetLabelRow(1);
  h.NewCurve();
  h.AddPoint({0, 0, 0});
  h.AddPoint({1, 0, 0});
  h.Event9(1, 5, 0.9995);  // nearly straight: never
  EXPECT_EQ(h.Building()->Row(1), nullptr);
  h.Event9(1, 0.0242, 0);
  EXPECT_EQ(EntriesOf(*h.Building(), 1), (Entries{{1, 1}}));
  Owned<TKTTechCurve> done(h.FinishCurve(false));
}

TEST_F(TechFormer, OnlyTechnologyCurvesAreContinued) {
  auto polyline = Polyline({{0, 0}, {1, 0}});
  try {
    f.UseCurve(polyline.get());
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), tech_text::kNotTechCurve);
  }
  auto* own = new TKTTechCurve(2, 3);
  own->SetPropType(2, ptCoord);
  f.UseCurve(own);
  EXPECT_EQ(f.PropHigh, 3);
  EXPECT_EQ(f.PropTypes[2], ptCoord);
  f.AddPoint({0, 0, 0});
  f.AddPoint({1, 0, 0});
  Owned<TKTTechCurve> c = Done();
  EXPECT_EQ(c.get(), own);
  Owned<TKTCurveFormer> made(own->FormerClass().Create());
  EXPECT_TRUE(dynamic_cast<TKTTechCurveFormer*>(made.get()));
}

TEST_F(TechFormer, OffsetPointsOfExactArcsLieOnTheOffsetCircle) {
  f.NewCurve();
  f.AddPoint({10, 0, 0});
  f.ArcToRadius({0, 10, 0}, true, 10);
  Owned<TKTTechCurve> arc = Done();
  TKTTechCurveFormer g;
  TKTCurveEvaluator* ev = g.Evaluator();
  ev->SetCurve(arc.get());
  ev->SetParam(0);
  TKTPointD3 q;
  g.OffsetPoint(q, 2);
  EXPECT_NEAR(q.x, 12, 1e-6);
  EXPECT_NEAR(q.y, 0, 1e-6);
  g.OffsetPoint(q, -10);
  EXPECT_NEAR(q.x, 10, 1e-6);
  EXPECT_NEAR(q.y, 0, 1e-6);
  // Half way along a chord the offset is radial, not normal to the chord.
  ev->SetParam(0.5);
  g.OffsetPoint(q, 2);
  TKTPointD3 p;
  ev->GetPoint(p);
  EXPECT_NEAR(std::atan2(q.y, q.x), std::atan2(p.y, p.x), 1e-9);
  EXPECT_NEAR(std::hypot(q.x, q.y) - std::hypot(p.x, p.y), 2, 1e-6);
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

// A technology curve from the tech former: a line to (10, 0), a quarter circle about the
// origin to (0, 10) and a line on to (-5, 10).
Owned<TKTTechCurve> FormerLineArcLine(TKTTechCurveFormer& f) {
  f.NewCurve();
  f.AddPoint({10, -5, 0});
  f.LineTo({10, 0, 0});
  f.ArcAroundCentre({0, 0}, {0, 10, 0}, 10);
  f.LineTo({-5, 10, 0});
  return Owned<TKTTechCurve>(f.FinishCurve(false));
}

TEST(TechFormerOffsetRun, AFullCircleOffsetsToOneCircleOfTheNewRadius) {
  TKTTechCurveFormer f;
  f.SetTolerance(0.01);
  f.NewCurve();
  f.AddPoint({10, 0, 0});
  f.ArcTo2({0, 0}, {10, 0, 0}, 10);
  Owned<TKTTechCurve> circle(f.FinishCurve(true));
  ASSERT_TRUE(circle->HasExactArcs());
  TKTTechCurveFormer g;
  g.SetTolerance(0.01);
  TKTCurveEvaluator* ev = g.Evaluator();
  ev->SetCurve(circle.get());
  ev->SetParam(0);
  g.NewCurve();
  EXPECT_EQ(g.OffsetRun(1, circle->ParamMax()), 0);
  Owned<TKTTechCurve> offset(g.FinishCurve(false));
  ASSERT_TRUE(offset);
  EXPECT_TRUE(offset->IsClosed());
  for (int32_t i = 0; i <= offset->SpanCount(); ++i) {
    TKTPointD3 p;
    offset->GetVertex(i, p);
    EXPECT_GT(std::hypot(p.x, p.y), 11 - 1e-5);
    EXPECT_LT(std::hypot(p.x, p.y), 11 + 0.01);
  }
  ASSERT_EQ(offset->ArcHigh(), 0);
  EXPECT_EQ(offset->ArcPtr(0).Radius, 11);
  // Nothing to do from the end of an open curve.
  Owned<TKTTechCurve> path = FormerLineArcLine(f);
  ev->SetCurve(path.get());
  ev->SetParam(path->ParamMax());
  g.NewCurve();
  EXPECT_EQ(g.OffsetRun(1, path->ParamMax()), -1);
}

TEST(TechFormerOffsetRun, ArcRunsBetweenLinesStayArcsOnEitherSide) {
  TKTTechCurveFormer f;
  f.SetTolerance(0.01);
  Owned<TKTTechCurve> path = FormerLineArcLine(f);
  ASSERT_TRUE(path->HasExactArcs());
  struct Case {
    double d, radius;
  };
  for (const Case k : {Case{2, 12}, Case{-2, 8}}) {
    TKTTechCurveFormer g;
    g.SetTolerance(0.01);
    TKTCurveEvaluator* ev = g.Evaluator();
    ev->SetCurve(path.get());
    ev->SetParam(0);
    g.NewCurve();
    EXPECT_EQ(g.OffsetRun(k.d, path->ParamMax()), 0);
    Owned<TKTTechCurve> offset(g.FinishCurve(false));
    ASSERT_TRUE(offset);
    TKTPointD3 first, last;
    offset->GetVertex(0, first);
    offset->GetVertex(offset->SpanCount(), last);
    EXPECT_NEAR(first.x, 10 + k.d, 1e-5);
    EXPECT_NEAR(first.y, -5, 1e-5);
    EXPECT_NEAR(last.x, -5, 1e-5);
    EXPECT_NEAR(last.y, 10 + k.d, 1e-5);
    // Every vertex of the arc lies on the circle of the new radius, just outside it.
    ASSERT_EQ(offset->ArcHigh(), 0) << k.d;
    EXPECT_EQ(offset->ArcPtr(0).Radius, k.radius);
    for (int32_t i = 0; i <= offset->SpanCount(); ++i) {
      TKTPointD3 p;
      offset->GetVertex(i, p);
      if (p.x > 0 && p.y > 0) {
        EXPECT_GT(std::hypot(p.x, p.y), k.radius - 1e-5);
        EXPECT_LT(std::hypot(p.x, p.y), k.radius + 0.01);
      }
    }
  }
}

}  // namespace
}  // namespace kv::test

namespace kv::test {
namespace {

TEST(TechFormerRamps, ArcRunsRiseAsOneHelicalArc) {
  struct Case {
    bool fullCircle;
  };
  for (const Case k : {Case{false}, Case{true}}) {
    TKTTechCurveFormer f;
    f.SetTolerance(0.01);
    f.NewCurve();
    f.AddPoint({5, 0, 0});
    if (k.fullCircle)
      f.ArcTo2({0, 0}, {5, 0, 0}, 5);
    else
      f.ArcAroundCentre({0, 0}, {0, 5, 0}, 5);
    Owned<TKTTechCurve> path(f.FinishCurve(k.fullCircle));
    ASSERT_TRUE(path->HasExactArcs());
    TKTTechCurveFormer g;
    g.SetDimension(3);
    g.SetTolerance(0.01);
    g.NewCurve();
    g.AddPoint({5, 0, 0});
    g.AddRamp(path.get(), 0, path->ParamMax(), 0.1);
    Owned<TKTTechCurve> ramp(g.FinishCurve(false));
    ASSERT_TRUE(ramp);
    const double chords = path->LengthBetween(0, path->ParamMax());
    // The quarter's chords fall a little short of the arc length 7.854.
    if (!k.fullCircle) {
      EXPECT_LT(chords, KtPi / 2 * 5);
      EXPECT_GT(chords, KtPi / 2 * 5 - 0.01);
    }
    TKTPointD3 end;
    ramp->GetVertex(ramp->SpanCount(), end);
    EXPECT_NEAR(end.z, 0.1 * chords, 1e-5) << k.fullCircle;
    EXPECT_NEAR(end.x, k.fullCircle ? 5 : 0, 1e-5);
    EXPECT_EQ(ramp->ArcHigh(), 0) << k.fullCircle;  // one arc
    double z = -1;
    for (int32_t i = 0; i <= ramp->SpanCount(); ++i) {
      TKTPointD3 p;
      ramp->GetVertex(i, p);
      EXPECT_LT(std::fabs(std::hypot(p.x, p.y) - 5), 0.01);
      EXPECT_GE(p.z, z);
      z = p.z;
    }
  }
}

}  // namespace
}  // namespace kv::test
