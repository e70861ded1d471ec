#include "platform/memory_blocks.h"

#include <malloc.h>

namespace kv::platform {

size_t UsableBlockSize(void* block) { return malloc_usable_size(block); }

}  // namespace kv::platform
