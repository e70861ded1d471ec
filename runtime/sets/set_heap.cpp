/*
 * Keeps numbered sets of fixed-size elements in the pages of a TVMA backed by a swap file. Each
 * TSetDesc has a Slots table in which one entry stands for PerPage elements and holds a page
 * number, 0 meaning that no page exists yet. Element access finds the descriptor, and ElementPtr
 * splits the index into slot and position and reaches the page through ItemPtr, taking a new page
 * on a first write. Failures of set operations go to ErrorByte, those of the file methods to
 * ReportRuntimeError. Saving and loading pair sets with records by list order alone.
 */
#include "runtime/sets/set_heap.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <limits>
#include <memory>
#include <set>

#include "core/container_memory.h"
#include "core/error_byte.h"
#include "core/error_report.h"
#include "core/file_helpers.h"
#include "core/stream.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/scratch_folder.h"

namespace kv {
namespace store_pages {

constexpr size_t kMaxNameLength = 80;
constexpr uint32_t kMaxPage = 65535;

namespace {
// Swap files of living stores: a second store under the same name would delete the first
// one's pages. Never destroyed: stores held by other statics end after it at exit.
std::set<std::string>& PathsInUse() {
  static auto* paths = new std::set<std::string>;
  return *paths;
}
}  // namespace

std::string SwapPath(std::string_view swapFileName) {
  // The cut comes before the folder is removed, so a long folder part uses up some of the 80
  // characters.
  std::string_view name = swapFileName.substr(0, kMaxNameLength);
  const size_t sep = name.find_last_of("/\\:");
  if (sep != std::string_view::npos) name.remove_prefix(sep + 1);
  std::string path;
  if (!name.empty() && name != "." && name != "..")
    path = platform::ScratchPath(platform::ToUtf8(name)).string();
  // Runs when the name is unusable or already taken. The attempt number changes the fallback name
  // each time (SWAP0.TMP, SWAP1.TMP), so a taken one is not tried again.
  for (int attempt = 0; path.empty() || PathsInUse().count(path); ++attempt) {
    const std::string folder = platform::FromUtf8(platform::ScratchFolder().string());
    const std::string made = MakeTempFileName("SWP", folder);
    path = made.empty() ? platform::ScratchPath("SWAP" + std::to_string(attempt) + ".TMP").string()
                        : platform::NativePath(made);
  }
  PathsInUse().insert(path);
  return path;
}

void ReleaseSwapPath(const std::string& path) { PathsInUse().erase(path); }

// Picks the lowest empty page, or the one after PageHigh, and returns 0 when the numbers run out;
// page 0 is never given because 0 marks an unused slot. Nothing is reserved here: the caller must
// change the page's State before asking again.
uint16_t TakeNewPage(TVMA& vma) {
  for (int32_t p = 1; p <= vma.PageHigh; ++p)
    if (vma.PageTable[p].State == TVMA::kPageEmpty) return static_cast<uint16_t>(p);
  const int32_t next = std::max(vma.PageHigh + 1, 1);
  return next <= static_cast<int32_t>(kMaxPage) ? static_cast<uint16_t>(next) : 0;
}

void FreePage(TVMA& vma, uint16_t page) { vma.DropPage(page); }

// Rounds up to a multiple of step, with one step as the minimum: for step 16, 0 gives 16 and 17
// gives 32.
size_t SlotCapacity(uint32_t slots, uint32_t step) {
  return std::max<size_t>(step, (static_cast<size_t>(slots) + step - 1) / step * step);
}

}  // namespace store_pages

namespace {

constexpr int32_t kMaxSetId = 32767;

std::string NativeName(const ShortString& fileName) {
  return platform::NativePath(fileName.View().substr(0, store_pages::kMaxNameLength));
}

void ReportFileError(const ShortString& fileName, int number) {
  const std::string name(fileName.View().substr(0, store_pages::kMaxNameLength));
  ReportRuntimeError(0, number, name.c_str());
}

template <typename T>
bool ReadValue(TStream& s, T& v) {
  return s.Read(&v, sizeof v) == sizeof v;
}

}  // namespace

SetHeap::SetHeap(uint16_t pageBytes, const ShortString& swapFileName, int32_t maxPages)
    : TVMA(pageBytes, pageBytes, maxPages, store_pages::SwapPath(swapFileName.View())) {
  // Each store counts from its own start, so a later store never repeats an earlier count.
  static uint64_t stores = 0;
  Changes = ++stores << 32;
}

// The path is released after Destroy, so no other store can claim the name while this one is still
// being taken down.
SetHeap::~SetHeap() {
  Destroy();
  store_pages::ReleaseSwapPath(FileName);
  while (FirstSet) {
    TSetDesc* d = FirstSet;
    FirstSet = d->Next;
    delete d;
  }
}

TSetDesc* SetHeap::FindInList(int32_t id) {
  for (TSetDesc* d = FirstSet; d; d = d->Next)
    if (d->Id == id) {
      CacheDesc = d;
      CacheId = id;
      return d;
    }
  return nullptr;
}

void SetHeap::NewSet(int32_t id, uint16_t elemSize) {
  ++Changes;
  if (FindSet(id)) {
    ErrorByte = kErrSetExists;
    return;
  }
  // An element must fit a page, or no element could ever be placed.
  if (elemSize == 0 || elemSize > PageBytes) {
    ErrorByte = kErrElement;
    return;
  }
  auto* d = new TSetDesc;
  d->Id = id;
  d->ElemSize = elemSize;
  d->PerPage = static_cast<uint16_t>(std::min<uint32_t>(PageBytes / elemSize, 65535));
  // This is 2^32 / PerPage rounded up, so that n / PerPage can be had as n * inverse >> 32 for
  // 16-bit n. For PerPage 3 it is 1431655766, and 7 times that shifted gives 2. PerPage 1 gives
  // 2^32 itself, which needs the 64-bit type.
  d->PerPageInverse = ((uint64_t{1} << 32) + d->PerPage - 1) / d->PerPage;
  d->Slots.assign(store_pages::SlotCapacity(0, kSlotStep), 0);
  // New sets go to the end: the list order is the order of the saved records, which carry no Id.
  if (!FirstSet) {
    FirstSet = d;
  } else {
    TSetDesc* last = FirstSet;
    while (last->Next) last = last->Next;
    last->Next = d;
    d->Prev = last;
  }
  CacheDesc = d;
  CacheId = id;
}

// Reading never allocates: a slot past SlotCount or without a page gives null. Writing extends the
// table and takes a page, and gives null only when no page number is left.
uint8_t* SetHeap::ElementPtr(TSetDesc& d, uint16_t index, bool forWrite) {
  uint32_t slot, at;
  SplitIndex(d, index, slot, at);
  if (slot >= d.SlotCount) {
    if (!forWrite) return nullptr;
    const size_t need = store_pages::SlotCapacity(slot + 1, kSlotStep);
    if (need > d.Slots.size()) d.Slots.resize(need, 0);
    // Entries between the old and the new count are already 0, so slots skipped by a write far
    // ahead read as having no page.
    d.SlotCount = static_cast<uint16_t>(slot + 1);
  }
  uint16_t page = d.Slots[slot];
  if (page == 0) {
    if (!forWrite) return nullptr;
    page = store_pages::TakeNewPage(*this);
    if (page == 0) return nullptr;
    d.Slots[slot] = page;
  }
  TVMAPageEntry* e = nullptr;
  auto* base = static_cast<uint8_t*>(ItemPtr(page, &e));
  // Besides marking the contents as changed, this keeps TakeNewPage from handing out the same page
  // again.
  if (forWrite) e->State = kPageModified;
  return base + static_cast<size_t>(at) * d.ElemSize;
}

// Returns the index written, with 1 for index 0, so that a result of 0 always means failure.
uint16_t SetHeap::PutElement(int32_t id, uint16_t index, const void* src) {
  TSetDesc* d = FindSet(id);
  if (!d) {
    ++Changes;
    ErrorByte = kErrNoSet;
    return 0;
  }
  uint8_t* p = WritePlace(*d, index);
  if (!p) {
    ErrorByte = kErrElement;
    return 0;
  }
  std::memmove(p, src, d->ElemSize);
  return index == 0 ? 1 : index;
}

void SetHeap::GetElement(int32_t id, uint16_t index, void* dst) {
  TSetDesc* d = FindSet(id);
  if (!d) {
    ErrorByte = kErrNoSet;
    return;
  }
  const uint8_t* p = ReadPlace(*d, index);
  if (!p) {
    ErrorByte = kErrElement;
    return;
  }
  std::memmove(dst, p, d->ElemSize);
}

// Only takes d out of the list and the cache; the caller deletes it. A cached pointer left behind
// would dangle.
void SetHeap::Unlink(TSetDesc* d) {
  if (d->Prev)
    d->Prev->Next = d->Next;
  else
    FirstSet = d->Next;
  if (d->Next) d->Next->Prev = d->Prev;
  if (CacheDesc == d) {
    CacheDesc = nullptr;
    CacheId = kCacheEmpty;
  }
}

// index is the first element to go: 5 keeps elements 1 to 4, 1 empties the set but keeps it, and 0
// removes the set as well.
void SetHeap::Truncate(int32_t id, uint16_t index) {
  ++Changes;
  // Elements go, and the set may too.
  RenewLayout();
  TSetDesc* d = FindSet(id);
  if (!d) {
    ErrorByte = kErrNoSet;
    return;
  }
  const int32_t kept = index <= 1 ? 0 : std::min<int32_t>(index - 1, d->Count);
  // Rounded up to whole pages: with PerPage 3 and 4 elements kept, 2 slots stay, inPage is 1, and
  // positions 1 and 2 of the second page are zeroed below.
  const uint32_t keptSlots = (static_cast<uint32_t>(kept) + d->PerPage - 1) / d->PerPage;
  for (uint32_t s = keptSlots; s < d->SlotCount; ++s) {
    if (d->Slots[s]) store_pages::FreePage(*this, d->Slots[s]);
    d->Slots[s] = 0;
  }
  // The removed elements of the last kept page read as zeros when the set grows again,
  // like those of a fresh page.
  const uint32_t inPage = static_cast<uint32_t>(kept) % d->PerPage;
  // A non-zero inPage means at least one slot is kept, so keptSlots - 1 cannot wrap below zero.
  if (kept < d->Count && inPage != 0 && d->Slots[keptSlots - 1]) {
    TVMAPageEntry* e = nullptr;
    auto* base = static_cast<uint8_t*>(ItemPtr(d->Slots[keptSlots - 1], &e));
    std::memset(base + static_cast<size_t>(inPage) * d->ElemSize, 0,
                static_cast<size_t>(d->PerPage - inPage) * d->ElemSize);
    e->State = kPageModified;
  }
  d->SlotCount = static_cast<uint16_t>(std::min<uint32_t>(keptSlots, d->SlotCount));
  d->Slots.resize(store_pages::SlotCapacity(d->SlotCount, kSlotStep), 0);
  d->Count = kept;
  if (index == 0) {
    Unlink(d);
    delete d;
  }
}

int32_t SetHeap::FreeId() const {
  std::bitset<kMaxSetId + 1> used;
  for (const TSetDesc* d = FirstSet; d; d = d->Next)
    if (d->Id >= 1 && d->Id <= kMaxSetId) used.set(static_cast<size_t>(d->Id));
  for (int32_t id = 1; id <= kMaxSetId; ++id)
    if (!used.test(static_cast<size_t>(id))) return id;
  return -1;
}

// The image is pages 0 to high, then for each set SlotCount (2 bytes), Count (4) and the slots (2
// each), then the byte length of the page part as int32. A set with 3 slots takes 12 bytes.
bool SetHeap::SaveToStream(TStream& stream) {
  Flush();
  uint32_t high = 0;  // the highest page any set uses
  for (const TSetDesc* d = FirstSet; d; d = d->Next)
    for (uint32_t s = 0; s < d->SlotCount; ++s) high = std::max<uint32_t>(high, d->Slots[s]);
  // Every used page goes out, the last one included, and the count says so.
  const uint64_t pages = high + 1;
  if (pages * PageBytes > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
  std::vector<uint8_t> zeros(PageBytes, 0);
  for (uint32_t p = 0; p <= high; ++p) {
    // Empty pages go out as zeros so that page p lies at p * PageBytes, where LoadFromStream looks
    // for it.
    const uint8_t* src = zeros.data();
    if (static_cast<int32_t>(p) <= PageHigh && PageTable[p].State != kPageEmpty)
      src = static_cast<const uint8_t*>(ItemPtr(static_cast<int32_t>(p)));
    if (stream.Write(src, PageBytes) != PageBytes) return false;
  }
  for (const TSetDesc* d = FirstSet; d; d = d->Next) {
    std::vector<uint8_t> rec(6 + 2 * static_cast<size_t>(d->SlotCount));
    std::memcpy(rec.data(), &d->SlotCount, 2);
    std::memcpy(rec.data() + 2, &d->Count, 4);
    std::memcpy(rec.data() + 6, d->Slots.data(), 2 * static_cast<size_t>(d->SlotCount));
    if (stream.Write(rec.data(), rec.size()) != rec.size()) return false;
  }
  const int32_t total = static_cast<int32_t>(pages * PageBytes);
  return stream.Write(&total, 4) == 4;
}

// The same sets must already exist, created in the same order with the same element sizes, since
// the image holds neither Ids nor sizes. A failed check returns false with the sets and pages as
// they were; a failed page read comes after the old contents are gone.
bool SetHeap::LoadFromStream(TStream& stream) {
  ++Changes;
  const int64_t size = stream.Size();
  int32_t total = 0;
  if (size < 4 || !stream.SetPosition(size - 4) || !ReadValue(stream, total) || total < 0) return false;
  const int64_t pages = total / static_cast<int64_t>(PageBytes);
  if (pages > static_cast<int64_t>(store_pages::kMaxPage) + 1 || pages * PageBytes > size - 4) return false;

  // Everything is checked before the store changes.
  struct Loaded {
    uint16_t SlotCount;
    int32_t Count;
    std::vector<uint16_t> Slots;
  };
  std::vector<Loaded> loaded;
  std::vector<bool> taken(store_pages::kMaxPage + 1, false);
  if (!stream.SetPosition(pages * PageBytes)) return false;
  for (const TSetDesc* d = FirstSet; d; d = d->Next) {
    Loaded l{};
    if (stream.Position() + 6 > size - 4 || !ReadValue(stream, l.SlotCount) || !ReadValue(stream, l.Count))
      return false;
    if (stream.Position() + 2 * static_cast<int64_t>(l.SlotCount) > size - 4) return false;
    l.Slots.assign(store_pages::SlotCapacity(l.SlotCount, kSlotStep), 0);
    if (l.SlotCount && stream.Read(l.Slots.data(), 2u * l.SlotCount) != 2u * l.SlotCount) return false;
    const int64_t room = static_cast<int64_t>(l.SlotCount) * d->PerPage;
    // Count may not exceed what the slots can hold, nor the 65535 a uint16_t index reaches.
    if (l.Count < 0 || l.Count > std::min<int64_t>(room, 65535)) return false;
    for (uint32_t s = 0; s < l.SlotCount; ++s) {
      uint16_t& page = l.Slots[s];
      // A page past the image (older files dropped the last one) has nothing to give.
      if (page >= pages) page = 0;
      if (page == 0) continue;
      // Two slots sharing a page would overwrite each other's elements, and truncating one would
      // free the other's page.
      if (taken[page]) return false;
      taken[page] = true;
    }
    loaded.push_back(std::move(l));
  }

  // Freeing every old page first lets the image's pages return under their own numbers, so the
  // loaded slots need no translation.
  for (int32_t p = 1; p <= PageHigh; ++p) store_pages::FreePage(*this, static_cast<uint16_t>(p));
  bool ok = true;
  for (int64_t p = 1; p < pages; ++p) {
    // Pages no slot refers to are left empty, for TakeNewPage to reuse.
    if (!taken[static_cast<size_t>(p)]) continue;
    TVMAPageEntry* e = nullptr;
    void* buffer = ItemPtr(static_cast<int32_t>(p), &e);
    e->State = kPageModified;
    if (!stream.SetPosition(p * PageBytes) || stream.Read(buffer, PageBytes) != PageBytes) ok = false;
  }
  Flush();
  size_t i = 0;
  for (TSetDesc* d = FirstSet; d; d = d->Next, ++i) {
    d->SlotCount = loaded[i].SlotCount;
    d->Count = loaded[i].Count;
    d->Slots = std::move(loaded[i].Slots);
  }
  RenewLayout();
  return ok;
}

void SetHeap::SaveToFile(const ShortString& fileName) {
  TFileStream file;
  // A failed open, write or flush ends in the same single report; the later steps are skipped.
  if (!file.Open(NativeName(fileName), TFileStream::Mode::Create) || !SaveToStream(file) || !file.Flush())
    ReportFileError(fileName, kWriteErrorNumber);
}

void SetHeap::LoadFromFile(const ShortString& fileName) {
  TFileStream file;
  if (!file.Open(NativeName(fileName), TFileStream::Mode::Read) || !LoadFromStream(file))
    ReportFileError(fileName, kReadErrorNumber);
}

}  // namespace kv
