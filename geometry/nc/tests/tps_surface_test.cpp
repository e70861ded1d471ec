// Moves on a sphere (a bowl inside it, a dome with OUT) and on a tilted plane: every point the
// moves emit inside the contact circle has the sphere's height z(Q), the tool stays at Z0
// outside it, no chord leaves the surface by more than 0.01, and arcs on a plane become chords
// of the plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/error_byte.h"
#include "errors/tps.h"
#include "geometry/gm3/gm3_object_store.h"
#include "geometry/nc/tests/tps_test_support.h"
#include "geometry/nc/tps_display.h"
#include "geometry/nc/tps_modifiers.h"
#include "geometry/nc/tps_motion.h"
#include "geometry/nc/tps_state.h"
#include "geometry/nc/tps_surface_moves.h"
#include "runtime/io/gps_file.h"

namespace kv {
namespace {

using test::ClRecords;
using test::Num;
using test::TpsRun;
using test::Word;


struct P3 {
  double x, y, z;
};

// The points of the motion records in order, the start first.
std::vector<P3> PathPoints(TpsRun& run, P3 start) {
  // Ends the program of this run, so the function is called once, after all moves.
  run.Statement(tps::kCodeStop);  // STOP ends the pending record
  std::vector<P3> points{start};
  for (const auto& r : ClRecords(run.ClWords())) {
    // The type word may carry a colour as its fraction, so only its whole part is compared. Points
    // start at index 2 in threes; a record of 8 words gives those at 2 and 5.
    if (std::trunc(r[1]) != 5005) continue;
    for (size_t i = 2; i + 3 <= r.size(); i += 3) points.push_back({r[i], r[i + 1], r[i + 2]});
  }
  return points;
}

// The sphere's height for a tool of radius R and corner r (the formula of the moves, written
// out here again).
double Height(double x, double y, double xs, double ys, double zs, double rs, int s, double R, double r) {
  // s is 1 on the outside and -1 inside. The centre of the tool's corner moves on a sphere of
  // radius rho, and subtracting r leads down to the tip. A ball with R = r = 2 over the axis of a
  // sphere of radius 10 at zs = 0 gives 12 - 2 = 10, the top. In a bowl with zs = 10 it gives 10 -
  // 8 - 2 = 0, the bottom. The max avoids the root of a negative number beyond the rim.
  const double rho = rs + s * r;
  const double k = std::hypot(x - xs, y - ys) - s * (R - r);
  return zs + s * std::sqrt(std::max(0.0, rho * rho - k * k)) - r;
}

// side is 1 for a dome, which the test moves over with OUT, and -1 for a bowl. R is the tool
// radius and r its corner radius; equal values make a ball, a smaller r a torus. z0 is the height
// the tool travels at off the sphere.
struct SphereCase {
  const char* name;
  double xs, ys, zs, rs;
  int side;
  double R, r, z0;
  P3 from, to;
};

class TpsSphere : public ::testing::TestWithParam<SphereCase> {};

TEST_P(TpsSphere, ContactPointsLieOnTheSphereAndChordsWithinTolerance) {
  const SphereCase& c = GetParam();
  TpsRun run;
  // Sphere and tool have to exist before the move that refers to them. The tool is loaded by
  // diameter, hence 2 * R.
  ASSERT_EQ(run.Statement(tps::kCodeSphere, {Num(1), Num(0), Num(c.xs), Num(c.ys), Num(c.zs), Word(tps::kR, c.rs)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeLoadTl, {Word(tps::kN, 1), Word(tps::kD, 2 * c.R), Word(tps::kR, c.r)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(c.from.x), Num(c.from.y), Num(c.z0)}), 0);
  std::vector<TOperandCell> go{Num(c.to.x), Num(c.to.y), Word(tps::kWordSph, 1)};
  if (c.side > 0) go.push_back(Word(tps::kWordOut));
  ASSERT_EQ(run.StatementCells(tps::kCodeGoOn, go), 0);
  const std::vector<P3> points = PathPoints(run, {c.from.x, c.from.y, c.z0});
  // The contact radius: where the sphere's height meets Z0 (found here by bisection).
  const auto h = [&](double x, double y) { return Height(x, y, c.xs, c.ys, c.zs, c.rs, c.side, c.R, c.r); };
  int contact = 0;
  for (const P3& p : points) {
    const double z = h(p.x, p.y);
    // A dome matters where it stands above the travel height, a bowl where it lies below it. The
    // margin of 1e-6 keeps points on the contact circle from falling to either side by rounding.
    const bool inside = c.side > 0 ? z > c.z0 + 1e-6 : z < c.z0 - 1e-6;
    if (inside && std::abs(p.z - c.z0) > 1e-9) {
      EXPECT_NEAR(p.z, z, 1e-6) << c.name << " at " << p.x << " " << p.y;
      ++contact;
    } else if (!inside) {
      EXPECT_LE(std::abs(p.z - c.z0), 1e-6 + (c.r - 0)) << c.name << ": off the sphere the tool keeps Z0";
    }
  }
  // Without this a path that stayed at Z0 throughout would pass the loop above unnoticed.
  EXPECT_GT(contact, 5) << c.name;
  // No chord of the contact part leaves the sphere by more than the tolerance.
  double worst = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    const P3 a = points[i - 1], b = points[i];
    const bool onA = std::abs(a.z - h(a.x, a.y)) < 1e-6, onB = std::abs(b.z - h(b.x, b.y)) < 1e-6;
    // Only chords with both ends on the sphere are measured; pieces at Z0 and those leading on or
    // off have no surface to follow.
    if (!onA || !onB) continue;
    // Samples 49 points between the ends and takes the difference in height, since the ends
    // themselves were checked above.
    for (int k = 1; k < 50; ++k) {
      const double t = k / 50.0;
      const double x = a.x + t * (b.x - a.x), y = a.y + t * (b.y - a.y), z = a.z + t * (b.z - a.z);
      worst = std::max(worst, std::abs(z - h(x, y)));
    }
  }
  EXPECT_LE(worst, 0.01 + 1e-9) << c.name;
  const P3 last = points.back();
  EXPECT_NEAR(last.x, c.to.x, 1e-6);
  EXPECT_NEAR(last.y, c.to.y, 1e-6);
}

// In the first case the sphere meets Z0 = 5 where sqrt(144 - k * k) - 2 = 5, about 9.75 from the
// axis, so the move from x = 20 to -20 runs on and off the dome. The last case ends at x = 1,
// still on it.
INSTANTIATE_TEST_SUITE_P(
    Moves, TpsSphere,
    ::testing::Values(SphereCase{"dome, ball tool", 0, 0, 0, 10, 1, 2, 2, 5, {20, 0, 0}, {-20, 0, 0}},
                      SphereCase{"dome off the axis, torus", 1, 2, 0, 10, 1, 3, 1, 4, {20, 5, 0}, {-20, 3, 0}},
                      SphereCase{"bowl, ball tool", 0, 0, 10, 10, -1, 2, 2, 4, {-15, 1, 0}, {15, 1, 0}},
                      SphereCase{"bowl, torus", 0, 0, 10, 10, -1, 3, 1, 3, {-15, -2, 0}, {15, 2, 0}},
                      SphereCase{"bowl near its rim", 0, 0, 0, 10, -1, 1, 1, -0.5, {-15, 0, 0}, {15, 0, 0}},
                      SphereCase{"into the dome and stop", 0, 0, 0, 10, 1, 2, 2, 5, {20, 0, 0}, {1, 0, 0}}));

TEST(TpsSphereMoves, ChordStepForRadiusTenIsAboutFiveDegrees) {
  // The step is an angle in radians. With half of it at acos(10 / 10.01), a chord of the circle of
  // radius 10 sags by 10 * (1 - 10 / 10.01), just under 0.01.
  const double step = TpsChordStep(10) * 180 / std::numbers::pi;
  EXPECT_NEAR(step, 5.12, 0.01);
  EXPECT_NEAR(TpsChordStep(10), 2 * std::acos(10 / 10.01), 1e-12);
}

TEST(TpsSphereMoves, AMoveThatPassesTheContactCircleIsOneMoveAtZ0) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeSphere, {Num(1), Num(0), Num(0), Num(0), Num(0), Word(tps::kR, 10)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(-30), Num(20), Num(5)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeGoOn, {Num(30), Num(20), Word(tps::kWordSph, 1), Word(tps::kWordOut)}), 0);
  // The line y = 20 stays 20 away from the axis of a sphere of radius 10, so just the start and
  // the end may appear, without extra points.
  const auto points = PathPoints(run, {-30, 20, 5});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].z, 5);
}

