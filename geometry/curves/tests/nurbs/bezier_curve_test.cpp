// Bezier curves: evaluation at the ends and inside, splits and sub-curves, degree elevation and
// reduction, arcs, the power basis, the stream body and Clone; points and derivatives of random
// curves beside OCCT's Geom_BezierCurve.
#include "geometry/curves/bezier_curve.h"

#include <gtest/gtest.h>

#include <Geom_BezierCurve.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <cmath>
#include <cstring>
#include <random>

#include "core/stream.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"

namespace kv::test {
namespace {

// The control points in order, x and y alone. They come back without their weight multiplied in,
// so the middle pole of a quarter circle reads (1, 1).
std::vector<std::pair<double, double>> Poles(TKTBezierCurve& c) {
  std::vector<std::pair<double, double>> out;
  for (int32_t i = 0; i <= c.Degree(); ++i) {
    TKTPointD3 p;
    c.GetControlPoint(i, p);
    out.push_back({p.x, p.y});
  }
  return out;
}

using Pairs = std::vector<std::pair<double, double>>;

TEST(BezierCurve, PointsAndDerivatives) {
  auto q = Bezier({{0, 0}, {1, 2}, {2, 0}});
  TKTPointD3 p;
  // The exact value of x here is 2e-13, yet exact zeros are expected: a parameter this close to 0
  // yields the first control point itself.
  q->PointAt(p, 1e-13);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, 0);
  // The weights of the three points are 0.25, 0.5 and 0.25, so x = 0.5 + 0.5 = 1 and y = 0.5 * 2 =
  // 1.
  q->PointAt(p, 0.5);
  EXPECT_DOUBLE_EQ(p.x, 1);
  EXPECT_DOUBLE_EQ(p.y, 1);
  Owned<TKTBezierCurve> line(TKTBezierCurve::CreateLine({0, 0}, {2, 0}));
  line->Derivative(true, p, 0);
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.y, 0);
  // A polynomial of degree 1 has no second derivative left, so an order above the degree gives
  // zero.
  line->KthDerivative(2, p, 0.3);
  EXPECT_EQ(p.x, 0);
  // A line has the control points 0 and 1; index 2 is refused with an error.
  ExpectText([&] { line->GetControlPoint(2, p); }, nurbs_text::kBezierMissingControlPoint);
  // A rational quadratic reversed runs the same curve backwards.
  auto r = Bezier({{0, 0, 1}, {1, 2, 0.6}, {3, 1, 1}});
  TKTPointD3 before;
  // Reverse changes the curve in place, so the point to compare with is taken first. Parameter 0.3
  // becomes 1 - 0.3 = 0.7.
  r->PointAt(before, 0.3);
  r->Reverse();
  r->PointAt(p, 0.7);
  EXPECT_NEAR(p.x, before.x, 1e-12);
  EXPECT_NEAR(p.y, before.y, 1e-12);
}

TEST(BezierCurve, SplitsAndSubCurves) {
  Owned<TKTBezierCurve> line(TKTBezierCurve::CreateLine({0, 0}, {2, 0}));
  // True asks for the part before the parameter. The result is a new curve for the caller to own,
  // and the line itself stays whole for the calls below.
  Owned<TKTBezierCurve> half(line->SplitPart(true, 0.5));
  EXPECT_EQ(Poles(*half), (Pairs{{0, 0}, {1, 0}}));
  // A split at either end would leave one part without length, so 0 and 1 are refused by an error
  // and not answered with a degenerate curve.
  ExpectText([&] { line->SplitPart(true, 0); }, nurbs_text::kBezierBadSplitParam);
  ExpectText([&] { line->SplitPart(false, 1); }, nurbs_text::kBezierBadSplitParam);
  Owned<TKTBezierCurve> longer(TKTBezierCurve::CreateLine({0, 0}, {4, 0}));
  Owned<TKTBezierCurve> mid(longer->SubCurve(0.25, 0.75));
  EXPECT_EQ(Poles(*mid), (Pairs{{1, 0}, {3, 0}}));
  Owned<TKTBezierCurve> whole(longer->SubCurve(0, 1));
  EXPECT_EQ(Poles(*whole), Poles(*longer));
  // A range that leaves [0, 1] is answered with null, unlike the bad split parameters above, which
  // raise an error.
  EXPECT_EQ(longer->SubCurve(-0.5, 0.5), nullptr);
  // The halves of a rational cubic meet the curve at their own parameters.
  auto c = Bezier({{0, 0, 1}, {1, 3, 0.5}, {3, 2, 2}, {4, 0, 1}});
  // Each part runs over its own [0, 1], so u on the left is 0.3 * u on the whole and u on the
  // right is 0.3 + 0.7 * u. This linear relation must hold for a rational curve too.
  Owned<TKTBezierCurve> left(c->SplitPart(true, 0.3)), right(c->SplitPart(false, 0.3));
  for (double u : {0.2, 0.5, 0.9}) {
    TKTPointD3 a, b, x, y;
    left->PointAt(a, u);
    c->PointAt(x, 0.3 * u);
    right->PointAt(b, u);
    c->PointAt(y, 0.3 + 0.7 * u);
    EXPECT_NEAR(a.x, x.x, 1e-5);
    EXPECT_NEAR(a.y, x.y, 1e-5);
    EXPECT_NEAR(b.x, y.x, 1e-5);
    EXPECT_NEAR(b.y, y.y, 1e-5);
  }
}

