#pragma once
// TDogPageReader: a graphics base file read and written page by page beside the store, for
// the block base, block libraries and compaction. The format is the store's
// (graphicsdb/format/dog_records.h); this adds none.
//
// Invariants: Cursor lies in 0 .. PageSize - 1 of the page in Buffer (CurrentPage, -1 before
// the first read); a walk never leaves the page but through a continuation, which must name
// a page above its own that the file holds; damage met while stepping becomes an end marker
// in the buffer (Dirty is not set for it, so it reaches the file only with a later write).
// Any failure of the file (seek, read, write, size, close) throws EDogIoError.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"

namespace kv {

class EDogIoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TDogPageReader {
 public:
  TDogPageReader() = default;
  ~TDogPageReader();
  TDogPageReader(const TDogPageReader&) = delete;
  TDogPageReader& operator=(const TDogPageReader&) = delete;

  // Opens the file (a path text), or creates it as an empty base (root header, font table,
  // end marker; the store's current shell becomes the new root's) when it is missing or
  // empty; page 0 is in the buffer afterwards.
  void Open(std::string_view fileName, uint16_t pageSize);
  // Erases the file first, so a new base is made.
  void OpenNew(std::string_view fileName, uint16_t pageSize);
  // A reader of its own over another's file, standing where that one stands and seeing its
  // page as it is in the buffer (written or not); it only reads.
  void OpenCopyOf(const TDogPageReader& other);
  // Writes a dirty page back and closes the file.
  void Close();
  bool IsOpen() const { return file_.IsOpen(); }

  void ReadPage(int32_t page);
  void WritePage(int32_t page);
  // False (nothing moved) for an offset outside the page.
  bool SetPosition(int32_t page, int32_t offset);
  // Length of the record at the cursor; -1 when it is damaged.
  int RecordSize() const;
  uint8_t Code() const { return buffer_[Cursor]; }
  uint8_t* Record() { return buffer_.get() + Cursor; }
  uint8_t* PageStart() { return buffer_.get(); }

  // The next record's code (DogFileStepRecord): fillers are passed, and with them the contour
  // elements and lists that followed the deleted record.
  uint8_t StepRecord();
  void SkipToSegmentEnd();
  // A new zeroed record of that code and size behind the current one, on a new page (the
  // file's page count, one more if that is the current page) when it does not leave 5
  // bytes free. Throws EDogIoError when the page numbers run out.
  void AppendRecord(uint8_t code, uint16_t size);
  void AppendRecordOfCode(uint8_t code);
  void WriteEndMarker();
  // Writes a dirty page back, then zeros the buffer (the page number stays).
  void ClearPage();

  int32_t PageCount() const;
  int32_t LastPage() const { return PageCount() - 1; }
  int32_t FileBytes() const { return PageCount() * PageSize; }

  // The body of the list record (24) at the cursor behind its 3-byte head; StoreList puts
  // it back.
  void LoadList();
  void StoreList();
  void FreeList();
  std::vector<uint8_t> List;

  // For a hatch (18, 27 or 29) at the cursor: true when its boundary list is missing or names
  // a record that is gone. The cursor is back on the hatch.
  bool HatchLost();

  std::string FileName;  // path text
  uint16_t PageSize = 0;
  int32_t Cursor = 0;
  int32_t CurrentPage = -1;
  bool Dirty = false;
  std::unique_ptr<uint8_t[]> Aux;  // a second page buffer a user may make
  int32_t AuxPage = -1;

 private:
  void Check(bool ok, const char* what) const;
  void WriteEmptyBase();
  std::unique_ptr<uint8_t[]> buffer_;
  TFileStream file_;
};

}  // namespace kv
