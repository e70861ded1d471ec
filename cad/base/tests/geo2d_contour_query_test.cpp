#include <gtest/gtest.h>

#include <cmath>

#include "cad/base/geo2d_builder.h"
#include "cad/base/geo2d_contour_query.h"
#include "cad/base/tests/geo2d_fixture.h"

namespace kv::cad {
namespace {

// Contour 11: the square (0, 0), (10, 0), (10, 10), (0, 10) counter-clockwise, closed;
// contour 12: the open path (0, 0), (10, 0), (10, 10).
class QueryTest : public Geo2dTest {
 protected:
  void SetUp() override {
    Geo2dTest::SetUp();
    ASSERT_EQ(Polyline(11, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 0);
    ASSERT_EQ(Polyline(12, {{0, 0}, {10, 0}, {10, 10}}, 110), 0);
  }
  static Geo2dDefinitionResult Value(int16_t cls, const std::vector<Geo2dOperand>& ops) {
    return Geo2dDefine(cls, 0, ops);
  }
  static int16_t Point(const std::vector<Geo2dOperand>& ops) { return Geo2dDefine(kGeo2dPoint, 90, ops).Error; }
  static void ExpectResult(double x, double y) {
    EXPECT_NEAR(Geo2dCoreBlock.RX, x, 1e-9);
    EXPECT_NEAR(Geo2dCoreBlock.RY, y, 1e-9);
  }
};

TEST_F(QueryTest, NearestPointsAndDistances) {
  PutPoint(20, 5, 5);
  PutPoint(21, 13, 14);
  // Four sides equally near the centre: the first in contour order wins.
  ASSERT_EQ(Point({K(11), P(20)}), 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4116);
  ExpectResult(5, 0);
  ASSERT_EQ(Point({K(11), P(21)}), 0);
  ExpectResult(10, 10);
  EXPECT_NEAR(Value(kGeo2dM, {K(11), P(21)}).Value, 5, 1e-12);
  // The circle about P: enclosing for the contour as written, touching for it reversed.
  ASSERT_EQ(Geo2dDefine(kGeo2dCircle, 90, {K(11), P(20)}).Error, 0);
  EXPECT_NEAR(Geo2dCoreBlock.RV, std::sqrt(50.0), 1e-12);
  ASSERT_EQ(Geo2dDefine(kGeo2dCircle, 90, {Minus(K(11)), P(20)}).Error, 0);
  EXPECT_NEAR(Geo2dCoreBlock.RV, 5, 1e-12);
}

TEST_F(QueryTest, CrossingsWithALine) {
  PutLine(20, -1, 0, 5);   // x = 5, upwards
  PutLine(21, 1, 0, -5);   // x = 5, downwards
  PutLine(22, 0, 1, 0);    // y = 0: holds the first side
  EXPECT_EQ(Value(kGeo2dN, {K(11), L(20)}).Value, 2);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 20481);
  ASSERT_EQ(Point({K(11), L(20), Num(kGeo2dN, 1)}), 0);
  ExpectResult(5, 0);  // in the line's direction
  ASSERT_EQ(Point({K(11), L(21), Num(kGeo2dN, 1)}), 0);
  ExpectResult(5, 10);
  EXPECT_EQ(Point({K(11), L(20), Num(kGeo2dN, 3)}), kGeo2dFewCrossings);
  // A line holding an element gives that element's start.
  ASSERT_EQ(Point({K(12), L(22), Num(kGeo2dN, 1)}), 0);
  ExpectResult(0, 0);
  // The tip of a V is met once although both its elements hold it.
  ASSERT_EQ(Polyline(13, {{5, 5}, {0, 0}, {5, -5}}, 120), 0);
  PutLine(23, 1, 0, 0);
  EXPECT_EQ(Value(kGeo2dN, {K(13), L(23)}).Value, 1);
  EXPECT_EQ(Value(kGeo2dN, {K(13), L(22)}).Value, 1);
}

TEST_F(QueryTest, CrossingListsAreBounded) {
  // A zigzag across y = 0.5 with more crossings than a list holds.
  int32_t n = 0;
  Geo2dContourBegin(0, n, 0, 0);
  Geo2dCurrentContour = n;
  for (int i = 1; i <= kGeo2dMaxCrossings + 10; ++i) Geo2dContourAddLine(0, i, i % 2);
  PutLine(20, 0, 1, -0.5);
  EXPECT_EQ(Point({K(n), L(20), Num(kGeo2dN, 1)}), kGeo2dFewCrossings);
  // Counting never fails: it stops at the bound.
  const Geo2dDefinitionResult count = Value(kGeo2dN, {K(n), L(20)});
  EXPECT_EQ(count.Error, 0);
  EXPECT_EQ(count.Value, kGeo2dMaxCrossings);
}

TEST_F(QueryTest, CrossingsWithACircleAndAnotherContour) {
  PutCircle(20, 10, 10, 5);
  EXPECT_EQ(Value(kGeo2dN, {K(11), C(20)}).Value, 2);
  ASSERT_EQ(Point({K(11), C(20), Num(kGeo2dN, 1)}), 0);
  ExpectResult(10, 5);  // contour order
  ASSERT_EQ(Point({K(11), C(20), Num(kGeo2dN, 2)}), 0);
  ExpectResult(5, 10);
  ASSERT_EQ(Polyline(13, {{5, -5}, {5, 15}, {15, 15}}, 120), 0);
  EXPECT_EQ(Value(kGeo2dN, {K(11), K(13)}).Value, 2);
  ASSERT_EQ(Point({K(11), K(13), Num(kGeo2dN, 2)}), 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 24576);
  ExpectResult(5, 10);
  EXPECT_EQ(Point({K(11), K(13), Num(kGeo2dN, 3)}), kGeo2dFewCrossings);
}

TEST_F(QueryTest, AlongTheContour) {
  PutPoint(20, 5, 0);
  PutPoint(21, 10, 3);
  PutPoint(22, 3, 3);
  const struct {
    double m;
    int16_t error;
    double x = 0, y = 0;
  } cases[] = {
      {0, 0, 5, 0}, {7, 0, 10, 2}, {5, 0, 10, 0}, {15, 0, 10, 10}, {15.1, kGeo2dNotOnContour},
      {-3, 0, 2, 0}, {-5, kGeo2dNotPositive}, {-6, kGeo2dNotPositive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m);
    ASSERT_EQ(Point({K(12), Num(kGeo2dM, c.m), P(20)}), c.error);
    EXPECT_EQ(Geo2dCoreBlock.Operation, 4372);
    if (!c.error) {
      ExpectResult(c.x, c.y);
    }
  }
  EXPECT_EQ(Point({K(12), Num(kGeo2dM, 1), P(22)}), kGeo2dNotOnContour);
  // Lengths between two points do not depend on their order.
  EXPECT_NEAR(Value(kGeo2dM, {K(12), P(20), P(21)}).Value, 8, 1e-12);
  EXPECT_NEAR(Value(kGeo2dM, {K(12), P(21), P(20)}).Value, 8, 1e-12);
  EXPECT_EQ(Value(kGeo2dM, {K(12), P(20), P(22)}).Error, kGeo2dNotOnContour);
  EXPECT_NEAR(Value(kGeo2dM, {K(11)}).Value, 40, 1e-12);
  // The element holding a point; the end point belongs to the last element.
  EXPECT_EQ(Value(kGeo2dN, {K(12), P(21)}).Value, 2);
  EXPECT_EQ(Value(kGeo2dN, {K(12), P(22)}).Value, 0);
  PutPoint(23, 10, 10);
  EXPECT_EQ(Value(kGeo2dN, {K(12), P(23)}).Value, 2);
}

TEST_F(QueryTest, ElementsByNumber) {
  EXPECT_EQ(Value(kGeo2dN, {K(11)}).Value, 4);
  ASSERT_EQ(Point({K(12), Num(kGeo2dN, 3)}), 0);
  ExpectResult(10, 10);
  EXPECT_EQ(Point({K(12), Num(kGeo2dN, 4)}), kGeo2dBeyondContour);
  ASSERT_EQ(Geo2dDefine(kGeo2dLine, 90, {K(12), Num(kGeo2dN, 2)}).Error, 0);
  EXPECT_NEAR(Geo2dCoreBlock.RX, -1, 1e-15);
  EXPECT_NEAR(Geo2dCoreBlock.RV, 10, 1e-15);
  EXPECT_EQ(Geo2dDefine(kGeo2dCircle, 90, {K(12), Num(kGeo2dN, 2)}).Error, kGeo2dNotArc);
  EXPECT_EQ(Geo2dDefine(kGeo2dLine, 90, {K(12), Num(kGeo2dN, 3)}).Error, kGeo2dBeyondContour);
  // The kind of element N2 (the defined letter is the first N).
  const Geo2dDefinitionResult kind = Value(kGeo2dX, {K(11), Num(kGeo2dN, 0), Num(kGeo2dN, 3)});
  EXPECT_EQ(Geo2dCoreBlock.Operation, 36868);
  EXPECT_EQ(kind.Value, -2);
}

TEST_F(QueryTest, TouchingLines) {
  // Direction 0: below the square for the contour as written (on the line's right), above for
  // it reversed.
  ASSERT_EQ(Geo2dDefine(kGeo2dLine, 90, {K(11), Num(kGeo2dA, 0)}).Error, 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4160);
  EXPECT_NEAR(Geo2dCoreBlock.RV, -10, 1e-12);
  ASSERT_EQ(Geo2dDefine(kGeo2dLine, 90, {Minus(K(11)), Num(kGeo2dA, 0)}).Error, 0);
  EXPECT_NEAR(Geo2dCoreBlock.RV, 0, 1e-12);
  // From a point right of the square: through a corner, the square on one side.
  PutPoint(20, 20, 5);
  for (bool minus : {false, true}) {
    SCOPED_TRACE(minus);
    ASSERT_EQ(Geo2dDefine(kGeo2dLine, 90, {minus ? Minus(K(11)) : K(11), P(20)}).Error, 0);
    const auto& b = Geo2dCoreBlock;
    EXPECT_NEAR(b.RX * 20 + b.RY * 5 + b.RV, 0, 1e-9);
    const double y = minus ? 10 : 0;
    EXPECT_NEAR(b.RX * 10 + b.RY * y + b.RV, 0, 1e-9);
  }
  // From inside there is none.
  PutPoint(21, 5, 5);
  EXPECT_EQ(Geo2dDefine(kGeo2dLine, 90, {K(11), P(21)}).Error, kGeo2dNotArc);
}

TEST_F(QueryTest, TravelDistanceBetweenContours) {
  ASSERT_EQ(Polyline(13, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 120), 0);
  ASSERT_EQ(Polyline(14, {{5, 0}, {6, 0}, {6, 1}, {5, 1}, {5, 0}}, 130), 0);
  const Geo2dDefinitionResult d = Value(kGeo2dM, {K(13), K(14), Num(kGeo2dA, 0)});
  EXPECT_EQ(Geo2dCoreBlock.Operation, 8512);
  ASSERT_EQ(d.Error, 0);
  EXPECT_NEAR(d.Value, 4, 1e-12);
  EXPECT_EQ(Value(kGeo2dM, {K(13), K(14), Num(kGeo2dA, 180)}).Error, kGeo2dNoContact);
  // The point of contact on K2, and K1 moved there.
  ASSERT_EQ(Point({K(13), K(14), Num(kGeo2dA, 0)}), 0);
  EXPECT_NEAR(Geo2dCoreBlock.RX, 5, 1e-12);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 15, {K(13), K(14), Num(kGeo2dA, 0)}).Error, 0);
  EXPECT_NEAR(Records(15)[0].X, 4, 1e-12);
  // Touching already: 0. Moving up the square 11 holding 13 meets its top side.
  ASSERT_EQ(Polyline(16, {{1, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 0}}, 140), 0);
  EXPECT_NEAR(Value(kGeo2dM, {K(13), K(16), Num(kGeo2dA, 0)}).Value, 0, 1e-12);
  EXPECT_NEAR(Value(kGeo2dM, {K(13), K(11), Num(kGeo2dA, 90)}).Value, 9, 1e-12);
  // Overlapping squares cannot move apart along the way without passing through each other.
  ASSERT_EQ(Polyline(17, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}, {0.5, 0.5}}, 150), 0);
  EXPECT_EQ(Value(kGeo2dM, {K(13), K(17), Num(kGeo2dA, 0)}).Error, kGeo2dContoursCoincide);
}

