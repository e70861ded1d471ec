#pragma once
// TDMASort: a TDMA whose items are kept in the order of a key inside each item (KeySize
// bytes at KeyOffset), for binary search. Add keeps the keys unique; the TDMA operations
// that store by index may break the order, after which the owner calls Sort.
#include <cstdint>

#include "core/dma.h"
#include "core/dma_compare.h"

namespace kv {

class TDMASort : public TDMA {
 public:
  // Items are not zero-filled; the comparison starts as DmaCompareShortStr.
  TDMASort(uint16_t itemSize, uint16_t capacity, uint16_t step, uint16_t keySize, uint16_t keyOffset);

  void SetCompareFunc(DmaCompareFunc f);
  void SetCompareMethod(TDmaCompareMethod m);
  int32_t Compare(const void* keyA, const void* keyB) const;

  // True with `index` at an item whose key equals `key` (any one of several); otherwise
  // false with `index` where such an item would keep the order.
  bool Find(const void* key, int32_t& index) const;
  // Overwrites the item with an equal key, else inserts in order. Returns the index.
  int32_t Add(const void* item);
  // Unstable in-place sort of items 0 .. Last; items already in order are left as they are.
  void Sort();
  bool IsInOrder() const;

  const void* KeyAt(int32_t index) const { return Item(index) + KeyOffset; }

  int32_t KeyOffset = 0;
  int32_t KeySize = 0;
  DmaCompareFunc CompareFunc = &DmaCompareShortStr;
  TDmaCompareMethod CompareMethod;
};

}  // namespace kv
