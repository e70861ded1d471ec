#pragma once
// TDMAISort: items kept in insertion order, plus an order array of storage indexes sorted by
// a key inside each item (KeySize bytes at KeyOffset). Equal keys are all kept; a new one
// goes before the equal keys already there.
//
// Invariant after every operation but ItemPtr: SortedHigh == Last and
// Order[0 .. SortedHigh] is a permutation of 0 .. Last in non-decreasing key order.
#include <cstdint>

#include "core/dma_compare.h"

namespace kv {

class TDMAISort {
 public:
  // Step 0 becomes 1, Capacity 0 becomes Step; both blocks start zero-filled. The comparison
  // starts as DmaCompareShortStr.
  TDMAISort(uint16_t itemSize, uint16_t capacity, uint16_t step, uint16_t keySize, uint16_t keyOffset);
  ~TDMAISort();
  TDMAISort(const TDMAISort&) = delete;
  TDMAISort& operator=(const TDMAISort&) = delete;

  void Init(uint16_t itemSize, uint16_t capacity);
  void SetCompareFunc(DmaCompareFunc f);

  int32_t Count() const { return Last + 1; }

  // The item with storage index Index; past Last the gap is zero-filled and Last raised
  // (the order array is not touched: Insert or Resort puts it right).
  void* ItemPtr(int32_t index);
  // The item at sorted position Pos; null outside 0 .. SortedHigh.
  void* SortedItemPtr(int32_t pos) const;
  void GetSorted(int32_t pos, void* dst) const;

  // True with `pos` at the first of the equal keys; otherwise false with the insertion point.
  bool Find(const void* key, int32_t& pos) const;
  // Appends the item and puts it in order before any equal keys; returns its sorted position.
  int32_t Insert(const void* item);
  int32_t Add(const void* item) { return Insert(item); }
  // Drops the items with the highest storage indexes so that at most Count remain.
  void SetCount(int32_t count);
  void Resort();
  void Clear();

  int32_t CapacityBytes = 0;
  int32_t Capacity = 0;
  int32_t StepBytes = 0;
  uint16_t ItemSize = 0;
  uint16_t Step = 1;
  int32_t KeyOffset = 0;
  int32_t KeySize = 0;
  int32_t* Order = nullptr;
  DmaCompareFunc CompareFunc = &DmaCompareShortStr;
  int32_t SortedHigh = -1;
  uint8_t* Items = nullptr;
  int32_t Last = -1;

 private:
  uint8_t* Item(int32_t index) const { return Items + static_cast<int64_t>(index) * ItemSize; }
  const void* KeyOf(int32_t storageIndex) const { return Item(storageIndex) + KeyOffset; }
  int32_t Compare(const void* a, const void* b) const;
  void GrowTo(int64_t capacity);
};

}  // namespace kv
