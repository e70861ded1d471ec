#pragma once
// TDiMA: an array of fixed-size items held in pages of 2^Shift items, all in memory, so that
// large arrays never need one huge block and inserts and deletes move page by page.
// Item i lies in page i >> Shift at slot i & (ItemsPerPage - 1). Page geometry as in
// core/page_geometry.h.
//
// Invariant: pages 0 .. Last >> Shift are allocated; PageHigh + 1 entries in Pages (null
// entries are pages not allocated); the list grows 20 entries at a time.
//
// Stored form (little-endian, packed):
//
//   offset size
//     0     2   ItemSize       uint16
//     2     4   reserved       int32, written 0, ignored
//     6     4   Last           int32
//    10     4   Last again     int32 (the one the reader takes)
//    14     2   ItemsPerPage   uint16
//    16     n   items 0 .. Last in order, n = (Last + 1) * ItemSize
//
// The items are in plain order, so a reader may use another page size than the writer.
#include <cstddef>
#include <cstdint>

namespace kv {

class TStream;

class TDiMA {
 public:
  static constexpr int kHeaderSize = 16;
  static constexpr int32_t kPageListStep = 20;

  TDiMA(uint16_t itemSize, uint16_t pageBytes, bool zeroFill);
  // CreateCopy: same geometry, Last and ZeroFill, every allocated page copied.
  TDiMA(const TDiMA& source);
  TDiMA& operator=(const TDiMA&) = delete;
  ~TDiMA();

  int32_t Count() const { return Last + 1; }

  // Pointer to item Index; past Last the missing pages are allocated and Last raised.
  // Valid until the page is freed (SetCount, LoadFromStream, Destroy).
  void* ItemPtr(int32_t index);
  void PutItem(int32_t index, const void* src);
  void InsertItem(int32_t index, const void* src);
  void DeleteItem(int32_t index);
  // Only shrinks; pages after the page of max(Count - 1, 0) are freed.
  void SetCount(int32_t count);

  bool SaveToStream(TStream& stream) const;
  // False on a short or damaged stream; the array is then as it was.
  bool LoadFromStream(TStream& stream);
  void Destroy();

  int32_t Last = -1;
  uint16_t ItemSize = 0;
  uint32_t PageBytes = 0;
  uint32_t ItemsPerPage = 0;
  int32_t PageHigh = -1;
  uint8_t** Pages = nullptr;
  int16_t Shift = 0;
  bool ZeroFill = false;

 private:
  uint8_t* Slot(int32_t index) const {
    return Pages[index >> Shift] + static_cast<size_t>(index & (ItemsPerPage - 1)) * ItemSize;
  }
  uint8_t* Slot(int32_t page, uint32_t slot) const { return Pages[page] + static_cast<size_t>(slot) * ItemSize; }
  void GrowPageList(int32_t page);
  uint8_t* NewPage() const;
  void FreePages();
};

}  // namespace kv
