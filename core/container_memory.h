#pragma once
// The one allocator of the containers' blocks and pages, so that tests can make an
// allocation fail and watch the fatal path.
#include <cstddef>

namespace kv {

// Same contract as std::realloc; the memory must be freeable with std::free.
using ContainerReallocFn = void* (*)(void* block, size_t bytes);

// Installs `fn` (null restores std::realloc); returns the previous one.
ContainerReallocFn SetContainerRealloc(ContainerReallocFn fn);

// Resizes `block` (null: a new block) to `bytes` (0 is taken as 1, so success is never null).
// Returns null on failure, the old block then stays valid.
void* ContainerRealloc(void* block, size_t bytes);
// A new block of `bytes` zero bytes, or null.
void* ContainerAllocZero(size_t bytes);
void ContainerFree(void* block);

}  // namespace kv
