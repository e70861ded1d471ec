// CC SPLINE's sampled points beside OCCT's interpolation of the same points with the same chord
// parameters and end derivatives: every point on the curve within 1e-9, every chord within M
// as the step control estimates it.
#include <gtest/gtest.h>

#include <GeomAPI_Interpolate.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <TColStd_HArray1OfReal.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <gp_Lin.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#include <vector>

#include "geometry/gm3/gm3_spline.h"
#include "geometry/gm3/gm3_spline_store.h"
#include "geometry/gm3/tests/gm3_statement_cells.h"

namespace kv::test {
namespace {

using namespace gm3word;

// The reference: OCCT's cubic through the points on our chord parameters, clamped with the
// end derivatives our spline of the same points has (natural ends for four points and more,
// the three-point tangents, the chord of two points).
Handle(Geom_BSplineCurve) Reference(const std::vector<gp_Pnt>& pts) {
  TGm3Spline s;
  s.Count = static_cast<uint16_t>(pts.size());
  s.Coords = 3;
  double ends[3][3] = {};
  for (int k = 0; k < 3; ++k) {
    Gm3SplAlloc(s.Points[k], s.Count);
    for (size_t i = 0; i < pts.size(); ++i) Gm3SplWrite(s.Points[k], static_cast<int32_t>(i + 1), pts[i].Coord(k + 1));
  }
  for (size_t i = 0; i < 3 && i < pts.size(); ++i)
    for (int k = 0; k < 3; ++k) ends[i][k] = pts[i].Coord(k + 1);
  double t0[3] = {}, t1[3] = {};
  if (pts.size() == 2) {
    const gp_Vec d = gp_Vec(pts[0], pts[1]).Normalized();
    for (int k = 0; k < 3; ++k) t0[k] = t1[k] = d.Coord(k + 1);
  } else if (pts.size() == 3) {
    Gm3ThreePointEndTangents(ends[0], ends[1], ends[2]);
    for (int k = 0; k < 3; ++k) t0[k] = ends[0][k], t1[k] = ends[2][k];
  }
  Gm3SplineChordParams(s);
  Gm3SplineBuild(s, t0, t1);
  std::vector<double> u{0};
  for (int i = 1; i < s.Count; ++i) u.push_back(u.back() + Gm3SplRead(s.Params, i));
  int32_t span = 1;
  double t = 0;
  Gm3SplineEval(span, t, s);
  const double h1 = Gm3SplRead(s.Params, 1);
  const gp_Vec d0(s.Derivative[0] / h1, s.Derivative[1] / h1, s.Derivative[2] / h1);
  span = s.Count - 1;
  t = 1;
  Gm3SplineEval(span, t, s);
  const double hn = Gm3SplRead(s.Params, s.Count - 1);
  const gp_Vec d1(s.Derivative[0] / hn, s.Derivative[1] / hn, s.Derivative[2] / hn);
  Gm3SplineFree(s);
  for (int k = 2; k >= 0; --k) Gm3SplFree(s.Points[k], s.Count);
  Handle(TColgp_HArray1OfPnt) p = new TColgp_HArray1OfPnt(1, static_cast<int>(pts.size()));
  for (size_t i = 0; i < pts.size(); ++i) p->SetValue(static_cast<int>(i + 1), pts[i]);
  Handle(TColStd_HArray1OfReal) k = new TColStd_HArray1OfReal(1, static_cast<int>(u.size()));
  for (size_t i = 0; i < u.size(); ++i) k->SetValue(static_cast<int>(i + 1), u[i]);
  GeomAPI_Interpolate in(p, k, false, 1e-12);
  in.Load(d0, d1, false);
  in.Perform();
  EXPECT_TRUE(in.IsDone());
  return in.Curve();
}

class Gm3CcSplineOcct : public Gm3Fixture {};

TEST_F(Gm3CcSplineOcct, SampledPointsLieOnTheInterpolation) {
  const std::vector<std::vector<gp_Pnt>> lists = {
      {gp_Pnt(0, 0, 0), gp_Pnt(4, 1, 2)},
      {gp_Pnt(0, 0, 0), gp_Pnt(3, 2, 0), gp_Pnt(5, -1, 4)},
      {gp_Pnt(0, 0, 0), gp_Pnt(2, 3, 1), gp_Pnt(5, 3, -1), gp_Pnt(7, 0, 0), gp_Pnt(9, -2, 3)},
  };
  const double tolerance = 0.01;
  for (const auto& pts : lists) {
    for (size_t i = 0; i < pts.size(); ++i) PutPoint(static_cast<int>(i + 1), pts[i].X(), pts[i].Y(), pts[i].Z());
    std::vector<TCell> cells{W(Spline)};
    for (size_t i = 0; i < pts.size(); ++i) cells.push_back(W(P3D, static_cast<double>(i + 1)));
    cells.push_back(W(M, tolerance));
    ASSERT_EQ(Gm3Statement(CC, 1, cells), 0);
    TGm3CurveHeader h{};
    Gm3GetCurve(1, h);
    const Handle(Geom_BSplineCurve) c = Reference(pts);
    ASSERT_GT(Copy(h.Last), Copy(h.First));
    double previousU = 0;
    gp_Pnt previous;
    for (int32_t r = h.First; r <= h.Last; ++r) {
      TGpsElement e{};
      GpsReadElement(e, r);
      const gp_Pnt p(e.X, e.Y, e.P1);
      GeomAPI_ProjectPointOnCurve on(p, c);
      ASSERT_GT(on.NbPoints(), 0);
      EXPECT_LE(on.LowerDistance(), 1e-9) << pts.size() << " points, record " << r - h.First;
      const double u = on.LowerDistanceParameter();
      if (r > h.First) {
        EXPECT_GT(u, previousU);
        // The curve halfway between two records stays within M of their chord, give or take the
        // step control's estimate (the curvature at the middle of the previous step): 2 % here.
        const gp_Pnt mid = c->Value((u + previousU) / 2);
        const gp_Lin chord(previous, gp_Vec(previous, p));
        EXPECT_LE(chord.Distance(mid), tolerance * 1.03) << pts.size() << " points, record " << r - h.First;
      }
      previousU = u;
      previous = p;
    }
  }
}

}  // namespace
}  // namespace kv::test
