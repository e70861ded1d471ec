// Our splines beside OCCT's interpolation of the same points on our chord parameters: the
// same cubic, point and first derivative, within 1e-9.
#include <gtest/gtest.h>

#include <GeomAPI_Interpolate.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <vector>

#include "geometry/gm3/gm3_spline.h"
#include "geometry/gm3/gm3_spline_store.h"

namespace kv::test {
namespace {

using Points = std::vector<gp_Pnt>;

TGm3Spline Through(const Points& pts) {
  TGm3Spline s;
  s.Count = static_cast<uint16_t>(pts.size());
  s.Coords = 3;
  for (int k = 0; k < 3; ++k) {
    Gm3SplAlloc(s.Points[k], s.Count);
    for (size_t i = 0; i < pts.size(); ++i) Gm3SplWrite(s.Points[k], static_cast<int32_t>(i + 1), pts[i].Coord(k + 1));
  }
  Gm3SplineChordParams(s);
  return s;
}

// Our chord parameters as OCCT's knots of the points: 0, h1, h1 + h2, ...
std::vector<double> Knots(const TGm3Spline& s) {
  std::vector<double> u{0};
  for (int i = 1; i < s.Count; ++i) u.push_back(u.back() + Gm3SplRead(s.Params, i));
  return u;
}

// Both curves at 7 places of every span: points equal, our span derivative h times OCCT's.
void ExpectSame(TGm3Spline& s, const Handle(Geom_BSplineCurve) & c) {
  const std::vector<double> u = Knots(s);
  for (int32_t j = 1; j < s.Count; ++j) {
    const double h = Gm3SplRead(s.Params, j);
    for (const double t : {0.0, 0.1, 0.25, 0.5, 0.7, 0.9, 1.0}) {
      int32_t span = j;
      double at = t;
      Gm3SplineEval(span, at, s);
      gp_Pnt p;
      gp_Vec d;
      c->D1(u[j - 1] + t * h, p, d);
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(s.Position[k], p.Coord(k + 1), 1e-9) << "span " << j << " t " << t;
        EXPECT_NEAR(s.Derivative[k], h * d.Coord(k + 1), 1e-9) << "span " << j << " t " << t;
      }
    }
  }
}

Handle(Geom_BSplineCurve) Occt(const Points& pts, const std::vector<double>& u, bool periodic, const gp_Vec* t0,
                               const gp_Vec* t1) {
  Handle(TColgp_HArray1OfPnt) p = new TColgp_HArray1OfPnt(1, static_cast<int>(pts.size()));
  for (size_t i = 0; i < pts.size(); ++i) p->SetValue(static_cast<int>(i + 1), pts[i]);
  Handle(TColStd_HArray1OfReal) k = new TColStd_HArray1OfReal(1, static_cast<int>(u.size()));
  for (size_t i = 0; i < u.size(); ++i) k->SetValue(static_cast<int>(i + 1), u[i]);
  GeomAPI_Interpolate in(p, k, periodic, 1e-12);
  if (t0) in.Load(*t0, *t1, false);
  in.Perform();
  EXPECT_TRUE(in.IsDone());
  return in.Curve();
}

void Release(TGm3Spline& s) {
  Gm3SplineFree(s);
  for (int k = 2; k >= 0; --k) Gm3SplFree(s.Points[k], s.Count);
}

TEST(Gm3SplineOcct, ClampedTwoAndThreePoints) {
  const gp_Vec t0(1, 0.5, 0), t1(0, -1, 2);
  const double a[3] = {1, 0.5, 0}, b[3] = {0, -1, 2};
  for (const Points& pts : {Points{{0, 0, 0}, {3, 4, 1}}, Points{{0, 0, 0}, {3, 4, 1}, {5, 1, -2}}}) {
    TGm3Spline s = Through(pts);
    Gm3SplineBuild(s, a, b);
    ExpectSame(s, Occt(pts, Knots(s), false, &t0, &t1));
    Release(s);
  }
}

// OCCT's clamped spline from our end derivatives reproduces ours, and its first and second
// derivatives meet at the closing point. (Its own periodic interpolation places its knots
// elsewhere than at our chord parameters, so it is a different curve.)
TEST(Gm3SplineOcct, PeriodicThroughAClosedRun) {
  const Points pts{{0, 0, 0}, {4, 0, 1}, {5, 3, 0}, {1, 4, 2}, {-1, 2, 1}, {-1, 1, 0}, {0, 0, 0}};
  TGm3Spline s = Through(pts);
  const double none[3] = {};
  Gm3SplineBuild(s, none, none);
  const int n = s.Count;
  const gp_Vec t0(Gm3SplRead(s.Derivs[0], 1), Gm3SplRead(s.Derivs[1], 1), Gm3SplRead(s.Derivs[2], 1));
  const gp_Vec t1(Gm3SplRead(s.Derivs[0], n), Gm3SplRead(s.Derivs[1], n), Gm3SplRead(s.Derivs[2], n));
  const Handle(Geom_BSplineCurve) c = Occt(pts, Knots(s), false, &t0, &t1);
  ExpectSame(s, c);
  gp_Pnt p;
  gp_Vec a1, a2, b1, b2;
  c->D2(c->FirstParameter(), p, a1, a2);
  c->D2(c->LastParameter(), p, b1, b2);
  EXPECT_NEAR((a1 - b1).Magnitude(), 0, 1e-9);
  EXPECT_NEAR((a2 - b2).Magnitude(), 0, 1e-9);
  Release(s);
}

TEST(Gm3SplineOcct, NaturalEndsAreTheClampedSplineOfTheirDerivatives) {
  const Points pts{{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 7, 1}, {6, 6, -1}, {8, 8, 0}};
  TGm3Spline s = Through(pts);
  const double none[3] = {};
  Gm3SplineBuild(s, none, none);
  const int n = s.Count;
  const gp_Vec t0(Gm3SplRead(s.Derivs[0], 1), Gm3SplRead(s.Derivs[1], 1), Gm3SplRead(s.Derivs[2], 1));
  const gp_Vec t1(Gm3SplRead(s.Derivs[0], n), Gm3SplRead(s.Derivs[1], n), Gm3SplRead(s.Derivs[2], n));
  const Handle(Geom_BSplineCurve) c = Occt(pts, Knots(s), false, &t0, &t1);
  ExpectSame(s, c);
  gp_Pnt p;
  gp_Vec d1, d2;
  c->D2(c->FirstParameter(), p, d1, d2);
  EXPECT_NEAR(d2.Magnitude(), 0, 1e-9);
  c->D2(c->LastParameter(), p, d1, d2);
  EXPECT_NEAR(d2.Magnitude(), 0, 1e-9);
  Release(s);
  EXPECT_FALSE(Gm3SplineStoreExists);
}

}  // namespace
}  // namespace kv::test