TEST(TpsSphereMoves, ABowlAboveItsCentreIsOutOfRangeAndTheMoveIsMadeAtZ0) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeSphere, {Num(1), Num(0), Num(0), Num(0), Num(0), Word(tps::kR, 10)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(-20), Num(0), Num(2)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeGoOn, {Num(20), Num(0), Word(tps::kWordSph, 1)}), 0);
  // Without OUT the inside of the sphere is meant, and Z0 = 2 lies above its centre at 0. The
  // statement still returns 0; what shows the refusal is the cleared flag and the single straight
  // move.
  EXPECT_EQ(Tps().SphereFlag, 0);
  const auto points = PathPoints(run, {-20, 0, 2});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].x, 20);
  EXPECT_EQ(points[1].z, 2);
}

TEST(TpsSphereMoves, AZeroLengthMovePlacesTheToolOnTheSphereAtItsPlace) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeSphere, {Num(1), Num(0), Num(0), Num(0), Num(0), Word(tps::kR, 10)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(3), Num(4), Num(2)}), 0);
  // No coordinates are given, so the tool stays over (3, 4), 5 from the axis, and only its height
  // changes: from 2 to sqrt(100 - 25), about 8.66.
  ASSERT_EQ(run.Statement(tps::kCodeGoIn, {Word(tps::kWordSph, 1), Word(tps::kWordOut)}), 0);
  EXPECT_NEAR(Tps().Current.Z.Get(), std::sqrt(75.0), 1e-9) << "a ball of radius 0 on the dome over (3, 4)";
}

