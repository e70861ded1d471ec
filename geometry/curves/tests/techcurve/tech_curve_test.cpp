// The technology curve: rows and their value setters, reversal, transforms, cuts, the exact-arc
// geometry, the stream with and without its arc table, and the evaluator's span kind.
#include "geometry/curves/tech_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/stream.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/tech_messages.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"
#include "geometry/curves/tests/techcurve/techcurve_fixtures.h"
#include "geometry/curves/vector_math.h"

namespace kv::test {
namespace {

// A curve of `spans` unit spans along x with rows 0 (arcs), 1 of `type` and 2 (span kind).
Owned<TKTTechCurve> Curve(int32_t spans, TTechPropType type = ptDiap) {
  Owned<TKTTechCurve> c(new TKTTechCurve(2, 2));
  for (int32_t i = 0; i <= spans; ++i) c->SetVertex(i, {static_cast<double>(i), 0, 0});
  c->SetPropType(1, type);
  return c;
}

// A quarter circle of radius 10 about the origin in 9 chords, as one arc run.
Owned<TKTTechCurve> QuarterCircle() {
  Owned<TKTTechCurve> c(new TKTTechCurve(2, 0));
  for (int32_t i = 0; i <= 9; ++i) {
    const double a = KtPi / 2 * i / 9;
    c->SetVertex(i, {10 * std::cos(a), 10 * std::sin(a), 0});
  }
  c->ArcPtr(0) = TTechArc{0, 0, 0, 0, 0, 1, 10};
  c->SetValue(0, 0, 0);
  return c;
}

TEST(TechCurve, NewCurvesHaveAStraightArcRow) {
  Owned<TKTTechCurve> c = Curve(4);
  EXPECT_EQ(EntriesOf(*c, 0), (Entries{{0, -1}}));
  EXPECT_FALSE(c->HasExactArcs());
  c->SetValue(0, 2.0, 3);
  EXPECT_TRUE(c->HasExactArcs());
  EXPECT_EQ(c->GetValue(0, 1.5), -1);
  EXPECT_EQ(c->GetValue(0, 2), 3);
  EXPECT_EQ(c->GetValue(1, 2), 0);  // no row
  Owned<TKTTechCurve> bare(new TKTTechCurve(2, -1));
  EXPECT_EQ(bare->PropHigh(), -1);
  EXPECT_FALSE(bare->HasExactArcs());
}

TEST(TechCurve, RangeAndLabelRowsSetValues) {
  struct Case {
    TTechPropType type;
    Entries after;
  };
  // (0, 1), (2, 2), (3, 1); then 1 at 2: the range's change point goes, with the equal run
  // after it; the label keeps a setting there.
  for (const Case& k : {Case{ptDiap, {{0, 1}}}, Case{ptLabel, {{0, 1}, {2, 1}, {3, 1}}}}) {
    Owned<TKTTechCurve> c = Curve(4, k.type);
    c->SetValue(1, 0, 1);
    c->SetValue(1, 2, 2);
    c->SetValue(1, 3, 1);
    EXPECT_EQ(EntriesOf(*c, 1), (Entries{{0, 1}, {2, 2}, {3, 1}}));
    c->SetValue(1, 2, 1);
    EXPECT_EQ(EntriesOf(*c, 1), k.after) << int(k.type);
  }
  Owned<TKTTechCurve> c = Curve(4);
  c->SetValue(1, 0, 5);
  c->SetValue(1, 1, 5);  // the value already in force
  EXPECT_EQ(EntriesOf(*c, 1), (Entries{{0, 5}}));
  c->SetValueAtEnd(1, 6);
  c->SetValueAtEnd(1, 7);
  EXPECT_EQ(EntriesOf(*c, 1), (Entries{{0, 5}, {4, 7}}));
  c->SetValueAtEnd(1, 5);  // back to the value before: the end entry goes
  EXPECT_EQ(EntriesOf(*c, 1), (Entries{{0, 5}}));
}

TEST(TechCurve, CoordinateValuesInterpolateAndJump) {
  Owned<TKTTechCurve> c = Curve(10, ptCoord);
  c->SetCoordValue(1, 0, 1);
  c->SetCoordValue(1, 10, 9);
  c->SetCoordValue(1, 4, 5);
  EXPECT_EQ(c->Row(1)->Count(), 3);
  EXPECT_EQ(c->Row(1)->At(1).Param, 4);
  Owned<TKTTechCurve> d = Curve(10, ptCoord);
  d->SetCoordValue(1, 0, 1);
  d->SetCoordValue(1, 4, 3);
  d->SetCoordValue(1, 10, 9);
  d->SetCoordValue(1, 4, 5);  // a jump: a second entry at 4
  ASSERT_EQ(d->Row(1)->Count(), 4);
  EXPECT_EQ(d->GetCoordValue(1, true, 4), 3);
  EXPECT_EQ(d->GetCoordValue(1, false, 4), 5);
  EXPECT_EQ(d->GetCoordValue(1, false, 2), 2);
  EXPECT_EQ(d->GetCoordValue(1, false, 7), 7);
  Owned<TKTTechCurve> e = Curve(10, ptCoord);
  e->SetCoordValue(1, 0, 0);
  e->SetCoordValue(1, 10, 10);
  EXPECT_EQ(e->GetCoordValue(1, true, 5), 5.0);
  // Cutting between entries ends the row at the cut with the value there.
  e->CutAt(2.5);
  EXPECT_EQ(e->Row(1)->Count(), 2);
  EXPECT_EQ(e->Row(1)->At(1).Param, 2.5);
  EXPECT_EQ(e->GetCoordValue(1, true, 2.5), 2.5);
}

TEST(TechCurve, ReversalMirrorsRowsAndNegatesRadii) {
  Owned<TKTTechCurve> c = Curve(4);
  c->SetValue(1, 0, 10);
  c->SetValue(1, 1, 11);
  c->SetPropType(2, ptLabel);
  c->SetValue(2, 1, 7);
  c->ArcPtr(0) = TTechArc{1, 1, 0, 0, 0, 1, 2};
  c->Reverse();
  EXPECT_EQ(EntriesOf(*c, 1), (Entries{{0, 11}, {3, 10}}));
  EXPECT_EQ(EntriesOf(*c, 2), (Entries{{3, 7}}));
  EXPECT_EQ(c->ArcPtr(0).Radius, -2);
  TKTPointD3 first;
  c->GetVertex(0, first);
  EXPECT_EQ(first.x, 4);
}

TEST(TechCurve, TransformsKeepArcsOnlyForSimilarities) {
  Owned<TKTTechCurve> c = QuarterCircle();
  TMat3 turn{{{0, 2, 0}, {-2, 0, 0}, {1, 0, 1}}};  // a doubled quarter turn, shifted
  c->Transform2D(turn);
  EXPECT_TRUE(c->HasExactArcs());
  EXPECT_FLOAT_EQ(c->ArcPtr(0).CenterX, 1);
  EXPECT_FLOAT_EQ(c->ArcPtr(0).Radius, 20);
  TMat3 mirror{{{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  c->Transform2D(mirror);
  EXPECT_FLOAT_EQ(c->ArcPtr(0).Radius, -20);
  TMat3 stretch{{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  c->Transform2D(stretch);
  EXPECT_FALSE(c->HasExactArcs());
  EXPECT_EQ(EntriesOf(*c, 0), (Entries{{0, -1}}));
}

TEST(TechCurve, ExactArcsGivePointsTangentsAndParamsOnTheCircle) {
  Owned<TKTTechCurve> c = QuarterCircle();
  TKTPointD3 chord, exact;
  c->PointAt(chord, 0.5);
  c->PointAtEx(exact, 0.5);
  EXPECT_LT(std::hypot(chord.x, chord.y), 10 - 1e-3);
  EXPECT_NEAR(std::hypot(exact.x, exact.y), 10, 1e-5);
  TKTPointD3 t;
  c->DerivativeEx(true, t, 0);
  EXPECT_NEAR(t.x, 0, 1e-6);
  EXPECT_NEAR(t.y, 1, 1e-6);
  EXPECT_FALSE(c->IsDefinedAt(true, 1));
  // The point of the circle at 2 degrees: a fifth of the way round the first chord's 10, where
  // the chord's own nearest point lies at 0.1998.
  const double a = KtPi / 90;
  EXPECT_NEAR(c->NearestParam({10 * std::cos(a), 10 * std::sin(a)}, 0, 9), 0.1998, 1e-4);
  EXPECT_NEAR(c->NearestParamEx({10 * std::cos(a), 10 * std::sin(a)}, 0, 9), 0.2, 1e-5);
  auto straight = Curve(3);
  EXPECT_TRUE(straight->IsDefinedAt(true, 1));
  EXPECT_FALSE(straight->HasNoRedundantVertex(1e-6));
  EXPECT_TRUE(c->HasNoRedundantVertex(1e-6));
}

TEST(TechCurve, CutsBeyondTheEndChangeNothing) {
  Owned<TKTTechCurve> c = Curve(4);
  c->SetValue(1, 0, 1);
  c->SetValue(1, 3, 2);
  c->CutAt(4);
  EXPECT_EQ(c->SpanCount(), 4);
  EXPECT_EQ(EntriesOf(*c, 1), (Entries{{0, 1}, {3, 2}}));
  c->CutAt(2.5);
  EXPECT_EQ(EntriesOf(*c, 1), (Entries{{0, 1}}));
  EXPECT_EQ(c->SpanCount(), 3);
}

TEST(TechCurve, ClonesKeepRowsAndArcsAndOldStreamsDropTheArcRow) {
  Owned<TKTTechCurve> c = QuarterCircle();
  c->SetPropHigh(1);
  c->SetValue(1, 3, 9);
  Owned<TKTEntity> clone(c->Clone());
  auto* copy = dynamic_cast<TKTTechCurve*>(clone.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->SpanCount(), 9);
  EXPECT_TRUE(copy->HasExactArcs());
  EXPECT_EQ(copy->ArcHigh(), 0);
  EXPECT_EQ(copy->ArcPtr(0).Radius, 10);
  EXPECT_EQ(EntriesOf(*copy, 1), (Entries{{3, 9}}));

  // A body read as version 228 has no arc table; the record after it still reads.
  TMemoryStream body;
  c->SaveToStream(body);
  const int64_t bodyEnd = body.Position();
  body.WriteLE<int32_t>(0x5EED);
  TMemoryStream oldStream;
  {
    const std::vector<uint8_t>& bytes = body.Bytes();
    TMemoryStream arcs;
    c->Arcs->SaveToStream(arcs);
    const size_t arcBytes = arcs.Bytes().size();
    oldStream.WriteBuffer(bytes.data(), bodyEnd - arcBytes);
    oldStream.WriteLE<int32_t>(0x5EED);
  }
  oldStream.SetPosition(0);
  const int32_t saved = ReadVersion;
  ReadVersion = 228;
  TKTTechCurve old(oldStream);
  ReadVersion = saved;
  EXPECT_EQ(oldStream.ReadLE<int32_t>(), 0x5EED);
  EXPECT_FALSE(old.HasExactArcs());
  EXPECT_EQ(old.ArcHigh(), -1);
  EXPECT_EQ(EntriesOf(old, 0), (Entries{{0, -1}}));
  EXPECT_EQ(EntriesOf(old, 1), (Entries{{3, 9}}));
  // Records that ArcPtr grows are zero.
  const TTechArc& grown = old.ArcPtr(2);
  EXPECT_EQ(grown.Radius, 0);
  EXPECT_EQ(grown.AxisZ, 0);
}

TEST(TechCurve, TheEvaluatorReadsTheSpanKindRow) {
  Owned<TKTTechCurve> c = Curve(4);
  c->SetValue(2, 0, 1);
  c->SetValue(2, 2, 2);
  TKTTechCurveEvaluator ev;
  ev.SetCurve(c.get());
  ev.SetParam(1.5);
  EXPECT_TRUE(ev.IsSpanStraight());
  ev.SetParam(2.5);
  EXPECT_FALSE(ev.IsSpanStraight());
  EXPECT_EQ(ev.ValueOf(0), -1);
  Owned<TKTTechCurve> unset = Curve(4);
  ev.SetCurve(unset.get());
  try {
    ev.IsSpanStraight();
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), tech_text::kSpanKindUndefined);
  }
  auto polyline = Polyline({{0, 0}, {1, 0}});
  ev.SetCurve(polyline.get());
  EXPECT_EQ(ev.Curve(), nullptr);
}

}  // namespace
}  // namespace kv::test
