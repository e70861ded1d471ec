#include <gtest/gtest.h>

#include <cmath>

#include "cad/base/tests/geo2d_fixture.h"

namespace kv::cad {
namespace {

// Contour 11: the line from (0, 0) to (10, 0), then a counter-clockwise half circle about
// (10, 5) to (10, 10).
class EditTest : public Geo2dTest {
 protected:
  void SetUp() override {
    Geo2dTest::SetUp();
    PutPoint(1, 0, 0);
    PutLine(2, 0, 1, 0);
    PutCircle(3, 10, 5, 5);
    PutPoint(4, 10, 10);
    ASSERT_EQ(Geo2dDefine(kGeo2dContour, 11, {P(1), L(2), C(3), P(4)}, 1).Error, 0);
  }
  static int16_t Define(int32_t n, const std::vector<Geo2dOperand>& ops, int32_t operation = 0) {
    return Geo2dDefine(kGeo2dContour, n, ops, operation).Error;
  }
};

TEST_F(EditTest, CopyAndReverse) {
  ASSERT_EQ(Define(12, {K(11)}), 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4096);
  EXPECT_EQ(Head(12).First, Head(11).First);  // the same records
  EXPECT_EQ(Head(12).Last, Head(11).Last);

  ASSERT_EQ(Define(13, {Minus(K(11))}), 0);
  const auto r = Records(13);
  ExpectRecords(r, {{-3, 10, 10}, {-2, 10, 0}, {1, 0, 0}}, 1e-9);
  EXPECT_EQ(r[0].A, 10);
  EXPECT_EQ(r[0].B, 5);
  EXPECT_EQ(r[0].C, -5);
  EXPECT_NEAR(r[1].B, -1, 1e-15);
}

TEST_F(EditTest, MirrorTranslateRotateScaleMove) {
  PutLine(20, -1, 0, 0);  // x = 0
  ASSERT_EQ(Define(12, {K(11), L(20)}), 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4097);
  auto r = Records(12);
  // Run backwards from the mirrored end: the arc keeps its sense.
  ExpectRecords(r, {{3, -10, 10}, {2, -10, 0}, {1, 0, 0}}, 1e-9);
  EXPECT_NEAR(r[0].A, -10, 1e-12);

  PutPoint(21, 5, 0);
  ASSERT_EQ(Define(13, {K(11), P(21), Num(kGeo2dA, 90)}), 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4180);
  // (1, 0) of the source goes to (5, 1): its start (0, 0) to (5, 0), its end (10, 10) to (-5, 10).
  ExpectRecords(Records(13), {{2, 5, 0}, {3, 5, 10}, {1, -5, 10}}, 1e-9);

  ASSERT_EQ(Define(14, {K(11), P(21)}), 0);
  ExpectRecords(Records(14), {{2, 5, 0}, {3, 15, 0}, {1, 15, 10}}, 1e-9);

  PutPoint(22, 0, 0);
  ASSERT_EQ(Define(15, {K(11), Num(kGeo2dM, -2), P(22)}), 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4372);
  r = Records(15);
  ExpectRecords(r, {{2, 0, 0}, {3, 20, 0}, {1, 20, 20}}, 1e-9);
  EXPECT_NEAR(r[1].C, 10, 1e-12);

  ASSERT_EQ(Define(16, {K(11), Num(kGeo2dM, 3), Num(kGeo2dA, 90)}), 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4416);
  ExpectRecords(Records(16), {{2, 0, 3}, {3, 10, 3}, {1, 10, 13}}, 1e-9);

  // About (10, 0) by 90 degrees, then to (0, 0): 4200.
  PutPoint(23, 10, 0);
  ASSERT_EQ(Define(17, {K(11), P(23), P(22), Num(kGeo2dA, 90)}), 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4200);
  ExpectRecords(Records(17), {{2, 0, -10}, {3, 0, 0}, {1, -10, 0}}, 1e-9);
}

TEST_F(Geo2dTest, RowAndRingOfCopies) {
  ASSERT_EQ(Polyline(11, {{0, 0}, {1, 0}}), 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 12, {K(11), Num(kGeo2dN, 3)}).Error, 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 20480);
  ExpectRecords(Records(12), {{2, 0, 0}, {1, 3, 0}});

  // A quarter chord about the origin, four times: a closed diamond.
  ASSERT_EQ(Polyline(13, {{1, 0}, {0, 1}}, 110), 0);
  PutPoint(20, 0, 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 14, {K(13), Num(kGeo2dN, 4), P(20)}).Error, 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 20500);
  ExpectRecords(Records(14), {{-2, 1, 0}, {-2, 0, 1}, {2, -1, 0}, {2, 0, -1}, {1, 1, 0}}, 1e-12);
  // Start and end at different distances from the centre.
  ASSERT_EQ(Polyline(15, {{1, 0}, {0, 2}}, 120), 0);
  const int32_t last = KigiKontList->Last;
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 16, {K(15), Num(kGeo2dN, 4), P(20)}).Error, kGeo2dInvalid);
  EXPECT_EQ(KigiKontList->Last, last);
}

