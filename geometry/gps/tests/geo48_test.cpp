// The plane-geometry operations on the registers, with their tolerances and errors.
#include "errors/gps.h"
#include "geometry/gps/geo48.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/error_byte.h"

namespace kv {
namespace {

class Geo48 : public testing::Test {
 protected:
  void SetUp() override {
    ErrorByte = 0;
    GpsSide = 1;
    GpsPositiv = 1;
    for (double* r : {GpsX, GpsY, GpsA, GpsR, GpsRes})
      for (int i = 0; i <= kGpsSlots; ++i) r[i] = 0;
  }
  void TearDown() override {
    ErrorByte = 0;
    GpsPositiv = 1;
  }
  static void Circle(int slot, double x, double y, double r) {
    GpsX[slot] = x;
    GpsY[slot] = y;
    GpsR[slot] = r;
  }
  // The result point, or the error byte when one was set.
  static testing::AssertionResult ResultIs(double x, double y) {
    if (ErrorByte != 0) return testing::AssertionFailure() << "error " << int(ErrorByte);
    if (std::fabs(GpsRes[1] - x) > 1e-9 || std::fabs(GpsRes[2] - y) > 1e-9)
      return testing::AssertionFailure() << "(" << GpsRes[1] << ", " << GpsRes[2] << ")";
    return testing::AssertionSuccess();
  }
};

TEST_F(Geo48, SignTolAndSnappedSineCosine) {
  EXPECT_EQ(Geo48SignTol(1e-5), 0);
  EXPECT_EQ(Geo48SignTol(1.00001e-5), 1);
  EXPECT_EQ(Geo48SignTol(-1.00001e-5), -1);
  double s, c;
  Geo48AngleSinCos(std::numbers::pi / 2, s, c);
  EXPECT_EQ(s, 1.0);
  EXPECT_EQ(c, 0.0);
  Geo48AngleSinCos(1e-7, s, c);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(c, 1.0);
  Geo48AngleSinCos(std::numbers::pi, s, c);
  EXPECT_EQ(s, 0.0);
  EXPECT_EQ(c, -1.0);
  Geo48AngleSinCos(0.5, s, c);
  EXPECT_EQ(s, std::sin(0.5));
}

TEST_F(Geo48, NormalizeLineOrientsTowardsPlusXAndUpwards) {
  struct Case {
    double a, b, c;
    uint8_t positiv;
    double wa, wb, wc;
    bool negated;
  } const cases[] = {
      {0, -1, 3, 1, 0, 1, -3, true},      // running towards -x
      {1, 0, -2, 1, -1, 0, 2, true},      // vertical downwards
      {-1, 0, 2, 1, -1, 0, 2, false},     // vertical upwards stays
      {0.6, 0.8, 1, 1, 0.6, 0.8, 1, false},
      {1.0000001, 3e-6, 0, 1, -1, 0, 0, true},  // snapped first, then turned
      {0, -1, 3, 0, 0, -1, 3, false},     // POSITIV OFF: only snapped
  };
  for (const Case& k : cases) {
    GpsPositiv = k.positiv;
    double a = k.a, b = k.b, c = k.c;
    EXPECT_EQ(Geo48NormalizeLine(a, b, c), k.negated) << k.a << " " << k.b;
    EXPECT_EQ(a, k.wa);
    EXPECT_EQ(b, k.wb);
    EXPECT_EQ(c, k.wc);
  }
}

TEST_F(Geo48, CrossLinesAndParallelLines) {
  GpsLine[1] = {0, 1, -2};  // y = 2
  GpsLine[2] = {-1, 0, 3};  // x = 3
  GpsRes[3] = 7;
  Geo48CrossLines();
  EXPECT_TRUE(ResultIs(3, 2));
  EXPECT_EQ(GpsRes[3], 7);  // left as it was
  GpsLine[2] = {0, -1, 5};
  Geo48CrossLines();
  EXPECT_EQ(ErrorByte, err::gps::LinesParallel);
  EXPECT_EQ(GpsRes[1], 3);
}

TEST_F(Geo48, LineCircleCrossingsBySideTangentAndMiss) {
  GpsLine[1] = {0, 1, 0};  // y = 0 towards +x
  Circle(1, 5, 0, 3);
  Geo48CrossLineCircle();
  EXPECT_TRUE(ResultIs(2, 0));  // met first along the direction
  GpsSide = -1;
  Geo48CrossLineCircle();
  EXPECT_TRUE(ResultIs(8, 0));
  // A tangent line gives the foot point on both sides.
  Circle(1, 5, 3 + 5e-6, 3);
  for (int side : {1, -1}) {
    GpsSide = side;
    Geo48CrossLineCircle();
    EXPECT_TRUE(ResultIs(5, 0));
  }
  Circle(1, 5, 4, 3);
  Geo48CrossLineCircle();
  EXPECT_EQ(ErrorByte, err::gps::LineMissesCircle);
  ErrorByte = 0;
  Circle(1, 5, 4, 0);
  Geo48CrossLineCircle();
  EXPECT_EQ(ErrorByte, err::gps::LineMissesPoint);
}

TEST_F(Geo48, CircleCrossingsAndTheirErrors) {
  Circle(1, 0, 0, 5);
  Circle(2, 8, 0, 5);
  Geo48CrossCircles();
  EXPECT_TRUE(ResultIs(4, 3));  // left of the direction from centre 1 to centre 2
  GpsSide = -1;
  Geo48CrossCircles();
  EXPECT_TRUE(ResultIs(4, -3));
  struct Case {
    double x2, r1, r2;
    uint8_t error;
  } const errors[] = {
      {1e-6, 5, 5, err::gps::CentresCoincide},
      {20, 5, 5, err::gps::CirclesApart},
      {1, 5, 1, err::gps::CirclesApart},  // one inside the other
      {20, 5, 0, err::gps::CircleMissesPoint},
      {1e-6, 0, 5, err::gps::CircleMissesPoint},
  };
  for (const Case& k : errors) {
    ErrorByte = 0;
    Circle(1, 0, 0, k.r1);
    Circle(2, k.x2, 0, k.r2);
    Geo48CrossCircles();
    EXPECT_EQ(ErrorByte, k.error) << k.x2 << " " << k.r1 << " " << k.r2;
  }
}

TEST_F(Geo48, LineThroughPointsKeepsTheNormalLeft) {
  struct Case {
    double x1, y1, x2, y2, a, b, c;
  } const cases[] = {
      {0, 0, 0, 5, -1, 0, 0},
      {2, 0, 2, -5, 1, 0, -2},
      {0, 3, 4, 3, 0, 1, -3},
      {0, 3, -4, 3, 0, -1, 3},
      {0, 0, 3, 4, -0.8, 0.6, 0},
  };
  for (const Case& k : cases) {
    Geo48LineThroughPoints(k.x1, k.y1, k.x2, k.y2);
    ASSERT_EQ(ErrorByte, 0);
    EXPECT_NEAR(GpsRes[1], k.a, 1e-11);
    EXPECT_NEAR(GpsRes[2], k.b, 1e-11);
    EXPECT_NEAR(GpsRes[3], k.c, 1e-11);
  }
  GpsRes[1] = 42;
  Geo48LineThroughPoints(1, 1, 1 + 4e-6, 1 - 4e-6);
  EXPECT_EQ(ErrorByte, err::gps::PointsCoincide);
  EXPECT_EQ(GpsRes[1], 42);
}

TEST_F(Geo48, ReflectPointInTheLine) {
  GpsLine[1] = {-1, 0, 2};  // x = 2
  double x = 5, y = 7;
  Geo48ReflectPoint(x, y);
  EXPECT_DOUBLE_EQ(x, -1);
  EXPECT_DOUBLE_EQ(y, 7);
}

TEST_F(Geo48, TangentLineOfTwoCirclesBySignedRadii) {
  Circle(1, 0, 0, 1);
  Circle(2, 10, 0, 1);
  Geo48TangentTwoCircles();
  ASSERT_EQ(ErrorByte, 0);
  EXPECT_NEAR(GpsRes[1], 0, 1e-12);
  EXPECT_NEAR(GpsRes[2], 1, 1e-12);
  EXPECT_NEAR(GpsRes[3], 1, 1e-12);  // y = -1, both centres 1 to its left
  GpsR[2] = -1;                       // the crossed tangent
  Geo48TangentTwoCircles();
  const double a = GpsRes[1], b = GpsRes[2], c = GpsRes[3];
  EXPECT_NEAR(a * 0 + b * 0 + c, 1, 1e-9);
  EXPECT_NEAR(a * 10 + b * 0 + c, -1, 1e-9);
  EXPECT_NEAR(a * a + b * b, 1, 1e-12);
  Circle(2, 1, 0, 5);  // one circle inside the other
  Geo48TangentTwoCircles();
  EXPECT_EQ(ErrorByte, err::gps::NoTangent);
}

TEST_F(Geo48, OffsetLinesCrossing) {
  GpsLine[1] = {0, 1, 0};   // y = 0
  GpsLine[2] = {-1, 0, 0};  // x = 0 upwards: left is -x
  GpsR[1] = 2;
  Geo48CrossOffsetLines();
  EXPECT_TRUE(ResultIs(-2, 2));
  EXPECT_EQ(GpsRes[3], 2);
  GpsLine[2] = {0, -1, 4};
  Geo48CrossOffsetLines();
  EXPECT_EQ(ErrorByte, err::gps::LinesParallel);
}

TEST_F(Geo48, TangentCirclesPutTheirTemporaryChangesBack) {
  // Radius 2 touching y = 0 and the circle about (0, 5) of radius 1, from outside.
  GpsLine[1] = {0, 1, 0};
  Circle(1, 0, 5, -1);
  GpsR[2] = 2;
  Geo48TangentCircleLineCircle(0);
  ASSERT_EQ(ErrorByte, 0);
  EXPECT_NEAR(GpsRes[2], 2, 1e-12);
  EXPECT_NEAR(std::hypot(GpsRes[1], GpsRes[2] - 5), 3, 1e-9);
  EXPECT_EQ(GpsRes[3], 2);
  EXPECT_EQ(GpsLine[1].C, 0);
  EXPECT_EQ(GpsR[1], -1);
  // Too far away: error 7, registers back as well.
  Circle(1, 0, 50, 1);
  Geo48TangentCircleLineCircle(-1);
  EXPECT_EQ(ErrorByte, err::gps::NoTangent);
  EXPECT_EQ(GpsR[1], 1);
  EXPECT_EQ(GpsLine[1].C, 0);
  ErrorByte = 0;
  // Through two points with radius 5.
  Circle(1, 0, 0, 0);
  Circle(2, 6, 0, 0);
  GpsR[3] = 5;
  Geo48TangentCircleTwoCircles();
  EXPECT_TRUE(ResultIs(3, 4));
  EXPECT_EQ(GpsR[1], 0);
  EXPECT_EQ(GpsR[2], 0);
  Circle(2, 0, 1e-6, 0);
  Geo48TangentCircleTwoCircles();
  EXPECT_EQ(ErrorByte, err::gps::CentresCoincide);
}

TEST_F(Geo48, LengthAlongLinesAndArcs) {
  const TGpsElement line{2, 0, 1, 1, 0, 0, 0};
  EXPECT_DOUBLE_EQ(Geo48LengthAlongElement(line, {1, 0, 4, 5, 0, 0, 0}), 5);
  EXPECT_DOUBLE_EQ(Geo48LengthAlongElement(line, {1, 0, 1 + 4e-6, 9, 0, 0, 0}), 8);
  // Counter-clockwise quarter, clockwise three quarters, and a full circle.
  const TGpsElement ccw{3, 0, 2, 0, 0, 0, 2};
  EXPECT_NEAR(Geo48LengthAlongElement(ccw, {1, 0, 0, 2, 0, 0, 0}), std::numbers::pi, 1e-9);
  const TGpsElement cw{-3, 0, 2, 0, 0, 0, -2};
  EXPECT_NEAR(Geo48LengthAlongElement(cw, {1, 0, 0, 2, 0, 0, 0}), 3 * std::numbers::pi, 1e-9);
  EXPECT_NEAR(Geo48LengthAlongElement(ccw, {1, 0, 2, 0, 0, 0, 0}), 4 * std::numbers::pi, 1e-9);
  EXPECT_EQ(Geo48LengthAlongElement({1, 0, 0, 0, 0, 0, 0}, line), 0);
}

TEST_F(Geo48, PointInSegmentAndArc) {
  GpsRes[1] = 1;
  GpsRes[2] = 3;
  EXPECT_TRUE(Geo48PointInSegment(1, 0, 1, 5));    // vertical: y decides
  EXPECT_FALSE(Geo48PointInSegment(1, 4, 1, 5));
  EXPECT_TRUE(Geo48PointInSegment(0, 0, 2, 0));    // x decides, not the distance
  // A segment shorter than 1e-5 both ways holds only the points near its ends.
  EXPECT_TRUE(Geo48PointInSegment(1 + 8e-6, 3 + 8e-6, 1 + 9e-6, 3 + 9e-6));
  EXPECT_FALSE(Geo48PointInSegment(5, 5, 5 + 4e-6, 5));
  // The upper half of the unit circle from (1, 0) to (-1, 0) counter-clockwise; clockwise the
  // lower half. Apart from the ends one accepts what the other rejects.
  const double pts[][2] = {{0, 1}, {0, -1}, {0.6, 0.8}, {-0.6, -0.8}};
  for (const auto& p : pts) {
    const bool ccw = Geo48PointInArc(1, 1, 0, -1, 0, p[0], p[1]);
    const bool cw = Geo48PointInArc(-1, 1, 0, -1, 0, p[0], p[1]);
    EXPECT_NE(ccw, cw) << p[0] << " " << p[1];
    EXPECT_EQ(ccw, p[1] > 0);
  }
  EXPECT_TRUE(Geo48PointInArc(1, 1, 0, -1, 0, 1, 0));
  EXPECT_TRUE(Geo48PointInArc(-1, 1, 0, -1, 0, -1, 0));
}

TEST_F(Geo48, PointOnLineAndArcElements) {
  const TGpsElement line{2, 0, 0, 0, 0, 1, 0}, lineEnd{1, 0, 4, 0, 0, 0, 0};
  const TGpsElement arc{3, 0, 2, 0, 0, 0, 2}, arcEnd{1, 0, 0, 2, 0, 0, 0};
  struct Case {
    const TGpsElement &e, &f;
    double x, y;
    bool on;
  } const cases[] = {
      {line, lineEnd, 3, 0, true},      {line, lineEnd, 5, 0, false},   {line, lineEnd, 3, 1e-4, false},
      {arc, arcEnd, std::sqrt(2.0), std::sqrt(2.0), true},              {arc, arcEnd, -2, 0, false},
      {arc, arcEnd, 1, 1, false},       {lineEnd, line, 4, 0, false},
  };
  for (const Case& k : cases) {
    GpsX[1] = GpsRes[1] = k.x;
    GpsY[1] = GpsRes[2] = k.y;
    EXPECT_EQ(Geo48PointOnElement(k.e, k.f), k.on) << k.x << " " << k.y;
  }
}

TEST_F(Geo48, MakeLineElementFromItsStart) {
  TGpsElement e{1, 5, 1, 1, 0, 0, 0};
  Geo48MakeLineElement(e, 1, 4);
  // Packed fields are compared by value.
  EXPECT_EQ(+e.Kind, 2);
  EXPECT_EQ(+e.Word2, 5);
  EXPECT_EQ(+e.P1, -1);
  EXPECT_EQ(+e.P2, 0);
  EXPECT_EQ(+e.P3, 1);
}

}  // namespace
}  // namespace kv
