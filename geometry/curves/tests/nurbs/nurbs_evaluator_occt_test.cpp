// The NURBS evaluator, its Bezier forms, the rasteriser and the approximator's polylines
// beside OCCT's B-splines of the same singles: points and first and second derivatives of
// clamped, unclamped and rational curves of degree 1 to 5 with repeated knots, at scattered
// parameters and walking along; each span's Bezier form beside GeomConvert's; every chord the
// rasteriser and ToPolyline emit against OCCT's curve and its offsets.
#include <gtest/gtest.h>

#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "geometry/curves/bezier_curve.h"
#include "geometry/curves/curve_rast.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/nurbs_approximator.h"
#include "geometry/curves/nurbs_evaluator.h"
#include "geometry/curves/tests/nurbs/nurbs_occt.h"

namespace kv::test {
namespace {

// The random curves of the comparisons: for each degree clamped, closed and unclamped ones,
// rational and not, their interior knots repeated up to p - 1 times.
template <class F>
void ForRandomCurves(uint32_t seed, F&& f) {
  std::mt19937 rng(seed);
  for (int32_t degree = 1; degree <= 5; ++degree)
    for (int32_t kind = 0; kind < 6; ++kind) {
      const bool rational = kind & 1;
      const int32_t shape = kind / 2;  // 0 clamped, 1 closed, 2 unclamped
      const int32_t n = degree + 6 + static_cast<int32_t>(rng() % 5);
      auto c = shape == 2 ? RandomUnclampedCurve(rng, degree, n, rational)
                          : RandomCurve(rng, degree, n, rational, shape == 1);
      f(*c, degree, kind, rng);
    }
}

struct TScales {
  double point, d1, d2;
};

// The curve's size for points, and that with the largest derivative OCCT finds for the
// derivatives (their units are size per parameter).
TScales Scales(TKTNURBSCurve& c, Geom_BSplineCurve& peer) {
  const double size = CurveSize(c);
  double d1 = 0, d2 = 0;
  for (int i = 0; i <= 200; ++i) {
    const double t = c.ParamMin() + (c.ParamMax() - c.ParamMin()) * i / 200;
    gp_Pnt p;
    gp_Vec v1, v2;
    peer.D2(t, p, v1, v2);
    d1 = std::max(d1, v1.Magnitude());
    d2 = std::max(d2, v2.Magnitude());
  }
  return {size, std::max(size, d1), std::max(size, d2)};
}

void Compare(TKTNCurveEvaluator& e, Geom_BSplineCurve& peer, double t, const TScales& s, int32_t degree, int32_t kind) {
  e.SetParam(t);
  TKTPointD3 p, d1, d2;
  e.GetPoint(p);
  e.GetDerivative(1, d1);
  e.GetDerivative(2, d2);
  gp_Pnt q;
  gp_Vec v1, v2;
  peer.D2(t, q, v1, v2);
  EXPECT_LT(Distance(p, q), 1e-11 * s.point) << "degree " << degree << " kind " << kind << " t " << t;
  EXPECT_LT(Distance(d1, v1), 1e-11 * s.d1) << "degree " << degree << " kind " << kind << " t " << t;
  if (degree >= 2) {
    EXPECT_LT(Distance(d2, v2), 1e-11 * s.d2) << "degree " << degree << " kind " << kind << " t " << t;
  }
}

TEST(NurbsEvaluatorAgainstOcct, PointsAndDerivativesAtScatteredParameters) {
  ForRandomCurves(126, [](TKTNURBSCurve& c, int32_t degree, int32_t kind, std::mt19937& rng) {
    Handle(Geom_BSplineCurve) peer = Occt(c);
    const TScales s = Scales(c, *peer);
    TKTNCurveEvaluator e;
    e.SetCurve(&c);
    ASSERT_NE(e.Curve(), nullptr);
    EXPECT_EQ(c.ParamMin(), peer->FirstParameter());
    EXPECT_EQ(c.ParamMax(), peer->LastParameter());
    std::uniform_real_distribution<double> param(c.ParamMin(), c.ParamMax());
    for (int i = 0; i < 300; ++i) Compare(e, *peer, param(rng), s, degree, kind);
    // The ends of the domain.
    Compare(e, *peer, c.ParamMin(), s, degree, kind);
    Compare(e, *peer, c.ParamMax(), s, degree, kind);
  });
}

TEST(NurbsEvaluatorAgainstOcct, PointsAndDerivativesWalkingAlong) {
  ForRandomCurves(1261, [](TKTNURBSCurve& c, int32_t degree, int32_t kind, std::mt19937&) {
    Handle(Geom_BSplineCurve) peer = Occt(c);
    const TScales s = Scales(c, *peer);
    TKTNCurveEvaluator e;
    e.SetCurve(&c);
    const int steps = 1000;
    for (int i = 0; i < steps; ++i) {
      // Half-steps off the knots, which OCCT and the evaluator may give from different sides.
      const double t = c.ParamMin() + (c.ParamMax() - c.ParamMin()) * (i + 0.5) / steps;
      Compare(e, *peer, t, s, degree, kind);
    }
    // Span by span, each span's own parameters.
    e.First();
    for (;;) {
      const double a = e.SpanStartParam(), b = e.SpanEndParam();
      for (int i = 1; i < 8; ++i) {
        const double t = a + (b - a) * i / 8;
        e.SetSpanParam(t);
        TKTPointD3 p;
        e.GetPoint(p);
        EXPECT_LT(Distance(p, peer->Value(t)), 1e-11 * s.point) << degree << " " << kind << " " << t;
      }
      if (e.IsLastSpan()) break;
      e.Next();
    }
  });
}

TEST(NurbsEvaluatorAgainstOcct, BezierFormsOfEachSpanAreTheCurve) {
  ForRandomCurves(127, [](TKTNURBSCurve& c, int32_t degree, int32_t kind, std::mt19937&) {
    Handle(Geom_BSplineCurve) peer = Occt(c);
    const double size = CurveSize(c);
    // OCCT's Bezier arcs of the domain, one a distinct span.
    GeomConvert_BSplineCurveToBezierCurve convert(peer);
    TKTNCurveEvaluator e;
    e.SetCurve(&c);
    ASSERT_EQ(e.DistinctCount(), convert.NbArcs()) << degree << " " << kind;
    e.First();
    for (int32_t arc = 1; arc <= convert.NbArcs(); ++arc) {
      Handle(Geom_BezierCurve) bezier = convert.Arc(arc);
      TKTBezierCurve* reduced = e.CurrentSpanBezier();
      TKTBezierCurve* raw = e.RawSpanBezier();
      ASSERT_NE(reduced, nullptr);
      ASSERT_EQ(raw->Degree(), degree);
      EXPECT_LE(reduced->Degree(), degree);
      // The raw form's control points are OCCT's poles, rounded to single.
      for (int32_t j = 0; j <= degree; ++j) {
        TKTPointD3 pole;
        raw->GetControlPoint(j, pole);
        const gp_Pnt& q = bezier->Pole(j + 1);
        EXPECT_LT(Distance(pole, q), 2e-7 * size) << degree << " " << kind << " arc " << arc << " pole " << j;
        if (c.Rational()) {
          EXPECT_NEAR(static_cast<double>(raw->GetWeight(j)) / bezier->Weight(j + 1),
                      static_cast<double>(raw->GetWeight(0)) / bezier->Weight(1), 1e-6);
        }
      }
      // Both forms run along the curve over the span.
      const double a = e.SpanStartParam(), b = e.SpanEndParam();
      for (int i = 0; i <= 16; ++i) {
        const double u = i / 16.0;
        TKTPointD3 pr, pq;
        raw->PointAt(pr, u);
        reduced->PointAt(pq, u);
        const gp_Pnt q = peer->Value(a + (b - a) * u);
        EXPECT_LT(Distance(pr, q), 1e-6 * size) << degree << " " << kind << " arc " << arc << " u " << u;
        EXPECT_LT(Distance(pq, q), 2e-6 * size) << degree << " " << kind << " arc " << arc << " u " << u;
      }
      if (arc < convert.NbArcs()) {
        TKTBezierCurve* before = reduced;
        e.Next();
        // The span left behind is now the one before.
        EXPECT_NE(e.PreviousSpanBezier(), nullptr);
        TKTPointD3 end, start;
        e.PreviousSpanBezier()->PointAt(end, 1);
        (void)before;
        e.GetPoint(start);
        EXPECT_LT(Distance(end, start), 2e-6 * size);
      }
    }
  });
}

// The largest distance of OCCT's curve between t1 and t2 from the chord p1 p2.
double ChordDeviation(Geom_BSplineCurve& peer, double t1, double t2, const TKTPointD3& p1, const TKTPointD3& p2) {
  const gp_Vec chord(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z);
  const double length2 = chord.SquareMagnitude();
  double worst = 0;
  for (int i = 1; i < 64; ++i) {
    const gp_Pnt q = peer.Value(t1 + (t2 - t1) * i / 64);
    const gp_Vec v(q.X() - p1.x, q.Y() - p1.y, q.Z() - p1.z);
    const double s = length2 > 0 ? std::clamp(v.Dot(chord) / length2, 0.0, 1.0) : 0;
    worst = std::max(worst, (v - chord * s).Magnitude());
  }
  return worst;
}

struct TEmitted {
  std::vector<TKTPointD3> points;
  std::vector<double> params;
};

void Keep(void* data, const TKTPointD3& p, double t) {
  auto& e = *static_cast<TEmitted*>(data);
  e.points.push_back(p);
  e.params.push_back(t);
}

TEST(NurbsEvaluatorAgainstOcct, EveryChordOfTheRasteriserStaysWithinTheTolerance) {
  for (double tol : {0.1, 0.01}) {
    ForRandomCurves(111, [tol](TKTNURBSCurve& c, int32_t degree, int32_t kind, std::mt19937&) {
      Handle(Geom_BSplineCurve) peer = Occt(c);
      TKTCurveRast rast;
      rast.SetCurve(&c);
      rast.SetTolerance(tol);
      TEmitted emitted;
      rast.OnPointParam = {Keep, &emitted};
      rast.MoveTo(c.ParamMin());
      TKTPointD3 last = rast.LastPoint;
      double lastT = rast.LastParam;
      rast.RastTo(c.ParamMax());
      ASSERT_FALSE(emitted.points.empty());
      EXPECT_EQ(emitted.params.back(), c.ParamMax());
      double worst = 0;
      for (size_t i = 0; i < emitted.points.size(); ++i) {
        EXPECT_LT(Distance(emitted.points[i], peer->Value(emitted.params[i])), 1e-11 * CurveSize(c));
        EXPECT_GE(emitted.params[i], lastT);
        worst = std::max(worst, ChordDeviation(*peer, lastT, emitted.params[i], last, emitted.points[i]));
        last = emitted.points[i];
        lastT = emitted.params[i];
      }
      EXPECT_LE(worst, tol) << "degree " << degree << " kind " << kind << " tol " << tol << ", "
                            << emitted.points.size() << " points";
    });
  }
}

// The distance from (x, y) to segment i of the polyline.
double ToSegment(const std::vector<TKTPointD2>& line, size_t i, double x, double y) {
  const double ax = line[i - 1].x, ay = line[i - 1].y, dx = line[i].x - ax, dy = line[i].y - ay;
  const double l2 = dx * dx + dy * dy;
  const double s = l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.0, 1.0) : 0;
  return std::hypot(x - ax - s * dx, y - ay - s * dy);
}

// The distance from (x, y) to the polyline, looked for first near segment `hint` (the points
// come in the polyline's order), then everywhere when that is beyond `near`.
double ToPolyline(const std::vector<TKTPointD2>& line, double x, double y, size_t& hint, double near) {
  double best = 1e300;
  size_t at = hint;
  const size_t lo = hint > 16 ? hint - 16 : 1, hi = std::min(hint + 16, line.size() - 1);
  for (size_t i = lo; i <= hi; ++i)
    if (const double d = ToSegment(line, i, x, y); d < best) best = d, at = i;
  if (best > near)
    for (size_t i = 1; i < line.size(); ++i)
      if (const double d = ToSegment(line, i, x, y); d < best) best = d, at = i;
  hint = at;
  return best;
}

TEST(NurbsEvaluatorAgainstOcct, ToPolylineStaysWithinTheToleranceOfTheCurveAndItsOffsets) {
  const double tol = 0.01;
  ForRandomCurves(128, [tol](TKTNURBSCurve& c, int32_t degree, int32_t kind, std::mt19937&) {
    c.SetDimension(2);
    Handle(Geom_BSplineCurve) peer = Occt(c);
    TKTApproximator approximator;
    approximator.SetTolerance(tol);
    approximator.SetCurve(&c);
    // Offsets that stay free of cusps: a quarter of the smallest radius of curvature at most.
    double radius = 1e300;
    for (int i = 0; i <= 4000; ++i) {
      gp_Pnt p;
      gp_Vec d1, d2;
      peer->D2(c.ParamMin() + (c.ParamMax() - c.ParamMin()) * i / 4000, p, d1, d2);
      const double cross = std::fabs(d1.X() * d2.Y() - d1.Y() * d2.X());
      if (cross > 0) radius = std::min(radius, std::pow(d1.Magnitude(), 3) / cross);
    }
    const double d = std::min(0.5, radius / 4);
    for (double offset : {0.0, d, -d}) {
      Owned<TKTIntCurve> line(approximator.ToPolyline(c.ParamMin(), c.ParamMax(), offset));
      ASSERT_NE(line, nullptr);
      const auto vertices = PlanVertices(*line);
      // OCCT's offset curve, densely, and on both sides of each knot: where the tangent turns
      // there the offset runs straight from one side's point to the other's (a bevel); a closed
      // curve's offset is closed the same way.
      std::vector<double> params;
      const int samples = 4000;
      for (int i = 0; i <= samples; ++i) params.push_back(c.ParamMin() + (c.ParamMax() - c.ParamMin()) * i / samples);
      for (int32_t k = 1; k <= peer->NbKnots(); ++k) {
        const double u = peer->Knot(k);
        if (u <= c.ParamMin() || u >= c.ParamMax()) continue;
        params.push_back(u - 1e-9);
        params.push_back(u + 1e-9);
      }
      std::sort(params.begin(), params.end());
      std::vector<TKTPointD2> curve;
      for (double t : params) {
        gp_Pnt p;
        gp_Vec d;
        peer->D1(t, p, d);
        const double l = std::hypot(d.X(), d.Y());
        if (l < 1e-9) continue;
        curve.push_back({p.X() + offset * d.Y() / l, p.Y() - offset * d.X() / l});
      }
      if (line->IsClosed()) curve.push_back(curve.front());
      // The curve is within the tolerance of the polyline and every chord within it of the
      // curve (the midpoints and quarter points of the chords); 2e-6 for the polyline's singles.
      ASSERT_GE(vertices.size(), 2u);
      double worst = 0;
      size_t hint = 1;
      for (const TKTPointD2& q : curve) worst = std::max(worst, ToPolyline(vertices, q.x, q.y, hint, tol));
      hint = 1;
      for (size_t i = 1; i < vertices.size(); ++i)
        for (double s : {0.25, 0.5, 0.75}) {
          const double x = vertices[i - 1].x + s * (vertices[i].x - vertices[i - 1].x);
          const double y = vertices[i - 1].y + s * (vertices[i].y - vertices[i - 1].y);
          worst = std::max(worst, ToPolyline(curve, x, y, hint, tol));
        }
      EXPECT_LE(worst, tol + 2e-6) << "degree " << degree << " kind " << kind << " offset " << offset << ", "
                                           << vertices.size() << " vertices";
    }
  });
}

}  // namespace
}  // namespace kv::test
