/*
 * Sends block requests to a replaceable function while one is installed and to the C library
 * otherwise, with release always through std::free.
 */
#include "core/container_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace kv {
namespace {
std::atomic<ContainerReallocFn> g_realloc{nullptr};
}  // namespace

ContainerReallocFn SetContainerRealloc(ContainerReallocFn fn) { return g_realloc.exchange(fn); }

void* ContainerRealloc(void* block, size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (ContainerReallocFn fn = g_realloc.load(std::memory_order_relaxed)) return fn(block, bytes);
  return std::realloc(block, bytes);
}

void* ContainerAllocZero(size_t bytes) {
  // calloc gets large zero blocks from the system without touching them.
  if (!g_realloc.load(std::memory_order_relaxed)) return std::calloc(bytes ? bytes : 1, 1);
  void* block = ContainerRealloc(nullptr, bytes);
  // The size handed down was raised to 1 only inside ContainerRealloc, so a request for 0 has to
  // be raised here again.
  if (block) std::memset(block, 0, bytes ? bytes : 1);
  return block;
}

void ContainerFree(void* block) { std::free(block); }

}  // namespace kv
