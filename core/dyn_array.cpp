#include "core/dyn_array.h"

#include <cstring>
#include <new>

#include "core/shared_heap.h"

namespace kv {
namespace {

struct Header {
  int32_t RefCount;
  int32_t Length;
};
static_assert(sizeof(Header) == 8);

Header* HeaderOf(const void* a) { return static_cast<Header*>(const_cast<void*>(a)) - 1; }

}  // namespace

int32_t DynArrayLength(const void* array) { return array ? HeaderOf(array)->Length : 0; }

void DynArraySetLength(PDynArray& array, int32_t length, size_t itemSize) {
  const int32_t old = DynArrayLength(array);
  if (length <= 0 || itemSize == 0) {
    if (array) SharedHeap().FreeMem(HeaderOf(array));
    array = nullptr;
    return;
  }
  if (length == old) return;
  const size_t bytes = sizeof(Header) + static_cast<size_t>(length) * itemSize;
  auto* h = static_cast<Header*>(array ? SharedHeap().ReallocMem(HeaderOf(array), bytes) : SharedHeap().GetMem(bytes));
  if (!h) throw std::bad_alloc();
  if (length > old)
    std::memset(reinterpret_cast<uint8_t*>(h + 1) + static_cast<size_t>(old) * itemSize, 0,
                static_cast<size_t>(length - old) * itemSize);
  h->RefCount = 1;
  h->Length = length;
  array = h + 1;
}

}  // namespace kv
