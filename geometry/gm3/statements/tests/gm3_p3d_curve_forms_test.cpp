// P3D's forms over spatial curves and tori and L3D's line of sight, as the translator lays
// them on the bus: a point a distance along a curve, a curve vertex's normal, where a line
// meets a curve or a torus, the line through a window point.
#include <gtest/gtest.h>

#include <cmath>

#include "core/view3d.h"
#include "geometry/gm3/statements/tests/gm3_ss_build_fixture.h"

namespace kv::test {
namespace {

class Gm3P3DCurveForms : public Gm3SsBuild {
 protected:
  static TGm3Vec3 Point(int n) {
    TGm3Vec3 p{};
    EXPECT_TRUE(Gm3ReadPoint(n, p));
    return p;
  }
  static void ExpectNear(const TGm3Vec3& p, TGm3Vec3 q, double tolerance = 1e-9) {
    EXPECT_NEAR(p.x, q.x, tolerance);
    EXPECT_NEAR(p.y, q.y, tolerance);
    EXPECT_NEAR(p.z, q.z, tolerance);
  }
};

TEST_F(Gm3P3DCurveForms, PointsADistanceAlongASpatialCurve) {
  SpatialCurve(1, {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}});
  Plane(2, {Start(0, 0), Line(4, 0)});
  PutPoint(5, 4, 0, 0);
  PutPoint(6, 4, 1, 0);
  PutPoint(7, 10, 5, 0);
  const struct {
    std::vector<TCell> Cells;
    int Error;
    TGm3Vec3 Expected;
  } cases[] = {
      {{W(CC, 1), W(P3D, 5), Gm3Num(8)}, 0, {10, 2, 0}},      // round the corner
      {{W(CC, 1), W(P3D, 5), Gm3Num(-4)}, 0, {0, 0, 0}},      // back to the start
      {{W(CC, 1), W(P3D, 5), Gm3Num(11)}, 0, {10, 5, 0}},     // to the end
      {{W(CC, 1), W(P3D, 7), Gm3Num(-6)}, 0, {9, 0, 0}},      // backwards from the end
      {{W(CC, 1), W(P3D, 5), Gm3Num(-4.001)}, 94, {}},
      {{W(CC, 1), W(P3D, 5), Gm3Num(11.001)}, 94, {}},
      {{W(CC, 1), W(P3D, 6), Gm3Num(1)}, 93, {}},             // off the curve
      {{W(CC, 1), W(P3D, 5)}, 79, {}},                         // no distance
      {{W(CC, 2), W(P3D, 5), Gm3Num(1)}, 24, {}},             // a plane curve
      {{W(CC, 3), W(P3D, 5), Gm3Num(1)}, 24, {}},             // no curve
      {{W(CC, 1), W(P3D, 99), Gm3Num(1)}, 87, {}},            // no point
  };
  for (const auto& c : cases) {
    std::vector<TCell> cells{W(Pnt)};
    cells.insert(cells.end(), c.Cells.begin(), c.Cells.end());
    PutPoint(20, -1, -1, -1);
    EXPECT_EQ(Gm3Statement(P3D, 20, cells), c.Error);
    if (c.Error == 0) ExpectNear(Point(20), c.Expected);
    else ExpectNear(Point(20), {-1, -1, -1}, 0);  // nothing stored
  }
}

TEST_F(Gm3P3DCurveForms, TheNormalKeptInACurveVertex) {
  const int32_t first = GpsWritePos;
  Write(first, {{4, 0, 0, 0, 0, 0.6, 0}, {-4, 0, 1, 0, 0, 0, 0.8}, {5, 0, 2, 0, 0, 100, 0}});
  TGm3CurveHeader h{};
  h.First = first;
  h.Last = first + 2;
  Gm3PutCurve(1, h, 2);
  ASSERT_EQ(Gm3Statement(P3D, 3, {W(Normal), W(CC, 1), W(N, 1)}), 0);
  ExpectNear(Point(3), {0.6, 0, 0.8});
  ASSERT_EQ(Gm3Statement(P3D, 3, {W(Normal), W(CC, 1), W(N, 2)}), 0);
  ExpectNear(Point(3), {0, 0.8, -0.6});  // a negative kind turns z down
  ASSERT_EQ(Gm3Statement(P3D, 3, {W(Normal), W(CC, 1), W(N, 3)}), 0);
  ExpectNear(Point(3), {0, 0, 1});  // a record without a vector
  EXPECT_EQ(Gm3Statement(P3D, 3, {W(Normal), W(CC, 1), W(N, 4)}), 73);
  EXPECT_EQ(Gm3Statement(P3D, 3, {W(Normal), W(CC, 1)}), 73);
  EXPECT_EQ(Gm3Statement(P3D, 3, {W(Normal), W(CC, 0), W(N, 1)}), 32);
  EXPECT_EQ(Gm3Statement(P3D, 3, {W(Normal), W(CC, 2), W(N, 1)}), 87);
}

TEST_F(Gm3P3DCurveForms, WhereALineMeetsACurveAheadOfItsPoint) {
  // Crossings of the x axis behind the point at x = -2, 0.001 beside it at x = 1, on it at 3.
  SpatialCurve(1, {{-2, -1, 0}, {-2, 1, 0}, {1, 1, 0.001}, {1, -1, 0.001}, {3, -1, 0}, {3, 1, 0}});
  PutLine(1, {7, 0, 0}, {1, 0, 0});
  PutPoint(5, 0, 0, 0);
  ASSERT_EQ(Gm3Statement(P3D, 3, {W(L3D, 1), W(CC, 1), W(P3D, 5)}), 0);
  ExpectNear(Point(3), {3, 0, 0});
  ASSERT_EQ(Gm3Statement(P3D, 3, {W(L3D, 1), W(CC, 1), W(P3D, 5), W(M, 0.01)}), 0);
  ExpectNear(Point(3), {1, 0, 0.001});
  PutPoint(6, 4, 0, 0);
  EXPECT_EQ(Gm3Statement(P3D, 3, {W(L3D, 1), W(CC, 1), W(P3D, 6)}), 93);  // all behind
  Plane(2, {Start(0, -1), Line(0, 1)});
  EXPECT_EQ(Gm3Statement(P3D, 3, {W(L3D, 1), W(CC, 2), W(P3D, 5)}), 24);
  EXPECT_EQ(Gm3Statement(P3D, 3, {W(L3D, 1), W(CC, 1), W(P3D, 5), Gm3Num(1)}), 8);
}

TEST_F(Gm3P3DCurveForms, CrossingsOfALineWithATorusInTheLinesOrder) {
  PutPoint(1, 0, 0, 0);
  PutPoint(2, 0, 0, 10);
  ASSERT_EQ(Gm3Statement(Tor, 1, {W(P3D, 1), W(P3D, 2), Gm3Num(5), Gm3Num(1)}), 0);
  const auto onTorus = [](const TGm3Vec3& p) {
    const double rho = std::hypot(p.x, p.y) - 5;
    return rho * rho + p.z * p.z - 1;
  };
  const struct {
    TGm3Vec3 P, D;
    std::vector<double> Along;  // the expected crossings' x (or z along the axis); empty: none
  } lines[] = {
      {{0, 0, 0}, {1, 0, 0}, {-6, -4, 4, 6}},
      {{0, 3, 0}, {1, 0, 0}, {-std::sqrt(27.0), -std::sqrt(7.0), std::sqrt(7.0), std::sqrt(27.0)}},
      {{0, 5, 0}, {-1, 0, 0}, {std::sqrt(11.0), -std::sqrt(11.0)}},  // one side of the tube only
      {{0, 0, 2}, {1, 0, 0}, {}},                                    // above the tube
  };
  int n = 1;
  for (const auto& l : lines) {
    PutLine(n, l.P, l.D);
    for (int k = 1; k <= 4; ++k) {
      const bool exists = k <= static_cast<int>(l.Along.size());
      EXPECT_EQ(Gm3Statement(P3D, 3, {W(L3D, n), W(Tor, 1), Gm3Num(k)}), exists ? 0 : 100) << n << " " << k;
      if (!exists) continue;
      const TGm3Vec3 p = Point(3);
      EXPECT_NEAR(p.x, l.Along[static_cast<size_t>(k - 1)], 1e-9) << n << " " << k;
      EXPECT_NEAR(onTorus(p), 0, 1e-9);
    }
    ++n;
  }
  // A skew line crosses the tube four times where the torus's equation holds, in rising order.
  PutLine(9, {0, 0.5, 0.3}, {1 / std::sqrt(1.01), 0, 0.1 / std::sqrt(1.01)});
  double before = -1e9;
  for (int k = 1; k <= 4; ++k) {
    ASSERT_EQ(Gm3Statement(P3D, 3, {W(L3D, 9), W(Tor, 1), Gm3Num(k)}), 0) << k;
    const TGm3Vec3 p = Point(3);
    EXPECT_NEAR(onTorus(p), 0, 1e-9);
    EXPECT_NEAR(p.y, 0.5, 1e-12);
    EXPECT_NEAR(p.z, 0.3 + 0.1 * p.x, 1e-12);
    EXPECT_GT(p.x, before);
    before = p.x;
  }
  // Along the axis at 5.5 from it: +s for odd numbers, -s for even.
  PutLine(10, {5.5, 0, 3}, {0, 0, 1});
  ASSERT_EQ(Gm3Statement(P3D, 3, {W(L3D, 10), W(Tor, 1), Gm3Num(1)}), 0);
  ExpectNear(Point(3), {5.5, 0, std::sqrt(0.75)});
  ASSERT_EQ(Gm3Statement(P3D, 3, {W(L3D, 10), W(Tor, 1), Gm3Num(4)}), 0);
  ExpectNear(Point(3), {5.5, 0, -std::sqrt(0.75)});
  PutLine(11, {6.5, 0, 0}, {0, 0, 1});
  EXPECT_EQ(Gm3Statement(P3D, 3, {W(L3D, 11), W(Tor, 1), Gm3Num(1)}), 100);
}

TEST_F(Gm3P3DCurveForms, TheLineOfSightFallsOnItsWindowPoint) {
  View3DSetAngles(30, 40);
  View3DBuildMatrix();
  ASSERT_EQ(Gm3Statement(L3D, 2, {W(Z3D), W(1), Gm3Num(12.5), Gm3Num(-3)}), 0);
  TGm3Line l{};
  ASSERT_TRUE(Gm3ReadLine(2, l));
  for (double t : {0.0, 5.0, -40.0}) {
    TVec4 p{{l.P[0] + t * l.D[0], l.P[1] + t * l.D[1], l.P[2] + t * l.D[2], 1}};
    double x = 0, y = 0;
    View3DProject(p, x, y);
    EXPECT_NEAR(x, 12.5, 1e-9);
    EXPECT_NEAR(y, -3, 1e-9);
  }
  EXPECT_GT(std::abs(l.D[0]) + std::abs(l.D[1]) + std::abs(l.D[2]), 0.5);
  EXPECT_EQ(Gm3Statement(L3D, 2, {W(Z3D), Gm3Num(12.5), Gm3Num(-3)}), 73);
  // A view that squeezes every block to nothing makes no line, and says nothing.
  View3DMatrix = TMat4{};
  PutLine(3, {9, 9, 9}, {1, 0, 0});
  EXPECT_EQ(Gm3Statement(L3D, 3, {W(Z3D), W(1), Gm3Num(1), Gm3Num(1)}), 0);
  ASSERT_TRUE(Gm3ReadLine(3, l));
  EXPECT_EQ(l.P[0], 9);
}

}  // namespace
}  // namespace kv::test
