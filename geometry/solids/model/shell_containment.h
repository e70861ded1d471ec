#pragma once
// Whether a point lies in a closed shell, by the orientation of the nearest face above it on
// the vertical line through it, and whether one of two shells that do not cross lies inside
// the other. The up flag says which side of a face is the material: set, the side away from
// the plane's normal (the usual outward normals); clear, a cavity's view of the same faces.
//
// Where the line passes through an edge or a vertex (within 1e-7) several faces meet it at
// one height; the line shifted a little in a fixed, generic direction (then the opposite one)
// picks the one face it passes through, so every point has one nearest face above it.
#include <cstdint>

#include "geometry/solids/model/solid_records.h"

namespace kv {

// True when P lies inside S or on its surface (within 1e-7).
bool KgmPointInShell(const TKgmShell& s, bool up, const TKgmVertex& p);

// Both corners of S's box within [min, max] per coordinate; then the vertex of greatest Z and
// that of least Z (the first wins ties).
bool KgmTopVertexInBox(const TKgmShell& s, const double min[3], const double max[3], TKgmVertex& highest,
                       TKgmVertex& lowest);

// 4 when A lies inside B, 3 when B lies inside A, 2 otherwise.
uint8_t KgmShellContainment(const TKgmShell& a, const TKgmShell& b, bool upA, bool upB);

}  // namespace kv
