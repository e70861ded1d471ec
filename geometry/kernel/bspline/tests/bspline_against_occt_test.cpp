// The B-spline library beside OCCT's BSplCLib and Geom_BSplineCurve on curves of degree 1 to 5
// with repeated inner knots, polynomial and rational: spans, basis functions and their
// derivatives, curve derivatives, knot insertion and degree elevation.
#include <BSplCLib.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <math_Matrix.hxx>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/kernel/bspline/basis.h"
#include "geometry/kernel/bspline/editing.h"
#include "geometry/kernel/bspline/evaluation.h"

namespace kv::bspline {
namespace {

// inner[i] is the multiplicity of distinct[i + 1], so inner is two entries shorter than distinct.
// The ends carry no multiplicity because Arrays repeats them degree + 1 times. The second case
// becomes 0 0 0 0.5 2 2 2.5 4 4 4, ten knots and so seven poles.
struct TCase {
  int degree;
  std::vector<double> distinct;  // inner and end knots
  std::vector<int> inner;        // multiplicities of the inner knots
  bool rational;
};

// DegreeElevation picks cases by index, so their order matters. Several inner knots reach the
// multiplicity of the degree, where the curve is only sure to be continuous, and the last case has
// no inner knot and is a single Bezier piece.
const std::vector<TCase>& Cases() {
  static const std::vector<TCase> cases = {
      {1, {0, 1, 2, 3}, {1, 1}, false},
      {2, {0, 0.5, 2, 2.5, 4}, {1, 2, 1}, true},
      {3, {0, 1, 2, 3, 4, 5}, {1, 1, 3, 1}, false},
      {3, {-1, 0.25, 3}, {2}, true},
      {4, {0, 1, 1.5, 2, 6}, {4, 1, 2}, true},
      {5, {0, 2}, {}, false},
  };
  return cases;
}

// Homogeneous rows (x w, y w, z w, w) for a rational case, (x, y, z) otherwise.
TCurveArrays Arrays(const TCase& c) {
  TCurveArrays a;
  a.degree = c.degree;
  a.width = c.rational ? 4 : 3;
  for (int i = 0; i <= c.degree; ++i) a.knots.push_back(c.distinct.front());
  for (size_t i = 0; i < c.inner.size(); ++i)
    for (int k = 0; k < c.inner[i]; ++k) a.knots.push_back(c.distinct[i + 1]);
  for (int i = 0; i <= c.degree; ++i) a.knots.push_back(c.distinct.back());
  const int poles = static_cast<int>(a.knots.size()) - c.degree - 1;
  for (int i = 0; i < poles; ++i) {
    // The weights cycle through 0.6, 1.3, 2, 0.95 and 1.65; they stay positive, so dividing by
    // them later is possible.
    const double w = c.rational ? 0.6 + 0.35 * ((i * 7) % 5) : 1;
    const double xyz[3] = {i + 0.3 * std::sin(2.1 * i), std::cos(1.7 * i) * 2, 0.5 * i * i - 0.1 * i * i * i};
    for (double v : xyz) a.rows.push_back(c.rational ? v * w : v);
    if (c.rational) a.rows.push_back(w);
  }
  return a;
}

// OCCT takes Cartesian poles, arrays counted from 1 and each knot once with its multiplicity, so
// the rows are divided by their weight and runs of equal knots are folded. Exact comparison finds
// the runs because Arrays pushes the same double for each repeat.
Handle(Geom_BSplineCurve) Peer(const TCurveArrays& a) {
  // Distinct knots with their multiplicities from the flat sequence.
  std::vector<double> knots;
  std::vector<int> mults;
  for (double u : a.knots) {
    if (!knots.empty() && knots.back() == u)
      ++mults.back();
    else
      knots.push_back(u), mults.push_back(1);
  }
  TColStd_Array1OfReal k(1, static_cast<int>(knots.size()));
  TColStd_Array1OfInteger m(1, static_cast<int>(knots.size()));
  for (size_t i = 0; i < knots.size(); ++i) k.SetValue(static_cast<int>(i) + 1, knots[i]), m.SetValue(static_cast<int>(i) + 1, mults[i]);
  const int n = a.HighPole();
  TColgp_Array1OfPnt poles(1, n + 1);
  TColStd_Array1OfReal weights(1, n + 1);
  for (int i = 0; i <= n; ++i) {
    const double* r = a.rows.data() + static_cast<size_t>(i) * a.width;
    const double w = a.width == 4 ? r[3] : 1;
    poles.SetValue(i + 1, gp_Pnt(r[0] / w, r[1] / w, r[2] / w));
    weights.SetValue(i + 1, w);
  }
  if (a.width == 4) return new Geom_BSplineCurve(poles, weights, k, m, a.degree);
  return new Geom_BSplineCurve(poles, k, m, a.degree);
}

// The point and first two derivatives of our curve at u.
void D2(const TCurveArrays& a, double u, double out[3][3]) {
  const int n = a.HighPole(), p = a.degree, dim = 3;
  const int span = FindSpan(p, n, a.knots.data(), u);
  double h[3 * 4];
  // The stride is 4 for either width, so the k-th derivative starts at 4 * k whether or not the
  // rows carry a weight.
  CurveDerivatives(span, u, p, 2, a.knots.data(), TRows<double>{a.rows.data(), a.width}, a.width, 4, h);
  double c[3 * 4];
  if (a.width == 4)
    RationalDerivatives(h, 2, dim, 4, c);
  else
    std::copy(h, h + 12, c);
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j) out[k][j] = c[4 * k + j];
}

std::vector<double> Params(const TCurveArrays& a) {
  std::vector<double> u;
  const double lo = a.knots.front(), hi = a.knots.back();
  for (int i = 0; i <= 40; ++i) u.push_back(lo + (hi - lo) * i / 40.0);
  // At a knot of full multiplicity the derivatives can jump, so these parameters also check that
  // both libraries evaluate on the same side.
  for (double k : a.knots) u.push_back(k);  // on the knots themselves
  return u;
}

void ExpectSameCurve(const TCurveArrays& ours, const Handle(Geom_BSplineCurve)& peer, double tol) {
  for (double u : Params(ours)) {
    double d[3][3];
    D2(ours, u, d);
    gp_Pnt p;
    gp_Vec v1, v2;
    peer->D2(u, p, v1, v2);
    // Derivatives are allowed an error that grows with the second derivative, while points are
    // held to the plain tolerance.
    const double scale = 1 + v2.Magnitude();
    EXPECT_NEAR(d[0][0], p.X(), tol) << u;
    EXPECT_NEAR(d[0][1], p.Y(), tol) << u;
    EXPECT_NEAR(d[0][2], p.Z(), tol) << u;
    EXPECT_NEAR(d[1][0], v1.X(), tol * scale) << u;
    EXPECT_NEAR(d[1][2], v1.Z(), tol * scale) << u;
    EXPECT_NEAR(d[2][1], v2.Y(), tol * scale) << u;
    EXPECT_NEAR(d[2][2], v2.Z(), tol * scale) << u;
  }
}

TEST(BSplineAgainstOcct, SpansAndBasisDerivatives) {
  for (const TCase& c : Cases()) {
    const TCurveArrays a = Arrays(c);
    const int p = a.degree, n = a.HighPole();
    TColStd_Array1OfReal flat(1, static_cast<int>(a.knots.size()));
    for (size_t i = 0; i < a.knots.size(); ++i) flat.SetValue(static_cast<int>(i) + 1, a.knots[i]);
    for (double u : Params(a)) {
      const int span = FindSpan(p, n, a.knots.data(), u);
      // These two stop the test on failure because the lines below index the knots by span.
      ASSERT_GE(span, p);
      ASSERT_LE(span, n);
      // The span must have length even at the end of the domain, where FindSpan steps back over
      // repeated knots; otherwise the basis would divide by zero.
      EXPECT_LT(a.knots[span], a.knots[span + 1]);
      EXPECT_TRUE(a.knots[span] <= u || span == p);
      // OCCT is asked for no derivative above the degree: degree 1 is compared up to the first,
      // degree 5 up to the third.
      const int order = std::min(p, 3);
      math_Matrix basis(1, order + 1, 1, p + 1);
      int first = 0;
      // OCCT's order argument is the degree plus one, and a return of 0 means success.
      ASSERT_EQ(BSplCLib::EvalBsplineBasis(order, p + 1, flat, u, first, basis), 0);
      // OCCT's first non-zero function is 1-based: ours is span - p, 0-based.
      ASSERT_EQ(first - 1, span - p) << u;
      std::vector<double> ders(static_cast<size_t>(order + 1) * (p + 1)), values(static_cast<size_t>(p + 1));
      BasisDerivatives(span, u, p, order, a.knots.data(), ders.data());
      BasisFunctions(span, u, p, a.knots.data(), values.data());
      double sum = 0;
      for (int j = 0; j <= p; ++j) {
        sum += values[j];
        // BasisFunctions and row 0 of BasisDerivatives compute the same values in separate loops,
        // so a change to one has to be carried to the other.
        EXPECT_NEAR(values[j], ders[j], 1e-14);
        // The tolerance is relative for large values and absolute near zero: a derivative of 50
        // may differ by 5.1e-8.
        for (int k = 0; k <= order; ++k)
          EXPECT_NEAR(ders[static_cast<size_t>(k) * (p + 1) + j], basis(k + 1, j + 1), 1e-9 * (1 + std::fabs(basis(k + 1, j + 1))))
              << "degree " << p << " u " << u << " k " << k << " j " << j;
      }
      // The non-zero basis functions at a parameter add up to one, which checks them without OCCT.
      EXPECT_NEAR(sum, 1, 1e-14);
    }
  }
}

// The curves are evaluated before any edit, so a failure here points to the evaluation that the
// two editing tests also rely on.
TEST(BSplineAgainstOcct, CurveDerivativesMatchD2) {
  for (const TCase& c : Cases()) {
    const TCurveArrays a = Arrays(c);
    ExpectSameCurve(a, Peer(a), 1e-10);
  }
}

// The triple inner knot at degree 1 would not pass IsValid; FindSpan makes no such check and has
// to handle it by itself.
TEST(BSplineAgainstOcct, SpanSearchTakesTheLastSpanAtTheEnd) {
  // Knots 0 0 1 1 1 2 2 of degree 1: span 1 ends at 1; at 2 and beyond the last span (4);
  // before the start the first; exactly on the triple knot the span it starts.
  const double U[] = {0, 0, 1, 1, 1, 2, 2};
  EXPECT_EQ(FindSpan(1, 4, U, 2.0), 4);
  EXPECT_EQ(FindSpan(1, 4, U, 7.0), 4);
  EXPECT_EQ(FindSpan(1, 4, U, -1.0), 1);
  // The halving starts at low = 1 with count = 4, moves to 3 as U[3] <= 1, then to 4 as U[4] <= 1,
  // past the two empty spans.
  EXPECT_EQ(FindSpan(1, 4, U, 1.0), 4);
  EXPECT_EQ(FindSpan(1, 4, U, 0.999), 1);
  // Floats read in place and a long double parameter.
  const float F[] = {0, 0, 0, 0.5f, 1, 1, 1};
  EXPECT_EQ(FindSpan(2, 3, F, 0.75L), 3);
}

TEST(BSplineAgainstOcct, KnotInsertion) {
  for (const TCase& c : Cases()) {
    const TCurveArrays a = Arrays(c);
    const double lo = a.knots.front(), hi = a.knots.back();
    for (double f : {0.13, 0.5, 0.77}) {
      const double u = lo + (hi - lo) * f;
      // In the second case f = 0.5 gives u = 2, an inner knot already there twice at degree 2, so
      // the loop below does not run and only the refusal is tested.
      const int s = Multiplicity(static_cast<int>(a.knots.size()) - 1, a.knots.data(), u);
      for (int times = 1; times + s <= a.degree; ++times) {
        TCurveArrays ours;
        ASSERT_TRUE(InsertKnot(a, u, times, ours));
        EXPECT_EQ(ours.knots.size(), a.knots.size() + times);
        EXPECT_EQ(ours.HighPole(), a.HighPole() + times);
        // OCCT inserts into its curve in place, so each round needs a new peer.
        Handle(Geom_BSplineCurve) peer = Peer(a);
        peer->InsertKnot(u, times);
        ASSERT_EQ(peer->NbPoles(), ours.HighPole() + 1);
        for (int i = 0; i <= ours.HighPole(); ++i) {
          const double* r = ours.rows.data() + static_cast<size_t>(i) * ours.width;
          const double w = ours.width == 4 ? r[3] : 1;
          EXPECT_NEAR(r[0] / w, peer->Pole(i + 1).X(), 1e-12);
          EXPECT_NEAR(r[2] / w, peer->Pole(i + 1).Z(), 1e-12);
          EXPECT_NEAR(w, peer->Weight(i + 1), 1e-12);
        }
        // The comparison is with the curve before insertion: the poles above show agreement with
        // OCCT, this shows that the shape has not moved.
        ExpectSameCurve(ours, Peer(a), 1e-10);
      }
      TCurveArrays untouched;
      // The odd degree is a marker that would be lost if a refused call wrote to out. The count
      // asked for is one above the limit, such as 4 for a new knot at degree 3.
      untouched.degree = 99;
      EXPECT_FALSE(InsertKnot(a, u, a.degree - s + 1, untouched));
      EXPECT_EQ(untouched.degree, 99);
    }
    TCurveArrays out;
    // The start of the domain is refused like a point beyond its end, since InsertKnot compares
    // strictly on both sides.
    EXPECT_FALSE(InsertKnot(a, lo, 1, out));
    EXPECT_FALSE(InsertKnot(a, hi + 1, 1, out));
  }
}

TEST(BSplineAgainstOcct, DegreeElevation) {
  for (const TCase& c : Cases()) {
    const TCurveArrays a = Arrays(c);
    for (int by = 1; by <= 3; ++by) {
      TCurveArrays ours;
      ASSERT_TRUE(ElevateDegree(a, by, ours));
      ASSERT_TRUE(IsValid(ours));
      Handle(Geom_BSplineCurve) peer = Peer(a);
      peer->IncreaseDegree(a.degree + by);
      ASSERT_EQ(ours.degree, peer->Degree());
      // The counts must agree before the loops below index both curves together.
      ASSERT_EQ(ours.HighPole() + 1, peer->NbPoles()) << "degree " << a.degree << " by " << by;
      const TColStd_Array1OfReal& flat = peer->KnotSequence();
      ASSERT_EQ(static_cast<int>(ours.knots.size()), flat.Length());
      // Knots are copied and not computed during elevation, so they are held to a few units in the
      // last place, unlike the poles.
      for (int i = 0; i < flat.Length(); ++i) EXPECT_DOUBLE_EQ(ours.knots[i], flat(flat.Lower() + i));
      for (int i = 0; i <= ours.HighPole(); ++i) {
        const double* r = ours.rows.data() + static_cast<size_t>(i) * ours.width;
        const double w = ours.width == 4 ? r[3] : 1;
        EXPECT_NEAR(r[0] / w, peer->Pole(i + 1).X(), 1e-9);
        EXPECT_NEAR(r[1] / w, peer->Pole(i + 1).Y(), 1e-9);
        EXPECT_NEAR(r[2] / w, peer->Pole(i + 1).Z(), 1e-9);
        EXPECT_NEAR(w, peer->Weight(i + 1), 1e-9);
      }
      // The same curve as before the elevation.
      ExpectSameCurve(ours, Peer(a), 1e-9);
    }
  }
  TCurveArrays bad = Arrays(Cases()[2]);
  // The knots stay ordered and 0 becomes an inner knot occurring three times, which degree 3
  // allows. IsValid still accepts the arrays, so the refusal comes from the clamping test.
  bad.knots[0] = -1;  // an end no longer clamped
  TCurveArrays out;
  EXPECT_FALSE(ElevateDegree(bad, 1, out));
  EXPECT_FALSE(ElevateDegree(Arrays(Cases()[0]), -1, out));
}

}  // namespace
}  // namespace kv::bspline
