/*
 * Runs geometric definitions through Geo2dDefine and checks the operation code, the error and the
 * computed point, line, circle, number or coordinate system. A shared set of table entries
 * supplies the operands, and the tabulated cases name them by number and write their result to
 * entry 90. Results are mostly read back from the global Geo2dCoreBlock, which the next definition
 * overwrites, so checks must come directly after the call they belong to. A few tests skip
 * Geo2dDefine, fill the block by hand and call Geo2dCoreRun, to reach states that operands would
 * not produce.
 */
#include "cad/base/geo2d_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "cad/base/tests/geo2d_fixture.h"

namespace kv::cad {
namespace {

const double kS2 = std::sqrt(2.0);

// Elements every case may use.
class DispatchTest : public Geo2dTest {
 protected:
  void SetUp() override {
    Geo2dTest::SetUp();
    PutPoint(11, 1, 2);
    PutPoint(12, 4, 6);
    PutPoint(13, 0, 0);
    PutPoint(14, 2, 0);
    PutPoint(15, 0, 2);
    PutPoint(16, 3, 5);
    PutPoint(18, 6, 8);
    PutLine(21, 0, 1, 0);        // y = 0
    PutLine(22, -1, 0, 3);       // x = 3
    PutLine(23, 1, 0, 0);        // x = 0, the other way
    PutLine(24, -1, 0, 10);      // x = 10
    PutLine(25, 0, -1, 5);       // y = 5, running in -x
    PutCircle(31, 0, 0, 5);
    PutCircle(32, 8, 0, 5);
    PutCircle(33, 0, 0, 2);
    PutCircle(34, 10, 0, 1);
    PutCircle(35, 0, 10, 1);
    PutCircle(39, 1, 0, 1);
    PutCoord(41, 10, 0, std::numbers::pi / 2);
    PutCoord(42, 0, 5, 0);
  }
};

// The weights behind the sums can be read from the cases: L 1, X 4, Y 16, A 64, M 256, R or D
// 1024, N 16384. A compound operand adds its parts: P is X + Y = 20, O is P + A = 84, C is P + R =
// 1044. Different operand lists can thus share a code, such as C L and P L R with 1045. Cases that
// expect an error leave the result at its defaults, which are not compared.
struct Case {
  const char* name;
  int16_t cls;
  std::vector<Geo2dOperand> ops;
  int32_t operation;  // the code the operands sum to
  int16_t error;
  double rx = 0, ry = 0, rv = 0;
};

// The operation code is compared before the error, so failing definitions have their code checked
// too. A failed ASSERT returns only from this helper, and the caller's loop goes on with the next
// case.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  const Geo2dDefinitionResult r = Geo2dDefine(c.cls, 90, c.ops);
  EXPECT_EQ(Geo2dCoreBlock.Operation, c.operation);
  ASSERT_EQ(r.Error, c.error);
  if (c.error) return;
  EXPECT_NEAR(Geo2dCoreBlock.RX, c.rx, 1e-9);
  EXPECT_NEAR(Geo2dCoreBlock.RY, c.ry, 1e-9);
  EXPECT_NEAR(Geo2dCoreBlock.RV, c.rv, 1e-9);
}

TEST_F(DispatchTest, PointOperations) {
  // Where two points qualify, the case fixes the choice: C L takes the crossing met first along
  // the line, (-5, 0) for y = 0 run in +x, and C C takes (4, 3), left of the way from the first
  // centre to the second. O P O expresses P in the second system and reads the outcome in the
  // first: (1, 2) becomes (1, -3) in 42, and 41 turns that by 90 degrees and shifts it to (13, 1).
  const Case cases[] = {
      {"L L", 1, {L(21), L(22)}, 2, 0, 3, 0, 0},
      {"L L parallel", 1, {L(21), L(25)}, 2, kGeo2dParallel},
      {"L X", 1, {L(25), Num(kGeo2dX, 7)}, 5, 0, 7, 5, 0},
      {"L X vertical", 1, {L(22), Num(kGeo2dX, 7)}, 5, kGeo2dAxisParallel},
      {"L Y", 1, {L(22), Num(kGeo2dY, 7)}, 17, 0, 3, 7, 0},
      {"L Y horizontal", 1, {L(21), Num(kGeo2dY, 7)}, 17, kGeo2dAxisParallel},
      {"P", 1, {P(11)}, 20, 0, 1, 2, 0},
      {"X Y", 1, {Num(kGeo2dX, 3), Num(kGeo2dY, -4)}, 20, 0, 3, -4, 0},
      {"P L mirror", 1, {P(11), L(22)}, 21, 0, 5, 2, 0},
      {"P P sum", 1, {P(11), P(12)}, 40, 0, 5, 8, 0},
      {"O P", 1, {O(41), P(11)}, 104, 0, 8, 1, 0},
      {"P O", 1, {P(11), O(41)}, 104, 0, 8, 1, 0},
      {"P P A", 1, {P(14), P(13), Num(kGeo2dA, 90)}, 104, 0, 0, 2, 0},
      {"O P O", 1, {O(41), P(11), O(42)}, 188, 0, 13, 1, 0},
      {"P L M", 1, {P(13), L(21), Num(kGeo2dM, 4)}, 277, 0, 4, 0, 0},
      {"P L M off the line", 1, {P(11), L(21), Num(kGeo2dM, 4)}, 277, kGeo2dNotOnLine},
      {"P P M", 1, {P(12), P(11), Num(kGeo2dM, 0.5)}, 296, 0, 2.5, 4, 0},
      {"A M", 1, {Num(kGeo2dA, 90), Num(kGeo2dM, 2)}, 320, 0, 0, 2, 0},
      {"P A M", 1, {P(11), Num(kGeo2dA, 180), Num(kGeo2dM, 2)}, 340, 0, -1, 2, 0},
      {"O A M", 1, {O(41), Num(kGeo2dA, 90), Num(kGeo2dM, 3)}, 404, 0, 7, 0, 0},
      {"C centre", 1, {C(32)}, 1044, 0, 8, 0, 0},
      {"C L", 1, {C(31), L(21)}, 1045, 0, -5, 0, 0},
      {"C L misses", 1, {C(33), L(25)}, 1045, kGeo2dLineMissesCircle},
      {"P C on the ray", 1, {P(18), C(33)}, 1064, 0, 1.2, 1.6, 0},
      {"C P vertical", 1, {C(31), P(15)}, 1064, 0, 0, 5, 0},
      {"C P horizontal", 1, {C(32), P(13)}, 1064, 0, 3, 0, 0},
      {"C A", 1, {C(31), Num(kGeo2dA, 270)}, 1108, 0, 0, -5, 0},
      {"C C", 1, {C(31), C(32)}, 2088, 0, 4, 3, 0},
      {"C C apart", 1, {C(33), C(34)}, 2088, kGeo2dCirclesApart},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(DispatchTest, LineOperationsWithCanonicalResults) {
  // Line results are turned so that B is positive, or A is -1 when the line is vertical; entry 23
  // (1, 0, 0) comes back as (-1, 0, 0). P A L rotates y = 5 by 90 degrees to x = -5, again
  // reported with A = -1. In L P M the factor scales the line's distance from P: 0 puts it through
  // P, 1 leaves it in place. X Y R divides raw coefficients by the normal's length, so 3, 4, 10
  // give 0.6, 0.8, 2.
  const Case cases[] = {
      {"L", 2, {L(23)}, 1, 0, -1, 0, 0},
      {"L P", 2, {L(21), P(11)}, 21, 0, 0, 1, -2},
      {"P P", 2, {P(13), P(15)}, 40, 0, -1, 0, 0},
      {"P P coincident", 2, {P(13), P(13)}, 40, kGeo2dCoincident},
      {"P A", 2, {P(11), Num(kGeo2dA, 90)}, 84, 0, -1, 0, 1},
      {"P A L", 2, {P(13), Num(kGeo2dA, 90), L(25)}, 85, 0, -1, 0, -5},
      {"P A O", 2, {P(11), Num(kGeo2dA, 0), O(41)}, 168, 0, -1, 0, 8},
      {"L M", 2, {L(21), Num(kGeo2dM, 2)}, 257, 0, 0, 1, -2},
      {"L P M through P", 2, {L(21), P(11), Num(kGeo2dM, 0)}, 277, 0, 0, 1, -2},
      {"L P M itself", 2, {L(21), P(11), Num(kGeo2dM, 1)}, 277, 0, 0, 1, 0},
      {"X Y R", 2, {Num(kGeo2dX, 3), Num(kGeo2dY, 4), Num(kGeo2dR, 10)}, 1044, 0, 0.6, 0.8, 2},
      {"X Y R no normal", 2, {Num(kGeo2dX, 0), Num(kGeo2dY, 0), Num(kGeo2dR, 1)}, 1044, kGeo2dZeroNormal},
      {"C A", 2, {C(33), Num(kGeo2dA, 0)}, 1108, 0, 0, 1, 2},
      {"C C", 2, {C(34), C(35)}, 2088, 0, kS2 / 2, kS2 / 2, -1 - 5 * kS2},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(DispatchTest, TangentFromAPointChoosesByTheRadiusSign) {
  // From (0, 0) to the circle of radius 1 about (10, 0): the tangent that has the circle on its
  // left for +1, on its right for -1.
  for (bool minus : {false, true}) {
    SCOPED_TRACE(minus);
    ASSERT_EQ(Geo2dDefine(kGeo2dLine, 90, {P(13), minus ? Minus(C(34)) : C(34)}).Error, 0);
    const auto& b = Geo2dCoreBlock;
    EXPECT_EQ(b.Operation, 1064);
    EXPECT_NEAR(b.RV, 0, 1e-12);  // through the point
    EXPECT_NEAR(std::fabs(b.RX * 10 + b.RY * 0 + b.RV), 1, 1e-12);
    EXPECT_NEAR(b.RX * b.RX + b.RY * b.RY, 1, 1e-12);
    // With RV = 0 the centre (10, 0) has the signed distance 10 * RX, so the sign of RX alone
    // tells the side: about 0.1 for the circle on the left, -0.1 for it on the right.
    EXPECT_GT(b.RX * (minus ? -1 : 1), 0);
  }
  Geo2dCoreBlock = TGeo2dCoreBlock{};
  Geo2dCoreBlock.Class = kGeo2dLine;
  Geo2dCoreBlock.Operation = 1064;
  Geo2dCoreBlock.Pattern = 33;
  Geo2dCoreBlock.RX = -5;  // a pattern error leaves the result unoriented
  Geo2dCoreRun();
  EXPECT_EQ(Geo2dCoreBlock.Error, kGeo2dBadPattern);
  EXPECT_EQ(Geo2dCoreBlock.RX, -5);
}

TEST_F(DispatchTest, CircleOperations) {
  // Signs choose among the possible circles, yet the resulting radius is positive: C C R with R =
  // -1 gives radius 1, its centre 6 = 5 + 1 from both given centres, so it touches them from
  // outside. P C with a positive circle gives the enclosing one, 8 + 1 = 9. In L L R the centre
  // lies on the left of both lines.
  const Case cases[] = {
      {"L L L", 3, {L(21), L(23), L(24)}, 3, 0, 5, 5, 5},
      {"L L L parallel", 3, {L(21), L(25), Minus(L(21))}, 3, kGeo2dBadPattern},
      {"P L", 3, {P(11), L(21)}, 21, 0, 1, 2, 2},
      {"P P P", 3, {P(13), P(14), P(15)}, 60, 0, 1, 1, kS2},
      {"L L R", 3, {L(21), L(23), Num(kGeo2dR, 2)}, 1026, 0, 2, 2, 2},
      {"C", 3, {C(32)}, 1044, 0, 8, 0, 5},
      {"X Y R", 3, {Num(kGeo2dX, 1), Num(kGeo2dY, 2), Num(kGeo2dD, 6)}, 1044, 0, 1, 2, 3},
      {"C L mirror", 3, {C(35), L(21)}, 1045, 0, 0, -10, 1},
      {"P L R", 3, {P(13), L(25), Num(kGeo2dR, 2.5)}, 1045, 0, 0, 2.5, 2.5},
      {"P C about P", 3, {P(14), C(34)}, 1064, 0, 2, 0, 9},
      {"P P R", 3, {P(13), P(14), Num(kGeo2dR, 1)}, 1064, 0, 1, 0, 1},
      {"C P A", 3, {C(34), P(13), Num(kGeo2dA, 90)}, 1128, 0, 0, 10, 1},
      {"C M", 3, {C(33), Num(kGeo2dM, 0.5)}, 1300, 0, 0, 0, 2.5},
      {"C P M", 3, {C(34), P(13), Num(kGeo2dM, 2)}, 1320, 0, 20, 0, 2},
      {"C A M", 3, {C(33), Num(kGeo2dA, 90), Num(kGeo2dM, 3)}, 1364, 0, 0, 3, 2},
      {"C C R", 3, {C(31), C(32), Num(kGeo2dR, -1)}, 3112, 0, 4, std::sqrt(20.0), 1},
      {"C C R concentric", 3, {C(31), C(33), Num(kGeo2dR, 1)}, 3112, kGeo2dConcentric},
  };
  for (const Case& c : cases) Check(c);
}

TEST_F(DispatchTest, CircleTangentToThreeElements) {
  // Three circles of radius 1: the one that touches all three from outside.
  PutCircle(36, 0, 0, 1);
  PutCircle(37, 6, 0, 1);
  PutCircle(38, 3, 6, 1);
  ASSERT_EQ(Geo2dDefine(kGeo2dCircle, 90, {C(36), C(37), C(38)}).Error, 0);
  // This refers to the global block, so after the later definition it shows that result.
  const auto& b = Geo2dCoreBlock;
  EXPECT_EQ(b.Operation, 3132);
  for (const auto& c : {std::pair{0.0, 0.0}, std::pair{6.0, 0.0}, std::pair{3.0, 6.0}})
    EXPECT_NEAR(std::hypot(b.RX - c.first, b.RY - c.second), b.RV + 1, 1e-9);
  // A point between two parallel lines: the centre lies on their middle line.
  ASSERT_EQ(Geo2dDefine(kGeo2dCircle, 90, {P(11), L(21), L(25)}).Error, 0);
  EXPECT_EQ(b.Operation, 22);
  // Two circles fit, with centres at x = 1 - sqrt(6) and 1 + sqrt(6). The checks accept either, as
  // they fix only the middle line, the radius and the distance to the point.
  EXPECT_NEAR(b.RY, 2.5, 1e-9);
  EXPECT_NEAR(b.RV, 2.5, 1e-9);
  EXPECT_NEAR(std::hypot(b.RX - 1, b.RY - 2), 2.5, 1e-9);
  // Three points on one line have no circle.
  PutPoint(17, 4, 0);
  EXPECT_NE(Geo2dDefine(kGeo2dCircle, 90, {P(13), P(14), P(17)}).Error, 0);
}

TEST_F(DispatchTest, ValueOperations) {
  struct V {
    const char* name;
    int16_t cls;
    std::vector<Geo2dOperand> ops;
    int32_t operation;
    int16_t error;
    double value = 0;
  };
  // The defined letter adds its own weight, so X of P is 4 + 20 = 24. Differences are second
  // operand minus first: Y of P C is 0 - 6. Distances to circles are measured from the rim, such
  // as 10 - 2 - 1 = 7 for two circles apart and 5 - 1 - 1 = 3 for one inside the other. Concentric
  // circles yield 1e308 without an error.
  const V cases[] = {
      {"X of P is its x", kGeo2dX, {P(11)}, 24, 0, 1},
      {"X of O", kGeo2dX, {O(41)}, 88, 0, 10},
      {"Y of C", kGeo2dY, {C(32)}, 1060, 0, 0},
      {"X of P P", kGeo2dX, {P(11), P(12)}, 44, 0, 3},
      {"Y of P C", kGeo2dY, {P(12), C(31)}, 1080, 0, -6},
      {"A of L, A = 1", kGeo2dA, {L(23)}, 65, 0, 270},
      {"A of L, A = -1", kGeo2dA, {L(22)}, 65, 0, 90},
      {"A of L, B = 1", kGeo2dA, {L(21)}, 65, 0, 0},
      {"A of L, B = -1", kGeo2dA, {L(25)}, 65, 0, 180},
      {"A of L L", kGeo2dA, {L(21), L(22)}, 66, 0, 90},
      {"A of L L opposite", kGeo2dA, {L(21), L(25)}, 66, 0, 180},
      {"A of P", kGeo2dA, {P(15)}, 84, 0, 90},
      {"A of P P", kGeo2dA, {P(14), P(13)}, 104, 0, 180},
      {"A of P P together", kGeo2dA, {P(13), P(13)}, 104, 0, 0},
      {"A of O", kGeo2dA, {O(41)}, 148, 0, 90},
      {"M of L L", kGeo2dM, {L(21), L(25)}, 258, 0, 5},
      {"M of L L crossing", kGeo2dM, {L(21), L(22)}, 258, kGeo2dNotParallel},
      {"M of P L", kGeo2dM, {P(12), L(21)}, 277, 0, 6},
      {"M of P P", kGeo2dM, {P(13), P(16)}, 296, 0, std::sqrt(34.0)},
      {"M of C L", kGeo2dM, {C(35), L(21)}, 1301, 0, 9},
      {"M of C P", kGeo2dM, {C(31), P(12)}, 1320, 0, std::sqrt(52.0) - 5},
      {"R of C", kGeo2dR, {C(32)}, 2068, 0, 5},
      {"M of C C concentric", kGeo2dM, {C(31), C(33)}, 2344, 0, 1e308},
      {"M of C C apart", kGeo2dM, {C(33), C(34)}, 2344, 0, 7},
      {"M of C C inside", kGeo2dM, {C(31), C(39)}, 2344, 0, 3},
      {"M of C C crossing", kGeo2dM, {C(31), C(32)}, 2344, 0, 0},
      {"N of C L apart", kGeo2dN, {C(35), L(21)}, 17429, 0, 0},
      {"N of C L cutting", kGeo2dN, {C(31), L(21)}, 17429, 0, 2},
      {"N of C L touching", kGeo2dN, {C(31), L(25)}, 17429, 0, 1},
      {"N of C C apart", kGeo2dN, {C(33), C(34)}, 18472, 0, 0},
      {"N of C C crossing", kGeo2dN, {C(31), C(32)}, 18472, 0, 2},
  };
  for (const V& c : cases) {
    SCOPED_TRACE(c.name);
    const Geo2dDefinitionResult r = Geo2dDefine(c.cls, 0, c.ops);
    EXPECT_EQ(Geo2dCoreBlock.Operation, c.operation);
    ASSERT_EQ(r.Error, c.error);
    if (!c.error) {
      EXPECT_NEAR(r.Value, c.value, 1e-9);
    }
  }
}

TEST_F(DispatchTest, CoordinateSystemsAndUnknownOperations) {
  ASSERT_EQ(Geo2dDefine(kGeo2dCoord, 90, {P(11), Num(kGeo2dA, 180)}).Error, 0);
  // The angle operand of 180 degrees is stored as pi, in radians.
  const auto& e = Entry(*KigiCoordTable, 90);
  EXPECT_EQ(e.V[0], 1);
  EXPECT_EQ(e.V[1], 2);
  EXPECT_NEAR(e.V[2], std::numbers::pi, 1e-15);
  for (int16_t cls : {kGeo2dPoint, kGeo2dLine, kGeo2dCircle, kGeo2dCoord, kGeo2dM, kGeo2dContour}) {
    SCOPED_TRACE(cls);
    Geo2dCoreBlock = TGeo2dCoreBlock{};
    Geo2dCoreBlock.Class = cls;
    Geo2dCoreBlock.Operation = 7;
    Geo2dCoreBlock.RV = -3;
    Geo2dCoreRun();
    EXPECT_EQ(Geo2dCoreBlock.Error, kGeo2dBadOperation);
  }
  // A point keeps RV after error 13; a circle's is made positive.
  Geo2dCoreBlock = TGeo2dCoreBlock{};
  Geo2dCoreBlock.Class = kGeo2dPoint;
  Geo2dCoreBlock.RV = -3;
  Geo2dCoreRun();
  EXPECT_EQ(Geo2dCoreBlock.RV, -3);
  // Classes outside the table leave the block unchanged.
  Geo2dCoreBlock = TGeo2dCoreBlock{};
  Geo2dCoreBlock.Class = 13;
  Geo2dCoreRun();
  EXPECT_EQ(Geo2dCoreBlock.Error, 0);
  // Too many operands of one kind are the interpreter's error 3.
  EXPECT_EQ(Geo2dDefine(kGeo2dPoint, 90, {L(21), L(21), L(21), L(21)}).Error, kGeo2dTooMany);
}

}  // namespace
}  // namespace kv::cad