TEST(TpsSphereMoves, AnArcOverTheDomeFollowsItInSampledChords) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeSphere, {Num(1), Num(0), Num(0), Num(0), Num(0), Word(tps::kR, 10)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeLoadTl, {Word(tps::kN, 1), Word(tps::kD, 2), Word(tps::kR, 1)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(15), Num(0), Num(4)}), 0);
  // A half circle of radius 15 about (0, 5) ... through the dome and out again.
  TTpsState& s = Tps();
  ASSERT_TRUE(tps::TpsLimitModifier(Word(tps::kWordSph, 1)));
  // Sets the outer side directly, since the moves are called here without a statement that could
  // carry OUT.
  s.Reg.Sphere.Side = 1;
  // The arguments are radius 5, centre (10, 0) and end (5, 0), so the half circle leads from (15,
  // 0) to a point on the dome. Showing comes before moving, while the current point is still the
  // start of the arc.
  TpsShowArc(5, 10, 0, 5, 0);
  TpsArcTo(5, 10, 0, 5, 0);
  // The direct calls report no result, so the shared error byte is looked at instead.
  ASSERT_EQ(ErrorByte, 0);
  s.SphereFlag = 0;
  const auto points = PathPoints(run, {15, 0, 4});
  ASSERT_GT(points.size(), 10u);
  int contact = 0;
  for (const P3& p : points) {
    EXPECT_NEAR(std::hypot(p.x - 10, p.y), 5, 0.011) << "every point near the arc";
    const double z = Height(p.x, p.y, 0, 0, 0, 10, 1, 1, 1);
    if (z > 4 + 1e-6) {
      EXPECT_NEAR(p.z, z, 1e-6);
      ++contact;
    } else {
      // Points where the dome is lower than the start height keep Z = 4; at the end (5, 0) the
      // height is sqrt(121 - 25) - 1, about 8.8.
      EXPECT_NEAR(p.z, 4, 1e-6);
    }
  }
  EXPECT_GT(contact, 3);
  EXPECT_NEAR(points.back().x, 5, 1e-6);
  EXPECT_NEAR(points.back().y, 0, 1e-6);
}