TEST_F(Geo2dTest, PartsByNumberAndByPoints) {
  ASSERT_EQ(Polyline(11, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 12, {K(11), Num(kGeo2dN, 2), Num(kGeo2dN, 2)}).Error, 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 36864);
  ExpectRecords(Records(12), {{2, 10, 0}, {1, 10, 10}});
  for (auto [n1, n2] : {std::pair{3, 2}, {0, 1}, {2, 4}})
    EXPECT_EQ(Geo2dDefine(kGeo2dContour, 13, {K(11), Num(kGeo2dN, n1), Num(kGeo2dN, n2)}).Error, kGeo2dInvalid);

  // The points in reverse contour order.
  PutPoint(20, 10, 5);
  PutPoint(21, 5, 0);
  PutPoint(22, 20, 20);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 14, {K(11), P(20), P(21)}).Error, 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4136);
  ExpectRecords(Records(14), {{2, 5, 0}, {2, 10, 0}, {1, 10, 5}});
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 15, {K(11), P(20), P(22)}).Error, kGeo2dNotOnContour);
  // From a vertex: the copy begins with the next element.
  PutPoint(23, 10, 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 16, {K(11), P(23), P(20)}).Error, 0);
  ExpectRecords(Records(16), {{2, 10, 0}, {1, 10, 5}});
}

TEST_F(Geo2dTest, JoiningContours) {
  ASSERT_EQ(Polyline(11, {{0, 0}, {10, 0}}), 0);
  ASSERT_EQ(Polyline(12, {{10, 0}, {10, 10}}, 110), 0);
  ASSERT_EQ(Polyline(13, {{20, 5}, {30, 5}}, 120), 0);
  // Junction points coincide: the elements stay as they are.
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 20, {K(11), K(12)}, 8192).Error, 0);
  ExpectRecords(Records(20), {{2, 0, 0}, {2, 10, 0}, {1, 10, 10}});
  // A gap after a line: the line is redirected to the next start.
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 21, {K(11), K(13)}, 8192).Error, 0);
  ExpectRecords(Records(21), {{2, 0, 0}, {2, 20, 5}, {1, 30, 5}});
  // A radius rounds the corner.
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 22, {K(11), Num(kGeo2dR, 2), K(12)}, 8192).Error, 0);
  const auto r = Records(22);
  ExpectRecords(r, {{2, 0, 0}, {3, 8, 0}, {2, 10, 2}, {1, 10, 10}}, 1e-9);
  EXPECT_NEAR(r[1].A, 8, 1e-9);
  EXPECT_NEAR(r[1].B, 2, 1e-9);
  // A right turn: the fillet is retried with the radius negated.
  ASSERT_EQ(Polyline(14, {{10, 0}, {10, -10}}, 130), 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 23, {K(11), Num(kGeo2dR, 2), K(14)}, 8192).Error, 0);
  ExpectRecords(Records(23), {{2, 0, 0}, {-3, 8, 0}, {-2, 10, -2}, {1, 10, -10}}, 1e-9);
  PutPoint(30, 1, 1);
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 24, {K(11), P(30)}, 8192).Error, kGeo2dChainKind);
}

TEST_F(Geo2dTest, RoundingAVertex) {
  ASSERT_EQ(Polyline(11, {{0, 0}, {10, 0}, {10, 10}}), 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 12, {K(11), Num(kGeo2dN, 2), Num(kGeo2dR, 2)}).Error, 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 21504);
  ExpectRecords(Records(12), {{2, 0, 0}, {3, 8, 0}, {2, 10, 2}, {1, 10, 10}}, 1e-9);
  // Radius 0: no arc; vertex numbers outside 2 .. count.
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 13, {K(11), Num(kGeo2dN, 2), Num(kGeo2dR, 0)}).Error, 0);
  ExpectRecords(Records(13), {{2, 0, 0}, {2, 10, 0}, {1, 10, 10}}, 1e-6);
  for (int n : {1, 3})
    EXPECT_EQ(Geo2dDefine(kGeo2dContour, 14, {K(11), Num(kGeo2dN, n), Num(kGeo2dR, 2)}).Error, kGeo2dInvalid);
  // Two parallel elements admit no fillet.
  ASSERT_EQ(Polyline(15, {{0, 0}, {10, 0}, {0, 0}}, 120), 0);
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 16, {K(15), Num(kGeo2dN, 2), Num(kGeo2dR, 2)}).Error, kGeo2dInvalid);
}

