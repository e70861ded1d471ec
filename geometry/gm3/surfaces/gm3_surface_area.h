#pragma once
// The area of a stored point-grid surface, sampled through the access cache.
#include <cstdint>
#include <optional>

namespace kv {

// Opens surface n, samples it on a net of as many cells along each direction as the grid
// has points, sums the two triangles of every cell and closes it again; none when the
// surface cannot be opened (no free slot, or no regular grid).
std::optional<double> Gm3SurfaceArea(int32_t n);

}  // namespace kv
