// The NURBS curve model: spans, evaluation at and beyond the ends, conversions, caches,
// reversal, the stream body, the registry and the failure texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/stream.h"
#include "geometry/curves/int_curve.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/ref_curve.h"
#include "geometry/curves/ref_tech_curve.h"
#include "geometry/curves/tech_curve.h"
#include "geometry/curves/tests/nurbs/nurbs_fixtures.h"

namespace kv::test {
namespace {

// Pins down the behaviour of TKTNURBSCurve on small curves whose points, derivatives and areas can
// be worked out by hand. Each test builds its own curve from control points and knots, changes or
// queries it, and compares exactly where the arithmetic allows. Refused calls are checked by their
// message text, damaged streams by the exception type. Area and bounding box are asked for before
// saving, so that the stream test covers a curve which already knows them.
TEST(NurbsCurve, ANewCurveIsEmpty) {
  TKTNURBSCurve c;
  // Counts here are highest indices, so -1 means no control points, and likewise no knots on the
  // next line.
  EXPECT_EQ(c.SpanCount(), -1);
  EXPECT_EQ(c.Spline().HighKnot(), -1);
  EXPECT_EQ(c.ParamMax(), 0);
  EXPECT_EQ(c.Dimension(), 2);
  EXPECT_EQ(c.Degree(), 1);
  EXPECT_FALSE(c.Rational());
  EXPECT_EQ(c.GetWeight(0), 1);
}

TEST(NurbsCurve, PointsAtAndBeyondTheEnds) {
  auto c = Nurbs(1, {{0, 0}, {1, 1}, {3, 1}}, {0, 0, 1, 2, 2});
  EXPECT_EQ(At(*c, 0).x, 0);
  EXPECT_EQ(At(*c, 2).x, 3);
  EXPECT_EQ(At(*c, 2).y, 1);
  EXPECT_DOUBLE_EQ(At(*c, 1.5).x, 2);
  // Below the domain the line from (0, 0) to (1, 1) is extended: half a unit before the start
  // gives (-0.5, -0.5). Past the other end there is no such extension, and 2.5 raises an error.
  const TKTPointD3 before = At(*c, -0.5);  // the first span goes on
  EXPECT_DOUBLE_EQ(before.x, -0.5);
  EXPECT_DOUBLE_EQ(before.y, -0.5);
  ExpectText([&] { At(*c, 2.5); }, nurbs_text::kMissingControlPoint);
  TKTPointD3 p;
  ExpectText([&] { c->GetControlPoint(3, p); }, nurbs_text::kMissingControlPoint);
}

TEST(NurbsCurve, FindSpan) {
  TKTBSpline s(2);
  const float knots[] = {0, 0, 0, 1, 1, 2, 2, 2};
  for (int32_t i = 0; i < 8; ++i) s.SetKnot(i, knots[i]);
  struct Case {
    double t;
    int32_t span, mult;
  };
  // At the last knot the answer is the last span of non-zero length, 4, not the index of the final
  // knot, 7. The values 0 and 2 each occur three times but report a multiplicity of 2, the degree.
  for (const Case& k : {Case{1, 4, 2}, Case{2, 4, 2}, Case{0, 2, 2}, Case{0.5, 2, 0}, Case{1.5, 4, 0}}) {
    EXPECT_EQ(s.FindSpan(k.t), k.span) << k.t;
    int32_t span, mult;
    s.FindSpanMult(k.t, span, mult);
    EXPECT_EQ(mult, k.mult) << k.t;
  }
  EXPECT_EQ(s.FindSpan(-1), 2);  // below the domain: the first span
  TKTExtArray n;
  // On the span from 0 to 1 the three functions at 0.5 are 0.25, 0.5 and 0.25. Doubles near 1 are
  // about 1e-16 apart, so a tolerance of 1e-18 asks for the exact value once the sum is rounded to
  // double.
  s.BasisFuns(2, 0.5L, n);
  EXPECT_NEAR(static_cast<double>(n[0] + n[1] + n[2]), 1, 1e-18);
  EXPECT_NEAR(static_cast<double>(n[0]), 0.25, 1e-18);
}

TEST(NurbsCurve, DerivativesOnEitherSideOfAKnot) {
  // A corner at the double knot 1 of a quadratic: the left derivative runs along x, the
  // right one along y.
  auto c = Nurbs(2, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, {0, 0, 0, 1, 1, 2, 2, 2});
  TKTPointD3 left, right, high;
  // The flag picks the side: false takes the span that ends at the parameter, here giving (2, 0),
  // and true the span that starts there, giving (0, 2).
  c->DerivativeN(1, false, left, 1);
  c->DerivativeN(1, true, right, 1);
  EXPECT_GT(left.x, 0);
  EXPECT_EQ(left.y, 0);
  EXPECT_EQ(right.x, 0);
  EXPECT_GT(right.y, 0);
  // A derivative of higher order than the degree is zero and not an error, for this curve without
  // weights.
  c->DerivativeN(3, true, high, 0.5);
  EXPECT_EQ(high.x, 0);
  EXPECT_EQ(high.y, 0);
  TKTPointD3 unit;
  c->UnitTangent(true, unit, 1);
  EXPECT_DOUBLE_EQ(unit.y, 1);
  // A closed curve's left derivative at its start is the one at its end.
  auto closed = Nurbs(1, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {0, 0, 1, 2, 3, 3});
  ASSERT_TRUE(closed->IsClosed());
  TKTPointD3 start, end;
  closed->DerivativeN(1, false, start, 0);
  // The same wrap at the other end: the right derivative at 3 is that of the first span, (1, 0),
  // while the left one at 0 is that of the last span, (-1, -1).
  closed->DerivativeN(1, true, end, 3);
  EXPECT_EQ(start.x, -1);
  EXPECT_EQ(start.y, -1);
  EXPECT_EQ(end.x, 1);
  EXPECT_EQ(end.y, 0);
}

TEST(NurbsCurve, WeightsOfOneChangeNothing) {
  auto plain = Nurbs(2, {{0, 0}, {1, 2}, {3, 1}, {4, 4}}, {0, 0, 0, 1, 2, 2, 2});
  auto rational = Nurbs(2, {{0, 0}, {1, 2}, {3, 1}, {4, 4}}, {0, 0, 0, 1, 2, 2, 2});
  rational->SetRational(true);
  // 1.0 is an interior knot, so the two curves must also agree on which side they evaluate there.
  for (double t : {0.3, 1.0, 1.7}) {
    for (int32_t k = 0; k <= 2; ++k) {
      TKTPointD3 a, b;
      if (k == 0) {
        a = At(*plain, t), b = At(*rational, t);
      } else {
        plain->DerivativeN(k, true, a, t);
        rational->DerivativeN(k, true, b, t);
      }
      EXPECT_NEAR(a.x, b.x, 1e-12) << t << " " << k;
      EXPECT_NEAR(a.y, b.y, 1e-12) << t << " " << k;
    }
  }
  // Switching weights off discards them: the 3 is gone when they are switched on again, and the
  // control point keeps its plain coordinates.
  rational->SetWeight(1, 3);
  rational->SetRational(false);
  rational->SetRational(true);
  EXPECT_EQ(rational->GetWeight(1), 1);
  TKTPointD3 p;
  rational->GetControlPoint(1, p);
  EXPECT_EQ(p.y, 2);
}

TEST(NurbsCurve, Dimensions) {
  auto c = Nurbs(1, {{1, 2, 2}, {3, 4, 0.5}}, {0, 0, 1, 1});
  // The third number of each control point in this 2D curve is its weight. Going to 3D must not
  // turn it into z: z starts at 0 and the weights stay 2 and 0.5.
  c->SetDimension(3);
  TKTPointD3 p;
  c->GetControlPoint(0, p);
  EXPECT_EQ(p.z, 0);
  EXPECT_EQ(c->GetWeight(0), 2);
  EXPECT_EQ(c->GetWeight(1), 0.5);
  c->SetControlPoint(1, {3, 4, 7});
  // Going back to 2D drops the z of 7 for good, while x and the weight survive.
  c->SetDimension(2);
  c->GetControlPoint(1, p);
  EXPECT_EQ(p.z, 0);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(c->GetWeight(1), 0.5);
  ExpectText([&] { c->SetDimension(4); }, nurbs_text::kBadDimension);
  // Coordinates below 2^-32 are kept as 0.
  c->SetControlPoint(0, {1e-10, 1, 0});
  c->GetControlPoint(0, p);
  EXPECT_EQ(p.x, 0);
}

TEST(NurbsCurve, MadeFromPolylinesRectanglesAndOtherCurves) {
  // The repeated first vertex is dropped, leaving three control points. Knots advance by 1 a
  // segment, so 1.5 is halfway from (1, 0) to (2, 1).
  auto polyline = Polyline({{0, 0}, {0, 0}, {1, 0}, {2, 1}});
  TKTNURBSCurve c(polyline.get());
  EXPECT_EQ(c.SpanCount(), 2);
  EXPECT_EQ(KnotsOf(c), (std::vector<double>{0, 0, 1, 2, 2}));
  EXPECT_DOUBLE_EQ(At(c, 1.5).y, 0.5);
  TKTNURBSCurve copy(&c);
  EXPECT_EQ(KnotsOf(copy), KnotsOf(c));
  EXPECT_EQ(At(copy, 1.5).x, At(c, 1.5).x);
  TKTRefCurve other;
  ExpectText([&] { TKTNURBSCurve bad(&other); }, nurbs_text::kUnknownCurveType);
  ExpectText([&] { c.Assign(nullptr); }, nurbs_text::kUnknownCurveType);

  Owned<TKTNURBSCurve> rect(TKTNURBSCurve::CreateRectangle({0, 0}, {2, 1}));
  // Each side takes one unit of parameter whatever its length, and the first corner is repeated as
  // a fifth control point to close the curve.
  EXPECT_EQ(KnotsOf(*rect), (std::vector<double>{0, 0, 1, 2, 3, 4, 4}));
  EXPECT_TRUE(rect->IsClosed());
  EXPECT_EQ(rect->SignedArea(), 2);
  EXPECT_TRUE(rect->Direction());
  // Corners that share an x span no width, so no rectangle is made.
  ExpectText([] { TKTNURBSCurve::CreateRectangle({1, 0}, {1, 3}); }, nurbs_text::kRectangleCorners);
}

TEST(NurbsCurve, AreaAndDirection) {
  auto square = Nurbs(1, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, {0, 0, 1, 2, 3, 4, 4});
  EXPECT_EQ(square->SignedArea(), 1);
  EXPECT_TRUE(square->Direction());
  // A curve that encloses an area takes its direction from the sign of that area, so setting one
  // is refused. A curve with zero area has none until it is set, as the line below shows.
  ExpectText([&] { square->SetDirection(false); }, nurbs_text::kDirectionWithArea);
  auto line = Nurbs(1, {{0, 0}, {1, 0}}, {0, 0, 1, 1});
  EXPECT_EQ(line->SignedArea(), 0);
  ExpectText([&] { line->Direction(); }, polyline_text::kNoDirection);
  line->SetDirection(false);
  EXPECT_FALSE(line->Direction());
}

TEST(NurbsCurve, ReversalRenumbersTheKnots) {
  auto c = Nurbs(2, {{0, 0}, {1, 0}, {2, 1}, {2, 2}, {0, 3}}, {0, 0, 0, 0.5, 0.5, 3, 3, 3});
  // The area is read before the reversal, so a value the curve has already stored must change its
  // sign too.
  const double area = c->SignedArea();
  const TKTPointD3 start = At(*c, 0), end = At(*c, 3);
  c->Reverse();
  // The knot values 0, 0.5 and 3 become 0, 1 and 2, each keeping its multiplicity. The domain now
  // ends at 2, which is why the old start is looked up there.
  EXPECT_EQ(KnotsOf(*c), (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2}));
  EXPECT_EQ(At(*c, 0).x, end.x);
  EXPECT_EQ(At(*c, 2).y, start.y);
  EXPECT_EQ(c->SignedArea(), -area);
}

TEST(NurbsCurve, CoincidentPointsCountAlongTheCurve) {
  // A cubic with two pairs of equal rows: two coincidences, fewer than the degree.
  auto two = Nurbs(3, {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 0}, {3, 1}}, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3});
  EXPECT_FALSE(two->HasCoincidentPoints());
  // The equal pairs need not be next to each other: three separate ones add up to 3, the degree,
  // and that is enough.
  auto three = Nurbs(3, {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {2, 0}, {3, 1}, {3, 1}}, {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4});
  EXPECT_TRUE(three->HasCoincidentPoints());
}

