// The least-squares fitter and the approximator: parameters and
// knots, the kept basis, the counts Fit refuses; flattening with an offset, the fit test and
// FitPiece's growth of the control points.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "geometry/curves/icurve_former.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/kt_matrix.h"
#include "geometry/curves/nurbs_approximator.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/nurbs_fitter.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"

namespace kv::test {
namespace {

// Row k of the matrix is data point k, with x in column 0 and y in column 1. The k++ sits in the
// second Set so that both coordinates go into the same row before it moves on. The tests hand the
// fitter q.get() and keep q in scope while they fit.
Owned<TKTMatrix> Data(std::initializer_list<TKTPointD2> points) {
  Owned<TKTMatrix> q(new TKTMatrix(static_cast<int32_t>(points.size()), 2));
  int32_t k = 0;
  for (const TKTPointD2& p : points) {
    q->Set(k, 0, p.x);
    q->Set(k++, 1, p.y);
  }
  return q;
}

// The overload for computed points. A braced list of points prefers the initializer_list overload
// above, so the two do not compete.
Owned<TKTMatrix> Data(const std::vector<TKTPointD2>& points) {
  Owned<TKTMatrix> q(new TKTMatrix(static_cast<int32_t>(points.size()), 2));
  for (size_t k = 0; k < points.size(); ++k) {
    q->Set(static_cast<int32_t>(k), 0, points[k].x);
    q->Set(static_cast<int32_t>(k), 1, points[k].y);
  }
  return q;
}

// Vertex i is points[i], so a whole polyline parameter is an index into the data, and 1.5 is half
// way between points 1 and 2. The FitPiece and SpanFits tests give their ranges in these units.
Owned<TKTIntCurve> PolylineOf(const std::vector<TKTPointD2>& points) {
  Owned<TKTIntCurve> c(new TKTIntCurve(2));
  for (size_t i = 0; i < points.size(); ++i) c->SetVertex(static_cast<int32_t>(i), {points[i].x, points[i].y, 0});
  return c;
}

// Samples of y = sin x at x = 0, step, 2 step and so on. Point 0 is the origin, which the
// chord-length check relies on when it takes the first chord as the length of points[1].
std::vector<TKTPointD2> Wave(int32_t count, double step = 0.1) {
  std::vector<TKTPointD2> out;
  for (int32_t i = 0; i < count; ++i) out.push_back({i * step, std::sin(i * step)});
  return out;
}

// ---- TKTNLST ----

TEST(NurbsFitter, ThreePointsOfDegreeTwoAreMetAtTheEndsAndInTheMiddle) {
  // Both chords have length sqrt 2, so the chord-length parameters are 0, 1/2 and 1.
  auto q = Data({{0, 0}, {1, 1}, {2, 0}});
  TKTNLST fit;
  fit.SetDegree(2);
  fit.SetData(q.get());
  // The argument is the highest control point index, not the count: 2 means three control points.
  // With three data points the curve interpolates them. From 1 = 0.25 * 0 + 0.5 * y + 0.25 * 0 the
  // middle control point has y = 2.
  fit.SetControlHigh(2);
  Owned<TKTNURBSCurve> c(fit.Fit());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Degree(), 2);
  EXPECT_FALSE(c->Rational());
  // SpanCount answers the highest control point index here too. The knots 0, 0, 0, 1, 1, 1 bound a
  // single polynomial span.
  EXPECT_EQ(c->SpanCount(), 2);
  EXPECT_EQ(KnotsOf(*c), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  TKTPointD3 start, end, middle;
  c->PointAt(start, 0);
  c->PointAt(end, 1);
  c->PointAt(middle, 0.5);  // the chord-length parameter of (1, 1)
  // The ends are compared exactly, the middle only within 1e-6: the end control points must be the
  // data points themselves, while the middle one is solved for.
  EXPECT_EQ(start.x, 0);
  EXPECT_EQ(start.y, 0);
  EXPECT_EQ(end.x, 2);
  EXPECT_EQ(end.y, 0);
  EXPECT_NEAR(middle.x, 1, 1e-6);
  EXPECT_NEAR(middle.y, 1, 1e-6);
  EXPECT_EQ(fit.LastParams(), (std::vector<long double>{0, 0.5L, 1}));
}

TEST(NurbsFitter, TwoUniformPointsTakeTheParametersNoughtAndOneHalf) {
  auto q = Data({{0, 0}, {4, 2}});
  TKTNLST fit;
  fit.UniformParams = true;
  fit.SetDegree(1);
  fit.SetData(q.get());
  fit.SetControlHigh(1);
  Owned<TKTNURBSCurve> c(fit.Fit());
  ASSERT_NE(c, nullptr);
  // Two points are a case of their own: the rule i / m, which the nine points below follow, would
  // give 0 and 1.
  EXPECT_EQ(fit.LastParams(), (std::vector<long double>{0, 0.5L}));
  TKTPointD3 end;
  c->PointAt(end, c->ParamMax());
  // A line through (4, 2) at the parameter 0.5 would reach (8, 4) at 1. The end is nevertheless
  // (4, 2), so the last control point comes from the data and not from the parameter.
  EXPECT_EQ(end.x, 4);
  EXPECT_EQ(end.y, 2);
}

TEST(NurbsFitter, SpacedKnotsFollowTheChordLengthParameters) {
  const auto points = Wave(10, 0.35);
  auto q = Data(points);
  TKTNLST fit;
  fit.SetDegree(3);
  fit.SetData(q.get());
  fit.SetControlHigh(5);
  Owned<TKTNURBSCurve> c(fit.Fit());
  ASSERT_NE(c, nullptr);
  const auto& u = fit.LastParams();
  const auto& knots = fit.LastKnots();
  // n + p + 2 = 5 + 3 + 2 knots: four at each end and two inner ones, U(4) and U(5).
  ASSERT_EQ(knots.size(), 10u);
  // delta = 10 / 3: U(4) = 2/3 u(2) + 1/3 u(3), U(5) = 1/3 u(5) + 2/3 u(6).
  EXPECT_NEAR(static_cast<double>(knots[4]), static_cast<double>(u[2] * 2 / 3 + u[3] / 3), 1e-15);
  // delta is (m + 1) / (n - p + 1) = 10 / (5 - 3 + 1). For the second inner knot 2 delta = 6.667:
  // the whole part 6 picks u(5) and u(6), and the fraction 2/3 is the weight of u(6). The first
  // has delta = 3.333, hence u(2), u(3) and the weight 1/3.
  EXPECT_NEAR(static_cast<double>(knots[5]), static_cast<double>(u[5] / 3 + u[6] * 2 / 3), 1e-15);
  for (int32_t i = 0; i <= 3; ++i) EXPECT_EQ(knots[static_cast<size_t>(i)], 0);
  for (int32_t i = 6; i <= 9; ++i) EXPECT_EQ(knots[static_cast<size_t>(i)], 1);
  // The chord-length parameters.
  long double total = 0;
  for (size_t k = 1; k < points.size(); ++k)
    total += std::hypot(static_cast<long double>(points[k].x - points[k - 1].x), points[k].y - points[k - 1].y);
  // The sum is kept in long double like the fitter's parameters, so that rounding in the test
  // itself stays below the 1e-15 allowed.
  EXPECT_NEAR(static_cast<double>(u[1]), static_cast<double>(std::hypot(points[1].x, points[1].y) / total), 1e-15);
  EXPECT_EQ(u.back(), 1);
}

TEST(NurbsFitter, UniformParametersWithAveragedKnots) {
  auto q = Data(Wave(9));
  TKTNLST fit;
  fit.UniformParams = true;
  fit.SetDegree(2);
  fit.SetData(q.get());
  fit.SetControlHigh(5);
  Owned<TKTNURBSCurve> c(fit.Fit());
  ASSERT_NE(c, nullptr);
  const auto& u = fit.LastParams();
  for (size_t i = 0; i < u.size(); ++i) EXPECT_EQ(u[i], static_cast<long double>(i) / 8);
  // Window p + m - n - 1 = 4: a(j) = (u(j) + .. + u(j + 3)) / 4, j = 0 .. 4, mapped onto 0 .. 1.
  std::vector<long double> a;
  // With u(i) = i / 8, a(0) = 6/32, a(1) = 10/32 and a(4) = 22/32, so the first inner knot is (10
  // - 6) / (22 - 6) = 0.25. The last average ends at u(7); u(8) enters none of them.
  for (int32_t j = 0; j <= 4; ++j) a.push_back((u[j] + u[j + 1] + u[j + 2] + u[j + 3]) / 4);
  const auto& knots = fit.LastKnots();
  for (int32_t j = 1; j <= 3; ++j)
    EXPECT_NEAR(static_cast<double>(knots[static_cast<size_t>(2 + j)]),
                static_cast<double>((a[j] - a[0]) / (a[4] - a[0])), 1e-15);
  EXPECT_EQ(knots[2], 0);
  EXPECT_EQ(knots[6], 1);
  // Degree 1 with as many control points as data points: the knots are the parameters and
  // the curve runs through the data.
  auto r = Data({{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 0}});
  // Here the window p + m - n - 1 is 1 + 4 - 4 - 1 = 0, which leaves nothing to average, so the
  // inner knots are u(1) to u(3) as they stand.
  TKTNLST line;
  line.UniformParams = true;
  line.SetDegree(1);
  line.SetData(r.get());
  line.SetControlHigh(4);
  Owned<TKTNURBSCurve> l(line.Fit());
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(KnotsOf(*l), (std::vector<double>{0, 0, 0.25, 0.5, 0.75, 1, 1}));
  for (int32_t k = 0; k <= 4; ++k) {
    TKTPointD3 p;
    // The parameters k / 4 are the knots, where a curve of degree 1 is at its control points, so
    // this checks that each control point is its data point.
    l->PointAt(p, k / 4.0);
    EXPECT_NEAR(p.x, r->Get(k, 0), 1e-6) << k;
    EXPECT_NEAR(p.y, r->Get(k, 1), 1e-6) << k;
  }
}

TEST(NurbsFitter, TheBasisIsKeptUntilSomethingChanges) {
  auto q = Data(Wave(30));
  TKTNLST fit;
  fit.SetDegree(3);
  fit.SetData(q.get());
  fit.SetControlHigh(8);
  Owned<TKTNURBSCurve> a(fit.Fit());
  const TKTMatrix* basis = fit.Basis();
  ASSERT_NE(basis, nullptr);
  EXPECT_EQ(basis->Rows, 30);
  // One row for each data point and one column for each control point, 0 to 8.
  EXPECT_EQ(basis->Cols, 9);
  EXPECT_EQ(fit.BasisBuilds(), 1);
  Owned<TKTNURBSCurve> b(fit.Fit());  // nothing changed
  EXPECT_EQ(fit.BasisBuilds(), 1);
  // The same address as well as the same build count: the second Fit solves with the matrix it
  // already has, and the control points must then come out identical, not merely close.
  EXPECT_EQ(fit.Basis(), basis);
  for (int32_t i = 0; i <= 8; ++i) {
    TKTPointD3 p, r;
    a->GetControlPoint(i, p);
    b->GetControlPoint(i, r);
    EXPECT_EQ(p.x, r.x);
    EXPECT_EQ(p.y, r.y);
  }
  // Setting a value that is already set must not discard the basis. The three changes that follow,
  // of the count, the degree and the data, each cost exactly one build.
  fit.SetControlHigh(8);  // the same count: kept
  Owned<TKTNURBSCurve> c(fit.Fit());
  EXPECT_EQ(fit.BasisBuilds(), 1);
  fit.SetControlHigh(10);
  Owned<TKTNURBSCurve> d(fit.Fit());
  EXPECT_EQ(fit.BasisBuilds(), 2);
  fit.SetDegree(2);
  Owned<TKTNURBSCurve> e(fit.Fit());
  EXPECT_EQ(fit.BasisBuilds(), 3);
  // Again 30 points, so the matrix would keep its size; the new data alone must cause the rebuild,
  // because the parameters depend on the points.
  auto other = Data(Wave(30, 0.2));
  fit.SetData(other.get());
  Owned<TKTNURBSCurve> f(fit.Fit());
  EXPECT_EQ(fit.BasisBuilds(), 4);
  // Every row of the basis holds the p + 1 values of its span, summing to 1.
  for (int32_t k = 0; k < fit.Basis()->Rows; ++k) {
    double sum = 0;
    // The sum runs over the whole row, so a value left over outside the span's p + 1 columns would
    // show up here as well.
    for (int32_t c2 = 0; c2 < fit.Basis()->Cols; ++c2) sum += fit.Basis()->Get(k, c2);
    EXPECT_NEAR(sum, 1, 1e-15) << k;
  }
}

TEST(NurbsFitter, MoreControlPointsThanDataPointsOrTooFewDataPointsGiveNil) {
  auto q = Data({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
  TKTNLST fit;
  fit.SetDegree(2);
  fit.SetData(q.get());
  fit.SetControlHigh(4);  // n = 4 > m = 3
  EXPECT_EQ(fit.Fit(), nullptr);
  // The refusal holds for either way of choosing parameters.
  fit.UniformParams = true;
  EXPECT_EQ(fit.Fit(), nullptr);
  // n = m = 3 is the largest count accepted. The same fitter succeeds after its refusals, so a
  // failed Fit leaves it usable.
  fit.SetControlHigh(3);
  Owned<TKTNURBSCurve> c(fit.Fit());
  EXPECT_NE(c, nullptr);
  // The control points are too few as well now: n = 3 is below the degree 4.
  fit.SetDegree(4);  // m = 3 < p
  EXPECT_EQ(fit.Fit(), nullptr);
  fit.SetDegree(2);
  fit.SetControlHigh(1);  // fewer control points than p + 1
  EXPECT_EQ(fit.Fit(), nullptr);
  TKTNLST none;
  none.SetDegree(2);
  none.SetControlHigh(2);
  EXPECT_EQ(none.Fit(), nullptr);  // no data
  fit.Reset();
  // Reset leaves the degree at -1, so a fitter must be set up again before its next Fit.
  EXPECT_EQ(fit.Degree(), -1);
  EXPECT_EQ(fit.Fit(), nullptr);
}

TEST(NurbsFitter, ManyPointsOfACubicAreFittedClosely) {
  auto source = Nurbs(3, {{0, 0}, {1, 3}, {3, 3}, {4, 0}, {6, -2}, {8, 1}}, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
  std::vector<TKTPointD2> points;
  for (int32_t k = 0; k <= 200; ++k) {
    TKTPointD3 p;
    // 201 samples, evenly spaced in the source's parameter over its domain 0 to 3, both ends
    // included.
    source->PointAt(p, 3.0 * k / 200);
    points.push_back({p.x, p.y});
  }
  auto q = Data(points);
  TKTNLST fit;
  fit.SetDegree(3);
  fit.SetData(q.get());
  fit.SetControlHigh(20);
  Owned<TKTNURBSCurve> c(fit.Fit());
  ASSERT_NE(c, nullptr);
  const auto& u = fit.LastParams();
  double worst = 0;
  for (size_t k = 0; k < points.size(); ++k) {
    TKTPointD3 p;
    // The source is itself a cubic, but chord-length parameters do not reproduce its
    // parametrisation, so the fit is close and not exact. Comparing at the data point's own
    // parameter u(k) gives an upper bound of its distance from the curve.
    c->PointAt(p, static_cast<double>(u[k]));
    worst = std::max(worst, std::hypot(p.x - points[k].x, p.y - points[k].y));
  }
  EXPECT_LT(worst, 0.005) << worst;
}

// ---- TKTApproximator ----

TEST(NurbsApproximator, TheConstructorsSettings) {
  TKTApproximator a;
  EXPECT_EQ(a.Tolerance(), 0.001);
  // Derived from the tolerance, so it has to follow each SetTolerance: 0.5 gives 1 below.
  EXPECT_EQ(a.TwiceTol, 0.002);
  EXPECT_EQ(a.Degree, 3);
  EXPECT_EQ(a.Mode, 1);
  EXPECT_EQ(a.Source, nullptr);
  // Without a source curve there is nothing to flatten and the result is null.
  EXPECT_EQ(a.ToPolyline(0, 1, 0), nullptr);
  a.SetTolerance(0.5);
  EXPECT_EQ(a.TwiceTol, 1);
}

TEST(NurbsApproximator, AStraightSpanFlattensToItsEnds) {
  TKTApproximator a;
  auto line = Nurbs(1, {{0, 0}, {10, 5}}, {0, 0, 1, 1});
  a.SetCurve(line.get());
  Owned<TKTIntCurve> p(a.ToPolyline(0, 1, 0));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->SpanCount(), 1);
  EXPECT_EQ(PlanVertices(*p)[1].x, 10);
  EXPECT_EQ(PlanVertices(*p)[1].y, 5);
  // A higher degree alone causes no subdivision: the control points lie evenly on a line, so one
  // chord is enough.
  auto cubic = Nurbs(3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, {0, 0, 0, 0, 1, 1, 1, 1});
  a.SetCurve(cubic.get());
  Owned<TKTIntCurve> q(a.ToPolyline(0, 1, 0));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->SpanCount(), 1);
}

TEST(NurbsApproximator, OffsetsLieToTheRightOfTheDirectionOfTravel) {
  TKTApproximator a;
  a.SetTolerance(0.001);
  // The weight cos 45 degrees makes this the unit quarter circle from (1, 0) to (0, 1). The
  // fixture stores weights as float, which is why the radii below are compared within about 1e-7
  // to 1e-6 and not exactly.
  auto arc = Nurbs(2, {{1, 0, 1}, {1, 1, std::sqrt(0.5)}, {0, 1, 1}}, {0, 0, 0, 1, 1, 1});
  a.SetCurve(arc.get());
  Owned<TKTIntCurve> on(a.ToPolyline(0, 1, 0));
  Owned<TKTIntCurve> out(a.ToPolyline(0, 1, 0.5));  // right of a counter-clockwise arc: outside
  Owned<TKTIntCurve> in(a.ToPolyline(0, 1, -0.5));  // left of it: inside
  ASSERT_NE(on, nullptr);
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  // Four chords would stray from the arc by 1 - cos 11.25 degrees = 0.019, far more than the
  // tolerance 0.001.
  EXPECT_GT(on->SpanCount(), 4);
  // The vertices lie on the curve, or on its exact offset; only the chords between them depart
  // from it.
  for (const TKTPointD2& p : PlanVertices(*on)) EXPECT_NEAR(std::hypot(p.x, p.y), 1, 2e-7);
  for (const TKTPointD2& p : PlanVertices(*out)) EXPECT_NEAR(std::hypot(p.x, p.y), 1.5, 2e-6);
  for (const TKTPointD2& p : PlanVertices(*in)) EXPECT_NEAR(std::hypot(p.x, p.y), 0.5, 2e-6);
  // A straight line to the right: below it.
  auto line = Nurbs(1, {{0, 0}, {10, 0}}, {0, 0, 1, 1});
  a.SetCurve(line.get());
  Owned<TKTIntCurve> below(a.ToPolyline(0, 1, 2));
  // For the direction (1, 0) the right-hand normal is (0, -1), so the offset 2 puts the line at y
  // = -2.
  for (const TKTPointD2& p : PlanVertices(*below)) EXPECT_EQ(p.y, -2);
  // Part of the curve only, and a closed curve closes.
  a.SetCurve(arc.get());
  Owned<TKTIntCurve> part(a.ToPolyline(0.25, 0.75, 0));
  TKTPointD3 first, last, p25, p75;
  part->GetVertex(0, first);
  // SpanCount counts the chords, so it is also the index of the last vertex.
  part->GetVertex(part->SpanCount(), last);
  arc->PointAt(p25, 0.25);
  arc->PointAt(p75, 0.75);
  EXPECT_NEAR(first.x, p25.x, 1e-6);
  EXPECT_NEAR(last.y, p75.y, 1e-6);
  // The corners are at the whole parameters 0 to 4 and each side is straight, so the result has
  // one chord a side.
  auto square = Nurbs(1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {0, 0, 1, 2, 3, 4, 4});
  a.SetCurve(square.get());
  Owned<TKTIntCurve> ring(a.ToPolyline(0, 4, 0));
  EXPECT_TRUE(ring->IsClosed());
  EXPECT_EQ(ring->SpanCount(), 4);
}

TEST(NurbsApproximator, FlatEnough) {
  const TKTPointD2 x{1, 0}, y{0, 1};
  EXPECT_TRUE(TKTApproximator::FlatEnough({0, 0}, x, {10, 0}, x, 0.001));  // straight
  // The tangents stand square to the chord, but the chord of 0.0005 is itself shorter than the
  // tolerance.
  EXPECT_TRUE(TKTApproximator::FlatEnough({0, 0}, y, {0.0005, 0}, y, 0.001));  // short chord
  EXPECT_FALSE(TKTApproximator::FlatEnough({0, 0}, y, {1, 0}, {0, -1}, 0.001));  // a half circle
  // An S-bend whose tangents turn by much: not flat; one that turns little over a short chord: flat.
  const double a = 0.01;
  // A circular arc meeting a chord of 1 at 0.01 radians rises 0.5 tan 0.005 = 0.0025, within the
  // tolerance 0.01. At 1 radian, as in the next case, it rises 0.5 tan 0.5 = 0.27.
  EXPECT_TRUE(TKTApproximator::FlatEnough({0, 0}, {std::cos(a), std::sin(a)}, {1, 0}, {std::cos(a), -std::sin(a)}, 0.01));
  EXPECT_FALSE(TKTApproximator::FlatEnough({0, 0}, {std::cos(1.0), std::sin(1.0)}, {1, 0},
                                           {std::cos(1.0), -std::sin(1.0)}, 0.01));
}

TEST(NurbsApproximator, FitPieceNeedsARangeLongerThanOne) {
  TKTApproximator a;
  auto p = PolylineOf(Wave(20));
  // The arguments after the degree are the range on the polyline and the first control high to
  // try. A length of exactly 1 is already refused, as are the shorter and the reversed range
  // below.
  EXPECT_EQ(a.FitPiece(p.get(), 3, 2, 3, 5), nullptr);
  EXPECT_EQ(a.FitPiece(p.get(), 3, 2, 2.5, 5), nullptr);
  EXPECT_EQ(a.FitPiece(p.get(), 3, 5, 2, 5), nullptr);
  EXPECT_EQ(a.FitPiece(nullptr, 3, 0, 10, 5), nullptr);
  // The data points are the vertices 0 and 1 and the range's end at 1.5. That makes m = 2, below
  // the degree 3, so the fitter gives null.
  EXPECT_EQ(a.FitPiece(p.get(), 3, 0, 1.5, 5), nullptr);  // three data points, degree 3
  Owned<TKTNURBSCurve> c(a.FitPiece(p.get(), 2, 0, 1.5, 2));
  ASSERT_NE(c, nullptr);  // three data points, degree 2
  EXPECT_TRUE(a.LastFitHeld);
  TKTPointD3 end, expected;
  c->PointAt(end, c->ParamMax());
  // The curve must end at the range's end, half way between two vertices, and not at the nearest
  // vertex.
  p->PointAt(expected, 1.5);
  EXPECT_NEAR(end.x, expected.x, 1e-6);
  EXPECT_NEAR(end.y, expected.y, 1e-6);
}

TEST(NurbsApproximator, FitPieceGrowsTheControlPointsAndReturnsTheLastCurve) {
  // A hundred points that no curve of these counts follows within 1e-9.
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> noise(-1, 1);
  std::vector<TKTPointD2> points;
  // Points one apart in x with heights between -1 and 1. Even the last attempt has only 83 control
  // points for 100 data points, so it cannot interpolate them.
  for (int32_t i = 0; i < 100; ++i) points.push_back({static_cast<double>(i), noise(rng)});
  auto p = PolylineOf(points);
  TKTApproximator a;
  a.SetTolerance(1e-9);
  Owned<TKTNURBSCurve> c(a.FitPiece(p.get(), 3, 0, 99, 10));
  ASSERT_NE(c, nullptr);
  std::vector<int32_t> expected;
  // 10, 13, 16 and so on to 79, then 82 as the last attempt: 25 fits in all.
  for (int32_t n = 10; n <= 79; n += 3) expected.push_back(n);
  expected.push_back(82);
  EXPECT_EQ(a.Attempts, expected);
  EXPECT_EQ(c->SpanCount(), 82);
  // A curve comes back even though none met the tolerance, so a non-null result alone does not
  // mean a fit; LastFitHeld tells the two apart.
  EXPECT_FALSE(a.LastFitHeld);
  EXPECT_GT(a.LastDeviation, 1e-3);
  EXPECT_LT(a.LastDeviation, 2);
}

TEST(NurbsApproximator, FitPieceStopsAtTheFirstFitThatHolds) {
  const auto points = Wave(200, 0.05);
  auto p = PolylineOf(points);
  TKTApproximator a;
  a.SetTolerance(0.01);
  Owned<TKTNURBSCurve> c(a.FitPiece(p.get(), 3, 0, 199, 4));
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(a.LastFitHeld);
  EXPECT_LE(a.LastDeviation, 0.01);
  // Growth from 4 must end early: the wave is smooth and needs far fewer control points than its
  // 200 data points.
  EXPECT_LT(c->SpanCount(), 30);
  EXPECT_TRUE(a.CurveFits(c.get(), p.get(), 0, 199));
  // The same fit with a tighter tolerance does not hold.
  a.SetTolerance(1e-5);
  // CurveFits judges by the tolerance set at the time of the call, not by the one the curve was
  // fitted with.
  EXPECT_FALSE(a.CurveFits(c.get(), p.get(), 0, 199));
  // Every data point lies within the tolerance of the curve.
  Owned<TKTNCurveEvaluator> e(new TKTNCurveEvaluator());
  e->SetCurve(c.get());
  // Every seventh data point is enough here, since each costs a walk along the whole curve.
  for (size_t k = 0; k < points.size(); k += 7) {
    double best = 1e9;
    // A brute-force distance that does not rely on the approximator's own test. The steps of 2e-5
    // may miss the nearest point slightly, hence 0.0101 instead of 0.01 below.
    for (double u = 0; u <= 1; u += 2e-5) {
      e->SetParam(u);
      TKTPointD3 q;
      e->GetPoint(q);
      best = std::min(best, std::hypot(q.x - points[k].x, q.y - points[k].y));
    }
    EXPECT_LT(best, 0.0101) << k;
  }
}

TEST(NurbsApproximator, SpanFitsByTheLineOrTheImplicitEquation) {
  TKTApproximator a;
  a.SetTolerance(0.01);
  // The inner vertices are 0.005 off the line, half the tolerance; the next polyline has one 0.02
  // off, twice the tolerance.
  auto p = PolylineOf({{0, 0}, {1, 0.005}, {2, -0.005}, {3, 0}});
  Owned<TKTBezierCurve> line(TKTBezierCurve::CreateLine({0, 0}, {3, 0}));
  EXPECT_TRUE(a.SpanFits(*line, *p, 0, 3));
  auto q = PolylineOf({{0, 0}, {1, 0.02}, {3, 0}});
  EXPECT_FALSE(a.SpanFits(*line, *q, 0, 2));
  // Only vertices strictly between the two parameters are tested. Between 1 and 2 there are none,
  // so the span fits although vertex 1 is too far away.
  EXPECT_TRUE(a.SpanFits(*line, *q, 1, 2));  // vertex 1 is not strictly inside
  // The parabola y = x (2 - x) / 2 from (0, 0) to (2, 0) as a quadratic Bezier.
  auto parabola = Bezier({{0, 0}, {1, 1}, {2, 0}});
  auto on = PolylineOf({{0, 0}, {0.5, 0.375}, {1, 0.5}, {1.5, 0.375}, {2, 0}});
  EXPECT_TRUE(a.SpanFits(*parabola, *on, 0, 4));
  // At x = 1 the parabola has y = 0.5, so the vertex at 0.53 is 0.03 too high, three times the
  // tolerance. The vertex at x = 0.5 is on the curve.
  auto off = PolylineOf({{0, 0}, {0.5, 0.375}, {1, 0.53}, {2, 0}});
  EXPECT_FALSE(a.SpanFits(*parabola, *off, 0, 3));
  // Degree 4 has no implicit equation here: it never fits.
  auto quartic = Bezier({{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}});
  EXPECT_FALSE(a.SpanFits(*quartic, *on, 0, 4));
}

}  // namespace
}  // namespace kv::test