TEST_F(Geo2dTest, OffsetOfASquare) {
  ASSERT_EQ(Polyline(11, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 0);
  const double d = 0.99988;
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 12, {K(11), Num(kGeo2dM, 1)}).Error, 0);
  EXPECT_EQ(Geo2dCoreBlock.Operation, 4352);
  ExpectRecords(Records(12), {{2, d, d}, {2, 10 - d, d}, {-2, 10 - d, 10 - d}, {-2, d, 10 - d}, {1, d, d}}, 1e-9);

  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 13, {K(11), Num(kGeo2dM, -1)}).Error, 0);
  const auto r = Records(13);
  ExpectRecords(r, {{2, 0, -d}, {3, 10, -d}, {2, 10 + d, 0}, {3, 10 + d, 10}, {-2, 10, 10 + d},
                    {3, 0, 10 + d}, {-2, -d, 10}, {3, -d, 0}, {1, 0, -d}},
                1e-9);
  for (int i : {1, 3, 5, 7}) EXPECT_NEAR(r[i].C, d, 1e-12);
  EXPECT_NEAR(r[1].A, 10, 1e-12);
  EXPECT_NEAR(r[1].B, 0, 1e-12);
}

TEST_F(Geo2dTest, OffsetJunctionRules) {
  // A convex turn of about 14 degrees: the offsets meet at their crossing, no arc.
  ASSERT_EQ(Polyline(11, {{0, 0}, {10, 0}, {20, -2.5}}), 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 12, {K(11), Num(kGeo2dM, 1)}).Error, 0);
  auto r = Records(12);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(std::abs(r[1].Kind), 2);
  // About 30 degrees: a connecting arc about the vertex.
  ASSERT_EQ(Polyline(13, {{0, 0}, {10, 0}, {20, -5.8}}, 110), 0);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 14, {K(13), Num(kGeo2dM, 1)}).Error, 0);
  r = Records(14);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].Kind, -3);
  EXPECT_NEAR(r[1].A, 10, 1e-12);
  EXPECT_NEAR(r[1].C, -0.99988, 1e-12);
  // Within 1e-5 the distance is used as given.
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 15, {K(11), Num(kGeo2dM, 5e-6)}).Error, 0);
  EXPECT_NEAR(Records(15)[0].Y, 5e-6, 1e-15);
}

TEST_F(Geo2dTest, OffsetWhereAnArcVanishes) {
  // A U-turn about a half circle of radius 0.5; offset by 1 inwards the arc vanishes and the
  // two legs never cross.
  PutPoint(1, -5, 0);
  PutLine(2, 0, 1, 0);
  PutCircle(3, 0, 0.5, 0.5);
  PutLine(4, 0, -1, 1);
  PutPoint(5, -5, 1);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 11, {P(1), L(2), C(3), L(4), P(5)}, 1).Error, 0);
  ASSERT_EQ(Records(11).size(), 4u);
  const int32_t last = KigiKontList->Last;
  EXPECT_EQ(Geo2dDefine(kGeo2dContour, 12, {K(11), Num(kGeo2dM, 1)}).Error, kGeo2dStartOrOffset);
  EXPECT_EQ(KigiKontList->Last, last);
  // Outwards the arc grows.
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 13, {K(11), Num(kGeo2dM, -1)}).Error, 0);
  const auto r = Records(13);
  ASSERT_EQ(r.size(), 4u);
  EXPECT_NEAR(r[1].C, 1.49988, 1e-12);
}

TEST_F(Geo2dTest, OffsetCutsTheLoopWhereAnArcVanishes) {
  // A V pointing right, its tip rounded clockwise with radius 0.5; offset by 1 into the V the
  // tip's arc vanishes and the legs' offsets cross.
  const double a = 1 / std::sqrt(5.0), b = 2 / std::sqrt(5.0);
  PutPoint(1, -10, 5);
  PutLine(2, a, b, 0);
  PutLine(3, a, -b, 0);
  PutPoint(4, -10, -5);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 11, {P(1), L(2), Num(kGeo2dR, -0.5), L(3), P(4)}, 1).Error, 0);
  ASSERT_EQ(Records(11)[1].Kind, -3);
  ASSERT_EQ(Geo2dDefine(kGeo2dContour, 12, {K(11), Num(kGeo2dM, -1)}).Error, 0);
  const auto r = Records(12);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_NEAR(r[1].X, -0.99988 / a, 1e-9);
  EXPECT_NEAR(r[1].Y, 0, 1e-9);
  // The ends lie at the distance beside the source ends.
  EXPECT_NEAR(r[0].X, -10 - 0.99988 * a, 1e-9);
  EXPECT_NEAR(r[2].Y, -5 + 0.99988 * b, 1e-9);
}

}  // namespace
}  // namespace kv::cad
