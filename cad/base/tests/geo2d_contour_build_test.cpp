#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <tuple>

#include "cad/base/tests/geo2d_fixture.h"

namespace kv::cad {
namespace {

TEST_F(Geo2dTest, PolylineMergesSegmentsOnOneLine) {
  ASSERT_EQ(Polyline(11, {{0, 0}, {5, 0}, {10, 0}, {10, 5}}), 0);
  ExpectRecords(Records(11), {{2, 0, 0}, {2, 10, 0}, {1, 10, 5}});
  PutLine(20, 0, 1, 0);
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 12, {P(100), L(20)}, 2).Error, kGeo2dBadOperation);
  EXPECT_EQ(Polyline(12, {{0, 0}, {0, 0}}, 200), kGeo2dCoincident);
}

TEST_F(Geo2dTest, ChainRunsFromVertexToVertexWithFillets) {
  PutPoint(11, 0, 0);
  PutLine(12, 0, 1, 0);     // y = 0
  PutLine(13, -1, 0, 10);   // x = 10
  PutPoint(14, 10, 5);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 20, {P(11), L(12), Num(kGeo2dR, 2), L(13), P(14)}, 1).Error, 0);
  const auto r = Records(20);
  ExpectRecords(r, {{2, 0, 0}, {3, 8, 0}, {2, 10, 2}, {1, 10, 5}});
  EXPECT_NEAR(r[1].A, 8, 1e-12);
  EXPECT_NEAR(r[1].B, 2, 1e-12);
  EXPECT_NEAR(r[1].C, 2, 1e-12);
  // The radius item became the fillet's circle.
  EXPECT_EQ(Geo2dStackKind(4), kGeo2dCircle);
  EXPECT_EQ(Geo2dStack.ItemSize(4), sizeof(TGeo2dStackGeometry));

  // Line into a circle: side +1 takes the crossing met first, N the other; the circle's sign
  // gives the arc's sense.
  PutPoint(15, -10, 0);
  PutCircle(16, 0, 0, 5);
  PutPoint(17, 0, 5);
  const struct {
    std::vector<Geo2dOperand> ops;
    double vx;
    int arcKind;
  } cases[] = {
      {{P(15), L(12), C(16), P(17)}, -5, 3},
      {{P(15), L(12), Minus(C(16)), P(17)}, -5, -3},
      {{P(15), L(12), Num(kGeo2dN, 1), C(16), P(17)}, 5, 3},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Geo2dDefine(kGeo2dContour, 21, c.ops, 1).Error, 0);
    ExpectRecords(Records(21), {{2, -10, 0}, {c.arcKind, c.vx, 0}, {1, 0, 5}});
  }
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 22, {P(11), L(12), Num(kGeo2dX, 1), P(14)}, 1).Error,
            kGeo2dChainKind);
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 22, {P(14), L(12), P(11)}, 1).Error, kGeo2dPointOffLine);
}

TEST_F(Geo2dTest, TangentArcChain) {
  PutLine(11, 0, 1, 0);
  // Points straight ahead on the start line make one line element.
  for (const auto& [n, x, y] : {std::tuple{21, 0.0, 0.0}, {22, 3.0, 0.0}, {23, 7.0, 0.0}, {24, 2.0, 2.0}})
    PutPoint(n, x, y);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 30, {L(11), P(21), P(22), P(23)}, 3).Error, 0);
  ExpectRecords(Records(30), {{2, 0, 0}, {1, 7, 0}});
  // A point to the left: a counter-clockwise arc leaving along the line, then onwards tangent.
  PutPoint(25, 2, 4);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 31, {L(11), P(21), P(24), P(25)}, 3).Error, 0);
  const auto r = Records(31);
  ExpectRecords(r, {{3, 0, 0}, {2, 2, 2}, {1, 2, 4}}, 1e-9);
  EXPECT_NEAR(r[0].A, 0, 1e-12);
  EXPECT_NEAR(r[0].B, 2, 1e-12);
  EXPECT_NEAR(r[0].C, 2, 1e-12);
}

