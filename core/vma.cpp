/*
 * Keeps a file-backed array of fixed-size records of which only some pages are in memory. ItemPtr
 * turns an index into an address, taking a zeroed page from AllocPage and filling it through
 * LoadPage when the file has it; AllocPage makes room by evicting pages, saving changed ones first
 * if the array is writable. Long runs in ReadRecords and WriteRecords can bypass memory for whole
 * pages. PageTable, the sorted list resident_ and PagesInMemory describe the same set of pages and
 * have to change together. Destroy drops unsaved changes, so DestroySave must come first when the
 * data is to be kept.
 */
#include "core/vma.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <utility>

#include "core/container_memory.h"
#include "core/error_report.h"
#include "core/page_geometry.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/terminator.h"

namespace kv {
namespace fs = std::filesystem;
namespace {

// One below the int32_t maximum, so that Last + 1 and a Cursor just past the last record still
// fit.
constexpr int32_t kMaxIndex = std::numeric_limits<int32_t>::max() - 1;

[[noreturn]] void TableError() { platform::FatalError("TVMA Error : memory reallocation error.", "VMA Error"); }
[[noreturn]] void PageError() { platform::FatalError("TVMA Error : memory allocation error.", "VMA Error"); }
[[noreturn]] void IndexError() { platform::FatalError("TVMA Error : index out of range.", "VMA Error"); }

// Up to `pages` pages from `page` on, straight from the file into dst; the whole pages read.
int32_t ReadPagesThrough(TVMA& a, int32_t page, int32_t pages, uint8_t* dst) {
  if (pages <= 0 || (!a.File.IsOpen() &&
                     !a.File.Open(a.FileName, a.ReadOnly ? TFileStream::Mode::Read : TFileStream::Mode::ReadWrite)))
    return 0;
  if (!a.File.SetPosition(static_cast<int64_t>(page) * a.PageBytes)) return 0;
  // The division drops a partly read page: 10000 bytes at 4096 per page count as 2.
  return static_cast<int32_t>(a.File.Read(dst, static_cast<size_t>(pages) * a.PageBytes) / a.PageBytes);
}

// The last layout any array took.
std::atomic<uint64_t> LastLayout{0};

}  // namespace

// The counter is shared by all arrays, so no two of them draw the same number. Only uniqueness
// matters, hence the relaxed order.
void TVMA::RenewLayout() { Layout = LastLayout.fetch_add(1, std::memory_order_relaxed) + 1; }

TVMA::TVMA(uint16_t recSize, uint16_t pageBytes, int32_t maxPages, std::string fileName, OpenMode mode)
    : RecSize(recSize ? recSize : 1), FileName(std::move(fileName)), MaxPages(maxPages) {
  // ItemPtr splits an index with Shift and the mask RecsPerPage - 1, which needs a power of two:
  // with 16 per page, index 37 is page 2, record 5.
  const PageGeometry g = ComputePageGeometry(RecSize, pageBytes);
  RecsPerPage = g.ItemsPerPage;
  // The bulk paths copy page images straight to and from packed caller memory, so PageBytes has to
  // equal RecsPerPage * RecSize.
  PageBytes = g.PageBytes;
  Shift = g.Shift;
  RenewLayout();
  GrowTable(kPageTableStep - 1);
  switch (mode) {
    case OpenMode::Create: {
      std::error_code ec;
      if (!fs::is_directory(FileName, ec)) fs::remove(FileName, ec);
      break;
    }
    case OpenMode::Open:
      OpenFile();
      break;
    case OpenMode::ReadOnly:
      ReadOnly = true;
      OpenFile();
      break;
  }
}

std::unique_ptr<TVMA> TVMA::Create(uint16_t recSize, uint16_t pageBytes, int32_t maxPages, std::string fileName) {
  return std::make_unique<TVMA>(recSize, pageBytes, maxPages, std::move(fileName), OpenMode::Create);
}
std::unique_ptr<TVMA> TVMA::CreateOpen(uint16_t recSize, uint16_t pageBytes, int32_t maxPages, std::string fileName) {
  return std::make_unique<TVMA>(recSize, pageBytes, maxPages, std::move(fileName), OpenMode::Open);
}
std::unique_ptr<TVMA> TVMA::CreateReadOnly(uint16_t recSize, uint16_t pageBytes, int32_t maxPages,
                                           std::string fileName) {
  return std::make_unique<TVMA>(recSize, pageBytes, maxPages, std::move(fileName), OpenMode::ReadOnly);
}

TVMA::~TVMA() { Destroy(); }

void TVMA::ReportIoError(int errorNumber) {
  IoFailed = true;
  if (ReportIoErrors) ReportRuntimeError(0, errorNumber, platform::FromUtf8(FileName).c_str());
}

void TVMA::OpenFile() {
  std::error_code ec;
  // A missing file is no error: the array starts empty, and a later write creates it.
  if (!fs::exists(FileName, ec)) return;
  const uintmax_t size = fs::file_size(FileName, ec);
  if (ec) {
    // There, but not a file we can read (a folder, a dangling link...).
    ReportIoError(kReadErrorNumber);
    return;
  }
  // A trailing partial record is ignored: 105 bytes at 10 per record give Last = 9.
  const int64_t last = std::min<int64_t>(static_cast<int64_t>(size / RecSize) - 1, kMaxIndex);
  if (last < 0) return;
  if (!File.Open(FileName, ReadOnly ? TFileStream::Mode::Read : TFileStream::Mode::ReadWrite)) {
    ReportIoError(kReadErrorNumber);
    return;
  }
  FileHasData = true;
  Last = static_cast<int32_t>(last);
  const int32_t lastPage = Last >> Shift;
  GrowTable(lastPage);
  for (int32_t p = 0; p <= lastPage; ++p) PageTable[p].State = kPageOnDisk;
  filePages_ = static_cast<int64_t>((size + PageBytes - 1) / PageBytes);
}

void TVMA::GrowTable(int32_t page) {
  if (page <= PageHigh) return;
  int64_t high = PageHigh;
  while (high < page) high += kPageTableStep;
  // The table may move, so a TVMAPageEntry pointer or reference taken before this call must not be
  // used afterwards.
  void* table = ContainerRealloc(PageTable, sizeof(TVMAPageEntry) * static_cast<size_t>(high + 1));
  if (!table) TableError();
  PageTable = static_cast<TVMAPageEntry*>(table);
  std::fill(PageTable + PageHigh + 1, PageTable + high + 1, TVMAPageEntry{kPageEmpty, 0, nullptr});
  PageHigh = static_cast<int32_t>(high);
}

// Saves nothing: the caller must have written the page or decided to lose it. The entry has to be
// an element of PageTable, since the page number comes from its address.
void TVMA::ReleasePage(TVMAPageEntry& e, uint8_t newState) {
  RenewLayout();
  ContainerFree(e.Page);
  e.Page = nullptr;
  e.State = newState;
  --PagesInMemory;
  const int32_t page = static_cast<int32_t>(&e - PageTable);
  const auto at = std::lower_bound(resident_.begin(), resident_.end(), page);
  if (at != resident_.end() && *at == page) resident_.erase(at);
}

// Discards the page with its unsaved changes. An empty page is not read from the file, so the next
// access finds zeros.
void TVMA::DropPage(int32_t page) {
  if (page < 0 || page > PageHigh) return;
  TVMAPageEntry& e = PageTable[page];
  // Through ReleasePage, so that no eviction later meets the page as resident.
  if (e.State == kPageModified || e.State == kPageClean) ReleasePage(e, kPageEmpty);
  e.State = kPageEmpty;
  e.Locked = 0;
}

// Evicts from the lowest page number up, whatever was used last, until the count is below
// MaxPages. Locked pages and pages that fail to save are passed over, so the limit can be
// exceeded. The caller must store the returned buffer and a state in the entry at once, as the
// page is already listed as resident.
uint8_t* TVMA::AllocPage(int32_t forPage) {
  for (size_t i = 0; i < resident_.size() && PagesInMemory >= MaxPages;) {
    const int32_t p = resident_[i];
    TVMAPageEntry& e = PageTable[p];
    bool released = false;
    if (!e.Locked) {
      if (e.State == kPageClean) {
        ReleasePage(e, kPageOnDisk);
        released = true;
      } else if (ReadOnly) {
        // Dropped unwritten; a page the file never held is empty again.
        ReleasePage(e, p < filePages_ ? kPageOnDisk : kPageEmpty);
        released = true;
      } else if (SavePage(p)) {
        ReleasePage(e, kPageOnDisk);
        released = true;
      }
    }
    if (!released) ++i;  // the release took it out of the list
  }
  // Zeroed, so fresh records read as zero and so does the tail behind a short last page.
  void* page = ContainerAllocZero(PageBytes);
  if (!page) PageError();
  ++PagesInMemory;
  resident_.insert(std::lower_bound(resident_.begin(), resident_.end(), forPage), forPage);
  return static_cast<uint8_t*>(page);
}

bool TVMA::LoadPage(int32_t page) {
  uint8_t* buffer = PageTable[page].Page;
  if (!File.IsOpen() &&
      !File.Open(FileName, ReadOnly ? TFileStream::Mode::Read : TFileStream::Mode::ReadWrite)) {
    ReportIoError(kReadErrorNumber);
    return false;
  }
  const int64_t at = static_cast<int64_t>(page) * PageBytes;
  // A short last page fills only its leading bytes; nothing at all means the file lost it.
  if (!File.SetPosition(at) || File.Read(buffer, PageBytes) == 0) {
    std::memset(buffer, 0, PageBytes);
    ReportIoError(kReadErrorNumber);
    return false;
  }
  return true;
}

// Writes the page but leaves State alone; marking or releasing it is up to the caller. In a
// read-only array the user is asked instead, and Abort ends the process.
bool TVMA::SavePage(int32_t page) {
  if (ReadOnly) {
    const std::string text = "VMA Error : try write for read only object. File:" + platform::FromUtf8(FileName);
    if (platform::MessageBox(text, "VMA Error", platform::MB_ABORTRETRYIGNORE | platform::MB_ICONERROR) ==
        platform::IDABORT)
      platform::EndProcess(1);
    return false;
  }
  if (!OpenForWrite()) {
    ReportIoError(kWriteErrorNumber);
    return false;
  }
  const int64_t at = static_cast<int64_t>(page) * PageBytes;
  // The whole page goes out even if only partly used; DestroySave trims the file later.
  if (!File.SetPosition(at) || File.Write(PageTable[page].Page, PageBytes) != PageBytes || !File.Flush()) {
    ReportIoError(kWriteErrorNumber);
    return false;
  }
  filePages_ = std::max<int64_t>(filePages_, page + 1);
  return true;
}

bool TVMA::OpenForWrite() {
  if (!File.IsOpen()) {
    std::error_code ec;
    // Asked before Open, which may create the file. Only a file that was not there before sets
    // createdFile_, and Destroy deletes only such a file.
    const bool existed = fs::exists(FileName, ec);
    if (!File.Open(FileName, FileHasData ? TFileStream::Mode::ReadWrite : TFileStream::Mode::Create)) return false;
    if (!existed) createdFile_ = true;
  }
  FileHasData = true;
  return true;
}

// Up to `pages` whole pages from `page` on, none of them in memory, straight from src into
// the file; the pages written, which are then only on disk. Nothing is reported: a page
// this could not write takes the paged way, which reports it.
int32_t TVMA::WritePagesThrough(int32_t page, int32_t pages, const uint8_t* src) {
  if (pages <= 0 || ReadOnly || !OpenForWrite()) return 0;
  if (!File.SetPosition(static_cast<int64_t>(page) * PageBytes)) return 0;
  const int32_t written = static_cast<int32_t>(File.Write(src, static_cast<size_t>(pages) * PageBytes) / PageBytes);
  // On 0 the caller sends the same pages through memory, so they are written again.
  if (!File.Flush()) return 0;
  for (int32_t p = page; p < page + written; ++p) PageTable[p].State = kPageOnDisk;
  filePages_ = std::max<int64_t>(filePages_, page + written);
  return written;
}

// An index past Last extends the array, even for reading. The address holds only while the page
// stays in memory, and the next call may evict it unless it is locked.
void* TVMA::ItemPtr(int32_t index, TVMAPageEntry** pageEntry) {
  if (index < 0 || index > kMaxIndex) IndexError();
  if (index > Last) Last = index;
  const int32_t page = index >> Shift;
  GrowTable(page);
  // Taken after GrowTable, which may move the table; AllocPage leaves the table in place, so e
  // stays valid.
  TVMAPageEntry* e = &PageTable[page];
  if (e->State == kPageEmpty) {
    e->Page = AllocPage(page);
    // The file has no valid copy of this page, so it counts as modified from the start.
    e->State = kPageModified;
  } else if (e->State == kPageOnDisk) {
    e->Page = AllocPage(page);
    e->State = kPageClean;
    LoadPage(page);  // on failure the page stays zero-filled and clean: the next fault retries
  }
  if (pageEntry) *pageEntry = e;
  return e->Page + static_cast<size_t>(index & (RecsPerPage - 1)) * RecSize;
}

void* TVMA::ItemPtrForWrite(int32_t index) {
  TVMAPageEntry* e = nullptr;
  void* p = ItemPtr(index, &e);
  e->State = kPageModified;
  // The lock keeps the address valid across later page faults, until Flush, or a DropPage or
  // SetCount that covers this page, clears it.
  e->Locked = 1;
  return p;
}

// Writes through: the whole page goes to the file at once and stays in memory.
void TVMA::PutRecord(int32_t index, const void* src) {
  TVMAPageEntry* e = nullptr;
  std::memmove(ItemPtr(index, &e), src, RecSize);
  Cursor = index + 1;
  // A page that cannot be written must not pass for equal to the file.
  if (!SavePage(index >> Shift)) e->State = kPageModified;
}

// Splits a run at page boundaries and hands each piece to copy with its byte offset in the
// caller's buffer. With 16 records per page, index 14 and count 20 make pieces of 2, 16 and 2. A
// count of zero or less only moves Cursor.
template <typename Copy>
void TVMA::CopyRecords(int32_t index, int32_t count, bool write, Copy copy) {
  if (count <= 0) {
    Cursor = index;
    return;
  }
  if (index < 0 || static_cast<int64_t>(index) + count - 1 > kMaxIndex) IndexError();
  const uint32_t mask = RecsPerPage - 1;
  int32_t rec = index;
  size_t done = 0;
  int32_t left = count;
  while (left > 0) {
    TVMAPageEntry* e = nullptr;
    uint8_t* p = static_cast<uint8_t*>(ItemPtr(rec, &e));
    const int32_t n = std::min<int32_t>(left, static_cast<int32_t>(RecsPerPage - (rec & mask)));
    const size_t bytes = static_cast<size_t>(n) * RecSize;
    copy(p, done, bytes);
    if (write) e->State = kPageModified;
    rec += n;
    done += bytes;
    left -= n;
  }
  Last = std::max(Last, index + count - 1);
  Cursor = index + count;
}

void TVMA::WriteRecords(int32_t index, const void* src, int32_t count) {
  const auto* s = static_cast<const uint8_t*>(src);
  const auto copy = [&s](uint8_t* page, size_t at, size_t n) { std::memcpy(page, s + at, n); };
  if (count <= 0 || index < 0 || static_cast<int64_t>(index) + count - 1 > kMaxIndex) {
    CopyRecords(index, count, true, copy);
    return;
  }
  // Whole pages that are not in memory and would not stay there go straight into the file,
  // many at a time, as ReadRecords reads them: a long run does not pass every page through
  // memory, evicting and writing them one by one.
  const uint32_t mask = RecsPerPage - 1;
  // Brings index to a page start: index 14 and count 100 at 16 per page make a head of 2, six
  // whole pages and a tail of 2.
  if ((index & mask) != 0) {
    const int32_t head = std::min<int32_t>(count, static_cast<int32_t>(RecsPerPage - (index & mask)));
    CopyRecords(index, head, true, copy);
    index += head;
    count -= head;
    s += static_cast<size_t>(head) * RecSize;
  }
  while (static_cast<uint32_t>(count) >= RecsPerPage) {
    const int32_t page = index >> Shift;
    // The scan below looks at entries up to this page, so they must exist first.
    GrowTable(page + count / static_cast<int32_t>(RecsPerPage) - 1);
    int32_t run = 0;
    while (static_cast<int64_t>(run + 1) * RecsPerPage <= count &&
           (PageTable[page + run].State == kPageEmpty || PageTable[page + run].State == kPageOnDisk))
      ++run;
    // The last pages of the run stay in memory, as the paged way would leave them.
    const int32_t through = run > MaxPages ? WritePagesThrough(page, run - MaxPages, s) : 0;
    // With MaxPages = 10 a run of 25 writes up to 15 pages directly; once 10 are left, a later
    // round takes this branch. A run of 0 means the page is in memory, and that one page is copied
    // over.
    if (through == 0) {
      run = std::max(run, 1);
      CopyRecords(index, run * static_cast<int32_t>(RecsPerPage), true, copy);
    } else {
      run = through;
      Last = std::max<int32_t>(Last, index + static_cast<int32_t>(run * RecsPerPage) - 1);
      Cursor = index + static_cast<int32_t>(run * RecsPerPage);
    }
    const int32_t done = run * static_cast<int32_t>(RecsPerPage);
    index += done;
    count -= done;
    s += static_cast<size_t>(done) * RecSize;
  }
  CopyRecords(index, count, true, copy);
}

void TVMA::ReadRecords(int32_t index, void* dst, int32_t count) {
  auto* d = static_cast<uint8_t*>(dst);
  // Whole pages that are only in the file go straight from the file into dst, many at a
  // time, without passing through (and evicting) the pages in memory. What that cannot read
  // whole (a short or lost page) takes the paged way, which reports it.
  const auto copy = [&d](uint8_t* page, size_t at, size_t n) { std::memcpy(d + at, page, n); };
  if (count <= 0 || index < 0 || static_cast<int64_t>(index) + count - 1 > kMaxIndex) {
    CopyRecords(index, count, false, copy);
    return;
  }
  const uint32_t mask = RecsPerPage - 1;
  if ((index & mask) != 0) {
    const int32_t head = std::min<int32_t>(count, static_cast<int32_t>(RecsPerPage - (index & mask)));
    CopyRecords(index, head, false, copy);
    index += head;
    count -= head;
    d += static_cast<size_t>(head) * RecSize;
  }
  while (count > 0) {
    const int32_t page = index >> Shift;
    if (page > PageHigh || static_cast<uint32_t>(count) < RecsPerPage) break;
    int32_t run = 0;
    // Only pages on disk qualify, because a page in memory may be newer than the file.
    while (page + run <= PageHigh && PageTable[page + run].State == kPageOnDisk &&
           static_cast<int64_t>(run + 1) * RecsPerPage <= count)
      ++run;
    if (run == 0) {
      CopyRecords(index, static_cast<int32_t>(RecsPerPage), false, copy);
    } else {
      run = std::max(ReadPagesThrough(*this, page, run, d), 0);
      if (run == 0) break;
      Last = std::max<int32_t>(Last, index + static_cast<int32_t>(run * RecsPerPage) - 1);
      Cursor = index + static_cast<int32_t>(run * RecsPerPage);
    }
    const int32_t done = (run == 0 ? 1 : run) * static_cast<int32_t>(RecsPerPage);
    index += done;
    count -= done;
    d += static_cast<size_t>(done) * RecSize;
  }
  CopyRecords(index, count, false, copy);
}

void TVMA::WriteLine(std::string_view s) {
  if (RecSize != 1) return;
  if (!s.empty()) WriteNext(s.data(), static_cast<int32_t>(s.size()));
  WriteNext("\r\n", 2);
}

// A line ends at LF, CR LF, a lone CR or the end of the array. After a CR one more character is
// needed to tell: for ab CR cd the c is read and given back, for ab CR LF cd the LF is swallowed.
void TVMA::ReadLine(std::string& s) {
  s.clear();
  if (RecSize != 1) return;
  bool afterCr = false;
  for (;;) {
    const char c = *static_cast<const char*>(ItemPtr(Cursor));
    ++Cursor;
    if (c == '\n') break;
    if (c == '\r') {
      afterCr = true;
    } else if (afterCr) {
      --Cursor;  // the next line's first character
      break;
    } else {
      s.push_back(c);
    }
    if (Cursor > Last) break;
  }
}

// Clears the locks and releases clean pages and those it could save, so addresses from ItemPtr
// must not be used afterwards.
void TVMA::Flush() {
  for (int32_t p = 0; p <= PageHigh; ++p) {
    TVMAPageEntry& e = PageTable[p];
    e.Locked = 0;
    if (e.State == kPageModified && !SavePage(p)) continue;  // kept in memory, still modified
    if (e.State == kPageModified || e.State == kPageClean) ReleasePage(e, kPageOnDisk);
  }
}

void TVMA::SetCount(int32_t count) {
  const int32_t n = std::max(count - 1, 0);
  // Pages past the new end become empty without being saved, so records added there later start as
  // zero even if the file has old bytes. With 16 per page and count 20, pages 0 and 1 stay, and
  // records 20 to 31 keep their bytes.
  for (int32_t p = (n >> Shift) + 1; p <= PageHigh; ++p) {
    TVMAPageEntry& e = PageTable[p];
    if (e.State == kPageModified || e.State == kPageClean)
      ReleasePage(e, kPageEmpty);
    else
      e.State = kPageEmpty;
    e.Locked = 0;
  }
  Last = n;
}

// Saves nothing. The reset fields let it run again without effect on the pages, as when the
// destructor follows DestroySave.
void TVMA::FreeAll() {
  RenewLayout();
  for (int32_t p = 0; p <= PageHigh; ++p) ContainerFree(PageTable[p].Page);
  ContainerFree(PageTable);
  PageTable = nullptr;
  PageHigh = -1;
  PagesInMemory = 0;
  resident_.clear();
  File.Close();
}

void TVMA::Destroy() {
  FreeAll();
  if (FileHasData && createdFile_) {
    std::error_code ec;
    fs::remove(FileName, ec);
  }
  createdFile_ = false;
}

bool TVMA::DestroySave() {
  bool ok = true;
  if (!ReadOnly)
    for (int32_t p = 0; p <= PageHigh; ++p)
      if (PageTable[p].State == kPageModified && !SavePage(p)) ok = false;
  // Has to follow the saving, and closes the file before it is resized. Pages that failed to save
  // are lost here; only the result tells the caller.
  FreeAll();
  if (!ReadOnly && FileHasData) {
    // Whole pages were written, so the file can be too long: Last = 19 at 10 bytes a record wants
    // 200 bytes, while two pages of 160 take 320.
    const uintmax_t want = static_cast<uintmax_t>(Last + 1) * RecSize;
    std::error_code ec;
    const uintmax_t size = fs::file_size(FileName, ec);
    if (!ec && size != want) fs::resize_file(FileName, want, ec);
    if (ec) {
      ReportIoError(kWriteErrorNumber);
      ok = false;
    }
  }
  createdFile_ = false;  // the file is kept
  return ok;
}

}  // namespace kv
