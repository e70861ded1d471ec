/*
 * Keeps fixed-size items in one contiguous block that grows by whole steps of items. Reads and
 * writes by index first make the block reach their last item, then copy; inserts and deletes shift
 * the tail inside the block. Growth may move the block, so item addresses are taken after it, and
 * a source inside the block is copied first. Sizes are worked out in 64 bits before they are
 * stored in 32. A failed allocation is fatal, while a stream failure returns false.
 */
#include "core/dma.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "core/container_memory.h"
#include "core/stream.h"
#include "platform/terminator.h"
#include "core/unaligned.h"

namespace kv {
namespace {

constexpr int64_t kMaxBlock = std::numeric_limits<int32_t>::max();
// A stored header may announce far more capacity than it holds items; beyond this much
// unused space the loaded block is cut down (it grows again on demand).
constexpr int64_t kMaxLoadSlack = 16 << 20;

[[noreturn]] void ReallocError() {
  platform::FatalError("DMA Error : memory reallocation error.", "DMA Error");
}

[[noreturn]] void IndexError() { platform::FatalError("DMA Error : negative index.", "DMA Error"); }

// Gives back a usable block or does not return; the range is checked first because callers store
// the size in an int32_t.
uint8_t* Resize(uint8_t* block, int64_t bytes) {
  if (bytes < 0 || bytes > kMaxBlock) ReallocError();
  void* p = ContainerRealloc(block, static_cast<size_t>(bytes));
  if (!p) ReallocError();
  return static_cast<uint8_t*>(p);
}

// Only a block past 2 GB could need more; growth then fails anyway.
int32_t StepBytesOf(uint16_t step, int64_t itemSize) {
  return static_cast<int32_t>(std::min<int64_t>(step * itemSize, kMaxBlock));
}

template <typename T>
void Put(uint8_t*& p, T value) {
  std::memcpy(p, &value, sizeof value);
  p += sizeof value;
}

}  // namespace

TDMA::TDMA(uint16_t itemSize, int32_t capacity, uint16_t step, bool zeroFill)
    : ItemSize(itemSize), Step(step ? step : 1), ZeroFill(zeroFill) {
  StepBytes = StepBytesOf(Step, ItemSize);
  Capacity = capacity > 0 ? capacity : Step;
  const int64_t bytes = static_cast<int64_t>(Capacity) * ItemSize;
  Data = Resize(nullptr, bytes);
  CapacityBytes = static_cast<int32_t>(bytes);
  if (ZeroFill) std::memset(Data, 0, static_cast<size_t>(bytes));
}

TDMA::~TDMA() { ContainerFree(Data); }

void* TDMA::ItemPtrSlow(int32_t index) {
  if (index < 0) IndexError();
  Grow(index);
  return Item(index);
}

// Last becomes index even if no step is added, so an index below Last would drop the items after
// it.
void TDMA::Grow(int32_t index) {
  if (index < 0) IndexError();
  int64_t steps = 0;
  // With Capacity 10 and Step 4, index 17 needs (17 - 10) / 4 + 1 = 2 steps, giving Capacity 18.
  if (index >= Capacity) steps = (static_cast<int64_t>(index) - Capacity) / Step + 1;
  const int64_t newCapacity = Capacity + steps * Step;
  // Added to rather than recomputed, since a loaded block may have more bytes than Capacity *
  // ItemSize.
  const int64_t newBytes = CapacityBytes + steps * Step * static_cast<int64_t>(ItemSize);
  // Needed for items of no bytes, whose block size never reaches the limit in Resize.
  if (newCapacity > kMaxBlock) ReallocError();
  Data = Resize(Data, newBytes);
  if (ZeroFill && newBytes > CapacityBytes)
    std::memset(Data + CapacityBytes, 0, static_cast<size_t>(newBytes - CapacityBytes));
  Capacity = static_cast<int32_t>(newCapacity);
  CapacityBytes = static_cast<int32_t>(newBytes);
  Last = index;
}

void TDMA::PutItem(int32_t index, const void* src) { PutItems(index, src, 1); }

void TDMA::GetItem(int32_t index, void* dst) { std::memmove(dst, ItemPtr(index), ItemSize); }

void TDMA::PutItems(int32_t index, const void* src, int32_t count) {
  if (count <= 0) return;
  if (index < 0) IndexError();
  if (static_cast<int64_t>(index) + count - 1 > kMaxBlock) ReallocError();
  const size_t bytes = static_cast<size_t>(count) * ItemSize;
  const auto* s = static_cast<const uint8_t*>(src);
  // A source inside our own block would move with a reallocation.
  std::vector<uint8_t> copy;
  if (s >= Data && s < Data + CapacityBytes && index + count - 1 >= Capacity) {
    copy.assign(s, s + bytes);
    s = copy.data();
  }
  ItemPtr(index + count - 1);
  std::memmove(Item(index), s, bytes);
}

void TDMA::GetItems(int32_t index, void* dst, int32_t count) {
  if (count <= 0) return;
  if (index < 0) IndexError();
  if (static_cast<int64_t>(index) + count - 1 > kMaxBlock) ReallocError();
  ItemPtr(index + count - 1);
  std::memmove(dst, Item(index), static_cast<size_t>(count) * ItemSize);
}

void TDMA::AppendItems(int32_t& pos, const void* src, int32_t count) {
  PutItems(pos, src, count);
  // PutItems ignores a count of 0 or less, so pos must stay too; pos 5 and count 3 fill items 5 to
  // 7 and leave pos 8.
  if (count > 0) pos += count;
}

void TDMA::InsertItem(int32_t index, const void* src) {
  if (index > Last) {
    PutItem(index, src);
    return;
  }
  if (index < 0) IndexError();
  const auto* s = static_cast<const uint8_t*>(src);
  std::vector<uint8_t> copy;
  // Copied even when the block stays in place, as the shift below may move the source item.
  if (s >= Data && s < Data + CapacityBytes) {
    copy.assign(s, s + ItemSize);
    s = copy.data();
  }
  if (Last + 1 >= Capacity)
    Grow(Last + 1);
  else
    ++Last;
  // Last already counts the new item: inserting at 2 with Last raised from 4 to 5 moves the 3
  // items 2 to 4.
  std::memmove(Item(index + 1), Item(index), static_cast<size_t>(Last - index) * ItemSize);
  std::memcpy(Item(index), s, ItemSize);
}

void TDMA::DeleteItem(int32_t index) {
  if (index < 0 || index > Last) return;
  if (index < Last)
    std::memmove(Item(index), Item(index + 1), static_cast<size_t>(Last - index) * ItemSize);
  --Last;
}

void TDMA::DeleteRange(int32_t first, int32_t lastDel) {
  if (first < 0 || first > Last || lastDel < first) return;
  lastDel = std::min(lastDel, Last);
  if (lastDel < Last)
    std::memmove(Item(first), Item(lastDel + 1), static_cast<size_t>(Last - lastDel) * ItemSize);
  // With Last 9, deleting 3 to 5 moves items 6 to 9 down to 3 and leaves Last 6; Capacity is
  // unchanged.
  Last -= lastDel - first + 1;
}

// Takes count as it is, without rounding to Step; a count at or below Last cuts off the items from
// count on, and 0 empties the array.
void TDMA::SetCapacity(int32_t count) {
  if (count < 0) count = 0;
  const int64_t bytes = static_cast<int64_t>(count) * ItemSize;
  Data = Resize(Data, bytes);
  Capacity = count;
  CapacityBytes = static_cast<int32_t>(bytes);
  if (Last >= count) Last = count - 1;
}

bool TDMA::SaveToFile(TFileStream& file) const { return SaveToStream(file); }

bool TDMA::SaveToStream(TStream& stream) const {
  uint8_t header[kHeaderSize];
  uint8_t* p = header;
  Put<uint16_t>(p, static_cast<uint16_t>(ItemSize));
  Put<int32_t>(p, CapacityBytes);
  Put<int32_t>(p, Capacity);
  Put<int32_t>(p, Last);
  Put<uint16_t>(p, Step);
  try {
    stream.WriteBuffer(header, sizeof header);
    // Only items in use are written, though the header gives the full capacity for the reader to
    // restore.
    if (Last >= 0) stream.WriteBuffer(Data, static_cast<size_t>(Last + 1) * ItemSize);
  } catch (const StreamError&) {
    return false;
  }
  return true;
}

bool TDMA::LoadFromFile(TFileStream& file) { return LoadFromStream(file); }

bool TDMA::LoadFromStream(TStream& stream) {
  uint8_t header[kHeaderSize];
  try {
    stream.ReadBuffer(header, sizeof header);
  } catch (const StreamError&) {
    return false;
  }
  const uint8_t* p = header;
  const int64_t itemSize = LoadUnalignedAdvance<uint16_t>(p);
  int64_t capacityBytes = LoadUnalignedAdvance<int32_t>(p);
  int64_t capacity = LoadUnalignedAdvance<int32_t>(p);
  const int64_t last = LoadUnalignedAdvance<int32_t>(p);
  uint16_t step = LoadUnalignedAdvance<uint16_t>(p);
  if (step == 0) step = 1;

  const int64_t dataBytes = (last + 1) * itemSize;
  if (last < -1 || capacity < 0 || last >= capacity || capacityBytes < capacity * itemSize)
    return false;
  if (itemSize == 0 && last >= 0) return false;  // items of no bytes: nothing to count them by
  if (dataBytes > stream.Remaining()) return false;
  // For 1000 items of 4 bytes and an announced capacity of 10000000 (40000000 bytes),
  // capacityBytes becomes 4000 + 16777216 = 16781216 and capacity 4195304.
  if (capacityBytes - dataBytes > kMaxLoadSlack) {
    capacityBytes = dataBytes + kMaxLoadSlack;
    if (itemSize > 0) capacity = std::min(capacity, capacityBytes / itemSize);
  }

  // Read into a new block, so that a failed read leaves the array as it was.
  void* block = ContainerAllocZero(static_cast<size_t>(capacityBytes));
  if (!block) ReallocError();
  try {
    if (dataBytes > 0) stream.ReadBuffer(block, static_cast<size_t>(dataBytes));
  } catch (const StreamError&) {
    ContainerFree(block);
    return false;
  }
  ContainerFree(Data);
  Data = static_cast<uint8_t*>(block);
  ItemSize = static_cast<int32_t>(itemSize);
  CapacityBytes = static_cast<int32_t>(capacityBytes);
  Capacity = static_cast<int32_t>(capacity);
  Last = static_cast<int32_t>(last);
  Step = step;
  StepBytes = StepBytesOf(Step, ItemSize);
  return true;
}

// ZeroFill is not taken over; the new block is obtained before the old one is released.
void TDMA::Assign(const TDMA& source) {
  if (&source == this) return;
  uint8_t* block = Resize(nullptr, source.CapacityBytes);
  if (source.CapacityBytes > 0) std::memcpy(block, source.Data, source.CapacityBytes);
  ContainerFree(Data);
  Data = block;
  ItemSize = source.ItemSize;
  CapacityBytes = source.CapacityBytes;
  Capacity = source.Capacity;
  Last = source.Last;
  Step = source.Step;
  StepBytes = source.StepBytes;
}

// ItemSize and Step stay, so a later Grow starts again from no block at all.
void TDMA::Destroy() {
  ContainerFree(Data);
  Data = nullptr;
  Capacity = 0;
  CapacityBytes = 0;
  Last = -1;
}

}  // namespace kv
