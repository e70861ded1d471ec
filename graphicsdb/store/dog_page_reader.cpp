/*
 * Gives access to a file of fixed-size pages through one page buffer and a cursor that stands on a
 * record. StepRecord follows continuation records from page to page, so callers see a segment as
 * one run of records. Appending fills the buffer and marks it dirty; ReadPage, ClearPage and Close
 * write a dirty page back before they let it go. File failures are thrown as EDogIoError through
 * Check.
 */
#include "graphicsdb/store/dog_page_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/format/dog_records.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/paths.h"

namespace kv {

// An exception must not leave a destructor, so a failed write goes unreported here; a caller who
// needs to know calls Close first.
TDogPageReader::~TDogPageReader() {
  try {
    Close();
  } catch (...) {
  }
}

void TDogPageReader::Check(bool ok, const char* what) const {
  if (!ok) throw EDogIoError(std::string(what) + ": " + FileName);
}

void TDogPageReader::Open(std::string_view fileName, uint16_t pageSize) {
  Close();
  FileName = std::string(fileName);
  PageSize = pageSize < 64 ? 64 : pageSize;
  const std::string native = platform::NativePath(FileName);
  std::error_code ec;
  const bool exists = std::filesystem::is_regular_file(native, ec);
  const uintmax_t size = exists ? std::filesystem::file_size(native, ec) : 0;
  // A file of no pages counts as missing.
  const bool create = !exists || ec || size < PageSize;
  Check(file_.Open(native, create ? TFileStream::Mode::Create : TFileStream::Mode::ReadWrite), "open");
  buffer_ = std::make_unique<uint8_t[]>(PageSize);
  Cursor = 0;
  // No page is loaded yet; with 0 here ReadPage(0) would return at once and leave the buffer
  // unread.
  CurrentPage = -1;
  Dirty = false;
  List.clear();
  Aux.reset();
  AuxPage = -1;
  if (create) WriteEmptyBase();
  else ReadPage(0);
}

void TDogPageReader::OpenNew(std::string_view fileName, uint16_t pageSize) {
  Close();
  std::error_code ec;
  // With the old file gone, Open takes the path that writes an empty base.
  std::filesystem::remove(platform::NativePath(fileName), ec);
  Open(fileName, pageSize);
}

void TDogPageReader::OpenCopyOf(const TDogPageReader& other) {
  Close();
  FileName = other.FileName;
  PageSize = other.PageSize;
  Check(other.buffer_ != nullptr && file_.Open(platform::NativePath(FileName), TFileStream::Mode::Read), "open");
  buffer_ = std::make_unique<uint8_t[]>(PageSize);
  // The buffer is taken as it stands, with changes the other reader has not written. Dirty stays
  // false, as this file is open for reading only.
  std::memcpy(buffer_.get(), other.buffer_.get(), PageSize);
  CurrentPage = other.CurrentPage;
  Cursor = other.Cursor;
  Dirty = false;
}

void TDogPageReader::WriteEmptyBase() {
  ClearPage();
  CurrentPage = 0;
  const TDogSegmentHeader root = DogNewRootHeader();
  std::memcpy(buffer_.get(), &root, sizeof root);
  std::memcpy(Dog.Shell, &root.ShellXMin, sizeof Dog.Shell);
  AppendRecordOfCode(kDogFontTable);
  const TDogFontTable fonts = DogNewFontTable();
  std::memcpy(Record(), &fonts, sizeof fonts);
  WriteEndMarker();
  WritePage(0);
}

void TDogPageReader::Close() {
  if (!file_.IsOpen()) return;
  if (Dirty && CurrentPage >= 0) WritePage(CurrentPage);
  buffer_.reset();
  Aux.reset();
  AuxPage = -1;
  List.clear();
  CurrentPage = -1;
  Check(file_.Flush(), "close");
  file_.Close();
}

int32_t TDogPageReader::PageCount() const {
  if (!file_.IsOpen()) return 0;
  const int64_t size = const_cast<TFileStream&>(file_).Size();
  Check(size >= 0, "size");
  // Only whole pages count: with pages of 512 bytes, a file of 1300 bytes has 2.
  return static_cast<int32_t>(std::min<int64_t>(size / PageSize, INT32_MAX));
}

void TDogPageReader::ReadPage(int32_t page) {
  Check(file_.IsOpen(), "read");
  Cursor = 0;
  // The page in the buffer is kept with its unsaved changes; only the cursor goes back to the
  // start.
  if (page == CurrentPage) return;
  if (Dirty && CurrentPage >= 0) WritePage(CurrentPage);
  Check(page >= 0 && file_.SetPosition(static_cast<int64_t>(page) * PageSize), "seek");
  const size_t got = file_.Read(buffer_.get(), PageSize);
  Check(got > 0, "read");
  // A short last page reads as its bytes and zeros.
  if (got < PageSize) std::memset(buffer_.get() + got, 0, PageSize - got);
  CurrentPage = page;
  Cursor = 0;
}

void TDogPageReader::WritePage(int32_t page) {
  Check(file_.IsOpen(), "write");
  // A caller in the middle of a page loses its place here and has to set the cursor again.
  Cursor = 0;
  Check(page >= 0 && file_.SetPosition(static_cast<int64_t>(page) * PageSize), "seek");
  Check(file_.Write(buffer_.get(), PageSize) == PageSize, "write");
  Dirty = false;
}

bool TDogPageReader::SetPosition(int32_t page, int32_t offset) {
  // A bad offset is refused without moving, while a bad page throws from ReadPage.
  if (offset < 0 || offset >= PageSize) return false;
  ReadPage(page);
  Cursor = offset;
  return true;
}

int TDogPageReader::RecordSize() const { return DogRecordLengthIn(buffer_.get(), Cursor, PageSize); }

uint8_t TDogPageReader::StepRecord() {
  bool skippedFiller = false;
  for (;;) {
    int size = RecordSize();
    if (size < 0) {
      // A record of unreadable length ends the walk. Dirty is not set, so this mark alone does not
      // cause a write.
      buffer_[Cursor] = kDogEnd;
      size = 0;
    }
    Cursor += size;
    for (;;) {
      const uint8_t code = Code();
      if (code == kDogContinue) {
        const int32_t next = RecordSize() < 0 ? -1 : TDogContinueView(Record()).Page();
        // A continuation must lead to a greater page inside the file, so a damaged chain cannot go
        // round in a circle.
        if (next <= CurrentPage || next >= PageCount()) {
          buffer_[Cursor] = kDogEnd;
          break;
        }
        ReadPage(next);
      } else if (code == kDogFiller) {
        const int filler = RecordSize();
        if (filler < 0) {
          buffer_[Cursor] = kDogEnd;
          break;
        }
        Cursor += filler;
        skippedFiller = true;
      } else {
        break;
      }
    }
    const uint8_t code = Code();
    // Contour elements and lists behind a filler have lost their owner and are skipped as well:
    // from filler, line, last, text the walk lands on the text. The size must be above 0, or the
    // cursor would never move on.
    if (skippedFiller && (code == kDogContourLast || code == kDogContourLine || code == kDogContourArc ||
                          code == kDogRefList) && RecordSize() > 0)
      continue;
    if (RecordSize() < 0) buffer_[Cursor] = kDogEnd;
    return Code();
  }
}

void TDogPageReader::SkipToSegmentEnd() {
  while (Code() != kDogEnd) StepRecord();
}

void TDogPageReader::AppendRecord(uint8_t code, uint16_t size) {
  const int current = RecordSize();
  Cursor += current > 0 ? current : 0;
  // Room for a continuation record must remain after the new one. On a page of 512 bytes, a record
  // of 30 at 480 would leave 2, so it goes to a new page.
  if (PageSize - Cursor - size < kDogContinuationSize) {
    int32_t next = PageCount();
    // The current page may not be in the file yet: with page 4 unwritten the count is 4, and the
    // next page has to be 5.
    if (next == CurrentPage) ++next;
    Check(next <= kDogMaxPage, "no page left");
    const TDogContinue c{kDogContinue, {0, 0}, static_cast<uint16_t>(next)};
    std::memcpy(Record(), &c, sizeof c);
    WritePage(CurrentPage);
    ClearPage();
    CurrentPage = next;
  }
  Check(Cursor + size < PageSize, "record size");
  std::memset(Record(), 0, size);
  Dirty = true;
  // The caller fills in the rest before the next append, which steps over this record by its size.
  buffer_[Cursor] = code;
}

void TDogPageReader::AppendRecordOfCode(uint8_t code) {
  AppendRecord(code, static_cast<uint16_t>(code < kDogCodeCount ? kDogRecordSize[code] : 0));
}

void TDogPageReader::WriteEndMarker() {
  const int size = RecordSize();
  Cursor += size > 0 ? size : 0;
  buffer_[Cursor] = kDogEnd;
  Dirty = true;
}

void TDogPageReader::ClearPage() {
  // CurrentPage keeps its number, so a caller starting another page sets it after this call.
  if (Dirty && CurrentPage >= 0) WritePage(CurrentPage);
  Cursor = 0;
  std::memset(buffer_.get(), 0, PageSize);
}

void TDogPageReader::LoadList() {
  FreeList();
  if (Code() != kDogRefList || RecordSize() < 3) return;
  const int length = RecordSize() - 3;
  List.assign(Record() + 3, Record() + 3 + length);
}

void TDogPageReader::StoreList() {
  if (Code() != kDogRefList || RecordSize() < 3) return;
  const size_t room = static_cast<size_t>(RecordSize() - 3);
  std::memcpy(Record() + 3, List.data(), std::min(room, List.size()));
}

void TDogPageReader::FreeList() { List.clear(); }

// A hatch is lost when no list follows it, or when an entry points outside the file or at a
// filler.
bool TDogPageReader::HatchLost() {
  const uint8_t code = Code();
  if (code != kDogStroke && code != kDogFill && code != kDogStrokeU) return false;
  const int32_t page = CurrentPage, offset = Cursor;
  bool lost = false;
  if (StepRecord() != kDogRefList) {
    lost = true;
  } else {
    LoadList();
    // The entries are read from the body, which stays while the checks move the cursor.
    constexpr size_t kBody = offsetof(TDogRefListHead, Head1);
    const int16_t n = RecordSize() >= static_cast<int>(offsetof(TDogRefListHead, Head2))
                          ? TDogRefListHeadView(Record()).Count()
                          : 0;
    for (int k = 1; k <= n && !lost; ++k) {
      // Offsets count from the body LoadList kept, so the bytes before Head1 are taken off the
      // head's size.
      const size_t at = sizeof(TDogRefListHead) - kBody + sizeof(TDogRefEntry) * static_cast<size_t>(k - 1);
      if (at + sizeof(TDogRefEntry) > List.size()) break;
      const TDogRefEntryView entry(List.data() + at);
      const int16_t p = entry.Page(), o = entry.Offset();
      // Tested before the move, since SetPosition would throw on a page outside the file.
      if (p < 0 || p > LastPage() || o < 0 || o >= PageSize) {
        lost = true;
      } else {
        SetPosition(p, o);
        lost = Code() == kDogFiller;
      }
    }
    FreeList();
  }
  SetPosition(page, offset);
  return lost;
}

}  // namespace kv
