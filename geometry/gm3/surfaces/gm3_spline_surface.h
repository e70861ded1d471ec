#pragma once
// The surface through a family of curves in their order (method 234): the curves are walked
// side by side, each reaching its segment ends with the others, and every row is a cubic
// interpolating spline across the curves' current points, sampled with a fixed parameter step
// (Step2 < 0: 1 / |Step2|) or with the spline's step control under Accuracy. The normal is
// unit(Sv x Su), Su taken from a second spline a tenth of a row further along the curves.
// Rows of the adaptive step may differ in length.
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/surfaces/gm3_sweeps.h"

namespace kv {

// NoAccuracy for Accuracy 0: nothing is emitted.
TGm3SweepStatus Gm3SplineSurface(const TGm3SurfaceHeader& h, const std::vector<int16_t>& curves);

}  // namespace kv
