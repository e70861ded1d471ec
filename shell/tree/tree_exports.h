#pragma once
// QEL_GetTree: a tree of the running program for outside libraries. tree is set to nil first;
// TreeID -1 is the active tree; true with a new interface reference in *tree. False while the
// TREE module is not running.
#include <cstdint>

#include "platform/export.h"

namespace kv {
class IKvTree;
}

KV_EXPORT bool QEL_GetTree(int32_t treeId, kv::IKvTree** tree);
