#pragma once
// The mesh store as text, for reading a failing case: the cells with their nodes, each node
// with its levels and spans (and the node each span links to).
#include <cstdint>
#include <string>

namespace kv::test {

// The whole store, or one cell when `cell` > 0.
std::string Gm3MeshDump(int32_t cell = 0);

}  // namespace kv::test
