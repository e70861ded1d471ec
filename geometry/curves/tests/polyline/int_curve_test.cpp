/*
 * Exercises the polyline curve as a container of vertices and as a parametric curve. Parameter t
 * runs from 0 to the last vertex index, with whole numbers at vertices and linear interpolation
 * between them, and SpanCount is that last index, not the number of vertices. Area and box are
 * derived values that must follow changes to the vertices, so tests read them, edit the curve and
 * read them again. Orientation matters to several answers: area, convexity and point
 * classification all change when the curve is reversed.
 */
#include "geometry/curves/int_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "core/stream.h"
#include "geometry/curves/icurve_former.h"
#include "geometry/curves/object_manager.h"
#include "geometry/curves/polyline_messages.h"
#include "geometry/curves/tests/polyline/polyline_fixtures.h"

namespace kv::test {
namespace {

TKTPointD3 PointAtParam(TKTIntCurve& c, double t) {
  TKTPointD3 p;
  c.PointAt(p, t);
  return p;
}

TEST(IntCurve, ANewCurveIsEmptyAndCountsAsClosed) {
  TKTIntCurve c(2);
  // With no vertices the last index is -1, while ParamMax still gives 0.
  EXPECT_EQ(c.SpanCount(), -1);
  EXPECT_EQ(c.ParamMax(), 0);
  EXPECT_FALSE(c.IsDefinedAt(true, 0));
  EXPECT_TRUE(c.IsClosed());
  EXPECT_EQ(ObjectManager->IndexOfClass(typeid(TKTIntCurve)), 1);
}

TEST(IntCurve, ItsFormerClassBuildsPolylines) {
  TKTIntCurve c(2);
  const TKTCurveFormerClass former = c.FormerClass();
  EXPECT_STREQ(former.Name, "TKTICurveFormer");
  ASSERT_NE(former.Create, nullptr);
  // Create hands over a new object, which the smart pointer frees through the base class. The cast
  // then checks which class was really built.
  std::unique_ptr<TKTCurveFormer> made(former.Create());
  EXPECT_NE(dynamic_cast<TKTICurveFormer*>(made.get()), nullptr);
}

TEST(IntCurve, WritesBeyondTheEndLeaveZeroVerticesAndTinyValuesFlushed) {
  TKTIntCurve c(3);
  // Writing vertex 5 of an empty curve creates vertices 0 to 4 as zeros. Of the written values,
  // 1e-10 is flushed to 0 while 1e-9 survives, rounded to single precision, which is why the check
  // compares with 1e-9f.
  c.SetVertex(5, {1e-10, 1e-9, 2});
  EXPECT_EQ(c.SpanCount(), 5);
  TKTPointD3 p;
  c.GetVertex(5, p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(p.y, static_cast<double>(1e-9f));
  EXPECT_EQ(p.z, 2);
  for (int32_t i = 0; i < 5; ++i) {
    c.GetVertex(i, p);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
  }
  // A store that held vertices once gives zeros too after the curve was cut.
  c.SetVertex(3, {7, 7, 7});
  c.SetSpanCount(1);
  // Vertex 3 held 7 before the cut to vertices 0 and 1. Growing the curve to index 4 brings that
  // slot back into use, and the old value must not reappear.
  c.SetVertex(4, {1, 1, 1});
  c.GetVertex(3, p);
  EXPECT_EQ(p.x, 0);
  c.GetVertex(9, p);  // beyond the end
  EXPECT_EQ(p.x, 0);
  // So does the slot a deleted vertex left behind.
  TKTIntCurve d(2);
  for (int32_t i = 0; i <= 3; ++i) d.SetVertex(i, {7, 7, 0});
  d.DeleteVertex(1);
  // After the deletion the last index is 2, and slot 3 is a leftover. Writing index 4 skips over
  // it, so it has to be zeroed.
  d.SetVertex(4, {1, 1, 0});
  d.GetVertex(3, p);
  EXPECT_EQ(p.x, 0);
  EXPECT_EQ(d.SpanCount(), 4);
}

TEST(IntCurve, TheUnitSquareHasAreaDirectionTurningAndConvexity) {
  auto sq = Square();
  EXPECT_EQ(sq->SignedArea(), 1);
  EXPECT_TRUE(sq->Direction());
  EXPECT_TRUE(sq->TurnsOnce());
  EXPECT_TRUE(sq->IsConvex());
  EXPECT_FALSE(sq->HasFolds());
  sq->Reverse();
  // Reversing keeps the stored area and only turns its sign, so nothing is computed again. Setting
  // a vertex, by contrast, drops it.
  EXPECT_TRUE(sq->FAreaKnown);
  EXPECT_EQ(sq->SignedArea(), -1);
  EXPECT_FALSE(sq->Direction());
  // Convex here also requires the counter-clockwise direction: the same square run clockwise
  // fails.
  EXPECT_FALSE(sq->IsConvex());
  // A change of a vertex is seen at once.
  sq->SetVertex(2, {2, 2, 0});
  EXPECT_FALSE(sq->FAreaKnown);
  // The outline is now (0, 0), (0, 1), (2, 2), (1, 0). Its cross products sum to -4, and half of
  // that is -2.
  EXPECT_EQ(sq->SignedArea(), -2);
  EXPECT_EQ(sq->BoundingBox().Max[0], 2);
}

TEST(IntCurve, AFigureEightDoesNotTurnOnceAndAFlatOneHasNoDirection) {
  auto eight = Polyline({{0, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}});
  EXPECT_FALSE(eight->TurnsOnce());
  auto flat = Polyline({{0, 0}, {1, 0}, {2, 0}, {0, 0}});
  try {
    // All vertices lie on one line, so the area is zero and has no sign to give a direction.
    flat->Direction();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), polyline_text::kNoDirection);
  }
  auto point = Polyline({{1, 1}, {1, 1}, {1, 1}, {1, 1}});
  EXPECT_THROW(point->TurnsOnce(), std::runtime_error);
}

TEST(IntCurve, ClassifyPointTellsInsideOutsideAndOn) {
  auto sq = Square(2);
  struct Case {
    TKTPointS2 p;
    // The expected answer for the counter-clockwise square.
    int32_t ccw;
  };
  for (const Case& c : {Case{{1, 1}, 1}, Case{{5, 5}, -1}, Case{{2, 1}, 0}, Case{{0, 0}, 0}, Case{{1, 2}, 0},
                        Case{{0.5f, 1.9f}, 1}}) {
    EXPECT_EQ(sq->ClassifyPoint(c.p), c.ccw) << c.p.x << " " << c.p.y;
  }
  auto cw = Square(2);
  cw->Reverse();
  // Unlike PointInCurve, the sign follows the direction of the contour: on a clockwise one, inside
  // is -1 and outside is 1.
  EXPECT_EQ(cw->ClassifyPoint({1, 1}), -1);
  EXPECT_EQ(cw->ClassifyPoint({5, 5}), 1);
  EXPECT_FALSE(cw->Direction());  // reversed back
  // A concave ring: the notch is outside.
  auto u = Polyline({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}, {0, 0}});
  EXPECT_EQ(u->ClassifyPoint({1.5f, 2}), -1);
  EXPECT_EQ(u->ClassifyPoint({0.5f, 2}), 1);
  EXPECT_EQ(u->ClassifyPoint({1.5f, 1}), 0);
  auto open = Polyline({{0, 0}, {1, 0}, {1, 1}});
  // The point would be inside if the triangle were closed, but an open curve has no inside.
  EXPECT_EQ(open->ClassifyPoint({0.9f, 0.1f}), -1);
}

