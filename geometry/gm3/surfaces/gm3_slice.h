#pragma once
// The section of a stored point grid by a plane parallel to a coordinate plane: the grid is
// cut cell by cell between neighbouring rows, the crossing segments are chained, and one chain
// comes back as its points in the plane's two coordinates.
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/surfaces/gm3_conic_construction.h"

namespace kv {

struct TGm3SliceResult {
  int Error = 0;  // 64 no such chain, 65 the plane is not axial, 68 a row too long, 69 a cell cut thrice
  std::vector<TGm3P2> Points;
  int32_t Chains = 0;  // how many chains the section has
};

// The two coordinate indices (0 x, 1 y, 2 z) lying in the plane, lower first; false unless
// exactly two coefficients are 0 and the third is 1.
bool Gm3SliceAxes(const TGm3Plane& plane, int axes[2]);

// Chain `chain` (from 1) of the section of grid `header` by `plane`.
TGm3SliceResult Gm3SliceCut(const TGm3SurfaceHeader& header, const TGm3Plane& plane, int32_t chain);

}  // namespace kv
