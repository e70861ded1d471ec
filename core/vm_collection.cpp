/*
 * Fills, swaps and takes out slots by way of SlotView copies, since the packed 9-byte slots give
 * no alignment for Size or the block ID. A slot of kind kInBlock owns its heap block, so a path
 * that overwrites or removes such a slot must free the block, reuse it or take its bytes over.
 */
#include "core/vm_collection.h"

#include <cstring>

#include "core/container_memory.h"
#include "platform/terminator.h"

namespace kv {
namespace {

struct SlotView {
  uint8_t data[6];
  uint16_t size;
  uint8_t kind;
};

SlotView Read(const uint8_t* slot) {
  SlotView v;
  std::memcpy(v.data, slot, 6);
  std::memcpy(&v.size, slot + 6, 2);
  v.kind = slot[8];
  return v;
}

void Write(uint8_t* slot, const SlotView& v) {
  std::memcpy(slot, v.data, 6);
  std::memcpy(slot + 6, &v.size, 2);
  slot[8] = v.kind;
}

int32_t BlockId(const SlotView& v) {
  int32_t id;
  std::memcpy(&id, v.data, 4);
  return id;
}

}  // namespace

VMCollection::VMCollection(BlockHeap& heap) : heap_(heap), Slots(kSlotSize, 512, 4608, false) {}

VMCollection::~VMCollection() {
  for (int32_t i = 1; i <= Count; ++i) Release(Slot(i));
}

uint8_t* VMCollection::Slot(int32_t index) { return static_cast<uint8_t*>(Slots.ItemPtr(index - 1)); }

void VMCollection::Release(uint8_t* slot) {
  SlotView v = Read(slot);
  if (v.kind == kInBlock) heap_.FreeBlock(BlockId(v));
  v = SlotView{};
  Write(slot, v);
}

void VMCollection::Put(int32_t index, uint16_t size, const void* data) {
  if (index < 1) return;
  // Gaps get a written empty slot, so that later reads find kind 0: with Count = 2, Put at 5
  // writes slots 3 to 5 and then fills 5.
  for (; Count < index; ++Count) Write(Slot(Count + 1), SlotView{});
  uint8_t* slot = Slot(index);
  SlotView v = Read(slot);
  if (v.kind == kInBlock) {
    // At equal size the block and its ID are kept and only the bytes change.
    if (v.size == size) {
      heap_.PutBlock(BlockId(v), data);
      return;
    }
    heap_.FreeBlock(BlockId(v));
  }
  v = SlotView{};
  v.size = size;
  if (size <= sizeof v.data) {
    if (size) std::memcpy(v.data, data, size);
    v.kind = kInSlot;
  } else {
    const int32_t id = heap_.NewBlock(size);
    heap_.PutBlock(id, data);
    std::memcpy(v.data, &id, 4);
    v.kind = kInBlock;
  }
  Write(Slot(index), v);
}

void VMCollection::Exchange(int32_t i, int32_t j) {
  if (i < 1 || i > Count || j < 1 || j > Count || i == j) return;
  uint8_t a[kSlotSize];
  // Block IDs travel with the slots, so no block is touched.
  std::memcpy(a, Slot(i), kSlotSize);
  std::memcpy(Slot(i), Slot(j), kSlotSize);
  std::memcpy(Slot(j), a, kSlotSize);
}

OwnedBlock VMCollection::Extract(int32_t index) {
  if (index < 1 || index > Count) return nullptr;
  const SlotView v = Read(Slot(index));
  OwnedBlock item;
  if (v.kind == kInSlot) {
    item.reset(static_cast<uint8_t*>(ContainerAllocZero(v.size)));
    if (!item) platform::FatalError("VMList Error : memory reallocation error.", "Error");
    if (v.size) std::memcpy(item.get(), v.data, v.size);
  } else if (v.kind == kInBlock) {
    item = heap_.Exclude(BlockId(v));
    // Not readable now: the item stays where it is, so nothing is lost.
    if (!item) return nullptr;
  }
  // Deleted without Release, because the caller now holds whatever bytes the item had.
  Slots.DeleteItem(index - 1);
  --Count;
  return item;
}

}  // namespace kv
