// Planar regions from contours in any order and orientation: contour 1 is the first outer
// contour, nesting gives the links, orientations alternate by level; open and crossing
// contours are found.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/error_byte.h"
#include "geometry/solids/model/contour_walkers.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/statements/kgm_regions.h"
#include "geometry/solids/statements/kgm_sections.h"
#include "geometry/gm3/gm3_vectors.h"
#include "geometry/solids/tests/kgm_test_contours.h"
#include "runtime/io/gps_file.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"

namespace kv::test {
namespace {

class KgmRegionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    KgmObjectHeap = std::make_unique<VMObjects>();
  }
  void TearDown() override {
    KgmObjectHeap.reset();
    GpsCloseStore();
  }
  std::array<int32_t, 2> Contour(const TPoly& p, bool closed = true) { return WriteContour(p, closed); }
  TKgmRegion Region(const std::vector<TPoly>& polys) {
    TKgmRegion r;
    EXPECT_TRUE(KgmNewRegion(r, static_cast<int>(polys.size()), 0));
    for (size_t i = 0; i < polys.size(); ++i) {
      const auto k = Contour(polys[i]);
      r[static_cast<int>(i) + 1].First = k[0];
      r[static_cast<int>(i) + 1].Last = k[1];
    }
    KgmRegionBoxes(r);
    return r;
  }
  static double Area(const TKgmRegion& r, int n) { return KgmContourArea(r[n].First, r[n].Last); }
};

TEST_F(KgmRegionTest, HoleFirstAndWrongOrientationStillGivesTheOuterContourFirstCounterClockwise) {
  TKgmRegion r = Region({Square(3, 3, 4, true), Square(0, 0, 10, false)});
  ASSERT_TRUE(KgmRegionClosed(r));
  KgmBuildRegionTree(r);
  EXPECT_NEAR(Area(r, 1), 100, 1e-9);
  EXPECT_NEAR(Area(r, 2), -16, 1e-9);
  EXPECT_EQ(r[1].Inner, 2);
  EXPECT_EQ(r[1].Next, 0);
  EXPECT_EQ(r[2].Inner, 0);
  EXPECT_EQ(r[2].Next, 0);
  EXPECT_DOUBLE_EQ(r[1].XMax, 10);
  KgmFreeRegion(r);
}

