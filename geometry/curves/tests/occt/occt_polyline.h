#pragma once
// A polyline's vertices, as the curve stores them, as OCCT's degree-1 B-spline: the peer the
// polyline crossings are measured and checked against.
#include <Geom2d_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>

#include "geometry/curves/int_curve.h"

namespace kv::test {

inline Handle(Geom2d_BSplineCurve) OcctPolyline(TKTIntCurve& c) {
  const int32_t n = c.SpanCount() + 1;
  TColgp_Array1OfPnt2d poles(1, n);
  TColStd_Array1OfReal knots(1, n);
  TColStd_Array1OfInteger mults(1, n);
  for (int32_t i = 0; i < n; ++i) {
    const TKTPointS2 v = c.PlanVertex(i);
    poles.SetValue(i + 1, gp_Pnt2d(v.x, v.y));
    knots.SetValue(i + 1, i);
    mults.SetValue(i + 1, i == 0 || i == n - 1 ? 2 : 1);
  }
  return new Geom2d_BSplineCurve(poles, knots, mults, 1);
}

}  // namespace kv::test
