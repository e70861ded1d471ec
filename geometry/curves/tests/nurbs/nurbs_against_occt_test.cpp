// NURBS curves beside OCCT's B-splines built from the same singles: points and derivatives of
// random clamped and closed curves of degree 1 to 5, rational and not; knot insertion, degree
// elevation and pieces beside OCCT's InsertKnot, IncreaseDegree and Segment, which also leave
// the point set as it was. And the edge cases of those operations.
#include <gtest/gtest.h>

#include <Geom_BSplineCurve.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <algorithm>
#include <cmath>
#include <random>

#include "geometry/curves/tests/nurbs/nurbs_occt.h"

namespace kv::test {
namespace {

// Checks NURBS evaluation and editing against OCCT, which works out the same results
// independently. Each random curve is turned into an OCCT peer, then both are asked for the same
// points or put through the same edit and compared control point by control point and along the
// curve. The generators have fixed seeds, so a failing curve comes back on the next run. The last
// test needs no peer: its curves are small enough to work out by hand, and its steps reuse one
// span variable and edit one arc in place, so their order matters.
TEST(NurbsAgainstOcct, PointsAndDerivativesOfRandomCurves) {
  std::mt19937 rng(20261218);
  for (int32_t degree = 1; degree <= 5; ++degree) {
    for (int32_t kind = 0; kind < 4; ++kind) {
      // Bit 0 of kind picks weights and bit 1 closure, so kind 3 is a closed rational curve.
      const bool rational = kind & 1, closed = kind & 2;
      auto c = RandomCurve(rng, degree, degree + 6, rational, closed);
      Handle(Geom_BSplineCurve) peer = Occt(*c);
      EXPECT_EQ(c->IsClosed(), closed);
      std::uniform_real_distribution<double> param(c->ParamMin(), c->ParamMax());
      for (int i = 0; i < 50; ++i) {
        const double t = param(rng);
        gp_Pnt p;
        gp_Vec d1, d2;
        peer->D2(t, p, d1, d2);
        TKTPointD3 q, q1, q2;
        c->PointAt(q, t);
        c->DerivativeN(1, true, q1, t);
        c->DerivativeN(2, true, q2, t);
        // The tolerance of the derivatives grows with their magnitude; the 1 keeps it above zero
        // where both of them vanish.
        const double scale = 1 + d1.Magnitude() + d2.Magnitude();
        EXPECT_LT(Distance(q, p), 1e-9 * 10) << degree << " " << kind << " t " << t;
        EXPECT_LT(Distance(q1, d1), 1e-9 * scale) << degree << " " << kind << " t " << t;
        if (degree >= 2) {
          EXPECT_LT(Distance(q2, d2), 1e-8 * scale) << degree << " " << kind << " t " << t;
        }
      }
      // The ends exactly.
      TKTPointD3 start;
      c->PointAt(start, c->ParamMin());
      EXPECT_LT(Distance(start, peer->StartPoint()), 1e-12);
    }
  }
}

TEST(NurbsAgainstOcct, KnotInsertionDegreeElevationAndPieces) {
  std::mt19937 rng(17);
  for (int32_t degree = 1; degree <= 4; ++degree) {
    for (int32_t kind = 0; kind < 2; ++kind) {
      const bool rational = kind == 1;
      auto source = RandomCurve(rng, degree, degree + 5, rational, false);
      const double t0 = source->ParamMin(), t1 = source->ParamMax();
      std::uniform_real_distribution<double> param(t0, t1);
      std::vector<double> samples;
      for (int i = 0; i < 40; ++i) samples.push_back(param(rng));
      // The single a parameter meets the knots as.
      const double at = static_cast<float>(t0 + 0.37 * (t1 - t0));

      TKTNURBSCurve inserted(source.get());
      int32_t span = -1;
      // A count of 0 asks for the knot at full multiplicity, which is the degree, as the peer is
      // told outright below. The call also sets span to the index of the inserted knot.
      inserted.InsertKnot(0, span, at);
      Handle(Geom_BSplineCurve) peer = Occt(*source);
      // With false as its last argument OCCT takes the degree as the multiplicity to reach, not as
      // a number of copies to add.
      peer->InsertKnot(at, degree, 1e-12, false);
      // SpanCount is the highest control point index, one less than OCCT's pole count. A mismatch
      // has to end the test here, as the loop below would ask the peer for poles it lacks. OCCT
      // numbers poles from 1, hence i + 1.
      ASSERT_EQ(inserted.SpanCount() + 1, peer->NbPoles()) << degree;
      EXPECT_EQ(inserted.Knot(span), static_cast<float>(at));
      for (int32_t i = 0; i <= inserted.SpanCount(); ++i) {
        TKTPointD3 q;
        inserted.GetControlPoint(i, q);
        EXPECT_LT(Distance(q, peer->Pole(i + 1)), 1e-5) << degree << " pole " << i;
        if (rational) {
          EXPECT_NEAR(static_cast<double>(inserted.GetWeight(i)), peer->Weight(i + 1), 1e-6);
        }
      }

      TKTNURBSCurve elevated(source.get());
      elevated.ElevateDegree(2);
      // OCCT edits a curve in place, so each operation gets a fresh peer of the source, which
      // stays unchanged.
      Handle(Geom_BSplineCurve) raised = Occt(*source);
      raised->IncreaseDegree(degree + 2);
      EXPECT_EQ(elevated.Degree(), degree + 2);
      ASSERT_EQ(elevated.SpanCount() + 1, raised->NbPoles()) << degree;
      for (int32_t i = 0; i <= elevated.SpanCount(); ++i) {
        TKTPointD3 q;
        elevated.GetControlPoint(i, q);
        EXPECT_LT(Distance(q, raised->Pole(i + 1)), 1e-5) << degree << " pole " << i;
      }
      // The highest knot index is the highest control point index plus the new degree plus 1. A
      // segment raised from degree 1 to 3 has 4 control points and 8 knots: 3 + 1 + 3 = 7.
      EXPECT_EQ(elevated.Spline().HighKnot(), elevated.SpanCount() + degree + 3);

      // Matching control points are not enough: neither edit may move the curve or shift its
      // parameters, so both copies must meet the source at the same t.
      for (double t : samples) {
        const TKTPointD3 p = At(*source, t);
        EXPECT_LT(Distance(At(inserted, t), p), 1e-4) << degree << " t " << t;
        EXPECT_LT(Distance(At(elevated, t), p), 1e-4) << degree << " t " << t;
      }

      const double a = static_cast<float>(t0 + 0.2 * (t1 - t0)), b = static_cast<float>(t0 + 0.7 * (t1 - t0));
      Owned<TKTNURBSCurve> piece(source->CreatePiece(a, b));
      Handle(Geom_BSplineCurve) segment = Occt(*source);
      segment->Segment(a, b);
      EXPECT_EQ(piece->ParamMin(), 0);
      EXPECT_NEAR(piece->ParamMax(), b - a, 1e-6);
      for (int i = 0; i <= 20; ++i) {
        // The piece starts again at 0 while OCCT's segment keeps the source's parameters, so u on
        // one is a + u on the other.
        const double u = piece->ParamMax() * i / 20;
        EXPECT_LT(Distance(At(*piece, u), segment->Value(a + u)), 1e-4) << degree << " u " << u;
      }
    }
  }
}

TEST(NurbsEditing, EdgeCases) {
  // A knot of full multiplicity stays as it is.
  auto corner = Nurbs(2, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {0, 0, 0, 1, 1, 2, 2, 2});
  int32_t span = -1;
  corner->InsertKnot(0, span, 1);
  // The two knots of value 1 have the indices 3 and 4; span names the last of them, even though
  // nothing was inserted.
  EXPECT_EQ(span, 4);
  EXPECT_EQ(KnotsOf(*corner), (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2}));
  // 0.5 into a segment: the middle control point halfway.
  auto line = Nurbs(1, {{0, 0}, {2, 4}}, {0, 0, 1, 1});
  line->InsertKnot(1, span, 0.5);
  EXPECT_EQ(KnotsOf(*line), (std::vector<double>{0, 0, 0.5, 1, 1}));
  TKTPointD3 mid;
  line->GetControlPoint(1, mid);
  EXPECT_EQ(mid.x, 1);
  EXPECT_EQ(mid.y, 2);
  EXPECT_EQ(span, 2);
  // A new knot inside a span that is one point comes out again.
  auto stuck = Nurbs(1, {{0, 0}, {1, 0}, {1, 0}}, {0, 0, 1, 2, 2});
  // The new control point would be halfway between (1, 0) and (1, 0), on top of both, so the
  // insertion is undone and span names index 2, the knot that starts the old span.
  stuck->InsertKnot(1, span, 1.5);
  EXPECT_EQ(KnotsOf(*stuck), (std::vector<double>{0, 0, 1, 2, 2}));
  EXPECT_EQ(stuck->SpanCount(), 2);
  EXPECT_EQ(span, 2);
  // Degree elevation of a segment; a curve of at most one knot stays as it is.
  auto segment = Nurbs(1, {{0, 0}, {2, 0}}, {0, 0, 1, 1});
  segment->ElevateDegree(1);
  EXPECT_EQ(segment->Degree(), 2);
  EXPECT_EQ(KnotsOf(*segment), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  ASSERT_EQ(segment->SpanCount(), 2);
  TKTPointD3 p;
  segment->GetControlPoint(1, p);
  EXPECT_EQ(p.x, 1);
  TKTNURBSCurve bare;
  bare.SetKnot(0, 0);
  bare.ElevateDegree(2);
  EXPECT_EQ(bare.Degree(), 1);
  EXPECT_EQ(bare.Spline().Degree, 1);
  // Pieces and trimming.
  auto arc = Nurbs(2, {{0, 0, 1}, {1, 1, 0.7f}, {2, 0, 1}}, {0, 0, 0, 1, 1, 1});
  Owned<TKTNURBSCurve> piece(arc->CreatePiece(0.25, 0.75));
  EXPECT_EQ(piece->ParamMax(), 0.5);
  EXPECT_LT(Distance(At(*piece, 0), At(*arc, 0.25)), 1e-6);
  EXPECT_LT(Distance(At(*piece, 0.5), At(*arc, 0.75)), 1e-6);
  const std::vector<double> before = KnotsOf(*arc);
  arc->TrimTo(0, 1);
  EXPECT_EQ(KnotsOf(*arc), before);
  arc->CutAt(1);
  EXPECT_EQ(KnotsOf(*arc), before);
  // The point is taken first because CutAt shortens the arc itself, keeping the part before the
  // parameter.
  const TKTPointD3 cut = At(*arc, 0.6);
  arc->CutAt(0.6);
  // 0.6 has no exact single; the nearest is about 2.4e-8 away, hence a tolerance instead of
  // equality.
  EXPECT_NEAR(arc->ParamMax(), 0.6, 1e-7);
  EXPECT_LT(Distance(At(*arc, arc->ParamMax()), cut), 1e-6);
  // An interval of no length leaves a curve without control points, not one with a single point.
  arc->TrimTo(0.3, 0.3);
  EXPECT_EQ(arc->SpanCount(), -1);
  EXPECT_EQ(TKTNURBSCurve::Binomial(5, 2), 10);
}

}  // namespace
}  // namespace kv::test
