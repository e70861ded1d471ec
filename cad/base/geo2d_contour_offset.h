#pragma once
// The contour at distance M beside K1, appended at the store's cursor; error 20 when no valid
// contour results. An error already in the block skips it.
namespace kv::cad {

void Geo2dOffsetContour();

}  // namespace kv::cad