TEST_F(Geo2dTest, TangentArcChainLeavesEveryPointAlongTheDirection) {
  PutLine(11, 0, 1, 0);
  PutPoint(21, 0, 0);
  PutPoint(22, 2, 2);
  PutPoint(23, 5, 1);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 30, {L(11), P(21), P(22), P(23)}, 3).Error, 0);
  const auto r = Records(30);
  ASSERT_EQ(r.size(), 3u);
  // Tangent at the shared point: both arcs' radii there lie on one line.
  const double ax = r[0].A - 2, ay = r[0].B - 2, bx = r[1].A - 2, by = r[1].B - 2;
  EXPECT_NEAR(ax * by - ay * bx, 0, 1e-9);
  EXPECT_EQ(r[0].Kind, 3);
  EXPECT_EQ(r[1].Kind, -3);
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 32, {L(11), P(22), P(23)}, 3).Error, kGeo2dPointOffLine);
}

TEST_F(Geo2dTest, SpiralWithStartAndEndOnOneRayTurnsOnce) {
  PutPoint(11, 0, 0);
  PutPoint(12, 1, 0);
  PutPoint(13, 2, 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 20, {Num(kGeo2dM, 0.001), P(11), P(12), P(13)}, 4).Error, 0);
  const auto r = Records(20);
  ASSERT_GT(r.size(), 8u);
  EXPECT_NEAR(r.front().X, 1, 1e-12);
  EXPECT_NEAR(r.back().X, 2, 1e-9);
  EXPECT_NEAR(r.back().Y, 0, 1e-9);
  // Counter-clockwise arcs through points that go once round the centre, ever farther out.
  double turn = 0;
  for (size_t i = 0; i + 1 < r.size(); ++i) {
    ASSERT_EQ(r[i].Kind, 3);
    double a = std::atan2(r[i + 1].Y, r[i + 1].X) - std::atan2(r[i].Y, r[i].X);
    if (a < 0) a += 2 * std::numbers::pi;
    turn += a;
    EXPECT_GT(std::hypot(r[i + 1].X, r[i + 1].Y), std::hypot(r[i].X, r[i].Y));
  }
  EXPECT_NEAR(turn, 2 * std::numbers::pi, 1e-9);
  // A negative M turns the other way.
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 21, {Num(kGeo2dM, -0.01), P(11), P(12), P(13)}, 4).Error, 0);
  EXPECT_EQ(Records(21).front().Kind, -3);
}

TEST_F(Geo2dTest, SmoothCurveWithinTheTolerance) {
  PutLine(11, 0, 1, 0);
  PutLine(12, 0, 1, 0);
  PutPoint(21, 0, 0);
  PutPoint(22, 5, 3);
  PutPoint(23, 10, 0);
  const int32_t before = KigiKontList->Last;
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 30, {Num(kGeo2dM, 0.00005), L(11), P(21), P(22), P(23), L(12)}, 8).Error,
            kGeo2dDegenerate);
  EXPECT_EQ(KigiKontList->Last, before);

  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 30, {Num(kGeo2dM, 0.01), L(11), P(21), P(22), P(23), L(12)}, 8).Error, 0);
  const auto r = Records(30);
  ASSERT_GT(r.size(), 10u);
  EXPECT_EQ(r.back().Kind, 1);
  EXPECT_NEAR(r.back().X, 10, 1e-12);
  bool throughMiddle = false;
  for (const auto& e : r) {
    if (std::fabs(e.X - 5) < 1e-9 && std::fabs(e.Y - 3) < 1e-9) throughMiddle = true;
    if (e.Kind != 1) {
      EXPECT_EQ(std::abs(e.Kind), 2);
    }
  }
  EXPECT_TRUE(throughMiddle);
  // Leaves the first point nearly along the start line.
  EXPECT_NEAR(r[0].A, 0, 0.15);
  // An end point off its end element.
  PutLine(13, 0, 1, -1);
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 31, {Num(kGeo2dM, 0.01), L(11), P(21), P(22), P(23), L(13)}, 8).Error,
            kGeo2dPointOffLine);
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 31, {Num(kGeo2dM, 0.01), L(13), P(21), P(22), P(23), L(12)}, 8).Error,
            kGeo2dStartOrOffset);
}

}  // namespace
}  // namespace kv::cad
