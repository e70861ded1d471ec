#pragma once
// Solids moved by a 4 x 4 matrix (row vectors, the translation in the fourth row): in place,
// or as a deep copy of the whole node tree on new shells and nodes. Planes are carried by the
// inverse transpose of the 3 x 3 part, so they stay the faces' planes under any affine
// matrix; a matrix that turns orientation round (negative determinant) reverses the triangles
// so that their winding agrees with the carried normals, which still face outwards.
#include <cstdint>

#include "core/homo_matrix.h"
#include "geometry/solids/model/solid_records.h"

namespace kv {

// The matrix scaling by (fx, fy, fz) about c.
void KgmScaleAbout(const double c[3], const double f[3], TMat4& m);

// Whether the matrix's 3 x 3 part can be inverted (|det| at least 1e-7).
bool KgmTransformInvertible(const TMat4& m);

// Vertices, box and planes of shell `index` through m, where they are.
void KgmTransformShell(uint16_t index, const TMat4& m);

// Every shell of the tree from `node` (its shell, its Inner subtree, its Next chain) in place.
void KgmTransformNodeTree(int32_t node, const TMat4& m);

// A copy of the tree from `node` on new nodes and shells through m; the new root node, or 0
// when the store's shell numbers would run out (checked before anything is written).
int32_t KgmCopyNodeTreeTransformed(int32_t node, const TMat4& m);

}  // namespace kv
