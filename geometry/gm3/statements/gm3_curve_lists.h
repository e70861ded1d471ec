#pragma once
// Curve lists: INTERS keeps the curves it finds as list `n` (object kind 23: a state and the
// number of a head entry of kind 9); the head holds the count c and the c + 1 entries after it
// the GPS element positions where each curve begins, the last one past the last curve.
// LISTCURV reads a list back: its count, or one curve as a stored curve or as a contour.
#include <cstdint>

#include "geometry/gm3/surfaces/gm3_plane_section_curves.h"

namespace kv {

inline constexpr int32_t kGm3CurveListCount = 255;
// List states: no curves, 2-D contours of a plane-system section, 3-D curves.
inline constexpr uint8_t kGm3ListEmpty = 0, kGm3ListContours = 1, kGm3ListSpatial = 2;

// The statements (their operands in Gm3.Args).
void Gm3Inters();
void Gm3ListCurv();

// The plane section of `surface` into list `list`: state 0 with no head entry written when
// no curve is found or the surface does not open.
void Gm3IntersPlane(int32_t list, int32_t surface, int exponent, const TGm3SectionCut& cut, TGm3SectionMode mode,
                    bool normals);

// Two bodies (AS, SOLID) of the solid layer, which binds it; while none is bound such a
// statement leaves the list as it was.
extern void (*Gm3IntersBodiesHook)(int32_t first, int32_t second, int32_t list);
// The contour form (INTERS K ...) with the cursor on its K cell; unbound it is refused with 13.
extern void (*Gm3IntersContourHook)(int at);

}  // namespace kv
