#pragma once
// Curves on a stored surface from a 2-D contour: CC n = SS s, PROFILE, K maps the contour,
// read in the surface's parameter square, onto a point-grid surface through the surface
// layer's access hooks (gm3_module.h), a point at every grid line it crosses. Errors: 54 when
// the surface cannot be opened, 106 for a contour point outside the unit square; the curve is
// then not stored.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

void Gm3CcSurfaceProfile(uint16_t n, int16_t surface, int32_t first, TGm3CurveHeader& header, int32_t last);

}  // namespace kv
