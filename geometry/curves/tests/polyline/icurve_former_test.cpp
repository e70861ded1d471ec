/*
 * Builds polylines through the former and compares their vertices with lists worked out by hand. A
 * curve is begun with NewCurve, fed by points, curve parts or profiles, and handed over by Finish,
 * after which the test owns it. Until then Curve() shows the one in progress. Calls that are given
 * a released curve may return that same pointer, so the tests free the result and not the argument
 * as well.
 */
#include "geometry/curves/icurve_former.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/ref_curve.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"

namespace kv::test {
namespace {

std::vector<TKTPointD2> Vertices(TKTCurve& c) { return PlanVertices(c); }

// The comparison has no tolerance; the expected coordinates are whole numbers and halves, which
// floating point holds exactly.
bool Same(const std::vector<TKTPointD2>& a, const std::vector<TKTPointD2>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

Owned<TKTCurve> Build(TKTICurveFormer& f, std::initializer_list<TKTPointD2> points, bool closed = false) {
  f.NewCurve();
  for (const TKTPointD2& p : points) f.AddPoint({p.x, p.y, 0});
  return Owned<TKTCurve>(f.Finish(closed));
}

TEST(ICurveFormer, StartsWithTheDefaultTolerance) {
  TKTICurveFormer f;
  EXPECT_EQ(f.Tolerance(), 0.1);
  EXPECT_EQ(f.Dimension(), 2);
}

TEST(ICurveFormer, StraightRunsMergeAndTurnBacksDrop) {
  struct Case {
    std::initializer_list<TKTPointD2> in;
    bool merge, option2;
    std::vector<TKTPointD2> out;
  };
  // In turn: (1, 0) merges into the straight run; it stays with merging off; the turn back from
  // (2, 0) to (1, 0) drops (2, 0); with option 2 off it stays; a repeated point is added once.
  const std::vector<Case> cases = {
      {{{0, 0}, {1, 0}, {2, 0}, {3, 1}}, true, true, {{0, 0}, {2, 0}, {3, 1}}},
      {{{0, 0}, {1, 0}, {2, 0}, {3, 1}}, false, true, {{0, 0}, {1, 0}, {2, 0}, {3, 1}}},
      {{{0, 0}, {2, 0}, {1, 0}}, true, true, {{0, 0}, {1, 0}}},
      {{{0, 0}, {2, 0}, {1, 0}}, true, false, {{0, 0}, {2, 0}, {1, 0}}},
      {{{0, 0}, {1, 0}, {1, 0}, {1, 1}}, true, true, {{0, 0}, {1, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    TKTICurveFormer f;
    f.FMergeCollinear = c.merge;
    f.SetOption2(c.option2);
    auto curve = Build(f, c.in);
    ASSERT_TRUE(curve);
    EXPECT_TRUE(Same(Vertices(*curve), c.out));
  }
  TKTICurveFormer f;
  f.NewCurve();
  for (TKTPointD2 p : {TKTPointD2{0, 0}, {1, 0}, {0, 0}}) f.AddPoint({p.x, p.y, 0});
  // The points are reduced as they are added: the way back to (0, 0) removes (1, 0) and leaves a
  // single vertex, which counts as 0 spans.
  EXPECT_EQ(f.Curve()->SpanCount(), 0);
  EXPECT_EQ(f.Finish(true), nullptr);  // one point is no curve
}

TEST(ICurveFormer, ASquareStartedMidEdgeClosesOnItsCorners) {
  TKTICurveFormer f;
  int asked = 0;
  f.SetEventHandler(3, {[](void* d, TKTFormerEventArgs&) { ++*static_cast<int*>(d); }, &asked});
  // The start (0.5, 0) lies between the last point (0, 0) and (1, 0), so closing merges it away
  // and the curve begins at (0, 0).
  auto sq = Build(f, {{0.5, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true);
  ASSERT_TRUE(sq);
  EXPECT_TRUE(Same(Vertices(*sq), {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}));
  EXPECT_EQ(asked, 1);
}

TEST(ICurveFormer, RectangleRestartAndRebuild) {
  TKTICurveFormer f;
  Owned<TKTCurve> rect(f.Rectangle(0, 0, 2, 1));
  ASSERT_TRUE(rect);
  EXPECT_TRUE(Same(Vertices(*rect), {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}));
  EXPECT_TRUE(rect->Direction());
  Owned<TKTCurve> restarted(f.RestartAt(Square().release(), 2));
  ASSERT_TRUE(restarted);
  EXPECT_TRUE(Same(Vertices(*restarted), {{1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}}));
  TKTCurve* same = Square().release();
  // Vertex 0 is already the start, so the argument itself comes back and is freed once, below.
  EXPECT_EQ(f.RestartAt(same, 0), same);
  FreeMapper(same);
  TMat3 shift{};
  shift.m[0][0] = shift.m[1][1] = shift.m[2][2] = 1;
  // The shift stands in the third row, as points multiply the matrix from the left: (1, 0) becomes
  // (11, 0).
  shift.m[2][0] = 10;
  Owned<TKTCurve> moved(f.RebuildTransformed(Square().release(), shift));
  ASSERT_TRUE(moved);
  EXPECT_TRUE(Same(Vertices(*moved), {{10, 0}, {11, 0}, {11, 1}, {10, 1}, {10, 0}}));
}

TEST(ICurveFormer, CurvePartsForwardsAndBackwards) {
  TKTICurveFormer f;
  auto c = Polyline({{0, 0}, {1, 0}, {1, 1}, {2, 1}});
  f.NewCurve();
  // The parameters cut spans 1 and 3 in half, at (0.5, 0) and (1.5, 1), and the whole vertices
  // between them are kept. Swapped parameters give the same points in reverse.
  f.AddCurvePart(c.get(), 0.5, 2.5);
  EXPECT_TRUE(Same(Vertices(*f.Curve()), {{0.5, 0}, {1, 0}, {1, 1}, {1.5, 1}}));
  Owned<TKTCurve>(f.Finish(false));
  f.NewCurve();
  f.AddCurvePart(c.get(), 2.5, 0.5);
  EXPECT_TRUE(Same(Vertices(*f.Curve()), {{1.5, 1}, {1, 1}, {1, 0}, {0.5, 0}}));
  Owned<TKTCurve>(f.Finish(false));
}

TEST(ICurveFormer, SimplifyAndCircleEntry) {
  TKTICurveFormer f;
  auto wobbly = Polyline({{0, 0}, {1, 0.05}, {2, -0.05}, {3, 0}, {3, 3}});
  // The wobble of 0.05 is within the default tolerance of 0.1, while the corner at (3, 0) is far
  // outside it.
  Owned<TKTCurve> simple(f.Simplify(wobbly.get()));
  ASSERT_TRUE(simple);
  EXPECT_TRUE(Same(Vertices(*simple), {{0, 0}, {3, 0}, {3, 3}}));
  // The curve passes the centre at about 0.995, between the two radii tried.
  EXPECT_TRUE(f.EntersCircle(wobbly.get(), {1.5, -1}, 1.1));
  EXPECT_FALSE(f.EntersCircle(wobbly.get(), {1.5, -1}, 0.9));
  EXPECT_TRUE(f.EntersCircle(wobbly.get(), {4, 1.5}, 1.01));  // the last span's inside
}

TEST(ICurveFormer, FilteringKeepsLeftTurnsOnly) {
  TKTICurveFormer f;
  auto notch = Polyline({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}, {0, 0}});
  // Only (2, 2) is a right turn, so the notch closes to a straight edge.
  Owned<TKTCurve> hull(f.KeepLeftTurns(notch.release()));
  ASSERT_TRUE(hull);
  EXPECT_TRUE(Same(Vertices(*hull), {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}));
  auto convex = Square();
  TKTCurve* raw = convex.release();
  EXPECT_EQ(f.KeepLeftTurns(raw), raw);  // nothing to drop: the curve itself
  FreeMapper(raw);
}

TEST(ICurveFormer, RampsAndProfilesRaiseZ) {
  TKTICurveFormer f;
  // The former starts with two dimensions; the heights need the third.
  f.SetDimension(3);
  auto path = Polyline({{0, 0}, {2, 0}, {2, 2}});
  auto profile = Polyline({{0, 0}, {1, 1}, {1, 3}});  // rise 1 over 1, then a vertical step of 2
  f.NewCurve();
  f.AddPoint({0, 0, 0});
  // The profile gives height over distance along the path. It ends at distance 1, half of the
  // first span of length 2, hence 0.5; the vertical step lifts z from 1 to 3 at the same place.
  const double end = f.AddProfile(path.get(), profile.get(), 0);
  EXPECT_DOUBLE_EQ(end, 0.5);
  TKTPointD3 last;
  f.EndPoint(0, last);
  EXPECT_DOUBLE_EQ(last.x, 1);
  EXPECT_DOUBLE_EQ(last.z, 3);
  Owned<TKTCurve>(f.Finish(false));
  // A path without length: the profile ends instead of walking for ever.
  auto still = Polyline({{1, 1}, {1, 1}});
  f.NewCurve();
  f.AddPoint({1, 1, 0});
  EXPECT_EQ(f.AddProfile(still.get(), profile.get(), 0), 1);  // at the path's end
  Owned<TKTCurve>(f.Finish(false));
}

TEST(ICurveFormer, RemoveTurnsDropsRightTurnVertices) {
  TKTICurveFormer f;
  f.NewCurve();
  for (TKTPointD2 p : {TKTPointD2{0, 0}, {1, 0}, {2, 1}, {3, 0}, {4, 0}, {5, 0.5}})
    f.AddPoint({p.x, p.y, 0});
  f.RemoveTurns(false, 0, 5);
  for (int32_t i = 1; i < f.Curve()->SpanCount(); ++i) {
    TKTPointD3 a, b, c;
    f.Curve()->GetVertex(i - 1, a);
    f.Curve()->GetVertex(i, b);
    f.Curve()->GetVertex(i + 1, c);
    // The cross product of the two spans at b is negative for a right turn: at the original (2, 1)
    // it was -1 - 1 = -2.
    EXPECT_GE((a.x - b.x) * (b.y - c.y) - (a.y - b.y) * (b.x - c.x), 0) << i;
  }
  Owned<TKTCurve>(f.Finish(false));
}

TEST(ICurveFormer, OnlyPolylinesAreTaken) {
  TKTICurveFormer f;
  TKTRefCurve other;
  // The plus turns each lambda into a plain function pointer; as closures they would have three
  // different types and could not share one list.
  for (auto step : {+[](TKTICurveFormer& f, TKTCurve* c) { f.UseCurve(c); },
                    +[](TKTICurveFormer& f, TKTCurve* c) { f.AddCurvePart(c, 0, 1); },
                    +[](TKTICurveFormer& f, TKTCurve* c) { f.EntersCircle(c, {0, 0}, 1); }}) {
    try {
      step(f, &other);
      ADD_FAILURE();
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), polyline_text::kFormerExpectsPolyline);
    }
  }
  auto sq = Square();
  f.UseCurve(sq.get());
  EXPECT_EQ(f.Curve(), sq.get());
  // The former holds the test's own curve, not a copy. The square is declared later and so
  // destroyed first, and the former must let go of it before that.
  f.SetCurve(nullptr);
}

}  // namespace
}  // namespace kv::test
