#pragma once
// TVMA: an array of fixed-size records paged to a file, with at most MaxPages pages held in
// memory (locked pages excepted). With 1-byte records it doubles as a buffered text file.
//
// Page file: the records in index order, no header; page p is bytes p * PageBytes ..
// (p + 1) * PageBytes - 1. While the array lives the file holds whole pages (the last one
// padded with zeros); DestroySave cuts it to exactly (Last + 1) * RecSize bytes. An existing
// file holds size / RecSize records.
//
// Page table entry states:
//   0  empty: not in memory, not in the file
//   1  in memory, modified (or new)
//   3  in the file only
//   4  in memory, equal to the file
// Invariant: PagesInMemory == number of entries in states 1 and 4, and those pages are listed
// in ascending order in the resident list. A locked page is never evicted. Eviction releases
// the lowest-numbered unlocked pages in memory until fewer than MaxPages remain; it walks the
// resident list, so a page fault costs the same however many pages the file holds.
//
// I/O errors of the page file are reported as run-time errors of module 0 with the file name
// (as Windows-1251 text):
// 81 when a page cannot be read (or the file opened for reading), 80 when a page cannot be
// written. The page then stays zero-filled, or stays in memory as modified. Every such
// failure also sets IoFailed; an owner that handles failures itself clears ReportIoErrors.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"

namespace kv {

struct TVMAPageEntry {
  uint8_t State;
  uint8_t Locked;
  uint8_t* Page;
};

class TVMA {
 public:
  enum class OpenMode {
    Create,    // new array over a new file: an existing file of that name is deleted at once
    Open,      // over an existing file (or none), read and write
    ReadOnly,  // over an existing file, read only
  };
  enum : uint8_t { kPageEmpty = 0, kPageModified = 1, kPageOnDisk = 3, kPageClean = 4 };
  static constexpr int32_t kPageTableStep = 10;
  static constexpr int kReadErrorNumber = 81;
  static constexpr int kWriteErrorNumber = 80;

  // `fileName` is the file-system (UTF-8) path of the page file; the callers turn path texts
  // into such paths.
  TVMA(uint16_t recSize, uint16_t pageBytes, int32_t maxPages, std::string fileName,
       OpenMode mode = OpenMode::Create);
  static std::unique_ptr<TVMA> Create(uint16_t recSize, uint16_t pageBytes, int32_t maxPages, std::string fileName);
  static std::unique_ptr<TVMA> CreateOpen(uint16_t recSize, uint16_t pageBytes, int32_t maxPages, std::string fileName);
  static std::unique_ptr<TVMA> CreateReadOnly(uint16_t recSize, uint16_t pageBytes, int32_t maxPages,
                                              std::string fileName);
  // Destroy.
  ~TVMA();
  TVMA(const TVMA&) = delete;
  TVMA& operator=(const TVMA&) = delete;

  int32_t Count() const { return Last + 1; }

  // Pointer to record Index, valid until the next page fault may evict its page.
  void* ItemPtr(int32_t index, TVMAPageEntry** pageEntry = nullptr);
  // The page becomes modified and locked in memory until Flush or SetCount.
  void* ItemPtrForWrite(int32_t index);
  // Stores one record and writes its page at once; Cursor := Index + 1.
  void PutRecord(int32_t index, const void* src);
  void WriteRecords(int32_t index, const void* src, int32_t count);
  void ReadRecords(int32_t index, void* dst, int32_t count);
  void WriteNext(const void* src, int32_t count) { WriteRecords(Cursor, src, count); }
  void ReadNext(void* dst, int32_t count) { ReadRecords(Cursor, dst, count); }
  void Seek(int32_t n, bool relative) { Cursor = relative ? Cursor + n : n; }

  // 1-byte records only (otherwise nothing happens): the text, then CR LF, at Cursor.
  void WriteLine(std::string_view s);
  // 1-byte records only: a line from Cursor. LF ends it (consumed); CR is dropped, and after a
  // CR any other character ends the line unread; passing Last ends it. At least one record
  // is read, so callers test Cursor <= Last first.
  void ReadLine(std::string& s);

  // Writes modified pages and frees every page (all unlocked).
  void Flush();
  // Last := max(Count - 1, 0); later pages are dropped unwritten.
  void SetCount(int32_t count);

  // Frees everything unwritten and closes the file; deletes the file only when this object
  // created it and wrote to it. Called by the destructor.
  void Destroy();
  // Writes modified pages (unless read-only), closes the file and cuts it to Last + 1
  // records; the file stays. False when a page or the cut could not be written.
  bool DestroySave();

  uint16_t RecSize = 0;
  int32_t Last = -1;
  int32_t Cursor = 0;
  std::string FileName;
  bool FileHasData = false;
  uint32_t PageBytes = 0;
  uint32_t RecsPerPage = 0;
  int32_t PageHigh = -1;
  TVMAPageEntry* PageTable = nullptr;
  int16_t Shift = 0;
  int32_t PagesInMemory = 0;
  int32_t MaxPages = 0;
  TFileStream File;
  bool ReadOnly = false;
  bool ReportIoErrors = true;
  bool IoFailed = false;  // set by every failure, cleared only by the owner
  // Where the pages in memory lie: renewed whenever one leaves memory (and by an owner that
  // moves records otherwise), never the same for two arrays of the process, never 0. A
  // record's place found in a page in memory, and that page's state, hold while it stays.
  uint64_t Layout = 0;
  void RenewLayout();

  // Drops a page's buffer unwritten: the page is empty again (its records read as zeros).
  void DropPage(int32_t page);

 private:
  void OpenFile();
  void ReportIoError(int errorNumber);
  void GrowTable(int32_t page);
  uint8_t* AllocPage(int32_t forPage);
  bool LoadPage(int32_t page);
  bool SavePage(int32_t page);
  bool OpenForWrite();
  int32_t WritePagesThrough(int32_t page, int32_t pages, const uint8_t* src);
  void ReleasePage(TVMAPageEntry& e, uint8_t newState);
  void FreeAll();
  template <typename Copy>
  void CopyRecords(int32_t index, int32_t count, bool write, Copy copy);

  bool createdFile_ = false;  // this object made the file: only then Destroy deletes it
  int64_t filePages_ = 0;     // pages the file holds
  std::vector<int32_t> resident_;  // the pages in memory, ascending
};

}  // namespace kv
