#pragma once
// Planar end faces of the builders: a face bounded by loops of edges the side faces left with
// a placeholder on the face's side, triangulated into the shell.
#include <cstdint>
#include <vector>

#include "geometry/solids/model/face_triangulator.h"
#include "geometry/solids/model/solid_records.h"

namespace kv {

// The loop from `startEdge`: each edge followed by Next1 when its T1 is the placeholder,
// else by Next2, until the start comes round again (or every edge of the shell was taken).
void KgmCollectCapLoop(uint16_t placeholder, uint16_t startEdge, std::vector<uint16_t>& edges);

// The face of the loops from `startEdges` (outer loop first) in `plane`, written at
// KgmNextPlane (orientation 0 stores it negated), its triangles replacing the placeholder.
// Triangles of poor shape go to KgmBadTriangles, which must exist.
TKgmSweepStatus KgmBuildCapFace(uint16_t placeholder, const std::vector<uint16_t>& startEdges, uint8_t orientation,
                                const TKgmPlane& plane, const TKgmShell& shell);

}  // namespace kv
