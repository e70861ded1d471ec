#pragma once
// Extruded boxes in a fresh solid store for the Boolean engine's tests, each checked as a
// closed shell, with the test's own box containment standing in for the model's shell
// containment test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "geometry/solids/boolean/intersect_shells.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/model/planar_region.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/tests/kgm_shell_check.h"
#include "geometry/solids/tests/kgm_test_contours.h"
#include "runtime/io/gps_file.h"

namespace kv::test {

struct TBox {
  double Min[3], Max[3];
};

// The test's own containment of boxes, standing in for the model's shell containment test.
inline std::vector<TBox> gBoxes;
inline uint8_t BoxContainment(uint16_t a, uint16_t b, bool, bool) {
  const TBox &A = gBoxes[a], &B = gBoxes[b];
  auto inside = [](const TBox& in, const TBox& out) {
    for (int k = 0; k < 3; ++k)
      if (in.Min[k] < out.Min[k] || in.Max[k] > out.Max[k]) return false;
    return true;
  };
  if (inside(B, A)) return 3;
  if (inside(A, B)) return 4;
  return 2;
}

struct TCurve {
  std::vector<TKgmCutPoint> Points;
};

class KgmBoxStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GpsCreateStore();
    KgmObjectHeap = std::make_unique<VMObjects>();
    KgmCreateStore();
    KgmResetTolerances();
    KgmResetCutPoints();
    KgmPendingError = 0;
    gBoxes.assign(1, TBox{});
    KgmShellContainmentTest = BoxContainment;
  }
  void TearDown() override {
    KgmShellContainmentTest = KgmModelShellContainment;
    KgmPendingError = 0;
    KgmFreeStore();
    KgmObjectHeap.reset();
    GpsCloseStore();
  }

  // An extruded box, checked as a closed shell; its shell number.
  uint16_t Box(double x, double y, double z, double side) {
    TKgmRegion r;
    EXPECT_TRUE(KgmNewRegion(r, 1, 0));
    const auto k = WriteContour(Square(x, y, side));
    r[1].First = k[0];
    r[1].Last = k[1];
    KgmRegionBoxes(r);
    KgmBuildRegionTree(r);
    const double a[3] = {0, 0, z}, b[3] = {0, 0, z + side};
    int32_t root = 0;
    EXPECT_EQ(KgmExtrudeRegion(r, a, b, root), TKgmExtrudeStatus::Ok);
    KgmFreeRegion(r);
    const uint16_t shell = KgmNodeAt(root).Shell;
    const TShellReport report = CheckShell(KgmShellAt(shell));
    EXPECT_TRUE(report.Faults.empty()) << report.Faults.front();
    gBoxes.resize(std::max<size_t>(gBoxes.size(), shell + 1u));
    gBoxes[shell] = {{x, y, z}, {x + side, y + side, z + side}};
    return shell;
  }

  static std::vector<TCurve> Curves(TKgmPairList& contours) {
    std::vector<TCurve> curves;
    contours.Rewind();
    int32_t first, last;
    while (contours.Next(first, last)) {
      TCurve c;
      for (int32_t i = first; i <= last; ++i) c.Points.push_back(KgmCutPointAt(i));
      curves.push_back(c);
    }
    return curves;
  }
};

}  // namespace kv::test
