// The intersection curves of extruded boxes: one closed curve through the boxes' cap
// diagonals, on both surfaces; disjoint, nested and face-sharing boxes; the pair table's
// bisection and the sweep that finds the same candidate pairs as the plain loop.
#include "geometry/solids/boolean/intersect_shells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

#include "geometry/solids/boolean/tests/kgm_box_fixture.h"

namespace kv::test {
namespace {

class KgmIntersectShellsTest : public KgmBoxStoreTest {};


// Distance of a point to the surface of a box: outside counts too.
double BoxSurfaceDistance(const TBox& box, const double p[3]) {
  double outside = 0, inside = 1e300;
  for (int k = 0; k < 3; ++k) {
    outside = std::max({outside, box.Min[k] - p[k], p[k] - box.Max[k]});
    inside = std::min({inside, std::fabs(p[k] - box.Min[k]), std::fabs(p[k] - box.Max[k])});
  }
  return outside > 0 ? outside : inside;
}

// The corners where the surfaces of two overlapping boxes meet along their edges: each
// point on an edge of one box lying in a face of the other.
void ExpectClosedCurveOnBothBoxes(const std::vector<TCurve>& curves, const TBox& a,
                                  const TBox& b) {
  ASSERT_EQ(curves.size(), 1u);
  const auto& pts = curves[0].Points;
  ASSERT_GE(pts.size(), 7u);  // six corners and the first point again
  const TKgmCutPoint &first = pts.front(), &last = pts.back();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(first.Point[k], last.Point[k]);
  EXPECT_EQ(first.Kind, last.Kind);
  for (const TKgmCutPoint& p : pts) {
    EXPECT_LT(BoxSurfaceDistance(a, p.Point), 1e-9);
    EXPECT_LT(BoxSurfaceDistance(b, p.Point), 1e-9);
  }
  // The six corners of the curve: where an edge of one box pierces a face of the other.
  int corners = 0;
  for (const TKgmCutPoint& p : std::vector<TKgmCutPoint>(pts.begin(), pts.end() - 1)) {
    int onA = 0, onB = 0;
    for (int k = 0; k < 3; ++k) {
      onA += std::fabs(p.Point[k] - a.Min[k]) < 1e-9 || std::fabs(p.Point[k] - a.Max[k]) < 1e-9;
      onB += std::fabs(p.Point[k] - b.Min[k]) < 1e-9 || std::fabs(p.Point[k] - b.Max[k]) < 1e-9;
    }
    corners += onA + onB == 3;
  }
  EXPECT_EQ(corners, 6);
  // No point twice but the closing one.
  for (size_t i = 0; i + 1 < pts.size(); ++i)
    for (size_t j = i + 1; j + 1 < pts.size(); ++j) {
      double d = 0;
      for (int k = 0; k < 3; ++k) d = std::max(d, std::fabs(pts[i].Point[k] - pts[j].Point[k]));
      EXPECT_GT(d, 1e-9) << i << " " << j;
    }
}

TEST_F(KgmIntersectShellsTest, OverlappingBoxesMeetInOneClosedCurve) {
  struct TCase {
    const char* Name;
    double Shift[3];
  } cases[] = {{"corner to corner", {1, 1, 1}}, {"shifted off the diagonals", {1.25, 1.5, 1.125}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    KgmResetCutPoints();
    const uint16_t a = Box(0, 0, 0, 2);
    const uint16_t b = Box(c.Shift[0], c.Shift[1], c.Shift[2], 2);
    TKgmPairList contours;
    ASSERT_EQ(KgmIntersectShells(a, b, contours, true, true, 1), 1);
    EXPECT_EQ(KgmPendingError, 0);
    ExpectClosedCurveOnBothBoxes(Curves(contours), gBoxes[a], gBoxes[b]);
  }
}

TEST_F(KgmIntersectShellsTest, ShellsThatDoNotMeetAreClassifiedWithoutCurves) {
  const uint16_t a = Box(0, 0, 0, 2);
  const uint16_t apart = Box(5, 0, 0, 2);
  const uint16_t outer = Box(-2, -2, -2, 8);
  const uint16_t inner = Box(0.5, 0.5, 0.5, 1);
  TKgmPairList contours;
  int containmentCalls = 0;
  static int* calls;
  calls = &containmentCalls;
  KgmShellContainmentTest = [](uint16_t x, uint16_t y, bool ux, bool uy) {
    ++*calls;
    return BoxContainment(x, y, ux, uy);
  };
  EXPECT_EQ(KgmIntersectShells(a, apart, contours, true, true, 1), 2);
  EXPECT_EQ(containmentCalls, 0);  // boxes apart: no containment test
  EXPECT_EQ(KgmIntersectShells(a, inner, contours, true, true, 1), 3);
  EXPECT_EQ(KgmIntersectShells(inner, a, contours, true, true, 1), 4);
  EXPECT_EQ(KgmIntersectShells(outer, a, contours, true, true, 1), 3);
  EXPECT_EQ(containmentCalls, 3);
  EXPECT_EQ(contours.Count(), 0);
  EXPECT_EQ(KgmNextCutPoint, 1);
}

TEST_F(KgmIntersectShellsTest, TheModelsContainmentTestTellsNestedShellsApart) {
  KgmShellContainmentTest = KgmModelShellContainment;
  const uint16_t a = Box(0, 0, 0, 2);
  const uint16_t inner = Box(0.5, 0.5, 0.5, 1);
  const uint16_t beside = Box(2.5, 0.5, 0.5, 1);
  const uint16_t across = Box(-1, -1, -1, 5);  // a's box lies in it, apart along no axis
  TKgmPairList contours;
  EXPECT_EQ(KgmIntersectShells(a, inner, contours, true, true, 1), 3);
  EXPECT_EQ(KgmIntersectShells(inner, a, contours, true, true, 1), 4);
  EXPECT_EQ(KgmIntersectShells(across, a, contours, true, true, 1), 3);
  EXPECT_EQ(KgmIntersectShells(a, beside, contours, true, true, 1), 2);
  EXPECT_EQ(contours.Count(), 0);
}

TEST_F(KgmIntersectShellsTest, BoxesSharingAFacePlaneLeaveError4AndNoCurve) {
  const uint16_t a = Box(0, 0, 0, 2);
  const uint16_t b = Box(2, 0.5, 0.5, 1);  // its face x = 2 lies on a's
  TKgmPairList contours;
  EXPECT_EQ(KgmIntersectShells(a, b, contours, true, true, 1), 0);
  EXPECT_EQ(KgmPendingError, 4);
  EXPECT_EQ(contours.Count(), 0);
  // Still pending: a pair that would meet gives 0 as well.
  const uint16_t c = Box(1, 1, 1, 2);
  EXPECT_EQ(KgmIntersectShells(a, c, contours, true, true, 1), 0);
}

TEST_F(KgmIntersectShellsTest, ACurveLeavingAnOpenShellEndsOpenAndGivesItsPointsBack) {
  // A lone triangle reaching into the box: the curve runs out across the triangle's edges,
  // which have no second triangle.
  const uint16_t a = Box(0, 0, 0, 2);
  const uint16_t b = BuildShell({{{-1, -1, 1}, {3, -1, 1}, {1, 1, 1}}, {{1, 2, 3}}});
  KgmShellContainmentTest = nullptr;
  TKgmPairList contours;
  EXPECT_EQ(KgmIntersectShells(a, b, contours, true, true, 1), 0);
  EXPECT_EQ(contours.Count(), 0);
  EXPECT_EQ(KgmNextCutPoint, 1);
  EXPECT_EQ(KgmPendingError, 0);
}

TEST_F(KgmIntersectShellsTest, TheSweepFindsThePairsOfThePlainLoopInTheSameOrder) {
  // Two tori crossing each other: a few hundred candidate pairs.
  const uint16_t a = BuildShell(TorusMesh(64, 32, 10, 3));
  TTriangleMesh other = TorusMesh(56, 28, 8, 2.5);
  for (auto& v : other.Vertices) v = {v[0] + 2.1, v[2] + 0.05, v[1] + 0.03};  // turned upright, linked through the first
  const uint16_t b = BuildShell(other);
  const TKgmShell sa = KgmShellAt(a), sb = KgmShellAt(b);
  std::vector<std::array<int, 3>> swept, plain;
  for (bool sweep : {true, false}) {
    KgmPairTableCreate();
    int32_t first = 0;
    KgmFindCandidatePairs(sa, sb, first, 1, sweep);
    auto& out = sweep ? swept : plain;
    for (int32_t i = first; i < KgmPairCount; ++i)
      out.push_back({KgmPairAt(i).Active, KgmPairAt(i).T1, KgmPairAt(i).T2});
    KgmPairTableFree();
  }
  EXPECT_GT(plain.size(), 200u);
  EXPECT_EQ(swept, plain);
  // In key order, which the bisection relies on.
  EXPECT_TRUE(std::is_sorted(plain.begin(), plain.end(),
                             [](const auto& x, const auto& y) { return std::tie(x[1], x[2]) < std::tie(y[1], y[2]); }));
}

TEST_F(KgmIntersectShellsTest, PairsAreFoundByBisectionAndDeactivatedAtTheEndsByTrimming) {
  KgmPairTableCreate();
  const uint16_t keys[][2] = {{1, 4}, {1, 9}, {2, 2}, {3, 1}, {3, 7}, {5, 5}, {8, 1}};
  for (const auto& k : keys) {
    KgmPairAt(KgmPairCount) = {1, k[0], k[1]};
    ++KgmPairCount;
  }
  int32_t first = 1, last = KgmPairCount - 1;
  for (int32_t i = 1; i <= last; ++i) EXPECT_EQ(KgmFindPair(keys[i - 1][0], keys[i - 1][1], first, last), i);
  EXPECT_EQ(KgmFindPair(3, 2, first, last), 0);
  EXPECT_EQ(KgmFindPair(0, 9, first, last), 0);
  EXPECT_EQ(KgmFindPair(9, 0, first, last), 0);
  KgmDeactivatePair(first, last, 8, 1);  // the last: the range shrinks
  EXPECT_EQ(last, 6);
  KgmDeactivatePair(first, last, 1, 4);  // the first
  EXPECT_EQ(first, 2);
  KgmDeactivatePair(first, last, 3, 7);  // inside: marked
  EXPECT_EQ(KgmPairAt(5).Active, 0);
  KgmDeactivatePair(first, last, 2, 2);
  KgmDeactivatePair(first, last, 3, 1);
  KgmDeactivatePair(first, last, 5, 5);  // now the last; 3/7 and 3/1 inactive below it
  KgmTrimPairRange(first, last);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 2);
  KgmPairTableFree();
}

}  // namespace
}  // namespace kv::test
