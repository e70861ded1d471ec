#pragma once
// SetHeap: numbered sets, each a growable array of fixed-size elements, paged to one swap
// file. Only the descriptors stay in memory; the elements live in the TVMA's pages, one TVMA
// record being one page.
//
// Element i (1..65535; 0 is taken as 1) of a set lies in slot (i - 1) div PerPage + 1, at byte
// ((i - 1) mod PerPage) * ElemSize of that slot's page. Slots hold 1-based page numbers, 0 for
// a slot that has no page yet. Page 0 is never handed out.
//
// Invariants of a descriptor:
//   Slots.size() is SlotCount rounded up to a multiple of 40 (at least 40); the slots past
//   SlotCount are 0;  0 <= Count <= SlotCount * PerPage;  every non-zero slot names a page no
//   other slot of the store names, inside the page table, in page-table state 1, 3 or 4.
//
// Saved form (SaveToFile / SaveToStream, little-endian, no header):
//   n pages of PageBytes bytes each: the swap file's records 0 .. n - 1 (record 0 unused)
//   for each set in list order:  SlotCount uint16, Count int32, SlotCount page numbers uint16
//   int32  PageBytes * n
// Identifiers and element sizes are not stored: a file loads only into a store that declares
// the same sets, in the same order, with the same element sizes.
//
// Failures set ErrorByte: 50 the set exists, 51 no such set, 52 an element beyond Count, a
// page that cannot be taken, or an element size that does not fit a page. A successful call
// leaves ErrorByte as it was. A saved file that cannot be read or is damaged is reported as
// a read error (module 0, error 81, with the file name) and leaves the store as it was; one
// that cannot be written as error 80.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/short_string.h"
#include "core/vma.h"

namespace kv {

class TStream;

struct TSetDesc {
  int32_t Id = 0;
  uint16_t ElemSize = 0;
  uint16_t PerPage = 0;
  // ceil(2^32 / PerPage): (i * PerPageInverse) >> 32 is i div PerPage for every i below 2^16
  // (the error stays below i * PerPage / 2^32 < 1).
  uint64_t PerPageInverse = 0;
  uint16_t SlotCount = 0;
  int32_t Count = 0;
  uint8_t HasStrings = 0;
  TSetDesc* Next = nullptr;
  TSetDesc* Prev = nullptr;
  std::vector<uint16_t> Slots;
};

// Page handling the two stores share. A page number is a TVMA record index.
namespace store_pages {
// The swap file for a store: the name part of `swapFileName` (Windows-1251, cut to 80
// characters) in the process's scratch folder; a name with no usable file part, or one a
// living store already uses, gets a fresh temporary name there. The path stays taken until
// ReleaseSwapPath. Throws std::system_error when the folder cannot be made.
std::string SwapPath(std::string_view swapFileName);
void ReleaseSwapPath(const std::string& path);
// The lowest page in state 0, else the one after the table; 0 when page numbers run out.
uint16_t TakeNewPage(TVMA& vma);
// Drops the page's buffer; the page is free (state 0) again.
void FreePage(TVMA& vma, uint16_t page);
// Capacity for `slots` slots: rounded up to a multiple of `step`, at least `step`.
size_t SlotCapacity(uint32_t slots, uint32_t step);
}  // namespace store_pages

class SetHeap : public TVMA {
 public:
  static constexpr int32_t kMaxPages = 100;
  static constexpr int32_t kCacheEmpty = 0xFFFFF;
  static constexpr uint32_t kSlotStep = 40;
  enum : uint8_t { kErrSetExists = 50, kErrNoSet = 51, kErrElement = 52 };

  // Create, with at most `maxPages` pages held in memory.
  SetHeap(uint16_t pageBytes, const ShortString& swapFileName, int32_t maxPages = kMaxPages);
  // Destroy: frees every descriptor, then the pages; the swap file is erased.
  ~SetHeap();
  SetHeap(const SetHeap&) = delete;
  SetHeap& operator=(const SetHeap&) = delete;

