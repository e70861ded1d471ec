// Walking stored curves: moving along lines, arcs and spatial spans, tangents, crossings
// with lines, and laws.
#include <numbers>

#include "geometry/gm3/gm3_curve_walk.h"
#include "geometry/gm3/gm3_state.h"
#include "geometry/gm3/tests/gm3_fixture.h"

namespace kv::test {
namespace {

class Gm3Walk : public Gm3Fixture {
 protected:
  void SetUp() override {
    Gm3Fixture::SetUp();
    // An L of two lines, then a half circle from (10, 10) counter-clockwise to (10, 20).
    last = Write(1, {Line(0, 0), Line(10, 0), Arc(3, 10, 10, 10, 15, 5), Line(10, 20)});
  }
  int32_t last = 0;
};

TEST_F(Gm3Walk, MovingAlongTheSpans) {
  struct Case {
    int32_t from;
    double x, y, distance;
    int32_t element;
    double ex, ey;
  };
  const double q = 5 * std::numbers::pi / 2;  // a quarter of the circle
  const Case cases[] = {
      {1, 0, 0, 0, 1, 0, 0},          // moving 0 is staying
      {1, 0, 0, 4, 1, 4, 0},
      {1, 0, 0, 10, 1, 10, 0},        // exactly a span's length ends on that span
      {1, 0, 0, 15, 2, 10, 5},
      {1, 2, 0, 18 + q, 3, 15, 15},   // over the corner onto the arc
      {2, 10, 0, 10 + 2 * q, 3, 10, 20},
  };
  for (const Case& c : cases) {
    int32_t e = c.from;
    double x = -1, y = -1;
    Gm3CurvePointAt(e, 1, last, x, y, c.x, c.y, c.distance);
    EXPECT_EQ(e, c.element) << c.distance;
    EXPECT_NEAR(x, c.ex, 1e-9) << c.distance;
    EXPECT_NEAR(y, c.ey, 1e-9) << c.distance;
  }
  // Beyond the last record the point stays as it was.
  int32_t e = 1;
  double x = -1, y = -1;
  Gm3CurvePointAt(e, 1, last, x, y, 0, 0, 100);
  EXPECT_EQ(x, -1);
  EXPECT_EQ(e, last - 1);
}

TEST_F(Gm3Walk, WalkingBackwards) {
  Gm3.WalkDirection = -1;
  Gm3.WalkReversed = 1;
  int32_t e = 3;
  double x, y;
  Gm3CurvePointAt(e, 1, last, x, y, 10, 10, 15);
  EXPECT_EQ(e, 2);
  EXPECT_NEAR(x, 5, 1e-9);
  EXPECT_NEAR(y, 0, 1e-9);
}

TEST_F(Gm3Walk, SpatialSpansCarryZ) {
  const int32_t l = Write(10, {Space(4, 0, 0, 0), Space(4, 0, 3, 4), Space(5, 0, 3, 10)});
  Gm3.WalkZ = 0;
  int32_t e = 10;
  double x, y;
  Gm3CurvePointAt(e, 10, l, x, y, 0, 0, 8);
  EXPECT_EQ(e, 11);
  EXPECT_NEAR(y, 3, 1e-12);
  EXPECT_NEAR(Gm3.WalkZ, 7, 1e-12);
  double t[3];
  Gm3CurveTangent(10, l, t, false, 0, 0);
  EXPECT_NEAR(t[1], 0.6, 1e-12);
  EXPECT_NEAR(t[2], 0.8, 1e-12);
}

TEST_F(Gm3Walk, TangentsAndTheirCorners) {
  double t[3];
  Gm3CurveTangent(1, last, t, false, 5, 0);
  EXPECT_NEAR(t[0], 1, 1e-12);
  Gm3CurveTangent(1, last, t, false, 10, 0);  // the corner: the mean of both sides
  EXPECT_NEAR(t[0], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(t[1], std::sqrt(0.5), 1e-12);
  Gm3CurveTangent(1, last, t, true, 10, 0);
  EXPECT_NEAR(t[0], 1, 1e-12);
  Gm3CurveTangent(3, last, t, false, 15, 15);  // on the arc, counter-clockwise
  EXPECT_NEAR(t[0], 0, 1e-12);
  EXPECT_NEAR(t[1], 1, 1e-12);
}

TEST_F(Gm3Walk, CrossingsWithALine) {
  int32_t e = 1;
  double x, y;
  // y = 12 crosses the second line and the arc twice.
  ASSERT_TRUE(Gm3CurveLineCrossing(last, e, x, y, 0, 1, -12));
  EXPECT_EQ(e, 3);
  EXPECT_NEAR(x, 10 + std::sqrt(25 - 9), 1e-9);
  EXPECT_NEAR(y, 12, 1e-9);
  e = 1;
  ASSERT_TRUE(Gm3CurveLineCrossing(last, e, x, y, 1, 0, -7));  // x = 7: the first line
  EXPECT_EQ(e, 1);
  EXPECT_NEAR(x, 7, 1e-12);
  e = 1;
  EXPECT_FALSE(Gm3CurveLineCrossing(last, e, x, y, 1, 0, 30));
  EXPECT_TRUE(Gm3.CrossEndReached);
}

TEST_F(Gm3Walk, AFullCircleCrossesAllRound) {
  const int32_t l = Write(20, {Arc(3, 5, 0, 0, 0, 5), Line(5, 0)});
  int32_t e = 20;
  double x, y;
  ASSERT_TRUE(Gm3CurveLineCrossing(l, e, x, y, 0, 1, 3));  // y = -3, late on the circle
  EXPECT_NEAR(x, -4, 1e-9);
  ASSERT_TRUE(Gm3CurveLineCrossing(l, e, x, y, 0, 1, 3));
  EXPECT_NEAR(x, 4, 1e-9);
  EXPECT_NEAR(Gm3.CrossEndAngle, 2 * std::numbers::pi, 1e-12);
}

TEST_F(Gm3Walk, LawsAlongAContour) {
  const int32_t l = Write(30, {Line(0, 1), Line(4, 3), Line(8, 3)});
  TGm3Law law{1, 0, {}};
  law.Run.First = 30;
  law.Run.Last = static_cast<int16_t>(l);
  Gm3PutObject(gm3kind::Law, 2, &law);
  TGm3Law constant{1, 1, {}};
  constant.Value = 2.5;
  Gm3PutObject(gm3kind::Law, 3, &constant);
  double v;
  uint8_t c;
  Gm3LawValueAt(2, v, c, 0.25);
  EXPECT_NEAR(v, 2, 1e-12);
  EXPECT_EQ(c, 0);
  Gm3LawValueAt(2, v, c, 1);  // just below the last start: on the last span
  EXPECT_NEAR(v, 3, 1e-12);
  Gm3LawValueAt(2, v, c, -1);
  EXPECT_NEAR(v, 1, 1e-12);
  Gm3LawValueAt(3, v, c, 0.7);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(c, 1);
  Gm3LawValueAt(9, v, c, 0.7);
  EXPECT_EQ(v, 0);
}

}  // namespace
}  // namespace kv::test
