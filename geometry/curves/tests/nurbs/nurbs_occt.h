#pragma once
// OCCT's B-spline of a NURBS curve, random curves to compare on, distances: what the NURBS
// tests against OCCT share.
#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "core/kt_box.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"

namespace kv::test {

// OCCT's curve of the same stored singles.
inline Handle(Geom_BSplineCurve) Occt(TKTNURBSCurve& c) {
  const int32_t n = c.SpanCount() + 1;
  TColgp_Array1OfPnt poles(1, n);
  TColStd_Array1OfReal weights(1, n);
  for (int32_t i = 0; i < n; ++i) {
    TKTPointD3 p;
    c.GetControlPoint(i, p);
    poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
    weights.SetValue(i + 1, static_cast<double>(c.GetWeight(i)));
  }
  std::vector<double> distinct;
  std::vector<int> mults;
  for (double u : KnotsOf(c)) {
    if (!distinct.empty() && distinct.back() == u) {
      ++mults.back();
    } else {
      distinct.push_back(u);
      mults.push_back(1);
    }
  }
  TColStd_Array1OfReal knots(1, static_cast<int>(distinct.size()));
  TColStd_Array1OfInteger mult(1, static_cast<int>(distinct.size()));
  for (size_t i = 0; i < distinct.size(); ++i) {
    knots.SetValue(static_cast<int>(i) + 1, distinct[i]);
    mult.SetValue(static_cast<int>(i) + 1, mults[i]);
  }
  if (c.Rational()) return new Geom_BSplineCurve(poles, weights, knots, mult, c.Degree());
  return new Geom_BSplineCurve(poles, knots, mult, c.Degree());
}

// A curve of the degree with n + 1 random control points and, when rational, random weights;
// its knots are left to the caller.
inline Owned<TKTNURBSCurve> RandomPoles(std::mt19937& rng, int32_t degree, int32_t n, bool rational,
                                        std::uniform_real_distribution<float>& coord,
                                        std::uniform_real_distribution<float>& weight) {
  Owned<TKTNURBSCurve> c(new TKTNURBSCurve());
  c->SetDimension(3);
  c->SetRational(rational);
  c->SetDegree(degree);
  for (int32_t i = 0; i <= n; ++i) {
    c->SetControlPoint(i, {coord(rng), coord(rng), coord(rng)});
    if (rational) c->SetWeight(i, weight(rng));
  }
  return c;
}

// A clamped curve of the degree with n + 1 random control points (the last equal to the first
// when closed), interior knots of multiplicity below the degree, weights in [0.5, 2].
inline Owned<TKTNURBSCurve> RandomCurve(std::mt19937& rng, int32_t degree, int32_t n, bool rational, bool closed) {
  std::uniform_real_distribution<float> coord(-10, 10), weight(0.5f, 2), step(0.2f, 1.5f);
  std::uniform_int_distribution<int32_t> multiplicity(1, std::max(degree - 1, 1));
  Owned<TKTNURBSCurve> c = RandomPoles(rng, degree, n, rational, coord, weight);
  if (closed) {
    TKTPointS3 first;
    c->GetRawControlPoint(0, first);
    c->SetRawControlPoint(n, first);
    if (rational) c->SetWeight(n, static_cast<float>(c->GetWeight(0)));
  }
  std::vector<float> knots(static_cast<size_t>(degree + 1), 0.0f);
  float u = 0;
  while (static_cast<int32_t>(knots.size()) < n + 1) {
    u += step(rng);
    const int32_t k = std::min(multiplicity(rng), n + 1 - static_cast<int32_t>(knots.size()));
    for (int32_t i = 0; i < k; ++i) knots.push_back(u);
  }
  u += step(rng);
  for (int32_t i = 0; i <= degree; ++i) knots.push_back(u);
  c->Spline().Resize(degree, static_cast<int32_t>(knots.size()) - 1);
  for (size_t i = 0; i < knots.size(); ++i) c->SetKnot(static_cast<int32_t>(i), knots[i]);
  return c;
}

inline double Distance(const TKTPointD3& a, const gp_Pnt& b) { return std::hypot(a.x - b.X(), a.y - b.Y(), a.z - b.Z()); }
inline double Distance(const TKTPointD3& a, const gp_Vec& b) { return std::hypot(a.x - b.X(), a.y - b.Y(), a.z - b.Z()); }
inline double Distance(const TKTPointD3& a, const TKTPointD3& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// An unclamped curve of the degree with n + 1 random control points: its knots rise from 0 in
// runs of at most p - 1 equal ones (1 for degree 1), the ends among them.
inline Owned<TKTNURBSCurve> RandomUnclampedCurve(std::mt19937& rng, int32_t degree, int32_t n, bool rational) {
  std::uniform_real_distribution<float> coord(-10, 10), weight(0.5f, 2), step(0.2f, 1.5f);
  std::uniform_int_distribution<int32_t> multiplicity(1, std::max(degree - 1, 1));
  Owned<TKTNURBSCurve> c = RandomPoles(rng, degree, n, rational, coord, weight);
  const int32_t count = n + degree + 2;
  std::vector<float> knots;
  float u = 0;
  while (static_cast<int32_t>(knots.size()) < count) {
    const int32_t k = std::min(multiplicity(rng), count - static_cast<int32_t>(knots.size()));
    for (int32_t i = 0; i < k; ++i) knots.push_back(u);
    u += step(rng);
  }
  c->Spline().Resize(degree, count - 1);
  for (size_t i = 0; i < knots.size(); ++i) c->SetKnot(static_cast<int32_t>(i), knots[i]);
  return c;
}

// The size of a curve: the diagonal of its control points' box.
inline double CurveSize(TKTNURBSCurve& c) {
  TKTBox box = c.BoundingBox();
  return box.Diagonal();
}

}  // namespace kv::test
