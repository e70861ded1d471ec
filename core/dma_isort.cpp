#include "core/dma_isort.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "core/container_memory.h"
#include "core/dma_sort_algorithms.h"
#include "platform/terminator.h"

namespace kv {
namespace {

constexpr int64_t kIsortMaxBlock = std::numeric_limits<int32_t>::max();

[[noreturn]] void IsortReallocError() {
  platform::FatalError("TDMAISort Error : memory reallocation error.", "Error");
}

[[noreturn]] void IsortIndexError() { platform::FatalError("TDMAISort Error : negative index.", "Error"); }

}  // namespace

TDMAISort::TDMAISort(uint16_t itemSize, uint16_t capacity, uint16_t step, uint16_t keySize,
                     uint16_t keyOffset)
    : Step(step ? step : 1), KeyOffset(keyOffset), KeySize(keySize) {
  Init(itemSize, capacity);
}

TDMAISort::~TDMAISort() { Clear(); }

void TDMAISort::Init(uint16_t itemSize, uint16_t capacity) {
  Clear();
  ItemSize = itemSize;
  StepBytes = static_cast<int32_t>(std::min<int64_t>(int64_t{Step} * ItemSize, kIsortMaxBlock));
  GrowTo(capacity ? capacity : Step);
}

// Both blocks to `capacity` entries, the new space zero-filled.
void TDMAISort::GrowTo(int64_t capacity) {
  const int64_t bytes = capacity * ItemSize;
  if (bytes > kIsortMaxBlock || capacity * 4 > kIsortMaxBlock) IsortReallocError();
  void* items = ContainerRealloc(Items, static_cast<size_t>(bytes));
  if (!items) IsortReallocError();
  Items = static_cast<uint8_t*>(items);
  void* order = ContainerRealloc(Order, static_cast<size_t>(capacity * 4));
  if (!order) IsortReallocError();
  Order = static_cast<int32_t*>(order);
  std::memset(Items + CapacityBytes, 0, static_cast<size_t>(bytes - CapacityBytes));
  std::memset(Order + Capacity, 0, static_cast<size_t>(capacity - Capacity) * 4);
  Capacity = static_cast<int32_t>(capacity);
  CapacityBytes = static_cast<int32_t>(bytes);
}

void TDMAISort::SetCompareFunc(DmaCompareFunc f) { CompareFunc = f; }

int32_t TDMAISort::Compare(const void* a, const void* b) const {
  if (CompareFunc) return CompareFunc(a, b);
  const int c = std::memcmp(a, b, KeySize);
  return c < 0 ? -1 : c > 0;
}

void* TDMAISort::ItemPtr(int32_t index) {
  if (index < 0) IsortIndexError();
  if (index >= Capacity) GrowTo(Capacity + ((static_cast<int64_t>(index) - Capacity) / Step + 1) * Step);
  if (index > Last) {
    // Space left by SetCount may still hold dropped items.
    std::memset(Item(Last + 1), 0, static_cast<size_t>(index - Last) * ItemSize);
    Last = index;
  }
  return Item(index);
}

void* TDMAISort::SortedItemPtr(int32_t pos) const {
  if (pos < 0 || pos > SortedHigh) return nullptr;
  return Item(Order[pos]);
}

void TDMAISort::GetSorted(int32_t pos, void* dst) const {
  if (const void* p = SortedItemPtr(pos)) std::memcpy(dst, p, ItemSize);
}

bool TDMAISort::Find(const void* key, int32_t& pos) const {
  const bool found = dma_detail::BinarySearch(
      SortedHigh, key, [this](int32_t i) { return KeyOf(Order[i]); },
      [this](const void* a, const void* b) { return Compare(a, b); }, pos);
  if (found)
    while (pos > 0 && Compare(KeyOf(Order[pos - 1]), key) == 0) --pos;
  return found;
}

int32_t TDMAISort::Insert(const void* item) {
  // A source inside our block would move when it grows.
  std::vector<uint8_t> copy;
  const auto* src = static_cast<const uint8_t*>(item);
  if (src >= Items && src < Items + CapacityBytes) {
    copy.assign(src, src + ItemSize);
    src = copy.data();
  }
  int32_t pos = 0;
  Find(src + KeyOffset, pos);
  const int32_t index = Last + 1;
  std::memcpy(ItemPtr(index), src, ItemSize);
  std::memmove(Order + pos + 1, Order + pos, static_cast<size_t>(SortedHigh - pos + 1) * 4);
  Order[pos] = index;
  ++SortedHigh;
  return pos;
}

void TDMAISort::SetCount(int32_t count) {
  if (Last < count) return;
  Last = count > 0 ? count - 1 : -1;
  Resort();
}

void TDMAISort::Resort() {
  SortedHigh = Last;
  for (int32_t i = 0; i <= Last; ++i) Order[i] = i;
  dma_detail::QuickSort(
      SortedHigh, KeySize, [this](int32_t i) { return KeyOf(Order[i]); },
      [this](const void* a, const void* b) { return Compare(a, b); },
      [this](int32_t i, int32_t j) { std::swap(Order[i], Order[j]); });
}

void TDMAISort::Clear() {
  ContainerFree(Items);
  ContainerFree(Order);
  Items = nullptr;
  Order = nullptr;
  Capacity = 0;
  CapacityBytes = 0;
  Last = -1;
  SortedHigh = -1;
}

}  // namespace kv
