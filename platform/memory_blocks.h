// What the C allocator gave: the usable size of a block from malloc, calloc or realloc.
#pragma once

#include <cstddef>

namespace kv::platform {

// At least the size asked for; a block of the allocator's, never nullptr.
size_t UsableBlockSize(void* block);

}  // namespace kv::platform