TEST(IntCurve, PointsLengthsAndParameters) {
  auto c = Polyline({{0, 0}, {1, 0}, {1, 3}});
  EXPECT_EQ(PointAtParam(*c, 2).y, 3);
  EXPECT_DOUBLE_EQ(PointAtParam(*c, 1.5).y, 1.5);
  EXPECT_DOUBLE_EQ(c->Length(), 4);
  EXPECT_DOUBLE_EQ(c->LengthBetween(0.5, 1.5), 2);
  // The first span uses up length 1, and the remaining 1 is a third of the second span, whose
  // length is 3. Lengths outside the curve are clamped to its ends.
  EXPECT_DOUBLE_EQ(c->ParamAtLength(2), 1 + 1.0 / 3);
  EXPECT_EQ(c->ParamAtLength(10), 2);
  EXPECT_EQ(c->ParamAtLength(-1), 0);
  EXPECT_TRUE(c->IsShorter(0, 2, 4.5));
  // The length is exactly 4, so the comparison is strict.
  EXPECT_FALSE(c->IsShorter(0, 2, 4));
  // The corner (1, 0) lies 3 / sqrt(10), about 0.949, from the chord to (1, 3), which falls
  // between the tolerances 0.9 and 1 tried next.
  EXPECT_DOUBLE_EQ(c->ChordDeviation(0, 2), 3 / std::sqrt(10.0));
  EXPECT_FALSE(c->FitsChord(0, 2, 0.9));
  EXPECT_TRUE(c->FitsChord(0, 2, 1));
  EXPECT_TRUE(c->FitsChord(0.2, 0.8, 0));  // no vertex inside
  EXPECT_EQ(c->NearestParam({5, 5}, 0, 2), 2);
  EXPECT_DOUBLE_EQ(c->NearestParam({2, 1}, 0, 2), 1 + 1.0 / 3);
  EXPECT_DOUBLE_EQ(c->NearestParam({0.25, -1}, 0, 2), 0.25);
  EXPECT_EQ(c->NearestParam({0.25, -1}, 0.5, 2), 0.5);
  TKTPointD3 d;
  // At a vertex the flag chooses the span: true takes the one that follows, false the one before.
  c->Derivative(true, d, 1);
  EXPECT_EQ(d.y, 3);
  c->Derivative(false, d, 1);
  EXPECT_EQ(d.x, 1);
  c->Derivative(true, d, 2);  // the open end: the last span
  EXPECT_EQ(d.y, 3);
  auto box = c->BoxBetween(0.5, 1.5);
  EXPECT_EQ(box->Min[0], 0.5);
  EXPECT_EQ(box->Max[1], 1.5);
}

