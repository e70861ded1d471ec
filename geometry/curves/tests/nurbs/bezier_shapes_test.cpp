// The shape tests of Bezier curves (each with its own cached answer), the implicit equation
// with its orientation, and point inversion.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"

namespace kv::test {
namespace {

using Make = std::function<Owned<TKTBezierCurve>()>;

// The arc is centred on the origin, so both ends must be equally far from it. Their order gives
// the direction: (1, 0) to (0, 1) runs anticlockwise, the reverse clockwise.
Owned<TKTBezierCurve> Arc(const TKTPointD2& start, const TKTPointD2& end) {
  return Owned<TKTBezierCurve>(TKTBezierCurve::CreateArc(start, end, {0, 0}));
}

// A polynomial curve in space whose degree is one less than the number of points, so at least one
// point is needed.
Owned<TKTBezierCurve> Space(std::initializer_list<TKTPointD3> points) {
  Owned<TKTBezierCurve> c(new TKTBezierCurve(3, static_cast<int32_t>(points.size()) - 1, false));
  int32_t i = 0;
  for (const TKTPointD3& p : points) c->SetControlPoint(i++, p);
  return c;
}

TEST(BezierShapes, Lines) {
  struct Case {
    const char* name;
    Make make;
    // The expected answers of IsLine, which looks at all three coordinates, and of IsStraight2D,
    // which ignores z.
    bool line, straight;
  };
  // The tolerance is 1e-6, so a middle point 5e-7 off the chord passes and one 1e-5 off does not.
  // Ends that coincide give no direction, so the answer is no even though the points are in line.
  // The space curve leaves its chord by 5 in z alone, which is the case that separates the two
  // tests.
  const Case cases[] = {
      {"straight cubic", [] { return Bezier({{0, 0}, {1, 0}, {2, 0}, {3, 0}}); }, true, true},
      {"a segment", [] { return Bezier({{1, 1}, {4, 5}}); }, true, true},
      {"ends that coincide", [] { return Bezier({{0, 0}, {1, 0}, {0, 0}}); }, false, false},
      {"bent within tolerance", [] { return Bezier({{0, 0}, {1, 5e-7}, {2, 0}}); }, true, true},
      {"bent beyond it", [] { return Bezier({{0, 0}, {1, 1e-5}, {2, 0}}); }, false, false},
      {"straight only in the plane", [] { return Space({{0, 0, 0}, {1, 0, 5}, {2, 0, 0}}); }, false, true},
      {"one point", [] { return Bezier({{2, 3}}); }, false, false},
  };
  for (const Case& c : cases) {
    // Either order of the two tests gives each its own answer.
    for (bool lineFirst : {true, false}) {
      // A fresh curve for each order, since the answers are kept on the curve and an earlier round
      // would otherwise have settled them.
      Owned<TKTBezierCurve> curve = c.make();
      TKTPointD3 p0, pn;
      bool line, straight;
      if (lineFirst) {
        line = curve->IsLine(p0, pn, 1e-6);
        straight = curve->IsStraight2D(p0, pn, 1e-6);
      } else {
        straight = curve->IsStraight2D(p0, pn, 1e-6);
        line = curve->IsLine(p0, pn, 1e-6);
      }
      EXPECT_EQ(line, c.line) << c.name;
      EXPECT_EQ(straight, c.straight) << c.name;
      // Asked again, after the other test has run in between or before, the answer must still be
      // the one that belongs to IsLine.
      EXPECT_EQ(curve->IsLine(p0, pn, 1e-6), c.line) << c.name << " again";
    }
  }
  auto cubic = Bezier({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  TKTPointD3 p0, pn;
  ASSERT_TRUE(cubic->IsLine(p0, pn, 1e-6));
  EXPECT_EQ(p0.x, 0);
  EXPECT_EQ(pn.x, 3);
  EXPECT_EQ(pn.y, 0);
  // A moved control point is decided afresh.
  cubic->SetControlPoint(1, {1, 1, 0});
  // IsLine has already said yes on this curve, so a kept answer that survived the move would show
  // here.
  EXPECT_FALSE(cubic->IsLine(p0, pn, 1e-6));
  EXPECT_FALSE(cubic->IsStraight2D(p0, pn, 1e-6));
}

TEST(BezierShapes, FlatQuadratics) {
  struct Case {
    const char* name;
    Make make;
    bool flat;
    // The point of the curve at parameter 0.5, not the middle control point: a quarter of each end
    // plus half of the middle. For the uneven legs x is 0.5 * 3 + 0.25 * 4 = 2.5.
    TKTPointD2 mid;
  };
  // Coinciding ends leave no chord to measure from, so the distance of the middle point from them
  // decides: 1e-8 passes, (5, 5) does not. A weighted middle and a cubic are refused although both
  // run straight, because neither is a plain quadratic.
  const Case cases[] = {
      {"nearly straight", [] { return Bezier({{0, 0}, {1, 4e-7}, {2, 0}}); }, true, {1, 2e-7}},
      {"uneven legs", [] { return Bezier({{0, 0}, {3, 0}, {4, 0}}); }, true, {2.5, 0}},
      {"bent", [] { return Bezier({{0, 0}, {1, 1}, {2, 0}}); }, false, {}},
      {"ends together, middle close", [] { return Bezier({{0, 0}, {1e-8, 0}, {0, 0}}); }, true, {0, 0}},
      {"ends together, middle away", [] { return Bezier({{0, 0}, {5, 5}, {0, 0}}); }, false, {}},
      {"weighted middle", [] { return Bezier({{0, 0}, {1, 0, 0.5}, {2, 0}}); }, false, {}},
      {"a cubic", [] { return Bezier({{0, 0}, {1, 0}, {2, 0}, {3, 0}}); }, false, {}},
  };
  for (const Case& c : cases) {
    Owned<TKTBezierCurve> curve = c.make();
    TKTPointD3 p0, mid, p2;
    ASSERT_EQ(curve->IsFlatQuadratic(p0, mid, p2, 1e-6), c.flat) << c.name;
    // The middle is compared just for the curves found flat.
    if (!c.flat) continue;
    EXPECT_NEAR(mid.x, c.mid.x, 1e-12) << c.name;
    EXPECT_NEAR(mid.y, c.mid.y, 1e-12) << c.name;
  }
}

TEST(BezierShapes, Arcs) {
  struct Case {
    const char* name;
    Make make;
    // The expected answers of IsRationalArc and IsCircularArc. They part on the quarter raised to
    // a cubic: it still traces the circle, but it is no longer a quadratic with the arc's weight.
    bool rational, circular;
    // Positive for an anticlockwise arc and negative for a clockwise one.
    double radius;  // signed, when circular
  };
  // The third of a turn ends at 120 degrees, so its middle weight is cos 60° = 0.5. In the refused
  // cases the weight 0.9 differs from the 0.7071 a quarter needs, or the legs measure 2 and about
  // 1.41 where an arc has equal ones.
  const Case cases[] = {
      {"quarter, anticlockwise", [] { return Arc({1, 0}, {0, 1}); }, true, true, 1},
      {"quarter, clockwise", [] { return Arc({0, 1}, {1, 0}); }, true, true, -1},
      {"a third of a turn", [] { return Arc({2, 0}, {-1, std::sqrt(3.0)}); }, true, true, 2},
      {"polynomial quadratic", [] { return Bezier({{1, 0}, {1, 1}, {0, 1}}); }, false, false, 0},
      {"middle weight off", [] { return Bezier({{1, 0}, {1, 1, 0.9}, {0, 1}}); }, false, false, 0},
      {"legs unequal", [] { return Bezier({{1, 0}, {1, 2, 0.7071}, {0, 1}}); }, false, false, 0},
      {"the quarter raised to a cubic", [] {
         // The quadratic is freed on return; the raised curve is a separate object and passes to
         // the caller.
         Owned<TKTBezierCurve> q = Arc({1, 0}, {0, 1});
         return Owned<TKTBezierCurve>(q->ElevateDegree(1));
       }, false, true, 1},
      {"a segment", [] { return Bezier({{0, 0}, {1, 0}}); }, false, false, 0},
  };
  for (const Case& c : cases) {
    // Both orders, each on a new curve, show that neither test picks up the answer kept for the
    // other.
    for (bool rationalFirst : {true, false}) {
      Owned<TKTBezierCurve> curve = c.make();
      // The centres start at (9, 9, 9), far from the true origin, so a test that says yes without
      // setting the centre is caught.
      TKTPointD3 p0, pn, centre{9, 9, 9}, centre2{9, 9, 9};
      double radius = 0;
      bool rational, circular;
      if (rationalFirst) {
        rational = curve->IsRationalArc(p0, pn, centre, 1e-6);
        circular = curve->IsCircularArc(p0, pn, centre2, radius);
      } else {
        circular = curve->IsCircularArc(p0, pn, centre2, radius);
        rational = curve->IsRationalArc(p0, pn, centre, 1e-6);
      }
      EXPECT_EQ(rational, c.rational) << c.name;
      EXPECT_EQ(circular, c.circular) << c.name;
      if (rational) {
        EXPECT_NEAR(centre.x, 0, 1e-6) << c.name;
        EXPECT_NEAR(centre.y, 0, 1e-6) << c.name;
      }
      if (circular) {
        EXPECT_NEAR(radius, c.radius, 1e-6) << c.name;
        EXPECT_NEAR(centre2.x, 0, 1e-6) << c.name;
        EXPECT_NEAR(centre2.y, 0, 1e-6) << c.name;
      }
    }
  }
}

// f at (x, y) from its coefficient table.
double ImplicitAt(const TKTMatrix& f, double x, double y) {
  // Rows count the powers of x and columns those of y, so element (1, 0) is the coefficient of x.
  // EvalPoly2 of the matrix takes its first argument for the columns, so the two are not
  // interchangeable.
  double s = 0;
  for (int32_t i = 0; i < f.Rows; ++i)
    for (int32_t j = 0; j < f.Cols; ++j) s += f.Get(i, j) * std::pow(x, i) * std::pow(y, j);
  return s;
}

// det (x m1 + y m2 + m3), up to 3 x 3.
double PencilAt(const TKTMatrix& m1, const TKTMatrix& m2, const TKTMatrix& m3, double x, double y) {
  // One element of the combined matrix at (x, y). The three matrices are taken to have the same
  // size.
  auto e = [&](int32_t i, int32_t j) { return x * m1.Get(i, j) + y * m2.Get(i, j) + m3.Get(i, j); };
  switch (m1.Rows) {
    case 1:
      return e(0, 0);
    case 2:
      return e(0, 0) * e(1, 1) - e(0, 1) * e(1, 0);
    // Any other size is expanded as 3 x 3, so a larger matrix would be cut to its leading block.
    default:
      return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
             e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
  }
}

// Takes over the four matrices that Implicitize hands out as raw pointers: the three of the pencil
// and the expanded coefficient table f.
struct Implicit {
  Owned<TKTMatrix> m1, m2, m3, f;
  explicit Implicit(TKTBezierCurve& c) {
    TKTMatrix *a, *b, *d, *e;
    c.Implicitize(a, b, d, e);
    m1.reset(a);
    m2.reset(b);
    m3.reset(d);
    f.reset(e);
  }
};

TEST(BezierShapes, ImplicitFormVanishesOnTheCurveAndGrowsToItsLeft) {
  auto line = Bezier({{0, 0}, {1, 1}});
  Implicit l(*line);
  EXPECT_EQ(ImplicitAt(*l.f, 0.3, 0.3), 0);
  // The line runs from (0, 0) to (1, 1), so (0, 1) is on its left and must give a positive value,
  // while (1, 0) on its right gives a negative one.
  EXPECT_GT(ImplicitAt(*l.f, 0, 1), 0);
  EXPECT_LT(ImplicitAt(*l.f, 1, 0), 0);
  EXPECT_EQ(PencilAt(*l.m1, *l.m2, *l.m3, 0, 1), ImplicitAt(*l.f, 0, 1));
  // Turning the curve round swaps left and right, so f has to change its sign at the same point.
  line->Reverse();
  Implicit back(*line);
  EXPECT_LT(ImplicitAt(*back.f, 0, 1), 0);

  // The quarter circle: inside is on its left.
  auto arc = Arc({1, 0}, {0, 1});
  Implicit a(*arc);
  EXPECT_GT(ImplicitAt(*a.f, 0.2, 0.2), 0);
  EXPECT_LT(ImplicitAt(*a.f, 2, 1), 0);
  for (double angle : {0.1, 0.7, 1.4}) EXPECT_NEAR(ImplicitAt(*a.f, std::cos(angle), std::sin(angle)), 0, 1e-6);

  // Random cubics, rational and not: the pencil's determinant is the expanded f everywhere,
  // and both vanish on the curve.
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> coord(-3, 3), weight(0.5, 2);
  for (int32_t round = 0; round < 6; ++round) {
    // Odd rounds are rational, even ones polynomial.
    const bool rational = round % 2;
    Owned<TKTBezierCurve> c(new TKTBezierCurve(2, 3, rational));
    for (int32_t i = 0; i <= 3; ++i) {
      c->SetControlPoint(i, {coord(rng), coord(rng), 0});
      if (rational) c->SetWeight(i, static_cast<float>(weight(rng)));
    }
    Implicit m(*c);
    // The size of f depends on the control points, so the errors are measured against its largest
    // coefficient. A cubic has powers up to 3 in x and in y, hence 4 x 4. It must be positive,
    // since it is divided by below.
    double scale = 0;
    for (int32_t i = 0; i < 4; ++i)
      for (int32_t j = 0; j < 4; ++j) scale = std::max(scale, std::fabs(m.f->Get(i, j)));
    ASSERT_GT(scale, 0);
    for (double u : {0.1, 0.45, 0.9}) {
      TKTPointD3 p;
      c->PointAt(p, u);
      EXPECT_NEAR(ImplicitAt(*m.f, p.x, p.y) / scale, 0, 1e-8) << round << " " << u;
      // A random point, usually off the curve, where f is not zero: agreement there shows that the
      // expansion is right in full and not just at its roots.
      const double x = coord(rng), y = coord(rng);
      EXPECT_NEAR(ImplicitAt(*m.f, x, y), PencilAt(*m.m1, *m.m2, *m.m3, x, y), 1e-7 * scale) << round;
    }
    // Left of the start direction is positive.
    TKTPointD3 p, d;
    c->PointAt(p, 0);
    c->KthDerivative(1, d, 0);
    // The direction (dx, dy) turned left by a quarter is (-dy, dx). Scaled by k it is a step of
    // 0.001, short enough to stay next to the start of the curve; the derivative there must not be
    // zero.
    const double k = 1e-3 / std::hypot(d.x, d.y);
    EXPECT_GT(ImplicitAt(*m.f, p.x - d.y * k, p.y + d.x * k), 0) << round;
  }
}

TEST(BezierShapes, BezoutMatrixOfTwoQuadratics) {
  // p = 1 + 2t + 3t^2, q = 4 + 5t + 6t^2.
  Owned<TKTMatrix> b(TKTBezierCurve::BezoutMatrix({1, 2, 3}, {4, 5, 6}));
  // Two polynomials of degree 2 give a 2 x 2 matrix.
  ASSERT_EQ(b->Rows, 2);
  // (h, i) = (1, 0): +p1 q0 at (0, 0); (0, 1): -p0 q1 at (0, 0); (2, 0): +p2 q0 at (1, 0) and
  // (0, 1); (0, 2): -p0 q2 likewise; (2, 1): +p2 q1 at (1, 1); (1, 2): -p1 q2 at (1, 1).
  EXPECT_EQ(b->Get(0, 0), 2 * 4 - 1 * 5);
  EXPECT_EQ(b->Get(1, 0), 3 * 4 - 1 * 6);
  EXPECT_EQ(b->Get(0, 1), 3 * 4 - 1 * 6);
  EXPECT_EQ(b->Get(1, 1), 3 * 5 - 2 * 6);
}

TEST(BezierShapes, ParameterOfAPointOnTheCurve) {
  struct Case {
    const char* name;
    Make make;
    TKTPointD2 point;
    double t;  // -1: not on it
  };
  // On a level or an upright line one coordinate is constant, so the parameter has to come from
  // the other: 3 / 4 = 0.75 and 1 / 4 = 0.25. The point (8, 4) lies on the line's extension at
  // parameter 2, outside [0, 1], and so counts as not on the curve.
  const Case cases[] = {
      {"a quarter along a line", [] { return Bezier({{0, 0}, {4, 2}}); }, {1, 0.5}, 0.25},
      {"off the line", [] { return Bezier({{0, 0}, {4, 2}}); }, {1, 1}, -1},
      {"beyond its end", [] { return Bezier({{0, 0}, {4, 2}}); }, {8, 4}, -1},
      {"on a level line", [] { return Bezier({{0, 1}, {4, 1}}); }, {3, 1}, 0.75},
      {"on an upright line", [] { return Bezier({{2, 0}, {2, 4}}); }, {2, 1}, 0.25},
      {"at the start", [] { return Bezier({{0, 0}, {1, 2}, {2, 0}}); }, {0, 0}, 0},
      {"at the end", [] { return Bezier({{0, 0}, {1, 2}, {2, 0}}); }, {2, 0}, 1},
      {"the parabola's top", [] { return Bezier({{0, 0}, {1, 2}, {2, 0}}); }, {1, 1}, 0.5},
  };
  for (const Case& c : cases) {
    Owned<TKTBezierCurve> curve = c.make();
    EXPECT_NEAR(curve->ParamOfPoint(c.point), c.t, 1e-9) << c.name;
  }
  // Points of a rational arc and of a cubic come back to their parameters.
  auto arc = Arc({1, 0}, {0, 1});
  auto cubic = Bezier({{0, 0}, {1, 3, 0.5}, {3, 2, 2}, {4, 0}});
  // Borrowed pointers; arc and cubic keep the ownership.
  for (TKTBezierCurve* c : {arc.get(), cubic.get()}) {
    for (double u : {0.05, 0.3, 0.62, 0.97}) {
      TKTPointD3 p;
      c->PointAt(p, u);
      EXPECT_NEAR(c->ParamOfPoint({p.x, p.y}), u, 1e-6) << u;
    }
  }
}

TEST(BezierShapes, NearestParameter) {
  struct Case {
    const char* name;
    Make make;
    TKTPointD2 point;
    // The parameter of the nearest point, held within [0, 1], and the distance to it.
    double t, dist;
  };
  // The point (5, 1) projects to parameter 2.5, so the end at 1 is nearest, hypot(3, 1) away. The
  // point (2, 2) is 2 * sqrt(2) from the centre, less the radius 1. Under the parabola's top the
  // distance 0.1 is below the radius of curvature, 0.5, so the top is a true minimum.
  const Case cases[] = {
      {"beyond a line's end", [] { return Bezier({{0, 0}, {2, 0}}); }, {5, 1}, 1, std::hypot(3, 1)},
      {"before its start", [] { return Bezier({{0, 0}, {2, 0}}); }, {-1, -1}, 0, std::sqrt(2.0)},
      {"over its middle", [] { return Bezier({{0, 0}, {2, 0}}); }, {0.5, 3}, 0.25, 3},
      {"outside a quarter circle", [] { return Arc({1, 0}, {0, 1}); }, {2, 2}, 0.5, 2 * std::sqrt(2.0) - 1},
      {"inside it, near the start", [] { return Arc({1, 0}, {0, 1}); }, {0.5, 0}, 0, 0.5},
      {"below a parabola's top", [] { return Bezier({{0, 0}, {1, 2}, {2, 0}}); }, {1, 0.9}, 0.5, 0.1},
  };
  for (const Case& c : cases) {
    Owned<TKTBezierCurve> curve = c.make();
    EXPECT_NEAR(curve->NearestParamOf(c.point), c.t, 1e-6) << c.name;
    // NearestParamOf leaves the distance in NearestDist, so it is read after the call and holds
    // for the last point asked.
    EXPECT_NEAR(curve->NearestDist, c.dist, 1e-7) << c.name;  // the arc's weight is a single
  }
}

}  // namespace
}  // namespace kv::test
