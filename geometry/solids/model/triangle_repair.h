#pragma once
// The repair of a finished shell's bad triangles (KgmBadTriangles): a short side is collapsed
// into its far vertex, a flat triangle has its longest side flipped with the neighbour there.
// Edges of deleted triangles keep their place with Flags KgmDeletedEdge.
#include <cstdint>

#include "geometry/solids/model/solid_records.h"

namespace kv {

inline constexpr uint8_t KgmDeletedEdge = 254;

// Failed 2: the mesh around a collapsed vertex broke off, or a triangle came back more often
// than the shell has triangles; the caller drops the shell.
void KgmRepairTriangles(TKgmShell& shell, uint8_t& failed);

}  // namespace kv
