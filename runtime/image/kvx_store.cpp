/*
 * Serves the bytes of one compiled file by absolute offset, either from pages loaded on demand or
 * from a block of memory. Cell reads and sequential reads both end in a CopyOut, which fills
 * whatever lies past the end with zeros and returns false. Window hands out bytes in place
 * instead, and WindowSerial tells a holder whether those bytes are still the ones it was given.
 * Setting Direct marks a store whose bytes all lie in memory, and the paged store then answers
 * both calls through the base class.
 */
#include "runtime/image/kvx_store.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/terminator.h"

namespace kv {

const uint8_t* TKVXAbstract::Window(int64_t offset, int64_t& first, int64_t& end) {
  if (!Direct || offset < 0 || offset > Size) return nullptr;
  first = 0;
  end = Size + 1;
  return Direct;
}

uint64_t TKVXAbstract::WindowSerial(int64_t offset) const {
  return Direct && offset >= 0 && offset <= Size ? 1 : 0;
}

// The length is checked against the bytes left before anything is allocated. With Size 9 and
// Position 4 after the length, 6 bytes remain, so a length of 7 is refused. On refusal Position
// stays just behind the length.
bool TKVXAbstract::ReadCountedText(std::string& text) {
  int32_t length = 0;
  if (!Read(&length, sizeof length)) return false;
  if (length < 0 || length > Size + 1 - Position) return false;
  text.assign(static_cast<size_t>(length), '\0');
  return Read(text.data(), length);
}

PHeapStr TKVXAbstract::ReadHeapStr() {
  std::string text;
  return ReadCountedText(text) ? HeapStrNew(text) : nullptr;
}

// ---- TKVXVMA ----

int32_t TKVXVMA::RoundPageSize(int32_t size) {
  if (size < 1) size = 1;
  int32_t p = 1;
  while (p <= size / 2) p *= 2;  // p = 2^k <= size < 2^(k+1)
  // For 3500, p is 2048 and next is 4096; the gap of 596 is within 3500 / 4 = 875, so the result
  // is 4096. For 3000 the gap of 1096 exceeds 750 and the result stays 2048.
  const int64_t next = int64_t{p} * 2;
  if (next - size <= size / 4 && next <= (int32_t{1} << 30)) p = static_cast<int32_t>(next);
  return p;
}

TKVXVMA::TKVXVMA(int32_t pageSize, const std::string& diskPath, int32_t maxLoaded) {
  PageSize = RoundPageSize(pageSize);
  while ((int32_t{1} << PageShift) < PageSize) ++PageShift;
  MaxLoaded = std::max(maxLoaded, 2);  // a straddling cell needs two pages at once
  FileName = diskPath;
  ReadOnly = 1;
  if (!file_.Open(diskPath, TFileStream::Mode::Read)) return;
  const int64_t bytes = file_.Size();
  if (bytes < 0) {
    file_.Close();
    return;
  }
  stream_.Open(diskPath, TFileStream::Mode::Read);
  Stream = &stream_;
  Size = bytes - 1;
  HasDataFlag = bytes > 0;
  // Rounds up, so a partly filled last page counts: 5000 bytes in pages of 4096 make 2 pages.
  const int64_t pages = (bytes + PageSize - 1) >> PageShift;
  try {
    Pages.resize(static_cast<size_t>(pages));
  } catch (const std::bad_alloc&) {
    platform::FatalError("TVMA Error : memory reallocation error.", "");
  }
  PageHigh = static_cast<int32_t>(pages) - 1;
  for (auto& page : Pages) page.State = OnDisk;
  if (pages > 0 && pages <= MaxLoaded) {
    // Every page would stay loaded once read: the file is read whole, and its code is read
    // in place like a program held in memory.
    try {
      whole_.reset(new uint8_t[static_cast<size_t>(bytes)]());
    } catch (const std::bad_alloc&) {
      platform::FatalError("TVMA Error : memory allocation error.", "");
    }
    // A file that shrank under us: what is missing reads as zeros.
    if (file_.SetPosition(0)) file_.Read(whole_.get(), static_cast<size_t>(bytes));
    for (auto& page : Pages) page.State = Loaded;
    LoadedCount = static_cast<int32_t>(pages);
    // From here on Window and WindowSerial take the base class's path, and PageFor answers from
    // whole_ without touching the file or evicting anything.
    Direct = whole_.get();
  }
}

void TKVXVMA::AllocatePage(TPage& page) {
  while (LoadedCount >= MaxLoaded) {
    bool freed = false;
    // The victim is the loaded page with the lowest index, not the one unused longest. Its bytes
    // are freed, so a pointer got earlier from PageFor or Window may no longer be used.
    for (auto& victim : Pages) {
      if (victim.Pinned || &victim == &page) continue;
      // A read-only store never holds dirty pages: nothing is written back.
      if (victim.State == Loaded) {
        victim.Data.reset();
        victim.State = OnDisk;
        victim.Load = 0;
        --LoadedCount;
        freed = true;
        break;
      }
    }
    // When every loaded page is pinned the limit gives way, and one page more than MaxLoaded is
    // held.
    if (!freed) break;
  }
  try {
    // Zero-filled, so the part of a last page that the file does not reach reads as zeros.
    page.Data.reset(new uint8_t[static_cast<size_t>(PageSize)]());
  } catch (const std::bad_alloc&) {
    platform::FatalError("TVMA Error : memory allocation error.", "");
  }
  ++LoadedCount;
}

const uint8_t* TKVXVMA::PageFor(int64_t p) {
  if (p < 0 || p > Size) return nullptr;
  const int64_t index = p >> PageShift;
  if (index > PageHigh) return nullptr;
  if (whole_) return whole_.get() + (index << PageShift);
  TPage& page = Pages[static_cast<size_t>(index)];
  if (page.State == OnDisk) {
    AllocatePage(page);
    const int64_t start = index << PageShift;
    // The last page may be short: with 5000 bytes and pages of 4096, page 1 starts at 4096 and
    // wants 904.
    const int64_t want = std::min<int64_t>(PageSize, Size + 1 - start);
    if (!file_.SetPosition(start) ||
        file_.Read(page.Data.get(), static_cast<size_t>(want)) != static_cast<size_t>(want)) {
      // The file shrank under us: what is missing reads as zeros.
    }
    page.State = Loaded;
    page.Load = ++lastLoad_;
  }
  return page.Data ? page.Data.get() : nullptr;
}

bool TKVXVMA::CopyOut(int64_t from, uint8_t* to, int64_t count) {
  bool whole = true;
  while (count > 0) {
    // The mask works because PageSize is a power of two. A 10-byte cell at 4090 in pages of 4096
    // takes 6 bytes from the first page and 4 from the next.
    const int64_t inPage = from & (PageSize - 1);
    const int64_t n = std::min<int64_t>(count, PageSize - inPage);
    // Each part is copied before the next page is fetched: fetching may evict this one.
    const uint8_t* page = PageFor(from);
    if (page) {
      const int64_t valid = std::clamp<int64_t>(Size + 1 - from, 0, n);
      std::memcpy(to, page + inPage, static_cast<size_t>(valid));
      if (valid < n) {
        std::memset(to + valid, 0, static_cast<size_t>(n - valid));
        whole = false;
      }
    } else {
      std::memset(to, 0, static_cast<size_t>(n));
      whole = false;
    }
    from += n;
    to += n;
    count -= n;
  }
  return whole;
}

const uint8_t* TKVXVMA::Window(int64_t offset, int64_t& first, int64_t& end) {
  if (Direct) return TKVXAbstract::Window(offset, first, end);
  const uint8_t* page = PageFor(offset);
  if (!page) return nullptr;
  first = offset & ~int64_t{PageSize - 1};
  end = std::min<int64_t>(first + PageSize, Size + 1);
  return page;
}

uint64_t TKVXVMA::WindowSerial(int64_t offset) const {
  if (Direct) return TKVXAbstract::WindowSerial(offset);
  if (offset < 0 || offset > Size) return 0;
  const int64_t index = offset >> PageShift;
  if (index > PageHigh) return 0;
  const TPage& page = Pages[static_cast<size_t>(index)];
  return page.State == Loaded && page.Data ? page.Load : 0;
}

bool TKVXVMA::ReadCell(int64_t offset, TOperandCell& cell) {
  return CopyOut(offset, reinterpret_cast<uint8_t*>(&cell), sizeof cell);
}

bool TKVXVMA::Read(void* buffer, int64_t count) {
  if (count <= 0) return count == 0;
  const bool whole = CopyOut(Position, static_cast<uint8_t*>(buffer), count);
  // Position moves by the full count even when part of the bytes lay past the end, so only the
  // result shows a short read.
  Position += count;
  return whole;
}

void TKVXVMA::Close() {
  Derived.reset();
  // Direct points into whole_, so it is cleared before the block is freed. With Size at -1 every
  // later offset falls outside, and reads give zeros and false.
  Direct = nullptr;
  whole_.reset();
  Pages.clear();
  PageHigh = -1;
  LoadedCount = 0;
  HasDataFlag = 0;
  Size = -1;
  Stream = nullptr;
  stream_.Close();
  file_.Close();
}

// ---- TKVXMemoryStream ----

size_t TKVXMemoryStream::Read(void* buffer, size_t count) {
  // Seek may put the position past the end; the test keeps size_ - pos_ from wrapping round to a
  // huge count.
  const size_t n = pos_ < size_ ? std::min(count, size_ - pos_) : 0;
  if (n) std::memcpy(buffer, data_ + pos_, n);
  pos_ += n;
  return n;
}

int64_t TKVXMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  const int64_t base = origin == SeekOrigin::Begin     ? 0
                       : origin == SeekOrigin::Current ? static_cast<int64_t>(pos_)
                                                       : static_cast<int64_t>(size_);
  const int64_t target = base + offset;
  // A target before the start is refused and the position stays where it was.
  if (target < 0) return -1;
  pos_ = static_cast<size_t>(target);
  return target;
}

