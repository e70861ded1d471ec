#pragma once
// Sweeps of a plane profile between two rails, sectioned at every rail-1 sample by a plane
// that rail 2 is walked forward to cross: parallel to the profile's plane (211), through the
// z axis (212) or normal to rail 1 (213). The profile is scaled so that its origin lies on
// rail 1 and its anchor point on rail 2; with SHADE (211) it is stretched along its own axes
// instead of turned.
#include <cstdint>

#include "geometry/gm3/gm3_records.h"
#include "geometry/gm3/surfaces/gm3_sweeps.h"

namespace kv {

// Method 211, 212 or 213 (the header's Method). A section that finds no further crossing of
// rail 2 stops the member with RailEnded; the rows before it stay in the stream.
TGm3SweepStatus Gm3SweepRails(const TGm3SurfaceHeader& h, int16_t rail1, int16_t rail2, int16_t profile, bool shade);

// Methods 221, 222 and 223: the generatrix of each row joins the rails' points in the same
// sections, shaped by the two drives' profiles (each taken along its chord from its origin to
// its end) blended by the row's place linearly, smoothly (fillet mode 1) or by law 1 (mode 2;
// a constant law blends smoothly from that row on).
TGm3SweepStatus Gm3SweepGeneratrices(const TGm3SurfaceHeader& h, int16_t base1, int16_t base2, int16_t drive1,
                                     int16_t drive2, uint8_t filletMode);

}  // namespace kv
