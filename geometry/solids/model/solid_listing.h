#pragma once
// The triangulation listing of a solid (Windows-1251, CR LF lines): a legend, then for every
// node in pre-order (node, Inner subtree, Next subtree) its level and boundary number, the
// triangles with their vertices and neighbours, and the vertices' coordinates.
#include <cstdint>
#include <string>

namespace kv {

// The listing of the solid whose root node is `root` (1 or more).
std::string KgmSolidListing(int32_t root);

}  // namespace kv
