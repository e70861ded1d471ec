/*
 * Keeps records of varying size in a byte array paged to a file, with their offsets in a separate
 * table, and joins the two into one file on close. AllocRecord takes space at end_ and enters the
 * offset; GetRecord goes from number to offset to page pointer, and both reach the bytes through
 * Bytes. Reopening first checks the trailer, the index and the chain of records, then sets end_
 * and count_ back to just before FINI, so that appending goes on where the last caller's record
 * ended.
 */
#include "geometry/nc/tcld.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/stream.h"
#include "core/unaligned.h"
#include "geometry/nc/cl_file.h"

namespace kv {

namespace fs = std::filesystem;

namespace {

constexpr uint16_t kIndexItemSize = 4;
constexpr int kIndexHeaderBytes = TDMA::kHeaderSize;

// Compares the pages of the first and the last byte: 14 bytes at 16370 end at 16383 and fit, 28
// bytes end at 16397 and do not. A size of 0 would name the byte before the offset, so callers
// rule it out first.
bool SamePage(uint64_t offset, uint64_t size) {
  return (offset >> TCLD::kPageShift) == ((offset + size - 1) >> TCLD::kPageShift);
}

// The index of a closed store, read and checked against everything the layout promises;
// false for a store that was never closed or is damaged.
bool ReadClosedIndex(TFileStream& f, uint64_t fileSize, uint32_t& end, int32_t& highest) {
  // A store holding FINI alone: 4 bytes of record, the 16-byte index header, items 0 and 1, and E,
  // 32 bytes in all.
  constexpr uint64_t kSmallest = TCLD::kFiniSize + kIndexHeaderBytes + 2 * kIndexItemSize + 4;
  if (fileSize < kSmallest || fileSize > UINT32_MAX) return false;
  try {
    if (!f.SetPosition(static_cast<int64_t>(fileSize - 4))) return false;
    end = f.ReadLE<uint32_t>();
    // Summed in 64 bits, so an E near the 32-bit limit cannot wrap round and pass.
    if (static_cast<uint64_t>(end) + kIndexHeaderBytes + 4 > fileSize) return false;
    if (!f.SetPosition(end)) return false;
    const uint16_t itemSize = f.ReadLE<uint16_t>();
    const int32_t capacityBytes = f.ReadLE<int32_t>();
    const int32_t capacity = f.ReadLE<int32_t>();
    highest = f.ReadLE<int32_t>();
    const uint16_t step = f.ReadLE<uint16_t>();
    if (itemSize != kIndexItemSize || step != TCLD::kIndexStep || highest < 1) return false;
    // Equality, not a bound: three points and FINI give 88 + 16 + 4 * 5 + 4 = 128 bytes exactly.
    // It also ties `highest` to the real file size, which keeps highest + 1 and the vector below
    // within range.
    if (static_cast<uint64_t>(end) + kIndexHeaderBytes + 4ull * (static_cast<uint64_t>(highest) + 1) + 4 != fileSize)
      return false;
    if (capacity % TCLD::kIndexStep != 0 || capacity < highest + 1 ||
        static_cast<int64_t>(capacityBytes) != 4ll * capacity)
      return false;
    std::vector<int32_t> items(static_cast<size_t>(highest) + 1);
    f.ReadBuffer(items.data(), items.size() * sizeof(int32_t));
    if (items[0] != 0) return false;
    uint64_t previousEnd = 0;
    int32_t type = 0;
    // The records' pages are read once each, in order (the offsets only grow).
    std::vector<uint8_t> page(TCLD::kPageBytes);
    int64_t pageAt = -1, pageBytes = 0;
    for (int32_t i = 1; i <= highest; ++i) {
      const int64_t at = items[i];
      // A gap after the previous record is allowed, as a skipped page end leaves one; an overlap
      // or a negative offset is not.
      if (at < static_cast<int64_t>(previousEnd) || at + 4 > static_cast<int64_t>(end)) return false;
      const int64_t first = at & ~static_cast<int64_t>(TCLD::kPageBytes - 1);
      if (first != pageAt) {
        pageAt = first;
        // The last page stops at E, so index bytes are never taken for record bytes.
        pageBytes = std::min<int64_t>(TCLD::kPageBytes, static_cast<int64_t>(end) - first);
        if (!f.SetPosition(first)) return false;
        f.ReadBuffer(page.data(), static_cast<size_t>(pageBytes));
      }
      if (at - pageAt + 4 > pageBytes) return false;
      type = LoadUnaligned<int32_t>(page.data() + (at - pageAt));
      const uint16_t size = ClRecordSize(type);
      if (size == 0 || at + size > static_cast<int64_t>(end) || !SamePage(at, size)) return false;
      previousEnd = at + size;
    }
    // FINI closes the data: the next record of an appending store goes over it.
    return type == TCLD::kFiniType && items[highest] + TCLD::kFiniSize == static_cast<int64_t>(end);
  } catch (const StreamError&) {
    // A read that fails counts as damage: the callers see only "not a closed store".
    return false;
  }
}

}  // namespace

TCLD::TCLD(std::string fileName, std::unique_ptr<TVMA> data, bool readMode)
    : fileName_(std::move(fileName)), data_(std::move(data)), readMode_(readMode) {}

std::unique_ptr<TCLD> TCLD::Create(const std::string& fileName) {
  if (!CreateProductFile(fileName)) return nullptr;
  auto data = TVMA::CreateOpen(1, kPageBytes, kPagesInMemory, fileName);
  // Opened now, over the file just made: the array never makes its file itself.
  if (!data->File.Open(fileName, TFileStream::Mode::ReadWrite)) return nullptr;
  data->FileHasData = true;
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<TCLD> store(new TCLD(fileName, std::move(data), false));
  *static_cast<int32_t*>(store->index_.ItemPtr(0)) = 0;
  return store;
}

std::unique_ptr<TCLD> TCLD::OpenClosed(const std::string& fileName, bool append) {
  std::error_code ec;
  if (!fs::is_regular_file(fileName, ec)) return nullptr;
  const uintmax_t size = fs::file_size(fileName, ec);
  if (ec) return nullptr;
  uint32_t end = 0;
  int32_t highest = 0;
  // Loaded into a local table, because no store object exists until every check has passed.
  TDMA index(4, kIndexStep, kIndexStep, true);
  {
    TFileStream f(fileName, TFileStream::Mode::Read);
    if (!f.IsOpen() || !ReadClosedIndex(f, size, end, highest)) return nullptr;
    // The check has moved the position, so the index is sought again. The stream's scope ends
    // before the file is cut or opened for paging.
    if (!f.SetPosition(end) || !index.LoadFromFile(f)) return nullptr;
  }
  std::unique_ptr<TVMA> data;
  if (append) {
    // Cut only now, with the index already in memory.
    fs::resize_file(fileName, end, ec);
    if (ec) return nullptr;
    data = TVMA::CreateOpen(1, kPageBytes, kPagesInMemory, fileName);
    // Last is the item before FINI: for nine points E is 256, Last 251 and end_ 252.
    data->Last = static_cast<int32_t>(end) - TCLD::kFiniSize - 1;
  } else {
    data = TVMA::CreateReadOnly(1, kPageBytes, kPagesInMemory, fileName);
  }
  if (data->IoFailed) return nullptr;
  std::unique_ptr<TCLD> store(new TCLD(fileName, std::move(data), !append));
  store->index_.Assign(index);
  store->end_ = end - kFiniSize;
  // The table still has FINI's item at `highest`; the next AllocRecord takes that number and
  // overwrites it.
  store->count_ = highest - 1;
  return store;
}

std::unique_ptr<TCLD> TCLD::CreateRead(const std::string& fileName) { return OpenClosed(fileName, false); }
std::unique_ptr<TCLD> TCLD::CreateAppend(const std::string& fileName) { return OpenClosed(fileName, true); }

TCLD::~TCLD() { Close(); }

bool TCLD::Close() {
  if (closed_) return true;
  if (readMode_) {
    closed_ = true;
    data_.reset();
    return true;
  }
  // Must come before closed_ is set, since AllocRecord and GetRecord refuse a closed store.
  if (LastType() != kFiniType) AllocRecord(count_ + 1, kFiniSize, kFiniType);
  closed_ = true;
  data_->Last = static_cast<int32_t>(end_) - 1;
  bool ok = data_->DestroySave();
  data_.reset();
  // count_ includes FINI by now, so it is the H that the index header saves.
  index_.Last = count_;
  TFileStream f(fileName_, TFileStream::Mode::ReadWrite);
  if (!f.IsOpen() || !f.SetPosition(end_) || !index_.SaveToFile(f)) return false;
  try {
    f.WriteLE<uint32_t>(end_);
  } catch (const StreamError&) {
    ok = false;
  }
  // Flush stands first so that it runs even after an earlier failure.
  return f.Flush() && ok;
}

// Finds the last byte and steps back size - 1, which holds only while the whole range lies in one
// page.
uint8_t* TCLD::Bytes(uint32_t offset, uint16_t size, bool write) {
  TVMAPageEntry* entry = nullptr;
  auto* last = static_cast<uint8_t*>(data_->ItemPtr(static_cast<int32_t>(offset + size - 1), &entry));
  if (write) entry->State = TVMA::kPageModified;
  return last - (size - 1);
}

int32_t TCLD::GetRecord(int32_t index, uint8_t** record) {
  if (record) *record = nullptr;
  if (closed_ || index < 1 || index > count_) return -1;
  const uint32_t at = static_cast<uint32_t>(Offset(index));
  // The size follows from the type, so the type is read alone first and the full record is asked
  // for after it.
  const int32_t type = LoadUnaligned<int32_t>(Bytes(at, 4, false));
  const uint16_t size = ClRecordSize(type);
  uint8_t* r = Bytes(at, size && SamePage(at, size) ? size : 4, false);
  if (record) *record = r;
  return type;
}

int32_t TCLD::LastType() { return count_ > 0 ? GetRecord(count_, nullptr) : 0; }

uint8_t* TCLD::AllocRecord(int32_t index, uint16_t size, int32_t type) {
  if (closed_ || readMode_ || size == 0 || size > kPageBytes) return nullptr;
  // An existing record is neither cleared nor retyped; its page is marked modified because the
  // caller may write into it.
  if (index >= 1 && index <= count_) {
    const uint32_t at = static_cast<uint32_t>(Offset(index));
    return SamePage(at, size) ? Bytes(at, size, true) : nullptr;
  }
  if (index != count_ + 1) return nullptr;
  uint32_t at = end_;
  // With end_ at 16370, a 28-byte record goes to 16384 and end_ becomes 16412.
  if (!SamePage(at, size)) at = ((at >> kPageShift) + 1) << kPageShift;
  uint8_t* r = Bytes(at, size, true);
  // Fields that a writer leaves unset are therefore zero in the file.
  std::memset(r, 0, size);
  StoreUnaligned<int32_t>(r, type);
  *static_cast<int32_t*>(index_.ItemPtr(index)) = static_cast<int32_t>(at);
  end_ = at + size;
  ++count_;
  return r;
}

}  // namespace kv