TEST_F(QueryTest, TravelOfArcs) {
  // A circle of radius 1 about (0, 0) as two half circles, towards a circle of radius 2 about
  // (10, 0) and towards a line x = 5.
  PutPoint(1, 1, 0);
  PutLine(2, 0, 1, 0);
  PutCircle(3, 0, 0, 1);
  ASSERT_EQ(Polyline(20, {{5, -3}, {5, 3}}, 120), 0);
  PutCircle(4, 10, 0, 2);
  PutPoint(5, 12, 0);
  // Single arcs: a chain from a point round its circle back to it.
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 21, {P(1), C(3), P(1)}, 1).Error, 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 22, {P(5), C(4), P(5)}, 1).Error, 0);
  EXPECT_NEAR(Value(kGeo2dM, {K(21), K(20), Num(kGeo2dA, 0)}).Value, 4, 1e-9);
  EXPECT_NEAR(Value(kGeo2dM, {K(21), K(22), Num(kGeo2dA, 0)}).Value, 7, 1e-9);
  // A slanted segment: the circle touches it where its normal is the segment's.
  ASSERT_EQ(Polyline(24, {{5, -3}, {8, 3}}, 160), 0);
  EXPECT_NEAR(Value(kGeo2dM, {K(21), K(24), Num(kGeo2dA, 0)}).Value, 6.5 - std::sqrt(45.0) / 6, 1e-9);
  EXPECT_NEAR(Geo2dCoreBlock.X[0], 6.5 - std::sqrt(45.0) / 6 + 6 / std::sqrt(45.0), 1e-9);
  // Inside a larger circle the front meets it from within.
  PutCircle(6, 1, 0, 5);
  PutPoint(7, 6, 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 25, {P(7), C(6), P(7)}, 1).Error, 0);
  EXPECT_NEAR(Value(kGeo2dM, {K(21), K(25), Num(kGeo2dA, 0)}).Value, 5, 1e-9);
  // The same circle twice.
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 23, {P(1), C(3), P(1)}, 1).Error, 0);
  EXPECT_EQ(Value(kGeo2dM, {K(21), K(23), Num(kGeo2dA, 0)}).Error, kGeo2dContoursCoincide);
}

}  // namespace
}  // namespace kv::cad
