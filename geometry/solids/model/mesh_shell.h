#pragma once
// A closed shell written from an indexed triangle mesh: the builders that produce their faces
// as triangles (solids of revolution, copies) hand them here, and the edges are found and
// linked once. Every triangle gets its own plane; an edge between two triangles of one plane
// is hidden (flag 0).
#include <array>
#include <cstdint>
#include <vector>

#include "geometry/solids/model/solid_records.h"

namespace kv {

struct TKgmMesh {
  std::vector<TKgmVertex> Vertices;
  // 1-based vertex numbers, counter-clockwise seen from the side the face looks to.
  std::vector<std::array<uint32_t, 3>> Triangles;
};

enum class TKgmMeshStatus {
  Ok,
  Full,   // more items than one shell's 16-bit numbers take (nothing written)
  Open    // an edge not shared by exactly two triangles running it in opposite directions
};

// Signed volume of the mesh (positive: its faces look outwards).
double KgmMeshVolume(const TKgmMesh& mesh);
void KgmReverseMesh(TKgmMesh& mesh);

// The mesh as shell `shellIndex` on new runs at the store's counters.
TKgmMeshStatus KgmWriteMeshShell(const TKgmMesh& mesh, uint16_t shellIndex);

}  // namespace kv
