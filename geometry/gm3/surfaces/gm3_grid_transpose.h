#pragma once
// A stored grid written again column by column: the new rows are the old columns, in the same
// grid kind (serpentine for "p"), each point keeping its pole and zero-normal bits.
#include "geometry/gm3/gm3_records.h"

namespace kv {

// Emits the transposed grid of `grid` and sets its first and last record in `out`; false
// (nothing emitted) when the grid is no regular grid of at least two rows and two columns.
bool Gm3GridTranspose(const TGm3SurfaceHeader& grid, TGm3SurfaceHeader& out);

}  // namespace kv