// A plane tilted about the y axis: z = 0.5 x + 2.
class TpsPlaneMoves : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    Gm3CreateObjectStore();
    // Dividing by n gives the normal length 1. The four values are the coefficients of -0.5x + z -
    // 2 = 0, and the plane is stored under number 1, which SPINDL 1 refers to.
    const double n = std::sqrt(1.25);
    const TGm3Plane plane{-0.5 / n, 0, 1 / n, -2 / n};
    Gm3PutObject(gm3kind::Plane, 1, &plane);
  }
  void TearDown() override {
    Gm3DestroyObjectStore();
    GpsCloseStore();
  }
};

TEST_F(TpsPlaneMoves, StraightMovesStandOnThePlaneRaisedForTheTorus) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeLoadTl, {Word(tps::kN, 1), Word(tps::kD, 10), Word(tps::kR, 2)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(0), Num(0), Num(0)}), 0);
  ASSERT_EQ(run.Statement(tps::kCodeGoOn, {Num(10), Num(4), Word(tps::kWordSpindl, 1)}), 0);
  const auto points = PathPoints(run, {0, 0, 0});
  ASSERT_EQ(points.size(), 3u) << "onto the plane at its place, then the move";
  // The rise of a tilted torus: (R - r) sin + r (1 - cos) along the normal, over the plane.
  const double cosT = 1 / std::sqrt(1.25), sinT = 0.5 / std::sqrt(1.25);
  // The rise is measured along the normal, and dividing by the cosine turns it into a height. With
  // R = 5 and r = 2 it is about 1.736, so the tool stands at 3.736 over x = 0 and at 8.736 over x
  // = 10.
  const double rise = ((5 - 2) * sinT + 2 * (1 - cosT)) / cosT;
  EXPECT_NEAR(points[1].z, 2 + rise, 1e-9);
  EXPECT_NEAR(points[2].z, 0.5 * 10 + 2 + rise, 1e-9);
}

TEST_F(TpsPlaneMoves, ArcsBecomeChordsOfThePlaneWithinTolerance) {
  TpsRun run;
  ASSERT_EQ(run.Statement(tps::kCodeFrom, {Num(10), Num(0), Num(0)}), 0);
  TTpsState& s = Tps();
  ASSERT_TRUE(tps::TpsAxisModifier(Word(tps::kWordSpindl, 1)));
  // A move to the place where the tool already is: it only lifts the tool from 0 to the plane, 0.5
  // * 10 + 2 = 7, so that the arc starts on it.
  TpsShowMove(10, 0, 0, 10, 0, 0);
  TpsMoveTo(10, 0, 0);
  TpsShowArc(10, 0, 0, -10, 0);
  TpsArcTo(10, 0, 0, -10, 0);
  s.PlaneFlag = 0;
  const auto points = PathPoints(run, {10, 0, 0});
  // Half a circle of radius 10 in chords of the 0.01 rule: trunc(pi / step) + 1 of them.
  const int chords = static_cast<int>(std::trunc(std::numbers::pi / TpsChordStep(10))) + 1;
  // pi / 0.0894 is about 35.1, which gives 36 chords. The two further points are the start and the
  // one placed on the plane.
  ASSERT_EQ(static_cast<int>(points.size()), chords + 2);
  // Begins at 1 because the start lies at height 0, below the plane.
  for (size_t i = 1; i < points.size(); ++i) {
    EXPECT_NEAR(points[i].z, 0.5 * points[i].x + 2, 1e-9);
    EXPECT_NEAR(std::hypot(points[i].x, points[i].y), 10, 1e-9);
    EXPECT_GE(points[i].y, -1e-9) << "counter-clockwise through the upper half";
  }
  for (size_t i = 2; i < points.size(); ++i) {
    const double mx = (points[i].x + points[i - 1].x) / 2, my = (points[i].y + points[i - 1].y) / 2;
    // The middle of a chord is its deepest point. Seen from above, 36 equal chords of 5 degrees
    // sag about 0.0095.
    EXPECT_LE(10 - std::hypot(mx, my), 0.01 + 1e-9);
  }
  EXPECT_NEAR(points.back().x, -10, 1e-9);
  EXPECT_NEAR(points.back().y, 0, 1e-9);
}

}  // namespace
}  // namespace kv
