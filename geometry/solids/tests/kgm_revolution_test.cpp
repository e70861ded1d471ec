// Solids of revolution: circumscribed rings with the volume of the polygonal solid, poles where
// the profile touches the axis, partial turns with end caps, cavities from a region's holes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/model/mass_properties.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/revolution.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_shell_check.h"
#include "geometry/solids/tests/kgm_test_contours.h"

namespace kv::test {
namespace {

constexpr double kPi = std::numbers::pi;

class KgmRevolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    KgmObjectHeap = std::make_unique<VMObjects>();
    KgmCreateStore();
    KgmResetTolerances();
    Gm3FrameFromAxis(TGm3Vec3{0, 0, 0}, TGm3Vec3{0, 0, 1}, Frame);
  }
  void TearDown() override {
    KgmFreeStore();
    KgmObjectHeap.reset();
    GpsCloseStore();
  }
  int32_t Turn(const std::vector<TKgmPoint2>& profile, double angle = 2 * kPi,
               TKgmRevolveStatus expected = TKgmRevolveStatus::Ok) {
    int32_t first = 0;
    EXPECT_EQ(KgmRevolveProfile(profile, Frame, angle, KgmProfileRadius(profile), false, first), expected);
    return first;
  }
  static std::vector<TKgmShell> Chain(int32_t node) {
    std::vector<TKgmShell> shells;
    for (; node != 0; node = KgmNodeAt(node).Next) shells.push_back(KgmShellAt(KgmNodeAt(node).Shell));
    return shells;
  }
  // The outward volume of a closed shell, its faults none.
  static double ClosedVolume(const TKgmShell& s, int euler) {
    const TShellReport report = CheckShell(s);
    EXPECT_TRUE(report.Faults.empty()) << report.Faults.front();
    EXPECT_EQ(report.Euler, euler);
    return -report.Volume;
  }
  static double SolidVolume(int32_t root) {
    EXPECT_EQ(KgmSetSolidRoot(7, root), TKgmStoreStatus::Ok);
    TKgmVolume v;
    EXPECT_EQ(v.Run(7), TKgmMassStatus::Ok);
    return v.Sum;
  }
  TMat4 Frame{};
};

