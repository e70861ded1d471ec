#include "cad/base/geo2d_primitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "cad/base/tests/geo2d_fixture.h"

namespace kv::cad {
namespace {

TGeo2dCoreBlock& B() { return Geo2dCoreBlock; }

void SetLine(int i, double a, double b, double c) {
  B().L[i][0] = a;
  B().L[i][1] = b;
  B().L[i][2] = c;
}

void SetCircle(int i, double x, double y, double r) {
  B().X[i] = x;
  B().Y[i] = y;
  B().R[i] = r;
}

TEST_F(Geo2dTest, LineThroughPointsAndItsCanonicalForm) {
  const struct {
    double x1, y1, x2, y2, a, b, c;
  } cases[] = {
      {1, 1, 1, 5, -1, 0, 1},   {1, 5, 1, 1, 1, 0, -1},   {0, 0, 10, 0, 0, 1, 0},
      {0, 0, 0, 10, -1, 0, 0},  {3, 2, -1, 2, 0, -1, 2},  {0, 0, 3, 4, -0.8, 0.6, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << k.x1 << "," << k.y1 << " -> " << k.x2 << "," << k.y2);
    ASSERT_TRUE(Geo2dLineThroughPoints(k.x1, k.y1, k.x2, k.y2));
    EXPECT_NEAR(B().RX, k.a, 1e-15);
    EXPECT_NEAR(B().RY, k.b, 1e-15);
    EXPECT_NEAR(B().RV, k.c, 1e-15);
  }
  double a = 1, b = 0, c = -1;
  EXPECT_TRUE(Geo2dLineNormalise(a, b, c));
  EXPECT_EQ(a, -1);
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(Geo2dLineNormalise(a, b, c));  // (-1, 0, 1) is canonical already
  Geo2dNormaliseLines = false;
  a = 1, b = 0, c = -1;
  EXPECT_FALSE(Geo2dLineNormalise(a, b, c));
  EXPECT_EQ(a, 1);

  EXPECT_FALSE(Geo2dLineThroughPoints(2, 2, 2 + 5e-6, 2 - 5e-6));
  EXPECT_EQ(B().Error, kGeo2dCoincident);
}

TEST_F(Geo2dTest, CrossingsOfLinesAndCircles) {
  SetLine(0, 0, 1, 0);
  SetLine(1, -1, 0, 3);
  ASSERT_TRUE(Geo2dCrossLines());
  EXPECT_NEAR(B().RX, 3, 1e-15);
  EXPECT_NEAR(B().RY, 0, 1e-15);
  SetLine(1, 0, -1, 2);
  EXPECT_FALSE(Geo2dCrossLines());
  EXPECT_EQ(B().Error, kGeo2dParallel);

  // y = 0 against the circle about the origin: side +1 is met first along the line.
  B().Error = 0;
  SetCircle(0, 0, 0, 5);
  for (int side : {1, -1}) {
    B().Side = static_cast<int16_t>(side);
    ASSERT_TRUE(Geo2dCrossLineCircle());
    EXPECT_NEAR(B().RX, -5.0 * side, 1e-12);
  }
  // At distance R (within 1e-5) both sides give the one tangent point.
  SetLine(0, 0, 1, -5 - 4e-6);
  for (int side : {1, -1}) {
    B().Side = static_cast<int16_t>(side);
    ASSERT_TRUE(Geo2dCrossLineCircle());
    EXPECT_NEAR(B().RX, 0, 1e-12);
    EXPECT_NEAR(B().RY, 5 + 4e-6, 1e-12);
  }
  SetLine(0, 0, 1, -6);
  EXPECT_FALSE(Geo2dCrossLineCircle());
  EXPECT_EQ(B().Error, kGeo2dLineMissesCircle);
  B().Error = 0;
  SetCircle(0, 0, 0, 0);
  EXPECT_FALSE(Geo2dCrossLineCircle());
  EXPECT_EQ(B().Error, kGeo2dPointOffLine);
}

TEST_F(Geo2dTest, CrossingsOfTwoCircles) {
  B().Side = 1;
  SetCircle(0, 0, 0, 3);
  SetCircle(1, 5, 0, 4);
  ASSERT_TRUE(Geo2dCrossCircles());
  EXPECT_NEAR(B().RX, 1.8, 1e-12);
  EXPECT_NEAR(B().RY, 2.4, 1e-12);  // left of the way from the first centre to the second
  B().Side = -1;
  ASSERT_TRUE(Geo2dCrossCircles());
  EXPECT_NEAR(B().RY, -2.4, 1e-12);
  // 7 apart they touch in one point; 7.1 apart they miss.
  SetCircle(1, 7, 0, 4);
  for (int side : {1, -1}) {
    B().Side = static_cast<int16_t>(side);
    ASSERT_TRUE(Geo2dCrossCircles());
    EXPECT_NEAR(B().RX, 3, 1e-12);
    EXPECT_NEAR(B().RY, 0, 1e-12);
  }
  SetCircle(1, 7.1, 0, 4);
  EXPECT_FALSE(Geo2dCrossCircles());
  EXPECT_EQ(B().Error, kGeo2dCirclesApart);
  B().Error = 0;
  SetCircle(1, 0, 0, 4);
  EXPECT_FALSE(Geo2dCrossCircles());
  EXPECT_EQ(B().Error, kGeo2dConcentric);
  // A point off the other circle: 19, not 8.
  B().Error = 0;
  SetCircle(1, 1, 1, 0);
  EXPECT_FALSE(Geo2dCrossCircles());
  EXPECT_EQ(B().Error, kGeo2dNotOnCircle);
}

TEST_F(Geo2dTest, TangentsAndFilletCircles) {
  // Common tangent of two circles of radius 1 about (0, 0) and (10, 0).
  SetCircle(0, 0, 0, 1);
  SetCircle(1, 10, 0, 1);
  ASSERT_TRUE(Geo2dCommonTangent());
  EXPECT_NEAR(B().RX, 0, 1e-12);
  EXPECT_NEAR(B().RY, 1, 1e-12);
  EXPECT_NEAR(B().RV, 1, 1e-12);  // y = -1: both centres at distance +1
  SetCircle(1, 0, 0, 2);
  EXPECT_FALSE(Geo2dCommonTangent());
  EXPECT_EQ(B().Error, kGeo2dNoSolution);

  // Radius 2 on the positive sides of y = 0 and x = 0.
  B().Error = 0;
  SetLine(0, 0, 1, 0);
  SetLine(1, 1, 0, 0);
  B().R[0] = 2;
  ASSERT_TRUE(Geo2dCircleTwoLines());
  EXPECT_NEAR(B().RX, 2, 1e-12);
  EXPECT_NEAR(B().RY, 2, 1e-12);

  // Radius 1 tangent to y = 0 and to the circle of radius 2 about (0, 4) from outside.
  SetLine(0, 0, 1, 0);
  SetCircle(0, 0, 4, -2);
  B().R[1] = 1;
  B().Side = 1;
  ASSERT_TRUE(Geo2dCircleLineRadius(0));
  EXPECT_NEAR(B().RY, 1, 1e-12);
  EXPECT_NEAR(std::hypot(B().RX, B().RY - 4), 3, 1e-12);
  EXPECT_EQ(B().R[0], -2);  // restored

  // Radius 1 through two points 2 apart: the centre on the chord's bisector.
  SetCircle(0, 0, 0, 0);
  SetCircle(1, 2, 0, 0);
  B().R[2] = 1;
  ASSERT_TRUE(Geo2dCircleCirclesRadius());
  EXPECT_NEAR(B().RX, 1, 1e-12);
  EXPECT_NEAR(B().RY, 0, 1e-6);
  SetCircle(1, 0, 0, 0);
  EXPECT_FALSE(Geo2dCircleCirclesRadius());
  EXPECT_EQ(B().Error, kGeo2dConcentric);
}

TEST_F(Geo2dTest, SpansArcsAndElements) {
  EXPECT_TRUE(Geo2dInSpan(0, 0, 10, 0, 5, 0));
  EXPECT_FALSE(Geo2dInSpan(0, 0, 10, 0, 10, 0));  // half-open
  EXPECT_TRUE(Geo2dInSpan(0, 0, 10, 0, 0, 0));
  EXPECT_TRUE(Geo2dInSpan(2, 0, 2, 10, 7, 3));  // vertical: only y counts
  EXPECT_TRUE(Geo2dInSpan(2, 3, 2, 3, 2, 3));   // a null segment: its point
  EXPECT_FALSE(Geo2dInSpan(2, 3, 2, 3, 2, 4));
  B().RX = 5;
  B().RY = 9;
  EXPECT_TRUE(Geo2dOnSegment(0, 0, 10, 0));

  // The quarter from (1, 0) to (0, 1) counter-clockwise, and the three quarters clockwise.
  const double h = std::sqrt(0.5);
  EXPECT_TRUE(Geo2dOnArc(1, 1, 0, 0, 1, h, h));
  EXPECT_FALSE(Geo2dOnArc(1, 1, 0, 0, 1, -h, -h));
  EXPECT_TRUE(Geo2dOnArc(-1, 1, 0, 0, 1, -h, -h));
  EXPECT_TRUE(Geo2dOnArc(-1, 1, 0, 0, 1, 0, 1));

  TGeo2dContourElem arc = Geo2dArcRecord(1, 0, 0, 0, 1);
  const TGeo2dContourElem end = Geo2dNodeRecord(0, 1);
  EXPECT_NEAR(Geo2dElementLength(arc, end), std::numbers::pi / 2, 1e-12);
  arc = Geo2dArcRecord(1, 0, 0, 0, -1);
  EXPECT_NEAR(Geo2dElementLength(arc, end), 3 * std::numbers::pi / 2, 1e-12);
  EXPECT_NEAR(Geo2dElementLength(arc, Geo2dNodeRecord(1, 0)), 2 * std::numbers::pi, 1e-12);  // a full turn
  TGeo2dContourElem line = Geo2dNodeRecord(0, 0);
  ASSERT_TRUE(Geo2dLineElement(line, 3, 4));
  EXPECT_EQ(line.Kind, 2);
  EXPECT_NEAR(Geo2dElementLength(line, Geo2dNodeRecord(3, 4)), 5, 1e-12);
  B().X[0] = 1.5;
  B().Y[0] = 2;
  EXPECT_TRUE(Geo2dOnElement(line, Geo2dNodeRecord(3, 4)));
  ASSERT_TRUE(Geo2dLineElement(line, -3, 0));
  EXPECT_EQ(line.Kind, -2);  // B < 0
  ASSERT_TRUE(Geo2dLineElement(line, 0, -2));
  EXPECT_EQ(line.Kind, -2);  // (1, 0, 0): vertical with A > 0
  ASSERT_TRUE(Geo2dLineElement(line, 0, 2));
  EXPECT_EQ(line.Kind, 2);
}

TEST_F(Geo2dTest, MirrorAndDirection) {
  SetLine(0, -std::sqrt(0.5), std::sqrt(0.5), 0);  // y = x
  double x = 3, y = 1;
  Geo2dMirrorPoint(x, y);
  EXPECT_NEAR(x, 1, 1e-12);
  EXPECT_NEAR(y, 3, 1e-12);
  EXPECT_EQ(Geo2dPointAngle(5, 5, 5, 5), 0);
  EXPECT_EQ(Geo2dPointAngle(-1, 5e-6, 0, 0), std::numbers::pi);
  EXPECT_EQ(Geo2dPointAngle(0, -2, 0, 0), -std::numbers::pi / 2);
  EXPECT_NEAR(Geo2dPointAngle(-1, -1, 0, 0), 5 * std::numbers::pi / 4, 1e-12);
}

}  // namespace
}  // namespace kv::cad