TEST(NurbsCurve, StreamBodiesCloneAndTheRegistry) {
  auto c = Nurbs(2, {{0, 0, 1}, {1, 2, 0.5}, {3, 1, 2}, {4, 4, 1}}, {0, 0, 0, 1.5, 2, 2, 2});
  c->SignedArea();
  c->BoundingBox();
  TMemoryStream stream;
  c->SaveToStream(stream);
  const std::vector<uint8_t>& bytes = stream.Bytes();
  int32_t degree, dim;
  std::memcpy(&degree, &bytes[0], 4);
  std::memcpy(&dim, &bytes[4], 4);
  EXPECT_EQ(degree, 2);
  EXPECT_EQ(dim, 2);
  EXPECT_EQ(bytes[8], 1);   // rational
  EXPECT_EQ(bytes[11], 1);  // area known
  // Reading goes on from the stream's position, which saving left at the end.
  stream.Seek(0, SeekOrigin::Begin);
  TKTNURBSCurve read(stream);
  EXPECT_EQ(KnotsOf(read), KnotsOf(*c));
  EXPECT_TRUE(read.Rational());
  EXPECT_EQ(read.GetWeight(1), 0.5);
  EXPECT_EQ(read.SignedArea(), c->SignedArea());
  EXPECT_EQ(At(read, 1.2).x, At(*c, 1.2).x);
  EXPECT_FALSE(read.BoundingBox().Empty);

  // Damaged bodies: every cut short, and counts that disagree, are refused.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    TMemoryStream shortStream(std::string_view(reinterpret_cast<const char*>(bytes.data()), cut));
    EXPECT_THROW(TKTNURBSCurve bad(shortStream), StreamError) << cut;
  }
  std::vector<uint8_t> wrong = bytes;
  // This is the low byte of the dimension. The length stays the same, so only the disagreement
  // with the stored rows can give the body away.
  wrong[4] = 3;  // a dimension the rows do not have
  TMemoryStream wrongStream(std::string_view(reinterpret_cast<const char*>(wrong.data()), wrong.size()));
  EXPECT_THROW(TKTNURBSCurve bad(wrongStream), StreamError);

  // Not a class of the registry: a clone through the object stream is nothing.
  EXPECT_EQ(c->Clone(), nullptr);
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TKTNURBSCurve)), -1);
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TKTTechCurve)), 7);

  // A referenced technology curve carries its NURBS curve after kind 1.
  Owned<TKTRefTechCurve> ref(new TKTRefTechCurve(c.get()));
  ASSERT_TRUE(dynamic_cast<TKTNURBSCurve*>(ref->Referenced()));
  TMemoryStream refStream;
  ref->SaveToStream(refStream);
  // The leading byte is what lets the clone rebuild a NURBS curve, although that class cannot be
  // cloned through the registry by itself.
  EXPECT_EQ(refStream.Bytes()[0], 1);
  Owned<TKTEntity> refClone(ref->Clone());
  auto* refCopy = dynamic_cast<TKTRefTechCurve*>(refClone.get());
  ASSERT_TRUE(refCopy);
  auto* inner = dynamic_cast<TKTNURBSCurve*>(refCopy->Referenced());
  ASSERT_TRUE(inner);
  EXPECT_EQ(At(*inner, 1.9).x, At(*c, 1.9).x);
}

}  // namespace
}  // namespace kv::test
