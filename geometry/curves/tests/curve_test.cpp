/*
 * Checks the curve operations that the base class builds on a concrete curve, here a test
 * polyline, and then TKTRefCurve, which wraps a private copy of another curve. The parameter t
 * runs from 0 to SpanCount, one unit a span, so vertex k (from 0) lies at t = k and span i (from
 * 1) covers i - 1 to i. Table cases start their output at -1, which shows whether a call wrote to
 * it. The wrapper tests look at what is forwarded, what the base answers instead, and who owns
 * each copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "geometry/curves/curve_evaluator.h"
#include "geometry/curves/ref_curve.h"
#include "geometry/curves/tests/test_polyline.h"

namespace kv::test {
namespace {

using Points = std::initializer_list<TKTPointS3>;

std::unique_ptr<TTestPolyline> Polyline(Points points, int32_t dim = 2) {
  return std::make_unique<TTestPolyline>(dim, points);
}

std::string Description(TKTCurve& curve) {
  std::string text;
  curve.GetDescription(text);
  return text;
}

// Compares exactly, since copies must not round. The loop includes SpanCount because there is one
// more vertex than spans; the assertion before it keeps the indices valid for both curves.
void ExpectSameVertices(TKTCurve& a, TKTCurve& b) {
  ASSERT_EQ(a.SpanCount(), b.SpanCount());
  for (int32_t i = 0; i <= a.SpanCount(); ++i) {
    TKTPointS3 p, q;
    a.GetVertexRaw(i, p);
    b.GetVertexRaw(i, q);
    EXPECT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << i;
  }
}

TEST(Curve, BaseOperationsBuildOnTheConcreteOnes) {
  auto c = Polyline({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}, {0, 4, 0}});
  EXPECT_DOUBLE_EQ(c->Length(), 10);  // LengthBetween over the whole range
  // The first two spans measure 3 + 4 = 7, and a length equal to the limit is not shorter.
  EXPECT_TRUE(c->IsShorter(0, 2, 7.01));
  EXPECT_FALSE(c->IsShorter(0, 2, 7));
  EXPECT_TRUE(c->HasArea());
  EXPECT_FALSE(Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})->HasArea());
  TKTPointD3 p, v;
  c->PointAtEx(p, 1.5);
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 2);
  // The tangents of vertex i are taken on either side of t = i - 1.
  c->StartTangent(2, v);
  // Vertex 2 is (3, 0), at t = 1: the span leaving it runs up, the one reaching it runs along x.
  EXPECT_EQ(v.y, 1);
  c->EndTangent(2, v);
  EXPECT_EQ(v.x, 1);
  // What the base answers where a curve says nothing.
  c->Derivative(true, v, 1);
  EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0);
  EXPECT_TRUE(c->Direction());
  EXPECT_TRUE(c->TurnsOnce());
  EXPECT_TRUE(c->HasFolds());
  EXPECT_FALSE(c->BoxBetween(0, 1));
  EXPECT_EQ(c->CreateIntersector(), nullptr);
  EXPECT_EQ(c->NearestParamEx(TKTPointD2{3, 4}, 0, 3), 0);
}

TEST(Curve, IsConvexBetween) {
  auto square = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  // Turns left at (2, 0), right at (1, 1) and left at (2, 2). The one right turn, with cross
  // product (-1)(1) - (1)(1) = -2, is enough to fail 1..3, where it is the only inner vertex,
  // while the left turn alone passes in 0..2.
  auto dent = Polyline({{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 2, 0}, {0, 2, 0}});
  auto straight = Polyline({{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}});
  struct Case {
    TKTCurve* curve;
    int32_t a, b;
    bool convex;
  };
  for (const Case& c : std::initializer_list<Case>{
           {square.get(), 0, 4, true},
           {dent.get(), 0, 4, false},
           {dent.get(), 0, 2, true},
           {dent.get(), 1, 3, false},
           {dent.get(), 2, 3, true},  // fewer than two spans: no vertex is looked at
           {straight.get(), 0, 3, true},
       })
    EXPECT_EQ(IsConvexBetween(*c.curve, c.a, c.b), c.convex) << c.a << ".." << c.b;

  // The message is compared byte for byte. The Russian texts are spelled as Windows-1251 escapes,
  // so they do not depend on the encoding of the source.
  auto expectThrows = [](TKTCurve& curve, int32_t a, int32_t b, const char* text) {
    try {
      IsConvexBetween(curve, a, b);
      ADD_FAILURE() << "no exception for " << a << ".." << b;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), text);
    }
  };
  const char* range = "IsConvex. \xCF\xE0\xF0\xE0\xEC\xE5\xF2\xF0\xFB \xED\xE5 "
                      "\xEA\xEE\xF0\xF0\xE5\xEA\xF2\xED\xFB";  // Параметры не корректны
  expectThrows(*dent, -1, 3, range);
  expectThrows(*dent, 0, 5, range);
  expectThrows(*Polyline({{0, 0, 0}, {1, 0, 1}, {1, 1, 0}}, 3), 0, 2,
               "IsConvex. \xCA\xF0\xE8\xE2\xE0\xFF 3D, \xED\xF3\xE6\xED\xE0 "
               "\xEF\xEB\xEE\xF1\xEA\xE0\xFF");  // Кривая 3D, нужна плоская
}

TEST(Curve, ParamAtXFollowsTheVertices) {
  auto c = Polyline({{0, 5, 0}, {10, 1, 0}, {20, 7, 0}, {30, 2, 0}});
  struct Case {
    double x, t1, t2;
    bool found;
    double t;
  };
  // An x outside the curve is clamped to the nearer end and still counts as found. For x = 5 with
  // t1 = 2.5 the search begins at vertex 1 (x = 10); 5 lies left of it, so the answer is 1,
  // although span 1 does contain 5. The last case snaps to the vertex: the plain quotient would
  // give 2.99999995, outside the 1e-9 allowed here.
  for (const Case& k : std::initializer_list<Case>{
           {-5, 0, 3, true, 0},   // left of the first vertex
           {35, 0, 3, true, 3},   // right of the last
           {10, 0, 3, true, 1},
           {25, 0, 3, true, 2.5},  // on span 3: its own place, not shifted by the span's index
           {12.5, 0, 3, true, 1.25},
           {5, 2.5, 2.7, true, 1},  // the search starts one vertex below t1
           {29.9999995, 0, 3, true, 3},
       }) {
    double t = -1;
    EXPECT_EQ(c->ParamAtX(t, k.x, k.t1, k.t2), k.found) << k.x;
    EXPECT_NEAR(t, k.t, 1e-9) << k.x;
  }
}

TEST(Curve, SpanParamAtX) {
  auto c = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {20, 5, 0}});
  struct Case {
    int32_t span;
    double x;
    bool found;
    double u;
  };
  // Spans 0 and 4 lie just outside the curve's three and match only the end point's x, giving 0
  // and 1. On span 2, parallel to the y axis, a miss leaves u untouched at -1. A miss on a sloping
  // or level span still writes u: for x = 21 on span 3 it is (21 - 10) / 10 = 1.1. Near an end u
  // snaps, so 1e-7 on span 1 gives 0, not 1e-8.
  for (const Case& k : std::initializer_list<Case>{
           {0, 0, true, 0},
           {0, 1, false, 0},
           {4, 20, true, 1},
           {2, 10.5, false, -1},          // parallel to the y axis, elsewhere
           {2, 10 + 5e-7, true, 0},       // parallel to the y axis, on it
           {1, 5, true, 0.5},
           {1, 1e-7, true, 0},
           {3, 20, true, 1},
           {3, 21, false, 1.1},
       }) {
    double u = -1;
    EXPECT_EQ(c->SpanParamAtX(k.span, u, k.x), k.found) << k.span << " " << k.x;
    EXPECT_NEAR(u, k.u, 1e-9) << k.span << " " << k.x;
  }
}

TEST(Curve, DescriptionAndCopy) {
  auto closed = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}});
  // Closed follows from the last vertex repeating the first; true is written as -1.
  EXPECT_EQ(Description(*closed), "TTestPolyline\r\n Closed: -1\r\n");
  auto open = Polyline({{0, 0, 0}, {1, 0, 0}});
  EXPECT_EQ(Description(*open), "TTestPolyline\r\n Closed: 0\r\n");
  EXPECT_EQ(CopyCurve(nullptr), nullptr);
  std::unique_ptr<TKTCurve> copy(CopyCurve(closed.get()));
  ASSERT_TRUE(dynamic_cast<TTestPolyline*>(copy.get()));
  ExpectSameVertices(*copy, *closed);
}

TEST(RefCurve, ForwardsToAPrivateCopy) {
  auto original = Polyline({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, 3);
  TKTRefCurve ref(original.get());
  ASSERT_TRUE(ref.Referenced());
  EXPECT_NE(ref.Referenced(), original.get());
  EXPECT_EQ(ref.Dimension(), 3);
  EXPECT_EQ(ref.SpanCount(), 2);
  EXPECT_EQ(ref.ParamMax(), 2);
  EXPECT_DOUBLE_EQ(ref.Length(), 7);
  EXPECT_EQ(ref.BoundingBox().Max[1], 3);
  EXPECT_EQ(Description(ref), "TTestPolyline\r\n Closed: 0\r\n");  // as its referenced curve
  TKTPointD3 p;
  ref.PointAt(p, 1.5);
  EXPECT_EQ(p.y, 1.5);
  // Reversal acts on the private copy: its vertex 0 becomes the former last one, (4, 3).
  ref.Reverse();
  ref.GetVertex(0, p);
  EXPECT_EQ(p.y, 3);
  original->GetVertex(0, p);
  EXPECT_EQ(p.y, 0);  // the original is not touched
  // Not forwarded: the base's answers.
  std::unique_ptr<TKTCurveEvaluator> none(ref.CreateEvaluator());
  EXPECT_FALSE(none);
  ref.UnitTangent(true, p, 0.5);
  EXPECT_TRUE(p.x == 0 && p.y == 0);
  EXPECT_EQ(ref.ParamAtLength(1), 0);
  // Its builder class is the abstract base, whatever the referenced curve's is.
  EXPECT_STREQ(ref.FormerClass().Name, "TKTCurveFormer");
  EXPECT_EQ(ref.FormerClass().Create, nullptr);
  // Referencing a referenced curve copies the curve inside it.
  TKTRefCurve outer(&ref);
  ASSERT_TRUE(dynamic_cast<TTestPolyline*>(outer.Referenced()));
  EXPECT_NE(outer.Referenced(), ref.Referenced());
  ExpectSameVertices(*outer.Referenced(), *ref.Referenced());
  // Copying keeps the wrapper, unlike construction from a wrapper, which takes the curve inside.
  std::unique_ptr<TKTCurve> copy(CopyCurve(&outer));
  ASSERT_TRUE(dynamic_cast<TKTRefCurve*>(copy.get()));
  EXPECT_TRUE(dynamic_cast<TTestPolyline*>(static_cast<TKTRefCurve*>(copy.get())->Referenced()));
}

TEST(RefCurve, WithoutACurveItAnswersAsAnEmptyCurve) {
  TKTRefCurve empty;
  EXPECT_EQ(empty.Referenced(), nullptr);
  // With -1 a loop over vertices 0 to SpanCount does not run at all; 0 would still mean one
  // vertex.
  EXPECT_EQ(empty.SpanCount(), -1);
  EXPECT_EQ(empty.Dimension(), 2);
  EXPECT_FALSE(empty.IsClosed());
  EXPECT_TRUE(empty.BoundingBox().Empty);
  EXPECT_EQ(empty.VertexPtr(0), nullptr);
  EXPECT_EQ(Description(empty), "TKTRefCurve\r\n Closed: 0\r\n");
  TKTPointD3 p{1, 1, 1};
  empty.PointAt(p, 0);
  EXPECT_TRUE(p.x == 0 && p.y == 0 && p.z == 0);
  double t = -1;
  EXPECT_FALSE(empty.ParamAtX(t, 0, 0, 1));
  // Changes to an empty wrapper are accepted and do nothing; the clone below is still empty.
  empty.Reverse();
  empty.SetVertex(0, p);
  std::unique_ptr<TKTEntity> copy(empty.Clone());
  auto* ref = dynamic_cast<TKTRefCurve*>(copy.get());
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->Referenced(), nullptr);
  EXPECT_EQ(ref->SpanCount(), -1);
}

TEST(RefCurve, ACloneIsASeparateEqualCurve) {
  // The counter is shared by all tests, so only the difference counts. The inner block ends the
  // life of every owner before it is read again.
  const int destroyedBefore = TTestPolyline::destroyed;
  {
    auto original = Polyline({{0, 0, 0}, {1, 2, 0}, {3, 5, 0}});
    auto ref = std::make_unique<TKTRefCurve>(original.get());
    std::unique_ptr<TKTEntity> clone(ref->Clone());
    auto* copy = dynamic_cast<TKTRefCurve*>(clone.get());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->Referenced());
    EXPECT_NE(copy->Referenced(), ref->Referenced());
    ExpectSameVertices(*copy, *ref);
    EXPECT_EQ(Description(*copy), Description(*ref));
    copy->SetVertex(1, TKTPointD3{9, 9, 0});
    TKTPointD3 p;
    ref->GetVertex(1, p);
    EXPECT_EQ(p.x, 1);
    // A clone of the clone, after the first is gone.
    std::unique_ptr<TKTEntity> second(copy->Clone());
    // This also ends the life of copy, which points into clone; the second clone must keep the
    // edited vertex (x = 9) on its own.
    clone.reset();
    auto* again = dynamic_cast<TKTRefCurve*>(second.get());
    ASSERT_TRUE(again && again->Referenced());
    again->GetVertex(1, p);
    EXPECT_EQ(p.x, 9);
  }
  // Every referenced curve was freed with its owner: the original, three copies.
  EXPECT_EQ(TTestPolyline::destroyed - destroyedBefore, 4);
}

}  // namespace
}  // namespace kv::test
