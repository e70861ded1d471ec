#pragma once
// Curves on a stored surface from a 2-D contour: CC n = SS s, PROFILE, K maps the contour,
// read in the surface's parameter square, onto a point-grid surface through the surface
// layer's access hooks (gm3_module.h), a point at every grid line it crosses. Errors: 54 when
// the surface cannot be opened, 106 for a contour point outside the unit square; the curve is
// then not stored.
//
// CC n = SS s, K projects the plane contour along z onto the surface's rows of points taken as
// a net of straight edges (gm3_cc_surface_contour.cpp). The rows pass through the scratch
// arrays "gm3.UA1" and "gm3.UA2", which exist only during the run. Error 71: no point of the
// contour lies on the surface.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

void Gm3CcSurfaceProfile(uint16_t n, int16_t surface, int32_t first, TGm3CurveHeader& header, int32_t last);
void Gm3CcSurfaceContour(uint16_t n, int16_t surface, int32_t first, TGm3CurveHeader& header, int32_t last);
// The projection itself: the records written are firstWritten .. lastWritten (kinds 4, the
// last 5, negated for a surface whose orientation flag is set; no vector attached).
void Gm3CcProjectContour(int32_t first, int32_t last, int32_t& firstWritten, const TGm3SurfaceHeader& surface,
                         int32_t& lastWritten);

}  // namespace kv