TEST_F(KgmRegionTest, NestingLevelsAlternateAndSiblingsChainThroughNext) {
  struct TCase {
    std::vector<TPoly> Polys;
    std::vector<std::array<int, 2>> Links;  // Next, Inner of each contour after the build
    std::vector<double> Areas;
  };
  const std::vector<TCase> cases = {
      // Two squares side by side: both outer, both counter-clockwise.
      {{Square(0, 0, 1, false), Square(5, 0, 2, false)}, {{2, 0}, {0, 0}}, {1, 4}},
      // Island, hole, outer in reverse order: the outer contour changes places with contour 1.
      {{Square(4, 4, 2, false), Square(2, 2, 6, true), Square(0, 0, 10, false)},
       {{0, 2}, {0, 3}, {0, 0}},
       {100, -36, 4}},
      // Two holes in one square and a square beside it.
      {{Square(0, 0, 10), Square(1, 1, 2), Square(20, 0, 3), Square(5, 5, 2)},
       {{3, 2}, {4, 0}, {0, 0}, {0, 0}},
       {100, -4, 9, -4}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    TKgmRegion r = Region(cases[i].Polys);
    KgmBuildRegionTree(r);
    for (int n = 1; n <= r.Count; ++n) {
      EXPECT_EQ(r[n].Next, cases[i].Links[n - 1][0]) << i << " contour " << n;
      EXPECT_EQ(r[n].Inner, cases[i].Links[n - 1][1]) << i << " contour " << n;
      EXPECT_NEAR(Area(r, n), cases[i].Areas[n - 1], 1e-9) << i << " contour " << n;
    }
    KgmFreeRegion(r);
  }
}

TEST_F(KgmRegionTest, OpenAndCrossingContoursAreFound) {
  TKgmRegion r;
  ASSERT_TRUE(KgmNewRegion(r, 2, 0));
  const auto closed = Contour(Square(0, 0, 4));
  const auto open = Contour(Square(10, 0, 4), false);
  r[1].First = closed[0], r[1].Last = closed[1];
  r[2].First = open[0], r[2].Last = open[1];
  KgmRegionBoxes(r);
  EXPECT_FALSE(KgmRegionClosed(r));
  const auto crossing = Contour(Square(2, 2, 4));
  r[2].First = crossing[0], r[2].Last = crossing[1];
  KgmRegionBoxes(r);
  EXPECT_TRUE(KgmRegionClosed(r));
  ErrorByte = 0;
  EXPECT_TRUE(KgmRegionCrossing(r, KgmContoursCrossByGps));
  const auto inside = Contour(Square(1, 1, 2));
  r[2].First = inside[0], r[2].Last = inside[1];
  KgmRegionBoxes(r);
  EXPECT_FALSE(KgmRegionCrossing(r, KgmContoursCrossByGps));
  EXPECT_EQ(ErrorByte, 0);
  KgmFreeRegion(r);
}

TEST_F(KgmRegionTest, MoreContoursThanTheLinksCanNameAreRefused) {
  TKgmRegion r;
  EXPECT_FALSE(KgmNewRegion(r, 256, 1));
  EXPECT_EQ(KgmObjectHeap->GetCount(), 0);
  EXPECT_TRUE(KgmNewRegion(r, 255, 1));
  EXPECT_EQ(r.Count, 255);
  KgmFreeRegion(r);
}

TEST_F(KgmRegionTest, IntersCrossingsAndBoundReferencesGoIntoASet) {
  ASSERT_TRUE(SetsStoresStart());
  const auto k = Contour(Square(0, 0, 4));
  EXPECT_EQ(KgmContourIntersections(k[0], k[1], 9, 0, 1, -1), 2);
  TKgmContourSetWriter writer;
  ASSERT_TRUE(KgmOpenContourSet(writer, 9));
  KgmAddContourRef(writer, k[0], k[1]);
  KgmAddContourRef(writer, 7, 7);  // one record: no contour
  SetHeap& sets = *SetsStores()->Sets;
  ASSERT_EQ(sets.FindSet(9)->Count, 12);
  auto cell = [&](uint16_t i) {
    TOperandCell c{};
    sets.GetElement(9, i, &c);
    return c;
  };
  // Points in contour order (the side x = 4 first), each with its ordinal; then the contour.
  EXPECT_EQ(cell(1).Tag, 1);
  EXPECT_EQ(cell(1).Number(), 1);
  EXPECT_DOUBLE_EQ(cell(2).Number(), 4);
  EXPECT_DOUBLE_EQ(cell(3).Number(), 1);
  EXPECT_EQ(cell(4).Number(), 0);
  EXPECT_EQ(cell(5).Number(), 2);
  EXPECT_DOUBLE_EQ(cell(6).Number(), 0);
  EXPECT_EQ(cell(9).Tag, 12);
  EXPECT_EQ(cell(9).Number(), 1);  // the ordinal counts from the writer's opening
  EXPECT_EQ(cell(10).Number(), k[0]);
  EXPECT_EQ(cell(11).Number(), k[1]);
  SetsStoresStop();
}

TEST_F(KgmRegionTest, SectionChainsBecomePolylineContoursInTheSectionFrame) {
  ASSERT_TRUE(SetsStoresStart());
  KgmCreateStore();
  // A square of side 2 in the plane z = 3, with a midpoint on each side and a repeated corner,
  // expressed in the frame of that plane from (0, 0, 3) along x.
  const double pts[][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {0, 0}};
  int32_t n = 0;
  for (const auto& p : pts) KgmCutPointAt(++n) = TKgmCutPoint{{p[0], p[1], 3}, 0, 0, 0};
  TKgmSectionFrame frame{};
  const TGm3Vec3 three[3] = {{0, 0, 3}, {1, 0, 3}, {0, 1, 3}};
  Gm3FrameFromPoints(three, frame.Frame);
  std::vector<std::unique_ptr<TKgmPairList>> chains;
  chains.push_back(std::make_unique<TKgmPairList>());
  chains.back()->Add(1, n);
  const int32_t before = GpsHighWater;
  EXPECT_EQ(KgmSectionToContours(chains, frame, 4), 1);
  EXPECT_TRUE(chains.empty());
  // One record per straight run, and the end record.
  EXPECT_EQ(GpsHighWater - before, 5);
  SetHeap& sets = *SetsStores()->Sets;
  ASSERT_EQ(sets.FindSet(4)->Count, 4);
  TOperandCell first{}, last{};
  sets.GetElement(4, 2, &first);
  sets.GetElement(4, 3, &last);
  const auto f = static_cast<int32_t>(first.Number()), l = static_cast<int32_t>(last.Number());
  EXPECT_EQ(l - f, 4);
  EXPECT_NEAR(KgmContourArea(f, l), 4, 1e-9);
  EXPECT_TRUE(KgmElementsClosed(f, l));
  KgmFreeStore();
  SetsStoresStop();
}

}  // namespace
}  // namespace kv::test
