#pragma once
// SOL n, object ...: builds solid n by the builder the first object's tag chooses. A builder
// not plugged in yet, or a tag no builder takes, does nothing and reports nothing.
#include <cstdint>

namespace kv {

struct TKgmSolBuilders {
  // By reference: the position is set to the first object's cell + 1.
  using TByRef = void (*)(int32_t& p, int32_t& c, int32_t solid);
  // By value: the first object's cell and the last cell.
  using TByValue = void (*)(int32_t p, int32_t c, int32_t solid);
  TByRef Revolve = nullptr, Radial = nullptr, Swept = nullptr;
  TByValue Ruled = nullptr, Transformed = nullptr, SurfacePlane = nullptr, Extrude = nullptr;
};
extern TKgmSolBuilders KgmSolBuilders;

// P: the statement word's cell; C: the last cell.
void KgmSolStatement(int32_t& p, int32_t& c);

}  // namespace kv
