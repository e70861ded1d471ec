#pragma once
// The point and direction of a GM3 line record as vectors; the arithmetic on them is the
// space kernel's (geometry/kernel/space/space_types.h).
#include <cmath>

#include "geometry/gm3/gm3_vectors.h"

namespace kv {

inline TGm3Vec3 Gm3LinePoint(const TGm3Line& l) { return {l.P[0], l.P[1], l.P[2]}; }
inline TGm3Vec3 Gm3LineDirection(const TGm3Line& l) { return {l.D[0], l.D[1], l.D[2]}; }

}  // namespace kv