TEST(BezierCurve, DegreeUpAndDown) {
  Owned<TKTBezierCurve> line(TKTBezierCurve::CreateLine({0, 0}, {2, 0}));
  Owned<TKTBezierCurve> raised(line->ElevateDegree(1));
  // The new middle point is the mean of the two ends, (1, 0). ElevateDegree returns a new curve,
  // so the line keeps degree 1.
  EXPECT_EQ(Poles(*raised), (Pairs{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(line->Degree(), 1);
  TKTBezierCurve* reduced = nullptr;
  // The return value is the error of the reduction, and the new curve comes back through the
  // reference, owned by the caller. A tolerance of 0 is enough here because the raised line
  // reduces exactly.
  EXPECT_EQ(raised->ReduceDegree(reduced, 0), 0);
  Owned<TKTBezierCurve> back(reduced);
  ASSERT_TRUE(back);
  EXPECT_EQ(Poles(*back), (Pairs{{0, 0}, {2, 0}}));
  auto parabola = Bezier({{0, 0}, {1, 2}, {2, 0}});
  // No line matches the parabola within 0, so the pointer is set to null. Overwriting it loses
  // nothing, as back already owns the earlier result.
  parabola->ReduceDegree(reduced, 0);
  EXPECT_EQ(reduced, nullptr);
  // A cubic raised from a quadratic comes back down two steps, within its round-off.
  Owned<TKTBezierCurve> cubic(parabola->ElevateDegree(2));
  // The name misleads: two steps up from degree 2 make degree 4.
  EXPECT_EQ(cubic->Degree(), 4);
  // One call steps down as long as the error stays within the tolerance, here from 4 to 2. It
  // stops there because the parabola is no line.
  const double error = cubic->ReduceDegree(reduced, 1e-5);
  Owned<TKTBezierCurve> down(reduced);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->Degree(), 2);
  EXPECT_LT(error, 1e-5);
  // Degree 0 means a single control point, which gives elevation nothing to blend between.
  TKTBezierCurve point(2, 0, false);
  point.SetControlPoint(0, {1, 1, 0});
  ExpectText([&] { point.ElevateDegree(1); }, nurbs_text::kBezierOnePoint);
  EXPECT_FALSE(point.IsNonDegenerate());
  EXPECT_TRUE(parabola->IsNonDegenerate());
}

TEST(BezierCurve, ArcsAndThePowerBasis) {
  Owned<TKTBezierCurve> arc(TKTBezierCurve::CreateArc({1, 0}, {0, 1}, {0, 0}));
  // The middle point is where the tangents at the two ends meet. Its weight is the cosine of half
  // the angle, here 45 degrees, compared as a float because weights are single precision.
  EXPECT_EQ(Poles(*arc), (Pairs{{1, 0}, {1, 1}, {0, 1}}));
  EXPECT_FLOAT_EQ(static_cast<float>(arc->GetWeight(1)), static_cast<float>(std::cos(M_PI / 4)));
  for (double u : {0.1, 0.5, 0.8}) {
    TKTPointD3 p;
    arc->PointAt(p, u);
    EXPECT_NEAR(std::hypot(p.x, p.y), 1, 1e-7);
  }
  // Over half a turn the end tangents are parallel and never meet, so one quadratic cannot hold
  // the arc.
  ExpectText([] { TKTBezierCurve::CreateArc({1, 0}, {-1, 0}, {0, 0}); }, nurbs_text::kBezierHalfCircle);
  // (0,0), (1,2), (2,0): x = 2t, y = 4t - 4t^2, w = 1.
  auto q = Bezier({{0, 0}, {1, 2}, {2, 0}});
  std::vector<double> x, y, z, w;
  q->PowerBasis(x, y, z, w);
  EXPECT_EQ(x, (std::vector<double>{0, 2, 0}));
  EXPECT_EQ(y, (std::vector<double>{0, 4, -4}));
  EXPECT_EQ(w, (std::vector<double>{1, 0, 0}));
  // For a curve in the plane z is a copy of the weight polynomial, not zero, so it must not be
  // read as a height.
  EXPECT_EQ(z, w);
  ExpectText([] { TKTBezierCurve::CreateCopy(nullptr); }, nurbs_text::kUnknownCurveType);
  ExpectText([] { TKTNURBSCurve::CreateFromBezier(nullptr); }, nurbs_text::kUnknownCurveType);
  Owned<TKTNURBSCurve> nurbs(TKTNURBSCurve::CreateFromBezier(arc.get()));
  // Three knots at each end make a single span over [0, 1], so the NURBS curve has the same point
  // at the same parameter.
  EXPECT_EQ(KnotsOf(*nurbs), (std::vector<double>{0, 0, 0, 1, 1, 1}));
  TKTPointD3 a, b;
  nurbs->PointAt(a, 0.4);
  arc->PointAt(b, 0.4);
  EXPECT_NEAR(a.x, b.x, 1e-12);
  EXPECT_NEAR(a.y, b.y, 1e-12);
}

TEST(BezierCurve, ClonesStreamsAndTheRegistry) {
  auto c = Bezier({{0, 0, 1}, {1, 3, 0.5}, {3, 2, 2}, {4, 0, 1}});
  // Not a class of the registry: a clone through the object stream is nothing.
  EXPECT_EQ(c->Clone(), nullptr);
  TMemoryStream stream;
  c->SaveToStream(stream);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  // Every proper prefix of the saved bytes, the empty one included, has to end in StreamError; a
  // curve must never be built from part of its data.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TMemoryStream shortStream(std::string_view(reinterpret_cast<const char*>(bytes.data()), cut));
    EXPECT_THROW(TKTBezierCurve bad(shortStream), StreamError) << cut;
  }
  TKTBSpline spline(2);
  for (int32_t i = 0; i < 6; ++i) spline.SetKnot(i, i < 3 ? 0.0f : 1.0f);
  EXPECT_EQ(spline.Clone(), nullptr);
  // Neither class is registered, which is why both clones above are null.
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TKTBezierCurve)), -1);
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TKTBSpline)), -1);
}

