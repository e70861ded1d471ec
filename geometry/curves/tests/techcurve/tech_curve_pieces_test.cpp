// Pieces of technology curves appended by the technology former with their rows and arcs, the
// split of arc runs that pass the far side of their circle, and the cleaning of repeated
// vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/curves/tech_curve_former.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"
#include "geometry/curves/tests/techcurve/techcurve_fixtures.h"

namespace kv::test {
namespace {

// Six chords of the circle of radius 10 about the origin from angle a through sweep.
void Arc(TKTTechCurveFormer& f, double a, double sweep) {
  f.Event7(0, 0, 0, 10);
  for (int i = 1; i <= 6; ++i) {
    const double t = a + sweep * i / 6;
    f.AddPoint({10 * std::cos(t), 10 * std::sin(t), 0});
  }
  f.Event8();
}

// (20, 0) to (10, 0), a quarter of the circle to (0, 10), then up to (0, 20): row 0 is
// (0, -1), (1, 0), (7, -1).
Owned<TKTTechCurve> PiecesLineArcLine() {
  TKTTechCurveFormer f;
  f.SetTolerance(0.01);
  f.NewCurve();
  f.AddPoint({20, 0, 0});
  f.AddPoint({10, 0, 0});
  Arc(f, 0, KtPi / 2);
  f.AddPoint({0, 20, 0});
  return Owned<TKTTechCurve>(f.FinishCurve(false));
}

std::vector<std::pair<double, double>> PieceVertices(TKTTechCurve& c) {
  std::vector<std::pair<double, double>> out;
  for (const TKTPointD2& p : PlanVertices(c)) out.push_back({p.x, p.y});
  return out;
}

TEST(TechPieces, TheWholeCurveComesOverUnchanged) {
  Owned<TKTTechCurve> piece = PiecesLineArcLine();
  ASSERT_EQ(EntriesOf(*piece, 0), (Entries{{0, -1}, {1, 0}, {7, -1}}));
  TKTTechCurveFormer f;
  f.NewCurve();
  f.AppendPiece(piece.get(), piece->ParamMin(), piece->ParamMax(), nullptr);
  Owned<TKTTechCurve> copy(f.FinishCurve(false));
  EXPECT_EQ(PieceVertices(*copy), PieceVertices(*piece));
  EXPECT_EQ(EntriesOf(*copy, 0), EntriesOf(*piece, 0));
  ASSERT_EQ(copy->ArcHigh(), 0);
  EXPECT_EQ(copy->ArcPtr(0).Radius, 10);
}

TEST(TechPieces, APartStartsAndEndsInsideSpans) {
  Owned<TKTTechCurve> piece = PiecesLineArcLine();
  TKTTechCurveFormer f;
  f.NewCurve();
  f.AddCurvePart(piece.get(), 1.5, 7.5);
  Owned<TKTTechCurve> part(f.FinishCurve(false));
  ASSERT_EQ(part->SpanCount(), 7);
  TKTPointD3 start, end;
  part->GetVertex(0, start);
  part->GetVertex(7, end);
  // The start lies half-way along the first chord, the end half-way up the last line.
  TKTPointD3 a, b;
  piece->GetVertex(1, a);
  piece->GetVertex(2, b);
  EXPECT_NEAR(start.x, (a.x + b.x) / 2, 1e-6);
  EXPECT_NEAR(start.y, (a.y + b.y) / 2, 1e-6);
  EXPECT_NEAR(end.x, 0, 1e-6);
  EXPECT_NEAR(end.y, 15, 1e-6);
  EXPECT_EQ(EntriesOf(*part, 0), (Entries{{0, 0}, {6, -1}}));
  EXPECT_EQ(part->ArcHigh(), 0);
}

TEST(TechPieces, BackwardsThePieceComesReversed) {
  Owned<TKTTechCurve> piece = PiecesLineArcLine();
  TKTTechCurveFormer f;
  f.NewCurve();
  f.AppendPiece(piece.get(), piece->ParamMax(), piece->ParamMin(), nullptr);
  Owned<TKTTechCurve> back(f.FinishCurve(false));
  auto expected = PieceVertices(*piece);
  std::reverse(expected.begin(), expected.end());
  EXPECT_EQ(PieceVertices(*back), expected);
  EXPECT_EQ(EntriesOf(*back, 0), (Entries{{0, -1}, {1, 0}, {7, -1}}));
  ASSERT_EQ(back->ArcHigh(), 0);
  EXPECT_EQ(back->ArcPtr(0).Radius, -10);
}

TEST(TechPieces, RunsOfOneCircleJoinAndSplitWherePastTheFarSide) {
  // Three quarters of a turn, then three quarters more on the same circle: one record for
  // both, split at the middle vertex because the joined run passes its own start.
  TKTTechCurveFormer g;
  g.SetTolerance(0.01);
  g.NewCurve();
  g.AddPoint({10, 0, 0});
  Arc(g, 0, 1.5 * KtPi);
  Owned<TKTTechCurve> first(g.FinishCurve(false));
  g.NewCurve();
  g.AddPoint({0, -10, 0});
  Arc(g, 1.5 * KtPi, 1.5 * KtPi);
  Owned<TKTTechCurve> second(g.FinishCurve(false));
  TKTTechCurveFormer f;
  f.NewCurve();
  f.AddCurvePart(first.get(), first->ParamMin(), first->ParamMax());
  EXPECT_EQ(EntriesOf(*f.Building(), 0), (Entries{{0, 0}}));
  f.AddCurvePart(second.get(), second->ParamMin(), second->ParamMax());
  Owned<TKTTechCurve> both(f.FinishCurve(false));
  EXPECT_EQ(both->SpanCount(), 12);
  EXPECT_EQ(EntriesOf(*both, 0), (Entries{{0, 0}, {6, 1}}));
  ASSERT_EQ(both->ArcHigh(), 1);
  EXPECT_EQ(both->ArcPtr(1).Radius, 10);
}

TEST(TechPieces, FindCircleMeet) {
  TKTTechCurve c(2, 0);
  c.SetVertex(0, {0, 0, 0});
  c.SetVertex(1, {20, 0, 0});
  c.SetVertex(2, {20, 20, 0});
  TTechArc arc;
  arc.CenterX = 10;
  arc.CenterY = 10;
  arc.Radius = 10;
  struct Case {
    double t, from, to;
    bool found;
    double result;
  };
  for (const Case& k : {Case{0.2, 0, 2, true, 0.5},      // ahead, at the foot on the first span
                        Case{1.2, 0, 2, true, 1.5},      // ahead is nearer along the curve
                        Case{1.8, 0, 2, true, 1.5},      // behind
                        Case{0.5, 0, 2, true, 0.5},      // on the circle already
                        Case{-1, 0.7, 1.2, false, 0.7},  // clamped, nothing within
                        Case{1, 2, 1, false, 1}}) {      // an empty range
    double t = k.t;
    EXPECT_EQ(TKTTechCurveFormer::FindCircleMeet(c, t, arc, k.from, k.to, 0.01), k.found) << k.t;
    EXPECT_DOUBLE_EQ(t, k.result) << k.t;
  }
  arc.AxisZ = 0.5f;
  double t = 0.2;
  EXPECT_FALSE(TKTTechCurveFormer::FindCircleMeet(c, t, arc, 0, 2, 0.01));
}

TEST(TechPieces, RemoveCoincidentPointsKeepsRowsInPlace) {
  TKTTechCurve c(2, 1);
  c.SetPropType(1, ptLabel);
  for (const TKTPointD2& p : {TKTPointD2{0, 0}, {5, 0}, {5, 0}, {5, 5}, {0, 5}})
    c.SetVertex(c.SpanCount() + 1, {p.x, p.y, 0});
  c.SetValue(1, 0, 7);
  c.SetValue(1, 3, 9);
  ASSERT_TRUE(c.HasCoincidentPoints());
  c.RemoveCoincidentPoints();
  EXPECT_FALSE(c.HasCoincidentPoints());
  EXPECT_EQ(PieceVertices(c), (std::vector<std::pair<double, double>>{{0, 0}, {5, 0}, {5, 5}, {0, 5}}));
  EXPECT_EQ(EntriesOf(c, 1), (Entries{{0, 7}, {2, 9}}));
  EXPECT_EQ(EntriesOf(c, 0), (Entries{{0, -1}}));
}

}  // namespace
}  // namespace kv::test
