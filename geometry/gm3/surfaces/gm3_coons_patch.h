#pragma once
// The Coons patch over four boundary curves as a point grid of the point stream: base 1 and
// base 2 bound it along the rows (t = 0 and t = 1), drive 1 and drive 2 across them (s = 0
// and s = 1); the interior blends the boundaries with the cubic Hermite weight
// H0(x) = 2x^3 - 3x^2 + 1. Corners are the means of the two curve ends that meet there.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

// H0 and its derivative, argument and result taken as 6-byte reals.
double Gm3CoonsBlend(double x);
double Gm3CoonsBlendSlope(double x);

// Emits the grid: Step1 along the bases, Step2 along the drives, the header's grid kind and
// offset. False when a curve is missing.
bool Gm3CoonsPatch(const TGm3SurfaceHeader& h, int16_t base1, int16_t base2, int16_t drive1, int16_t drive2);

}  // namespace kv
