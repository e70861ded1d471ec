#pragma once
// VMCollection: a numbered list (1 .. Count) of variable-size items. Items of up to 6 bytes
// live in their slot; larger ones in blocks of a BlockHeap (the global one by default).
//
// Slot (9 bytes, packed):  Data[6]  the item itself, or the int32 block ID in its first 4
//                          Size     uint16, the item's size
//                          Kind     byte: 0 empty, 1 held in the slot, 3 held in a block
#include <cstdint>

#include "core/block_heap.h"
#include "core/dma.h"

namespace kv {

class VMCollection {
 public:
  explicit VMCollection(BlockHeap& heap = GlobalBlockHeap());
  // Frees the blocks of the items still held.
  ~VMCollection();
  VMCollection(const VMCollection&) = delete;
  VMCollection& operator=(const VMCollection&) = delete;

  int32_t GetCount() const { return Count; }

  // Puts `size` bytes at item Index (from 1); items between Count and Index become empty.
  // An Index below 1 is ignored.
  void Put(int32_t index, uint16_t size, const void* data);
  // Swaps two items; either outside 1 .. Count: nothing happens.
  void Exchange(int32_t i, int32_t j);
  // Takes item Index out (the items above move down): its bytes in memory the caller owns,
  // null for an empty item or an Index outside 1 .. Count.
  OwnedBlock Extract(int32_t index);

 private:
  static constexpr int kSlotSize = 9;
  static constexpr uint8_t kEmpty = 0, kInSlot = 1, kInBlock = 3;
  uint8_t* Slot(int32_t index);
  void Release(uint8_t* slot);

  BlockHeap& heap_;
  int32_t Count = 0;
  TDMA Slots;
};

}  // namespace kv