// ---- TKVXMem ----

TKVXMem::TKVXMem(const void* image, int64_t size) {
  Image = static_cast<const uint8_t*>(image);
  if (!Image) size = 0;
  // A null image or a size of 0 or less gives Size -1, the mark of an empty store.
  Size = std::max<int64_t>(size, 0) - 1;
  stream_ = std::make_unique<TKVXMemoryStream>(Image, static_cast<size_t>(Size + 1));
  Stream = stream_.get();
  Direct = Image;
}

bool TKVXMem::CopyOut(int64_t from, uint8_t* to, int64_t count) const {
  std::memset(to, 0, static_cast<size_t>(count));
  if (!Image) return false;
  // Only the overlap of the request with the data is copied. In a 20-byte image, 10 bytes from 14
  // give 6 bytes and 4 zeros; 10 bytes from -4 give 4 zeros, then the first 6 bytes. Both report
  // false.
  const int64_t begin = std::clamp<int64_t>(from, 0, Size + 1);
  const int64_t end = std::clamp<int64_t>(from + count, 0, Size + 1);
  if (end > begin) std::memcpy(to + (begin - from), Image + begin, static_cast<size_t>(end - begin));
  return from >= 0 && from + count <= Size + 1;
}

bool TKVXMem::ReadCell(int64_t offset, TOperandCell& cell) {
  return CopyOut(offset, reinterpret_cast<uint8_t*>(&cell), sizeof cell);
}

bool TKVXMem::Read(void* buffer, int64_t count) {
  if (count <= 0) return count == 0;
  const bool whole = CopyOut(Position, static_cast<uint8_t*>(buffer), count);
  Position += count;
  return whole;
}

void TKVXMem::Close() {
  // The image belongs to the caller, so only the pointers to it are dropped.
  Image = nullptr;
  Direct = nullptr;
  Derived.reset();
  Size = -1;
  Stream = nullptr;
  stream_.reset();
}

}  // namespace kv
