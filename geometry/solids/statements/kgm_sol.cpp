/*
 * Chooses the builder of a SOL statement from the tag of the first object and, for a solid or a
 * plane, also from the tag after it. The builders come from the global KgmSolBuilders table, while
 * combinations of solids go to the Aa handler of the module.
 */
#include "geometry/solids/statements/kgm_sol.h"

#include <cmath>

#include "geometry/solids/kgm_module.h"
#include "runtime/vm/operand_bus.h"

namespace kv {

TKgmSolBuilders KgmSolBuilders;

namespace {
// The tags of the first object operand.
constexpr int16_t kRevolve = 103, kRadial = 108, kSwept = 109, kRuled = 111, kSolid = 121, kPlane = 122,
                  kPlaneSystem = 151, kMatrix = 106, kPoint3D = 157;
}  // namespace

void KgmSolStatement(int32_t& p, int32_t& c) {
  const double n = std::trunc(OperandBus.Cells[p + 1].Number());
  // Clamped before use as a solid number, since a double beyond the int32_t range cannot be
  // converted: 5e9 becomes 2000000000.
  const auto solid = static_cast<int32_t>(n > 2e9 ? 2e9 : n < -2e9 ? -2e9 : n);
  const int16_t t = OperandBus.Cells[p + 3].Tag;
  const int16_t after = p + 4 <= c ? OperandBus.Cells[p + 4].Tag : 0;
  const int32_t first = p + 3;
  auto byRef = [&](TKgmSolBuilders::TByRef builder) {
    if (!builder) return;
    // The builder works on a copy of the position, and p moves only after it returns; with no
    // builder p stays where it was.
    int32_t position = p + 4;
    builder(position, c, solid);
    p = position;
  };
  auto byValue = [&](TKgmSolBuilders::TByValue builder) {
    if (builder) builder(first, c, solid);
  };
  auto combine = [&] {
    if (KgmHandlers.Aa) KgmHandlers.Aa(p + 2, c, solid, true);
  };
  switch (t) {
    case kRevolve: byRef(KgmSolBuilders.Revolve); break;
    case kRadial: byRef(KgmSolBuilders.Radial); break;
    case kSwept: byRef(KgmSolBuilders.Swept); break;
    case kRuled: byValue(KgmSolBuilders.Ruled); break;
    case kSolid:
      // A solid followed by a matrix or a point is transformed; followed by anything else, or by
      // nothing (tag 0), it is combined.
      if (after == kMatrix || after == kPoint3D) byValue(KgmSolBuilders.Transformed);
      else combine();
      break;
    case kPlane:
      if (after == kSolid) combine();
      else byValue(KgmSolBuilders.SurfacePlane);
      break;
    case kPlaneSystem: combine(); break;
    case kPoint3D: byValue(KgmSolBuilders.Extrude); break;
    default: break;
  }
}

}  // namespace kv
