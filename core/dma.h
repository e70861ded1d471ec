#pragma once
// TDMA: an array of fixed-size raw items in one heap block.
//
// Addressing an index at or past the capacity grows the block by whole steps (linear growth,
// the owner picks the step); the highest index ever addressed is kept in Last, so the length
// is Last + 1. Items are bytes: nothing is constructed or freed inside them.
//
// Invariants:  -1 <= Last < Capacity
//              CapacityBytes >= Capacity * ItemSize (equal except after a load, which takes
//              CapacityBytes from the stored header)
//              StepBytes == Step * ItemSize, Step >= 1
//
// Stored form (little-endian, packed), written at the stream's current position:
//
//   offset size
//     0     2   ItemSize        uint16
//     2     4   CapacityBytes   int32
//     6     4   Capacity        int32
//    10     4   Last            int32
//    14     2   Step            uint16
//    16     n   items 0 .. Last, n = (Last + 1) * ItemSize
//
// ZeroFill is not stored.
#include <cstdint>

namespace kv {

class TStream;
class TFileStream;

class TDMA {
 public:
  static constexpr int kHeaderSize = 16;

  // Step 0 becomes 1; Capacity 0 (or less) becomes Step.
  TDMA(uint16_t itemSize, int32_t capacity, uint16_t step, bool zeroFill);
  virtual ~TDMA();
  TDMA(const TDMA&) = delete;
  TDMA& operator=(const TDMA&) = delete;

  int32_t Count() const { return Last + 1; }

  // Pointer to item Index, growing the array and raising Last as needed. Valid until the
  // next operation that may grow or reallocate.
  void* ItemPtr(int32_t index) {
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(Capacity)) return ItemPtrSlow(index);
    if (index > Last) Last = index;
    return Item(index);
  }
  // Grows by whole steps until Capacity > Index and sets Last := Index.
  void Grow(int32_t index);

  void PutItem(int32_t index, const void* src);
  // Reading past the end extends the array like writing does.
  void GetItem(int32_t index, void* dst);
  void* AppendPtr() { return ItemPtr(Last + 1); }
  void PutItems(int32_t index, const void* src, int32_t count);
  void GetItems(int32_t index, void* dst, int32_t count);
  void AppendItems(int32_t& pos, const void* src, int32_t count);

  void InsertItem(int32_t index, const void* src);
  void DeleteItem(int32_t index);
  // Removes First .. LastDel; the caller keeps 0 <= First <= LastDel <= Last.
  void DeleteRange(int32_t first, int32_t lastDel);
  // Exactly Count items (new space not zero-filled); Last is cut to Count - 1.
  void SetCapacity(int32_t count);

  // Save/Load return false on a write error, a short read or a damaged header; a failed
  // load leaves the array as it was.
  bool SaveToFile(TFileStream& file) const;
  bool SaveToStream(TStream& stream) const;
  bool LoadFromFile(TFileStream& file);
  bool LoadFromStream(TStream& stream);

  // Takes Source's geometry and its whole block; ZeroFill stays.
  void Assign(const TDMA& source);
  // Frees the block: Capacity 0, Last -1. The array stays usable and grows again on access.
  void Destroy();

  int32_t CapacityBytes = 0;
  int32_t Capacity = 0;
  int32_t StepBytes = 0;
  int32_t ItemSize = 0;
  uint16_t Step = 1;
  uint8_t* Data = nullptr;
  bool ZeroFill = false;
  int32_t Last = -1;

 protected:
  // Growth and the negative-index stop, out of the inline path.
  void* ItemPtrSlow(int32_t index);
  uint8_t* Item(int32_t index) const { return Data + static_cast<int64_t>(index) * ItemSize; }
};

}  // namespace kv
