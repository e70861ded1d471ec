#pragma once
// REGULAR: every row of a stored surface resampled at equal arc-length steps, so that all rows
// have the same number of evenly spaced points; the surface keeps its number, its old records
// stay in the point stream unaddressed.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"

namespace kv {

enum class TGm3RegularStatus : uint8_t {
  Ok = 0,
  Undefined = 35,     // no surface under the number (surfaces are 1..250)
  OnePoint = 43,      // the grid is one point
  TooManyRows = 105,  // more than 200 rows
};

TGm3RegularStatus Gm3Regular(int32_t surface);

// Distance of two stream points.
double Gm3PointDistance(const TGm3StreamPoint& a, const TGm3StreamPoint& b);
// The next sample `d` along A -> B: true with the sample in `p` (A's flag) and d := 0; false
// with d reduced by the segment's length, or unchanged on a segment of 0.001 or shorter.
bool Gm3SegmentStep(TGm3StreamPoint& p, double& d, const TGm3StreamPoint& a, const TGm3StreamPoint& b);

}  // namespace kv
