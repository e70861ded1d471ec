#pragma once
// Hermite nets of the CSS table from point grids, and point grids from Hermite nets.
//
// A grid of P points a row and R rows becomes a net of CountU = P by CountV = R nodes: splines
// in chord length through every column (along v) give the v derivatives, splines through every
// row's points and through its v derivatives give the u derivatives and the twists. The nodes
// are the grid points themselves, so the net interpolates the grid exactly at its nodes.
#include <cstdint>
#include <vector>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/surfaces/gm3_coons_table.h"
#include "geometry/gm3/surfaces/gm3_tool_offset.h"

namespace kv {

// The net of surface `surface` appended to "gm3.con"; `slot` is written only on success (with
// Defined 1). NotOpen (54) when the access cache cannot open the surface, FileFault when the
// node file cannot be written.
TGm3CoonsStatus Gm3CoonsFromSurface(int32_t surface, TGm3CoonsSlot& slot);

// One sample of a spacing: the extent it lies in (0-based) and its local parameter in [0, 1].
struct TGm3CoonsSample {
  int32_t Extent;
  double T;
};
// Samples `delta` apart over the extents in order, carried across their borders, so that the
// last one lies on the far end of the last extent.
std::vector<TGm3CoonsSample> Gm3CoonsSpacing(double delta, const std::vector<double>& extents);

// The grid of a slot's net with the header's Step1 (along u), Step2 (along v), grid kind,
// Offset and Reversed; each point moved by the offset along the normal or to the tool's
// reference point when `tool` is given. Emits with Gm3EmitPoint (nothing for a slot without a
// patch); false when the nodes cannot be read.
bool Gm3CoonsToGrid(const TGm3SurfaceHeader& header, const TGm3CoonsSlot& slot, const TGm3ToolShape* tool);

}  // namespace kv