TEST(IntCurve, CutAtKeepsThePartBeforeTheParameter) {
  auto c = Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  // A cut inside a span ends the curve at an interpolated vertex, here x = 1.5. A cut past the end
  // changes nothing, and one on a vertex adds no extra point.
  c->CutAt(1.5);
  EXPECT_EQ(c->SpanCount(), 2);
  EXPECT_EQ(PointAtParam(*c, 2).x, 1.5);
  c->CutAt(5);
  EXPECT_EQ(c->SpanCount(), 2);
  c->CutAt(1);
  EXPECT_EQ(c->SpanCount(), 1);
}

TEST(IntCurve, ConvexPruningAndCoincidentPoints) {
  auto c = Polyline({{0, 0}, {2, 0}, {1, 1}, {2, 2}, {0, 2}});
  // The dent at (1, 1) goes, which leaves four vertices with last index 3 and moves (2, 2) to
  // index 2.
  EXPECT_EQ(c->PruneToConvex(), 3);
  EXPECT_EQ(PointAtParam(*c, 2).x, 2);
  auto twice = Polyline({{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 0}});
  EXPECT_TRUE(twice->HasCoincidentPoints());
  // The span of zero length is enough to count as a fold.
  EXPECT_TRUE(twice->HasFolds());
  twice->RemoveCoincidentPoints();
  EXPECT_FALSE(twice->HasCoincidentPoints());
  EXPECT_EQ(twice->SpanCount(), 3);
  // The equal first and last vertices are not treated as duplicates, otherwise the cleaning would
  // open the curve.
  EXPECT_TRUE(twice->IsClosed());
}

TEST(IntCurve, DimensionsAndTransforms) {
  auto c = Polyline({{1, 2}, {3, 4}});
  TMat4 m{};
  m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1;
  // The shift sits in the last row, and it makes a planar curve three-dimensional.
  m.m[3][2] = 5;  // z + 5
  c->Transform(m);
  EXPECT_EQ(c->Dimension(), 3);
  EXPECT_EQ(PointAtParam(*c, 1).z, 5);
  c->MakePlanar();
  EXPECT_EQ(c->Dimension(), 2);
  EXPECT_EQ(PointAtParam(*c, 1).z, 0);
  EXPECT_EQ(PointAtParam(*c, 1).x, 3);
}

TEST(IntCurve, StreamsAndClonesEqualAndSeparate) {
  auto sq = Square(3);
  // Computing the area first lets the test see that the clone takes over the stored value.
  sq->SignedArea();
  Owned<TKTEntity> clone(sq->Clone());
  auto* copy = dynamic_cast<TKTIntCurve*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->SpanCount(), 4);
  EXPECT_TRUE(copy->FAreaKnown);
  EXPECT_EQ(copy->FArea, 9);
  for (int32_t i = 0; i <= 4; ++i) {
    TKTPointD3 a, b;
    sq->GetVertex(i, a);
    copy->GetVertex(i, b);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
  }
  copy->SetVertex(1, {9, 9, 0});
  TKTPointD3 a;
  sq->GetVertex(1, a);
  EXPECT_EQ(a.x, 3);
  // The body: dimension, last index, box, vertices, flags and area.
  TMemoryStream stream;
  sq->BoundingBox();
  sq->SaveToStream(stream);
  const std::string bytes = stream.String();
  ASSERT_GE(bytes.size(), 8u + 53 + 40 + 5 + 8);
  // The body is found by counting 114 bytes back from the end, so whatever is written before it
  // doesn't matter. Its first 8 bytes are the two integers read below, and the 40 are five
  // vertices of two 4-byte coordinates.
  const size_t body = bytes.size() - (8 + 53 + 40 + 5 + 8);
  int32_t dim, high;
  std::memcpy(&dim, bytes.data() + body, 4);
  std::memcpy(&high, bytes.data() + body + 4, 4);
  EXPECT_EQ(dim, 2);
  EXPECT_EQ(high, 4);
  TKTIntCurve copied(sq.get());
  EXPECT_EQ(copied.SpanCount(), 4);
}

}  // namespace
}  // namespace kv::test
