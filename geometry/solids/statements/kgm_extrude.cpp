/*
 * Builds a solid by extruding contours between two GM3 points. The contours go into a temporary
 * region with number 0, which is boxed, checked, given its tree and passed to KgmExtrudeRegion;
 * the resulting root is then registered under the solid number. Once the region exists, each way
 * out must discard it, and with number 0 that frees the block without touching the GM3 store.
 */
#include "geometry/solids/statements/kgm_extrude.h"

#include <cmath>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/extrusion.h"
#include "geometry/solids/statements/kgm_regions.h"
#include "geometry/solids/statements/kgm_store_errors.h"
#include "runtime/vm/operand_bus.h"

namespace kv {
namespace {

constexpr int16_t kExtrudePointTag = 157, kExtrudeContourTag = 12;
constexpr int32_t kExtrudeNotAContour = 87, kExtrudeNotClosed = 19, kExtrudeCrossing = 20, kExtrudeMissingPoint = 52;

// Clamps before converting, so 3e9 gives 2000000000, and NaN or infinity gives 0.
int32_t ExtrudeRounded(double v) {
  if (!std::isfinite(v)) return 0;
  return std::fabs(v) < 2e9 ? static_cast<int32_t>(std::lround(v)) : (v < 0 ? -2000000000 : 2000000000);
}

}  // namespace

void KgmSolExtrude(int32_t p, int32_t c, int32_t solid) {
  double points[2][3]{};
  int read = 0;
  while (p <= c && OperandBus.Cells[p].Tag == kExtrudePointTag && read < 2) {
    const int32_t number = ExtrudeRounded(OperandBus.Cells[p].Number());
    // A point number of 0 or less ends the reading, and the statement then fails with error 2 for
    // too few points.
    if (number <= 0) break;
    TGm3Vec3 v;
    if (!Gm3ReadPoint(number, v)) {
      KgmPendingError = kExtrudeMissingPoint;
      return;
    }
    points[read][0] = v.x, points[read][1] = v.y, points[read][2] = v.z;
    ++read, ++p;
  }
  // Here p is past the points and each contour takes four cells: p = 12 and c = 19 give 2, and
  // leftover cells are not counted.
  const int32_t count = (c - p + 1) / 4;
  // Two points in one place give no direction: the solid would have no thickness.
  const double length =
      std::hypot(points[1][0] - points[0][0], points[1][1] - points[0][1], points[1][2] - points[0][2]);
  if (read < 2 || count < 1 || !(length > 1e-7)) {
    KgmPendingError = 2;
    return;
  }
  TKgmRegion region;
  if (count > KgmRegionContourLimit || !KgmNewRegion(region, count, 0)) {
    KgmPendingError = 2;
    return;
  }
  for (int j = 1; j <= count; ++j, p += 4) {
    if (OperandBus.Cells[p].Tag != kExtrudeContourTag) {
      KgmDiscardRegion(region);
      KgmPendingError = kExtrudeNotAContour;
      return;
    }
    region[j].First = ExtrudeRounded(OperandBus.Cells[p + 1].Number());
    region[j].Last = ExtrudeRounded(OperandBus.Cells[p + 2].Number());
  }
  KgmRegionBoxes(region);
  int32_t error = 0;
  if (!KgmRegionClosed(region)) error = kExtrudeNotClosed;
  else if (KgmRegionCrossing(region, KgmContoursCrossByGps)) error = kExtrudeCrossing;
  if (error != 0) {
    KgmDiscardRegion(region);
    KgmPendingError = error;
    return;
  }
  KgmBuildRegionTree(region);
  int32_t root = 0;
  const TKgmExtrudeStatus status = KgmExtrudeRegion(region, points[0], points[1], root);
  // The region is needed only for the build, so it is released before the status is looked at.
  KgmDiscardRegion(region);
  if (status == TKgmExtrudeStatus::Full) KgmPendingError = KgmStoreError(TKgmStoreStatus::Full);
  else if (status == TKgmExtrudeStatus::FaceFailed) KgmPendingError = kExtrudeCrossing;
  if (KgmPendingError != 0 || ErrorByte != 0 || root == 0) return;
  KgmPendingError = KgmStoreError(KgmSetSolidRoot(solid, root));
}

}  // namespace kv
