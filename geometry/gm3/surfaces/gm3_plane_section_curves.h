#pragma once
// The curves in which a plane cuts an open point-grid surface, found on the (u, v) square:
// signs of the plane function on a coarse grid, their changes refined on a grid four times
// finer, and the boundary of the positive region traced on the fine grid with a curve point
// on every fine segment that crosses the plane. The curves go, point by point, to the GPS
// element file at its write position while they are drawn; each closed curve's end position
// goes into the next curve-list entry (object kind 9).
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

struct TGpsElement;

// Grid exponents the section accepts: coarse 2^(n-2), fine 2^n cells a side.
inline constexpr int kGm3SectionMinExponent = 2, kGm3SectionMaxExponent = 9;

enum class TGm3SectionMode : uint8_t {
  PlaneSystem = 0,  // 2-D line contours in the system's plane
  Plane = 1,        // 3-D point curves (kinds +-4, the last +-5)
};

// The plane or plane-system record as the section reads it: the plane's coefficients first.
struct TGm3SectionCut {
  TGm3PlaneSystem Record{};
};

// The surface is open in the access cache. Entries from `firstEntry` on receive the first
// curve's start and every kept curve's end; the count of kept curves comes back. With
// `normals` every 3-D point carries the surface normal, else the plane's a and b.
int Gm3PlaneSection(int32_t surface, const TGm3SectionCut& cut, int exponent, TGm3SectionMode mode,
                    int32_t firstEntry, bool normals);

// The sign change of f along the segment from `a` to `b` (u, v pairs) after `levels` halvings:
// the quarter (0 .. 2^levels - 1) that holds it; a and b shrink to it.
int Gm3EdgeQuarter(int32_t surface, double a[2], double b[2], int levels, const TGm3Plane& plane);
// The crossing point on a segment whose ends have opposite sign classes.
void Gm3SectionRoot(int32_t surface, const double p1[2], const double p2[2], double f1, double f2,
                    const TGm3Plane& plane, double out[2]);
// f(u, v) = a x + b y + c z + d at S(u, v).
double Gm3PlaneValue(int32_t surface, const TGm3Plane& plane, double u, double v);
// The unit normal of the surface at (u, v) by chords one fine step long, into the element's
// normal fields and the sign of its kind.
void Gm3SectionNormal(int32_t surface, TGpsElement& element, double u, double v, double step, bool reversed);

}  // namespace kv
