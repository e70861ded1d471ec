/*
 * Keeps fixed-size items in separately allocated pages reached through a list of page pointers. An
 * access past the end raises Last, lengthens the list if needed and allocates the pages; accesses
 * below it rely on those pages being there. Growing the list moves only the pointers, so item
 * addresses survive it. A failed allocation or a negative index on access is fatal, while a stream
 * failure is returned as false.
 */
#include "core/dima.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/container_memory.h"
#include "core/page_geometry.h"
#include "core/stream.h"
#include "platform/terminator.h"
#include "core/unaligned.h"

namespace kv {
namespace {

[[noreturn]] void DimaReallocError() {
  platform::FatalError("TDiMA Error : memory reallocation error.", "DiMA Error");
}

[[noreturn]] void DimaIndexError() { platform::FatalError("TDiMA Error : negative index.", "DiMA Error"); }

}  // namespace

TDiMA::TDiMA(uint16_t itemSize, uint16_t pageBytes, bool zeroFill)
    : ItemSize(itemSize ? itemSize : 1), ZeroFill(zeroFill) {
  const PageGeometry g = ComputePageGeometry(ItemSize, pageBytes);
  ItemsPerPage = g.ItemsPerPage;
  PageBytes = g.PageBytes;
  Shift = g.Shift;
}

TDiMA::TDiMA(const TDiMA& source)
    : Last(source.Last),
      ItemSize(source.ItemSize),
      PageBytes(source.PageBytes),
      ItemsPerPage(source.ItemsPerPage),
      Shift(source.Shift),
      ZeroFill(source.ZeroFill) {
  if (source.PageHigh < 0) return;
  Pages = static_cast<uint8_t**>(ContainerAllocZero(sizeof(uint8_t*) * (source.PageHigh + 1)));
  if (!Pages) DimaReallocError();
  PageHigh = source.PageHigh;
  for (int32_t p = 0; p <= PageHigh; ++p) {
    if (!source.Pages[p]) continue;
    Pages[p] = NewPage();
    std::memcpy(Pages[p], source.Pages[p], PageBytes);
  }
}

TDiMA::~TDiMA() { FreePages(); }

uint8_t* TDiMA::NewPage() const {
  void* page = ZeroFill ? ContainerAllocZero(PageBytes) : ContainerRealloc(nullptr, PageBytes);
  if (!page) DimaReallocError();
  return static_cast<uint8_t*>(page);
}

void TDiMA::GrowPageList(int32_t page) {
  int64_t high = PageHigh;
  while (high < page) high += kPageListStep;
  void* list = ContainerRealloc(Pages, sizeof(uint8_t*) * static_cast<size_t>(high + 1));
  if (!list) DimaReallocError();
  Pages = static_cast<uint8_t**>(list);
  // ItemPtr tells missing pages by null and FreePages frees each entry, so the new ones must not
  // stay undefined.
  std::fill(Pages + PageHigh + 1, Pages + high + 1, nullptr);
  PageHigh = static_cast<int32_t>(high);
}

void TDiMA::FreePages() {
  for (int32_t p = 0; p <= PageHigh; ++p) ContainerFree(Pages[p]);
  ContainerFree(Pages);
  Pages = nullptr;
  PageHigh = -1;
}

void* TDiMA::ItemPtr(int32_t index) {
  if (index < 0) DimaIndexError();
  if (index > Last) {
    Last = index;
    const int32_t page = index >> Shift;
    if (page > PageHigh) GrowPageList(page);
    // Goes down until a page exists, filling the gap below: with 16 items per page, item 40 in an
    // empty array allocates pages 2, 1 and 0.
    for (int32_t p = page; p >= 0 && !Pages[p]; --p) Pages[p] = NewPage();
  }
  return Slot(index);
}

// src may point into this array: pages stay in place while ItemPtr grows the list, and memmove
// allows the overlap.
void TDiMA::PutItem(int32_t index, const void* src) { std::memmove(ItemPtr(index), src, ItemSize); }

void TDiMA::InsertItem(int32_t index, const void* src) {
  if (index > Last) {
    PutItem(index, src);
    return;
  }
  if (index < 0) DimaIndexError();
  // The source may be one of our own items, which the shift is about to move.
  const std::vector<uint8_t> item(static_cast<const uint8_t*>(src), static_cast<const uint8_t*>(src) + ItemSize);
  const uint32_t mask = ItemsPerPage - 1;
  const int32_t newLast = Last + 1;
  const int32_t lastPage = newLast >> Shift;
  if (lastPage > PageHigh) GrowPageList(lastPage);
  if (!Pages[lastPage]) Pages[lastPage] = NewPage();
  Last = newLast;

  const int32_t page = index >> Shift;
  const uint32_t slot = index & mask;
  // Works from the last page back, so the final item of page p - 1 is copied out before that page
  // shifts. With 4 items per page, Last 5 and an insert at 1, page 1 moves two items and takes
  // item 3; page 0 then moves items 1 and 2.
  for (int32_t p = lastPage; p > page; --p) {
    const uint32_t used = p == lastPage ? (newLast & mask) + 1 : ItemsPerPage;
    std::memmove(Slot(p, 1), Slot(p, 0), static_cast<size_t>(used - 1) * ItemSize);
    std::memcpy(Slot(p, 0), Slot(p - 1, ItemsPerPage - 1), ItemSize);
  }
  const uint32_t used = page == lastPage ? (newLast & mask) + 1 : ItemsPerPage;
  std::memmove(Slot(page, slot + 1), Slot(page, slot), static_cast<size_t>(used - 1 - slot) * ItemSize);
  std::memcpy(Slot(page, slot), item.data(), ItemSize);
}

void TDiMA::DeleteItem(int32_t index) {
  if (index < 0 || index > Last) return;
  if (index < Last) {
    const uint32_t mask = ItemsPerPage - 1;
    const int32_t lastPage = Last >> Shift;
    const int32_t page = index >> Shift;
    const uint32_t slot = index & mask;
    uint32_t end = page == lastPage ? (Last & mask) : ItemsPerPage - 1;
    std::memmove(Slot(page, slot), Slot(page, slot + 1), static_cast<size_t>(end - slot) * ItemSize);
    // Goes forward, the reverse of the insert: the first item of p fills the slot freed at the end
    // of p - 1 before p closes up. The pages stay allocated even when the last one empties.
    for (int32_t p = page + 1; p <= lastPage; ++p) {
      std::memcpy(Slot(p - 1, ItemsPerPage - 1), Slot(p, 0), ItemSize);
      end = p == lastPage ? (Last & mask) : ItemsPerPage - 1;
      std::memmove(Slot(p, 0), Slot(p, 1), static_cast<size_t>(end) * ItemSize);
    }
  }
  --Last;
}

void TDiMA::SetCount(int32_t count) {
  if (count > Last) return;
  Last = count > 0 ? count - 1 : -1;
  // Page 0 is kept even for a count of 0; with 16 items per page, a count of 33 keeps pages 0 to
  // 2.
  const int32_t keep = std::max(count - 1, 0) >> Shift;
  if (keep >= PageHigh) return;
  for (int32_t p = keep + 1; p <= PageHigh; ++p) ContainerFree(Pages[p]);
  PageHigh = keep;
  // Should the shrink fail, the longer old list stays in use and PageHigh bounds it.
  if (void* list = ContainerRealloc(Pages, sizeof(uint8_t*) * static_cast<size_t>(PageHigh + 1)))
    Pages = static_cast<uint8_t**>(list);
}

bool TDiMA::SaveToStream(TStream& stream) const {
  try {
    stream.WriteLE<uint16_t>(ItemSize);
    stream.WriteLE<int32_t>(0);
    stream.WriteLE<int32_t>(Last);
    stream.WriteLE<int32_t>(Last);
    stream.WriteLE<uint16_t>(static_cast<uint16_t>(ItemsPerPage));
    if (Last < 0) return true;
    const int32_t lastPage = Last >> Shift;
    for (int32_t p = 0; p <= lastPage; ++p) {
      const size_t bytes = p < lastPage ? PageBytes : static_cast<size_t>((Last & (ItemsPerPage - 1)) + 1) * ItemSize;
      stream.WriteBuffer(Pages[p], bytes);
    }
  } catch (const StreamError&) {
    return false;
  }
  return true;
}

bool TDiMA::LoadFromStream(TStream& stream) {
  uint8_t header[kHeaderSize];
  try {
    stream.ReadBuffer(header, sizeof header);
  } catch (const StreamError&) {
    return false;
  }
  const uint8_t* h = header;
  const uint32_t itemSize = LoadUnalignedAdvance<uint16_t>(h);
  LoadUnalignedAdvance<int32_t>(h);  // reserved
  LoadUnalignedAdvance<int32_t>(h);  // the first copy of Last is not used
  const int32_t last = LoadUnalignedAdvance<int32_t>(h);
  const uint32_t storedPerPage = LoadUnalignedAdvance<uint16_t>(h);
  if (itemSize == 0 || last < -1) return false;
  const int64_t dataBytes = (static_cast<int64_t>(last) + 1) * itemSize;
  // Checked before allocating, so a header announcing more items than the stream holds costs no
  // memory.
  if (dataBytes > stream.Remaining()) return false;

  // The smallest power of two holding the stored page, at least two items, kept to pages of
  // at most 64 KB where the item size allows.
  int shift = 1;
  while ((1u << shift) < storedPerPage && shift < 15) ++shift;
  while (shift > 1 && (itemSize << shift) > 65535) --shift;
  // With 1000-byte items and 100 stored per page, shift first reaches 7 (128 items), then drops to
  // 6, giving pages of 64 items and 64000 bytes.
  const uint32_t perPage = 1u << shift;
  const uint32_t pageBytes = itemSize << shift;

  const int32_t pages = last >= 0 ? (last >> shift) + 1 : 0;
  uint8_t** list = nullptr;
  if (pages > 0) {
    // Zeroed so that after a failed read every entry, reached or not, can be passed to
    // ContainerFree.
    list = static_cast<uint8_t**>(ContainerAllocZero(sizeof(uint8_t*) * static_cast<size_t>(pages)));
    if (!list) DimaReallocError();
  }
  bool ok = true;
  try {
    for (int32_t p = 0; p < pages; ++p) {
      list[p] = static_cast<uint8_t*>(ContainerAllocZero(pageBytes));
      if (!list[p]) DimaReallocError();
      const size_t bytes = p + 1 < pages ? pageBytes : static_cast<size_t>((last & (perPage - 1)) + 1) * itemSize;
      stream.ReadBuffer(list[p], bytes);
    }
  } catch (const StreamError&) {
    ok = false;
  }
  if (!ok) {
    for (int32_t p = 0; p < pages; ++p) ContainerFree(list[p]);
    ContainerFree(list);
    return false;
  }
  // The old pages go only now, with everything read, so that a failed read leaves the array
  // intact; ZeroFill is not stored and keeps its value.
  FreePages();
  Pages = list;
  PageHigh = pages - 1;
  Last = last;
  ItemSize = static_cast<uint16_t>(itemSize);
  ItemsPerPage = perPage;
  PageBytes = pageBytes;
  Shift = static_cast<int16_t>(shift);
  return true;
}

// The item size and page geometry stay, so the array can be filled again.
void TDiMA::Destroy() {
  FreePages();
  Last = -1;
}

}  // namespace kv