  void NewSet(int32_t id, uint16_t elemSize);
  // The set found last where it is the one asked for, else the list's.
  TSetDesc* FindSet(int32_t id) { return CacheDesc && CacheId == id ? CacheDesc : FindInList(id); }
  // Returns the element number written (0 on failure).
  uint16_t PutElement(int32_t id, uint16_t index, const void* src);
  void GetElement(int32_t id, uint16_t index, void* dst);
  // Element `index` (0 is taken as 1) of set d in its page, ElemSize bytes, valid until the
  // next call on the store. Reading: nullptr beyond Count or where no page is. Writing: the
  // set grows to hold it (Count included) and the page is marked modified; nullptr when no
  // page can be taken. Neither sets ErrorByte.
  const uint8_t* ReadPlace(TSetDesc& d, uint16_t index) {
    if (index == 0) index = 1;
    if (index > d.Count) return nullptr;
    if (const uint8_t* p; ReadPlaceInMemory(d, index, p)) return p;
    return ElementPtr(d, index, false);
  }
  uint8_t* WritePlace(TSetDesc& d, uint16_t index) {
    if (index == 0) index = 1;
    if (uint8_t* p; WritePlaceInMemory(d, index, p)) return p;
    ++Changes;
    uint8_t* p = ElementPtr(d, index, true);
    if (!p) return nullptr;
    if (index > d.Count) d.Count = index;
    return p;
  }
  // The same for element `index` (1..65535; for reading, at most Count) where its page is in
  // memory, into `place`; false, with nothing done, where ReadPlace and WritePlace have more
  // to do.
  bool ReadPlaceInMemory(const TSetDesc& d, uint16_t index, const uint8_t*& place) const {
    TVMAPageEntry* e;
    uint8_t* p;
    if (!InMemory(d, index, e, p)) return false;
    place = p;
    return true;
  }
  bool WritePlaceInMemory(TSetDesc& d, uint16_t index, uint8_t*& place) {
    TVMAPageEntry* e;
    if (!InMemory(d, index, e, place)) return false;
    ++Changes;
    e->State = kPageModified;
    if (index > d.Count) d.Count = index;
    return true;
  }
  // Keeps elements 1 .. Index - 1; Index 0 also removes the set.
  void Truncate(int32_t id, uint16_t index);
  int32_t FreeId() const;

  void SaveToFile(const ShortString& fileName);
  void LoadFromFile(const ShortString& fileName);
  // The saved form on a stream; false when writing failed or the data are damaged (a failed
  // load leaves the store as it was).
  bool SaveToStream(TStream& stream);
  bool LoadFromStream(TStream& stream);

  TSetDesc* FirstSet = nullptr;
  // Counts the calls that may change what a set holds (from a start no other store used),
  // so that a reader can keep what it derived from a set until it changes.
  uint64_t Changes = 0;
  TSetDesc* CacheDesc = nullptr;
  int32_t CacheId = kCacheEmpty;

 private:
  TSetDesc* FindInList(int32_t id);
  uint8_t* ElementPtr(TSetDesc& d, uint16_t index, bool forWrite);
  // Element `index` (1..65535) where its slot has a page in memory (a page is one record of
  // the TVMA, so record and page numbers are the same): the page's entry and the element's
  // place; false where ElementPtr has more to do. A slot's page was reached through ItemPtr,
  // which grew the table to it and raised Last to it, and neither falls in a set store:
  // nothing here would move them.
  bool InMemory(const TSetDesc& d, uint16_t index, TVMAPageEntry*& e, uint8_t*& place) const {
    uint32_t slot, at;
    SplitIndex(d, index, slot, at);
    if (slot >= d.SlotCount) return false;
    const uint16_t page = d.Slots[slot];
    if (page == 0) return false;
    e = &PageTable[page];
    if (e->State != kPageModified && e->State != kPageClean) return false;
    place = e->Page + static_cast<size_t>(at) * d.ElemSize;
    return true;
  }
  // Element `index` (1..65535) lies in slot `slot` (0-based), element `at` of its page.
  static void SplitIndex(const TSetDesc& d, uint16_t index, uint32_t& slot, uint32_t& at) {
    const uint32_t i = index - 1u;
    slot = static_cast<uint32_t>((i * d.PerPageInverse) >> 32);
    at = i - slot * d.PerPage;
  }
  void Unlink(TSetDesc* d);
};

}  // namespace kv
