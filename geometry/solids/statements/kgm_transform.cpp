/*
 * Builds a solid as the transformed image of another. Both operand forms, a matrix or a centre
 * with scale factors, end in one matrix m, which is applied either to the source's own node tree
 * or to a copy of it. The source and the matrix are checked before the store is changed.
 */
#include "geometry/solids/statements/kgm_transform.h"

#include <cmath>

#include "core/error_byte.h"
#include "geometry/gm3/gm3_cells.h"
#include "geometry/solids/kgm_module.h"
#include "geometry/solids/model/solid_store.h"
#include "geometry/solids/model/solid_transform.h"
#include "geometry/solids/statements/kgm_store_errors.h"
#include "runtime/vm/operand_bus.h"

namespace kv {
namespace {

constexpr int16_t kTransformMatrixTag = 106, kTransformPointTag = 157;

// Non-finite values give 0, which the matrix branch refuses as a number; large ones are clamped so
// that the conversion stays in range.
int32_t TransformRounded(double v) {
  if (!std::isfinite(v)) return 0;
  return std::fabs(v) < 2e9 ? static_cast<int32_t>(std::lround(v)) : (v < 0 ? -2000000000 : 2000000000);
}

}  // namespace

void KgmSolTransformed(int32_t p, int32_t c, int32_t solid) {
  const double sourceValue = std::trunc(OperandBus.Cells[p].Number());
  // A source number that cannot be used becomes -1, then root 0, and so ends in the same error 3
  // as an undefined solid.
  const int32_t source = std::isfinite(sourceValue) && std::fabs(sourceValue) < 2e9 ? static_cast<int32_t>(sourceValue) : -1;
  const int32_t root = source >= 0 ? KgmSolidRoot(source) : 0;
  if (root <= 0 || root > KgmNodeCount) {
    ErrorByte = 3;
    return;
  }
  if (p + 1 > c) return;
  TMat4 m{};
  const int16_t t = OperandBus.Cells[p + 1].Tag;
  if (t == kTransformMatrixTag) {
    const int32_t number = TransformRounded(OperandBus.Cells[p + 1].Number());
    if (number <= 0 || !Gm3ReadAffineMatrix(number, m)) {
      ErrorByte = 2;
      return;
    }
  } else if (t == kTransformPointTag) {
    if (p + 2 > c || OperandBus.Cells[p + 2].Tag != kTransformPointTag) {
      ErrorByte = 3;
      return;
    }
    TGm3Vec3 centre, factors;
    if (!Gm3ReadPoint(TransformRounded(OperandBus.Cells[p + 1].Number()), centre) ||
        !Gm3ReadPoint(TransformRounded(OperandBus.Cells[p + 2].Number()), factors)) {
      KgmPendingError = 11;
      return;
    }
    // The product is tested, not each factor: 0.005 on all three axes gives 1.25e-7 and passes,
    // 0.004 gives 6.4e-8 and is refused. The absolute value lets negative factors through.
    if (std::fabs(factors.x * factors.y * factors.z) < 1e-7) {
      ErrorByte = 78;
      return;
    }
    const double at[3] = {centre.x, centre.y, centre.z}, f[3] = {factors.x, factors.y, factors.z};
    KgmScaleAbout(at, f, m);
  } else {
    return;
  }
  // A matrix that flattens space would give planes without normals.
  if (!KgmTransformInvertible(m)) {
    ErrorByte = 2;
    return;
  }
  if (solid == source) {
    KgmTransformNodeTree(root, m);
    return;
  }
  // The copy is made before the number is assigned, so when it fails solid n keeps its former
  // root.
  const int32_t copy = KgmCopyNodeTreeTransformed(root, m);
  if (copy == 0) {
    KgmPendingError = KgmStoreError(TKgmStoreStatus::Full);
    return;
  }
  KgmPendingError = KgmStoreError(KgmSetSolidRoot(solid, copy));
}

}  // namespace kv
