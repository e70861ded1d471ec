#include "core/dma_sort.h"

#include <cstring>
#include <vector>

#include "core/dma_sort_algorithms.h"

namespace kv {

TDMASort::TDMASort(uint16_t itemSize, uint16_t capacity, uint16_t step, uint16_t keySize,
                   uint16_t keyOffset)
    : TDMA(itemSize, capacity, step, false), KeyOffset(keyOffset), KeySize(keySize) {}

void TDMASort::SetCompareFunc(DmaCompareFunc f) {
  CompareFunc = f;
  CompareMethod = {};
}

void TDMASort::SetCompareMethod(TDmaCompareMethod m) {
  CompareFunc = nullptr;
  CompareMethod = m;
}

int32_t TDMASort::Compare(const void* keyA, const void* keyB) const {
  if (CompareFunc) return CompareFunc(keyA, keyB);
  if (CompareMethod.Code) return CompareMethod.Code(CompareMethod.Object, keyA, keyB);
  // Neither set: plain byte order rather than a call through null.
  const int c = std::memcmp(keyA, keyB, KeySize);
  return c < 0 ? -1 : c > 0;
}

bool TDMASort::Find(const void* key, int32_t& index) const {
  return dma_detail::BinarySearch(
      Last, key, [this](int32_t i) { return KeyAt(i); },
      [this](const void* a, const void* b) { return Compare(a, b); }, index);
}

int32_t TDMASort::Add(const void* item) {
  int32_t index = 0;
  if (Find(static_cast<const uint8_t*>(item) + KeyOffset, index))
    PutItem(index, item);
  else
    InsertItem(index, item);
  return index;
}

bool TDMASort::IsInOrder() const {
  for (int32_t i = 1; i <= Last; ++i)
    if (Compare(KeyAt(i - 1), KeyAt(i)) > 0) return false;
  return true;
}

void TDMASort::Sort() {
  // Items that came in order (a table written sorted, a list sorted before) cost one pass.
  if (IsInOrder()) return;
  std::vector<uint8_t> tmp(ItemSize);
  dma_detail::QuickSort(
      Last, KeySize, [this](int32_t i) { return KeyAt(i); },
      [this](const void* a, const void* b) { return Compare(a, b); },
      [this, &tmp](int32_t i, int32_t j) {
        std::memcpy(tmp.data(), Item(i), ItemSize);
        std::memcpy(Item(i), Item(j), ItemSize);
        std::memcpy(Item(j), tmp.data(), ItemSize);
      });
}

}  // namespace kv
