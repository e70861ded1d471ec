/*
 * Sizes the system's arrays from the number of variables, a negative number giving empty arrays
 * while N keeps it.
 */
#include "geometry/curves/newton.h"

namespace kv {

namespace {

size_t SizeOf(int32_t n) { return n > 0 ? static_cast<size_t>(n) : 0; }

}  // namespace

TNewton::TNewton(int32_t n)
    : System(SizeOf(n), T1DFArr(SizeOf(n) + 1, 0.0)),
      N(n),
      X(SizeOf(n), 0.0),
      WorkA(SizeOf(n), 0.0),
      VarLimits(SizeOf(n), T1DFArr(4, 0.0)),
      WorkB(SizeOf(n), 0.0),
      WorkC(SizeOf(n), 0.0) {}

}  // namespace kv