std::vector<TKgmPoint2> ProfileRect(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

TEST_F(KgmRevolutionTest, RingOfARectangleIsTheCircumscribedPrism) {
  for (const int n : {6, 7, 20, 64}) {
    KgmCircleSegments = n;
    const double r1 = 2, r2 = 5, h = 3;
    const std::vector<TKgmShell> shells = Chain(Turn(ProfileRect(r1, 0, r2, h)));
    ASSERT_EQ(shells.size(), 1u);
    const TKgmShell& s = shells[0];
    EXPECT_EQ(int{s.VertexCount}, 4 * n);
    const double volume = n * std::tan(kPi / n) * (r2 * r2 - r1 * r1) * h;
    EXPECT_NEAR(ClosedVolume(s, 0), volume, 1e-9 * volume) << n;
    // Every vertex on the circle of radius r / cos(pi / n).
    for (int v = 1; v <= s.VertexCount; ++v) {
      const TKgmVertex p = KgmVertexAt(s.FirstVertex + v - 1);
      const double r = std::hypot(p.X, p.Y) * std::cos(kPi / n);
      EXPECT_TRUE(std::fabs(r - r1) < 1e-12 || std::fabs(r - r2) < 1e-12) << r;
    }
  }
}

TEST_F(KgmRevolutionTest, TurnStepsFollowTheTolerances) {
  KgmCircleSegments = 20;
  EXPECT_EQ(KgmTurnSteps(10), 20);
  KgmCircleSegments = 4;
  EXPECT_EQ(KgmTurnSteps(10), 6);
  KgmAbsoluteTolerance = true;
  KgmChordTolerance = 0.5;
  EXPECT_EQ(KgmTurnSteps(0.5), 6);
  // A fine chord on a large radius: far more steps than a byte holds, every one built.
  KgmChordTolerance = 0.001;
  const int32_t steps = KgmTurnSteps(50);
  EXPECT_GT(steps, 255);
  const std::vector<TKgmShell> shells = Chain(Turn(ProfileRect(40, 0, 50, 1)));
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(int{shells[0].VertexCount}, 4 * steps);
  const double volume = steps * std::tan(kPi / steps) * (2500 - 1600);
  EXPECT_NEAR(ClosedVolume(shells[0], 0), volume, 1e-9 * volume);
}

TEST_F(KgmRevolutionTest, RectangleOnTheAxisHasTwoPolesEitherSideAlike) {
  KgmCircleSegments = 12;
  const double volume = 12 * std::tan(kPi / 12) * 16 * 5;
  for (const auto& profile : {ProfileRect(0, 1, 4, 6), ProfileRect(-4, 1, 0, 6)}) {
    for (const bool clockwise : {false, true}) {
      std::vector<TKgmPoint2> p = profile;
      if (clockwise) std::reverse(p.begin(), p.end());
      const std::vector<TKgmShell> shells = Chain(Turn(p));
      ASSERT_EQ(shells.size(), 1u);
      EXPECT_NEAR(ClosedVolume(shells[0], 2), volume, 1e-9 * volume);
      int onAxis = 0;
      for (int v = 1; v <= shells[0].VertexCount; ++v) {
        const TKgmVertex q = KgmVertexAt(shells[0].FirstVertex + v - 1);
        if (std::hypot(q.X, q.Y) < 1e-12) ++onAxis;
      }
      EXPECT_EQ(onAxis, 2);
      EXPECT_EQ(int{shells[0].VertexCount}, 2 + 2 * 12);
    }
  }
}

TEST_F(KgmRevolutionTest, PiecesBetweenAxisPointsAreShellsOfTheirOwn) {
  KgmCircleSegments = 10;
  // A comb touching the axis in two runs: two solids joined only along the axis.
  const std::vector<TKgmPoint2> comb{{0, 0}, {3, 0}, {3, 1}, {0, 1}, {0, 2}, {3, 2}, {3, 3}, {0, 3}};
  const std::vector<TKgmShell> shells = Chain(Turn(comb));
  ASSERT_EQ(shells.size(), 2u);
  const double each = 10 * std::tan(kPi / 10) * 9;
  for (const TKgmShell& s : shells) EXPECT_NEAR(ClosedVolume(s, 2), each, 1e-9 * each);
}

TEST_F(KgmRevolutionTest, ProfilesThatCannotTurnAreRefused) {
  Turn(ProfileRect(-1, 0, 1, 1), 2 * kPi, TKgmRevolveStatus::CrossesAxis);
  Turn({{0, 0}, {1, 1}}, 2 * kPi, TKgmRevolveStatus::Degenerate);
  // Touching the axis at one point only: the piece does not climb the axis.
  Turn({{0, 0}, {2, -1}, {2, 1}}, 2 * kPi, TKgmRevolveStatus::BadPiece);
  // More pieces than the tree records: 21 teeth.
  std::vector<TKgmPoint2> teeth;
  for (int k = 0; k < 21; ++k) {
    teeth.push_back({0, 2.0 * k});
    teeth.push_back({1, 2.0 * k});
    teeth.push_back({1, 2.0 * k + 1});
    teeth.push_back({0, 2.0 * k + 1});
  }
  Turn(teeth, 2 * kPi, TKgmRevolveStatus::BadPiece);
  EXPECT_EQ(KgmNextShell, 1);  // nothing was written
}

TEST_F(KgmRevolutionTest, PartialTurnsHaveEndCapsAndTheirShareOfTheVolume) {
  KgmCircleSegments = 24;
  const double full = 24 * std::tan(kPi / 24) * (25 - 4) * 2;
  // Half a turn of a ring takes 12 of the 24 steps: exactly half.
  {
    const std::vector<TKgmShell> s = Chain(Turn(ProfileRect(2, 0, 5, 2), kPi));
    ASSERT_EQ(s.size(), 1u);
    EXPECT_NEAR(ClosedVolume(s[0], 2), full / 2, 1e-9 * full);
    // The caps lie in the planes y = 0 (start) and, at half a turn, again y = 0.
    int capTriangles = 0;
    for (int t = 1; t <= s[0].TriangleCount; ++t) {
      const TKgmPlane p = KgmPlaneAt(s[0].FirstPlane + KgmTriangleAt(s[0].FirstTriangle + t - 1).Plane - 1);
      if (std::fabs(std::fabs(p.B) - 1) < 1e-12 && std::fabs(p.D) < 1e-12) ++capTriangles;
    }
    EXPECT_EQ(capTriangles, 4);
  }
  // A quarter turn of a piece with poles, turned the other way round, and a non-convex profile.
  {
    const std::vector<TKgmShell> s = Chain(Turn(ProfileRect(0, 0, 5, 2), -kPi / 2));
    ASSERT_EQ(s.size(), 1u);
    const double v = 24 * std::tan(kPi / 24) * 25 * 2 / 4;
    EXPECT_NEAR(ClosedVolume(s[0], 2), v, 1e-9 * v);
  }
  {
    const std::vector<TKgmPoint2> ell{{1, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 3}, {1, 3}};
    const std::vector<TKgmShell> s = Chain(Turn(ell, kPi / 3));
    ASSERT_EQ(s.size(), 1u);
    const double v = 24 * std::tan(kPi / 24) * ((16 - 1) * 1 + (4 - 1) * 2) / 6;
    EXPECT_NEAR(ClosedVolume(s[0], 2), v, 1e-9 * v);
  }
}

TEST_F(KgmRevolutionTest, RegionHoleBecomesACavityAndTheVolumeDrops) {
  KgmCircleSegments = 16;
  TKgmRegion r;
  ASSERT_TRUE(KgmNewRegion(r, 2, 0));
  const TPoly outer{{0, 0}, {6, 0}, {6, 6}, {0, 6}}, hole{{2, 2}, {4, 2}, {4, 4}, {2, 4}};
  const auto a = WriteContour(outer), b = WriteContour(hole);
  r[1].First = a[0], r[1].Last = a[1], r[2].First = b[0], r[2].Last = b[1];
  KgmRegionBoxes(r);
  KgmBuildRegionTree(r);
  int32_t root = 0;
  ASSERT_EQ(KgmRevolveRegion(r, Frame, 2 * kPi, {0, 0}, root), TKgmRevolveStatus::Ok);
  KgmFreeRegion(r);
  ASSERT_NE(root, 0);
  const int32_t cavity = KgmNodeAt(root).Inner;
  ASSERT_NE(cavity, 0);
  const int32_t next = KgmNodeAt(root).Next;
  EXPECT_EQ(next, 0);
  const double k = 16 * std::tan(kPi / 16);
  EXPECT_NEAR(ClosedVolume(KgmShellAt(KgmNodeAt(root).Shell), 2), k * 36 * 6, 1e-9 * k * 216);
  // The cavity's faces look into it.
  EXPECT_NEAR(ClosedVolume(KgmShellAt(KgmNodeAt(cavity).Shell), 0), -k * 12 * 2, 1e-9 * k * 24);
  EXPECT_NEAR(SolidVolume(root), k * (216 - 24), 1e-6 * k * 216);  // summed in 6-byte reals
}

TEST_F(KgmRevolutionTest, RegionOuterContoursOnBothSidesAreRefused) {
  TKgmRegion r;
  ASSERT_TRUE(KgmNewRegion(r, 2, 0));
  const auto a = WriteContour(Square(1, 0, 2)), b = WriteContour(Square(-3, 0, 2));
  r[1].First = a[0], r[1].Last = a[1], r[2].First = b[0], r[2].Last = b[1];
  KgmRegionBoxes(r);
  KgmBuildRegionTree(r);
  int32_t root = 0;
  EXPECT_EQ(KgmRevolveRegion(r, Frame, 2 * kPi, {0, 0}, root), TKgmRevolveStatus::SidesDiffer);
  KgmFreeRegion(r);
}

}  // namespace
}  // namespace kv::test
