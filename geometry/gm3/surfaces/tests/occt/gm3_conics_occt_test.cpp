// Conic arcs beside OCCT: the point and curvature of a piece against OCCT's rational quadratic
// B-spline of the same control points and weights, and the five-point construction on
// OCCT's ellipse, hyperbola and parabola (every point of the arc on the conic).
#include <gtest/gtest.h>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomLProp_CLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Hyperbola.hxx>
#include <Geom_Parabola.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>

#include <cmath>

#include "geometry/gm3/surfaces/gm3_conic_construction.h"

namespace kv {
namespace {

Handle(Geom_BSplineCurve) Rational(const TGm3Arc2& a) {
  TColgp_Array1OfPnt poles(1, 3);
  poles(1) = gp_Pnt(a.P0.x, a.P0.y, 0);
  poles(2) = gp_Pnt(a.P1.x, a.P1.y, 0);
  poles(3) = gp_Pnt(a.P2.x, a.P2.y, 0);
  TColStd_Array1OfReal weights(1, 3), knots(1, 2);
  weights(1) = a.W0, weights(2) = 1, weights(3) = a.W2;
  knots(1) = 0, knots(2) = 1;
  TColStd_Array1OfInteger mults(1, 2);
  mults(1) = 3, mults(2) = 3;
  return new Geom_BSplineCurve(poles, weights, knots, mults, 2);
}

TGm3Arc2 Made(TGm3P2 p0, TGm3P2 p1, TGm3P2 p2, double lambda) {
  TGm3Arc2 a{p0, p1, p2, 0, 0};
  EXPECT_TRUE(Gm3ConicWeightsFromShape(a, lambda));
  return a;
}

TEST(Gm3ConicsOcct, PointsAndCurvatureMatchTheRationalBSpline) {
  TGm3Arc2 circle{{0, 0}, {}, {2, 2}, 0, 0};
  ASSERT_TRUE(Gm3ConicCircleAndTangent(circle, {{0, 2}, 2}, true, {1, 0, -2}));
  const TGm3Arc2 arcs[] = {Made({0, 0}, {1, 1}, {2, 0}, 0.5), Made({0, 0}, {3, 4}, {7, -1}, 0.2),
                           Made({-1, 2}, {4, 5}, {6, 0}, 0.8), circle};
  for (const TGm3Arc2& a : arcs) {
    const Handle(Geom_BSplineCurve) theirs = Rational(a);
    for (int i = 0; i <= 20; ++i) {
      const double t = i / 20.0;
      const TGm3P2 p = Gm3ConicPointAt(a, t);
      const gp_Pnt q = theirs->Value(t);
      EXPECT_NEAR(p.x, q.X(), 1e-12);
      EXPECT_NEAR(p.y, q.Y(), 1e-12);
      GeomLProp_CLProps props(theirs, t, 2, 1e-12);
      const double kappa = props.Curvature();
      const TGm3Circle2 c = Gm3ConicCurvatureCircle(a, t);
      // Our derivatives pass through 6-byte reals: agreement to their precision.
      EXPECT_NEAR(std::fabs(1 / c.R), kappa, 1e-8 * std::max(1.0, kappa)) << t;
      if (kappa > 1e-6) {
        gp_Pnt centre;
        props.CentreOfCurvature(centre);
        EXPECT_NEAR(c.Centre.x, centre.X(), 1e-7 / kappa);
        EXPECT_NEAR(c.Centre.y, centre.Y(), 1e-7 / kappa);
      }
    }
  }
}

// The arc through five points of `conic` (parameters of OCCT's curve) lies on it.
void ExpectOnConic(const Handle(Geom_Curve) & conic, const double (&u)[5]) {
  TGm3P2 p[5];
  for (int i = 0; i < 5; ++i) {
    const gp_Pnt q = conic->Value(u[i]);
    p[i] = {q.X(), q.Y()};
  }
  TGm3Arc2 arc{p[0], {}, p[4], 0, 0};
  ASSERT_TRUE(Gm3ConicThroughFivePoints(arc, p[1], p[2], p[3]));
  for (int i = 0; i <= 40; ++i) {
    const TGm3P2 a = Gm3ConicPointAt(arc, i / 40.0);
    GeomAPI_ProjectPointOnCurve projection(gp_Pnt(a.x, a.y, 0), conic);
    ASSERT_GT(projection.NbPoints(), 0);
    EXPECT_LT(projection.LowerDistance(), 1e-9) << i;
  }
}

TEST(Gm3ConicsOcct, FivePointArcsLieOnOcctsConics) {
  const gp_Ax2 frame(gp_Pnt(1, -2, 0), gp_Dir(0, 0, 1), gp_Dir(std::cos(0.4), std::sin(0.4), 0));
  ExpectOnConic(new Geom_Ellipse(frame, 5, 2), {0.2, 0.5, 0.9, 1.3, 1.9});
  ExpectOnConic(new Geom_Hyperbola(frame, 3, 2), {-1.0, -0.4, 0.1, 0.5, 1.1});
  ExpectOnConic(new Geom_Parabola(frame, 1.5), {-3.0, -1.0, 0.5, 2.0, 4.0});
}

}  // namespace
}  // namespace kv