TEST(BezierAgainstOcct, PointsDerivativesAndElevation) {
  std::mt19937 rng(5);
  // Weights stay between 0.5 and 2, so the denominator of a rational curve cannot come near zero.
  std::uniform_real_distribution<float> coord(-5, 5), weight(0.5f, 2);
  for (int32_t degree = 1; degree <= 6; ++degree) {
    for (bool rational : {false, true}) {
      Owned<TKTBezierCurve> c(new TKTBezierCurve(3, degree, rational));
      TColgp_Array1OfPnt poles(1, degree + 1);
      TColStd_Array1OfReal weights(1, degree + 1);
      for (int32_t i = 0; i <= degree; ++i) {
        const TKTPointS3 p{coord(rng), coord(rng), coord(rng)};
        c->SetRawControlPoint(i, p);
        c->SetWeight(i, weight(rng));
        // The peer gets the same single-precision coordinates, widened to double, so the input
        // adds no difference of its own. OCCT arrays count from 1, hence i + 1.
        poles.SetValue(i + 1, gp_Pnt(p.x, p.y, p.z));
        // Read back from the curve, so that the peer works with the weight as stored. For a
        // polynomial curve the array is filled but not used.
        weights.SetValue(i + 1, static_cast<double>(c->GetWeight(i)));
      }
      Handle(Geom_BezierCurve) peer = rational ? new Geom_BezierCurve(poles, weights) : new Geom_BezierCurve(poles);
      for (double t : {0.05, 0.31, 0.5, 0.77, 0.96}) {
        gp_Pnt p;
        gp_Vec d1, d2;
        peer->D2(t, p, d1, d2);
        TKTPointD3 q, q1, q2;
        c->PointAt(q, t);
        c->KthDerivative(1, q1, t);
        c->KthDerivative(2, q2, t);
        // Derivatives grow with the degree and the spread of the weights, so their allowed error
        // grows with their size.
        const double scale = 1 + d1.Magnitude() + d2.Magnitude();
        EXPECT_LT(std::hypot(q.x - p.X(), q.y - p.Y(), q.z - p.Z()), 1e-10) << degree << " " << t;
        EXPECT_LT(std::hypot(q1.x - d1.X(), q1.y - d1.Y(), q1.z - d1.Z()), 1e-10 * scale) << degree << " " << t;
        if (degree >= 2) {
          EXPECT_LT(std::hypot(q2.x - d2.X(), q2.y - d2.Y(), q2.z - d2.Z()), 1e-9 * scale) << degree << " " << t;
        }
      }
      Owned<TKTBezierCurve> raised(c->ElevateDegree(2));
      Handle(Geom_BezierCurve) peerRaised = Handle(Geom_BezierCurve)::DownCast(peer->Copy());
      // Increase raises the degree in place, so it works on a copy.
      peerRaised->Increase(degree + 2);
      for (int32_t i = 0; i <= degree + 2; ++i) {
        TKTPointD3 q;
        raised->GetControlPoint(i, q);
        const gp_Pnt p = peerRaised->Pole(i + 1);
        EXPECT_LT(std::hypot(q.x - p.X(), q.y - p.Y(), q.z - p.Z()), 1e-5) << degree << " pole " << i;
      }
    }
  }
}

}  // namespace
}  // namespace kv::test
