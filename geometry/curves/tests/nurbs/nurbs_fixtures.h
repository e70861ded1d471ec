#pragma once
// NURBS curves the NURBS tests share.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/nurbs_curve.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"

namespace kv::test {

// A curve of the degree with the control points (x, y, weight) and knots given; rational when
// any weight is not 1.
struct Pole {
  double x, y, w = 1;
};
inline Owned<TKTNURBSCurve> Nurbs(int32_t degree, std::initializer_list<Pole> poles, std::initializer_list<double> knots) {
  Owned<TKTNURBSCurve> c(new TKTNURBSCurve());
  bool rational = false;
  for (const Pole& p : poles) rational = rational || p.w != 1;
  c->SetRational(rational);
  c->SetDegree(degree);
  int32_t i = 0;
  for (const Pole& p : poles) {
    c->SetControlPoint(i, {p.x, p.y, 0});
    if (rational) c->SetWeight(i, static_cast<float>(p.w));
    ++i;
  }
  c->Spline().Resize(degree, static_cast<int32_t>(knots.size()) - 1);
  i = 0;
  for (double u : knots) c->SetKnot(i++, u);
  return c;
}

// A plane Bezier curve of the control points given; rational when any weight is not 1.
inline Owned<TKTBezierCurve> Bezier(std::initializer_list<Pole> poles) {
  bool rational = false;
  for (const Pole& p : poles) rational = rational || p.w != 1;
  Owned<TKTBezierCurve> c(new TKTBezierCurve(2, static_cast<int32_t>(poles.size()) - 1, rational));
  int32_t i = 0;
  for (const Pole& p : poles) {
    c->SetControlPoint(i, {p.x, p.y, 0});
    c->SetWeight(i++, static_cast<float>(p.w));
  }
  return c;
}

// f throws ENurbsException with exactly this text.
template <class F>
void ExpectText(F&& f, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no exception";
  } catch (const ENurbsException& e) {
    EXPECT_EQ(std::strcmp(e.what(), text), 0) << e.what();
  }
}

inline std::vector<double> KnotsOf(TKTNURBSCurve& c) {
  std::vector<double> out;
  for (int32_t i = 0; i <= c.Spline().HighKnot(); ++i) out.push_back(static_cast<double>(c.Knot(i)));
  return out;
}

inline TKTPointD3 At(TKTCurve& c, double t) {
  TKTPointD3 p;
  c.PointAt(p, t);
  return p;
}

}  // namespace kv::test
