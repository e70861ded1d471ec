// The spline classes of the DXF import: spans and breaks of the knot vector, continuity
// ranges, points of polynomial and rational curves, and the protocol errors.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cad/exchange/curve126.h"

namespace kv::cad {
namespace {

// Knots are listed from the first one while the vector numbers them from -p, so the list needs n +
// p + 2 values: five points of a cubic give n = 4 and take nine knots, numbers -3 to 5. p and n
// are set before Knots.Set is given them. Weights left out become ones and mark the curve as
// polynomial.
TCurve126 MakeCurve(int32_t p, const std::vector<TKTPoint3>& points, const std::vector<double>& knots,
                    const std::vector<double>& weights = {}) {
  TCurve126 c;
  c.p = p;
  c.n = static_cast<int32_t>(points.size()) - 1;
  c.Points = points;
  c.Weights = weights.empty() ? std::vector<double>(points.size(), 1.0) : weights;
  c.Polynomial = weights.empty();
  c.Knots.Set(p, c.n);
  for (size_t i = 0; i < knots.size(); ++i) c.Knots.SetKnot(static_cast<int32_t>(i) - p, knots[i]);
  return c;
}

// De Boor's evaluation, the reference the power form is checked against.
TKTPoint3 DeBoor(const TCurve126& c, double t) {
  const int32_t p = c.p;
  int32_t k = p;  // knot interval index into stored knots [k, k+1]
  std::vector<double> U;
  // U[i] is knot i - p, so knot 0 of the curve is U[p] and the indices below count from 0.
  for (int32_t i = -p; i <= c.n + 1; ++i) U.push_back(c.Knots.Knot(i));
  // Takes the first interval whose right end lies above t, which passes over the empty interval of
  // a repeated knot. Stopping at k = n keeps the end parameter in the last interval. With U = 0 0
  // 0 0 1 2 2 2 2 and t = 1, k = 3 fails on 1 < 1 and k = 4 is used, the interval that begins at
  // the break.
  for (k = p; k < c.n; ++k)
    if (t < U[static_cast<size_t>(k + 1)]) break;
  std::vector<std::array<double, 4>> d(static_cast<size_t>(p + 1));
  for (int32_t j = 0; j <= p; ++j) {
    const auto& P = c.Points[static_cast<size_t>(j + k - p)];
    const double w = c.Weights[static_cast<size_t>(j + k - p)];
    // The weight travels along as a fourth coordinate, so rational and polynomial curves are
    // blended by the same linear steps and divided once at the end.
    d[static_cast<size_t>(j)] = {P[0] * w, P[1] * w, P[2] * w, w};
  }
  // j runs downwards because d[j - 1] must still hold the previous round's value when d[j] is
  // overwritten.
  for (int32_t r = 1; r <= p; ++r)
    for (int32_t j = p; j >= r; --j) {
      // The divisor covers at least the interval k chosen above, so it is not zero as long as that
      // interval has a length.
      const double a = (t - U[static_cast<size_t>(j + k - p)]) /
                       (U[static_cast<size_t>(j + 1 + k - r)] - U[static_cast<size_t>(j + k - p)]);
      for (int i = 0; i < 4; ++i)
        d[static_cast<size_t>(j)][static_cast<size_t>(i)] =
            (1 - a) * d[static_cast<size_t>(j - 1)][static_cast<size_t>(i)] + a * d[static_cast<size_t>(j)][static_cast<size_t>(i)];
    }
  const auto& e = d[static_cast<size_t>(p)];
  return {e[0] / e[3], e[1] / e[3], e[2] / e[3]};
}

const std::vector<TKTPoint3> kFive = {{0, 0, 0}, {10, 20, 0}, {30, -10, 0}, {50, 15, 0}, {60, 0, 0}};

TEST(Curve126, AClampedCubicHasTwoSpansAndAParameterAtABreakSelectsTheSpanEndingThere) {
  auto c = TMyCurve126::CreateFrom(MakeCurve(3, kFive, {0, 0, 0, 0, 1, 2, 2, 2, 2}), 3);
  EXPECT_EQ(c.SpanCount(), 2);
  EXPECT_DOUBLE_EQ(c.Break(0), 0);
  EXPECT_DOUBLE_EQ(c.Break(1), 1);
  EXPECT_DOUBLE_EQ(c.Break(2), 2);
  EXPECT_EQ(c.RangeCount(), 2);
  // Ranges count from 1. The inner break at 1 belongs to the span on its left, while at 0 no span
  // ends and the first one is taken.
  c.SetGlobalParam(1);
  EXPECT_EQ(c.Range(), 1);
  c.SetGlobalParam(1.5);
  EXPECT_EQ(c.Range(), 2);
  c.SetGlobalParam(0);
  EXPECT_EQ(c.Range(), 1);
}

TEST(Curve126, PointsAreThoseOfDeBoorsEvaluation) {
  struct Case {
    const char* name;
    TCurve126 curve;
  } cases[] = {
      {"cubic", MakeCurve(3, kFive, {0, 0, 0, 0, 1, 2, 2, 2, 2})},
      {"rational", MakeCurve(3, {{0, 50, 0}, {20, 80, 1}, {40, 50, 0}, {60, 80, 0}}, {0, 0, 0, 0, 1, 1, 1, 1},
                             {1, 3, 0.5, 1})},
      {"repeated knot", MakeCurve(3, {{0, 100, 0}, {10, 120, 0}, {20, 100, 0}, {30, 120, 0}, {40, 100, 0}, {50, 120, 0}},
                                  {0, 0, 0, 0, 1, 1, 2, 2, 2, 2})},
      {"quadratic, uneven", MakeCurve(2, {{0, 0, 0}, {1, 3, 0}, {4, 2, 0}, {6, 5, 0}}, {0, 0, 0, 0.3, 2, 2, 2})},
      {"linear", MakeCurve(1, {{0, 0, 0}, {1, 1, 0}, {3, 0, 0}}, {0, 0, 1, 2, 2})},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = TMyCurve126::CreateFrom(k.curve, 3);
    // The 41 parameters include both ends and the inner breaks: i = 20 gives 1 in the cubic,
    // repeated-knot and linear cases, i = 6 gives 2 * 6 / 40 = 0.3 in the quadratic. At a break
    // the class works in the span that ends there and DeBoor in the one that begins there, so this
    // also compares the two sides.
    for (int i = 0; i <= 40; ++i) {
      const double t = c.ParamMin() + (c.ParamMax() - c.ParamMin()) * i / 40;
      c.SetGlobalParam(t);
      const TKTPoint3 p = c.Point(), q = DeBoor(k.curve, t);
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(p[static_cast<size_t>(j)], q[static_cast<size_t>(j)], 1e-9) << t;
      // CoordinateAt counts from 1, so 2 is the y that stands at index 1 of the point.
      EXPECT_DOUBLE_EQ(c.CoordinateAt(2), p[1]);
    }
  }
}

TEST(Curve126, ARepeatedKnotGivesTwoSpansWithTheContinuityOfTwoKnotSteps) {
  auto c = TMyCurve126::CreateFrom(
      MakeCurve(3, {{0, 100, 0}, {10, 120, 0}, {20, 100, 0}, {30, 120, 0}, {40, 100, 0}, {50, 120, 0}},
                {0, 0, 0, 0, 1, 1, 2, 2, 2, 2}),
      3);
  // Knots 1 and 2 are both 1, and the empty interval between them counts as no span.
  EXPECT_EQ(c.SpanCount(), 2);
  EXPECT_EQ(c.BreakContinuity(1), 2);
  c.SetContinuityDegree(1);
  EXPECT_EQ(c.RangeCount(), 1) << "a break of continuity 2 ends no range of continuity 1";
  // BreakValue goes by ranges, not spans: with one range left, its end is the end of the curve at
  // 2 and the break at 1 is passed over.
  EXPECT_DOUBLE_EQ(c.BreakValue(1), 2);
  c.SetContinuityDegree(3);
  EXPECT_EQ(c.RangeCount(), 2);
}

TEST(Curve126, RationalWithWeightsOneGivesThePolynomialPoints) {
  TCurve126 poly = MakeCurve(3, kFive, {0, 0, 0, 0, 1, 2, 2, 2, 2});
  TCurve126 rational = poly;
  // MakeCurve has filled the weights with ones, so the flag alone sends the same data down the
  // rational path.
  rational.Polynomial = false;
  auto a = TMyCurve126::CreateFrom(poly, 3);
  auto b = TMyCurve126::CreateFrom(rational, 3);
  for (double t : {0.0, 0.3, 1.0, 1.7, 2.0}) {
    a.SetGlobalParam(t);
    b.SetGlobalParam(t);
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(a.Point()[static_cast<size_t>(j)], b.Point()[static_cast<size_t>(j)], 1e-12);
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(a.Derivative()[static_cast<size_t>(j)], b.Derivative()[static_cast<size_t>(j)], 1e-9);
  }
}

TEST(Curve126, TheDerivativeIsTheFirstNonZeroOneElseTheChord) {
  // A line along x as a cubic: the first derivative is the direction.
  auto c = TMyCurve126::CreateFrom(MakeCurve(3, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}), 3);
  c.SetGlobalParam(0.5);
  // Control points one apart over a knot interval of length 1 give degree * step = 3 * 1 = 3.
  EXPECT_NEAR(c.Derivative()[0], 3, 1e-12);
  EXPECT_NEAR(c.Derivative()[1], 0, 1e-12);
  // Control points that coincide: no derivative at all, the chord of the span (zero here).
  auto d = TMyCurve126::CreateFrom(MakeCurve(1, {{2, 2, 0}, {2, 2, 0}}, {0, 0, 1, 1}), 3);
  d.SetGlobalParam(0.5);
  EXPECT_EQ(d.Derivative(), (TKTPoint3{0, 0, 0}));
}

TEST(Curve126, ProtocolErrorsRaiseTheirMessages) {
  // Gives the empty string when nothing is raised, so a missing error fails the comparison. An
  // exception of another type passes through and fails the test.
  auto message = [](auto f) -> std::string {
    try {
      f();
    } catch (const eEntity& e) {
      return e.what();
    }
    return "";
  };
  // No parameter may be set on this curve before the first four checks, since they rely on its
  // fresh state. It has two ranges, which makes 0 and 3 the nearest numbers outside on either
  // side.
  auto c = TMyCurve126::CreateFrom(MakeCurve(3, kFive, {0, 0, 0, 0, 1, 2, 2, 2, 2}), 3);
  EXPECT_EQ(message([&] { c.Point(); }), "Curve. Parameter is not set");
  EXPECT_EQ(message([&] { c.Range(); }), "Curve. Range is not set");
  EXPECT_EQ(message([&] { c.LocalParam(); }), "Parameter is not set");
  EXPECT_EQ(message([&] { c.CoordinateAt(1); }), "Parameter is not defined");
  EXPECT_EQ(message([&] { c.SetRange(0); }), "Curve. Range out of bounds");
  EXPECT_EQ(message([&] { c.SetRange(3); }), "Curve. Range out of bounds");
  EXPECT_EQ(message([&] { c.BreakValue(3); }), "Break knot out of bound");
  EXPECT_EQ(message([&] { TMyCurve126::CreateFrom(MakeCurve(3, kFive, {0, 0, 0, 0, 0, 0, 0, 0, 0}), 3); }),
            "Curve. Range out of bounds")
      << "no span of any length";
}

}  // namespace
}  // namespace kv::cad
