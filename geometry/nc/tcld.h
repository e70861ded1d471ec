#pragma once
// TCLD: the CL store, every CL record once, packed, found again by its number (from 1).
// The records lie in a byte array paged to the store's file (TVMA of 1-byte items, pages of
// 16384 bytes, 4 in memory); the index of record offsets follows them when the store is
// closed.
//
// File of a closed store (little-endian):
//
//   0        E        the records; record i at index item i; a record never spans a
//                     16384-byte page (one that would starts on the next page, the bytes
//                     skipped are zero)
//   E        2        4        item size of the index
//   E+2      4        4 * C    capacity in bytes
//   E+6      4        C        capacity in items, a multiple of 256
//   E+10     4        H        highest index: the number of records, FINI included
//   E+14     2        256      growth step
//   E+16     4(H+1)            index items 0 .. H: item 0 = 0, item i = offset of record i
//   end-4    4        E
//
// Every record begins with its int32 type; the last record of a closed store is FINI (14000,
// 4 bytes). A store is opened for reading or appending only when all of this holds: a store
// that was never closed, or is damaged, opens as not found.
#include <cstdint>
#include <memory>
#include <string>

#include "core/dma.h"
#include "core/vma.h"

namespace kv {

class TCLD {
 public:
  static constexpr uint32_t kPageBytes = 16384;
  static constexpr int kPageShift = 14;
  static constexpr int32_t kPagesInMemory = 4;
  static constexpr int32_t kIndexStep = 256;
  static constexpr int32_t kFiniType = 14000;
  static constexpr uint16_t kFiniSize = 4;

  // `fileName` is a file-system path. A new store: whatever the name holds is removed first
  // (a link itself, never its target) and the file is created anew, exclusively. Nullptr
  // when it cannot be created.
  static std::unique_ptr<TCLD> Create(const std::string& fileName);
  // A closed store for reading: count = H - 1 (FINI not counted). Nullptr when the file is
  // missing or is no closed store.
  static std::unique_ptr<TCLD> CreateRead(const std::string& fileName);
  // A closed store to add records to: the index and trailer are cut off and the next record
  // goes over FINI. Nullptr as for CreateRead.
  static std::unique_ptr<TCLD> CreateAppend(const std::string& fileName);

  // Close: in write mode FINI is appended unless the last record is one, the pages written,
  // the file cut at the end offset and the index and E appended; in read mode the file stays
  // as it was.
  ~TCLD();
  TCLD(const TCLD&) = delete;
  TCLD& operator=(const TCLD&) = delete;
  // The same as the destructor, its result told: false when the file could not be written.
  bool Close();

  // Record `index` (1 .. Count): its type, and its bytes in `record` (valid until the next
  // call on the store). -1 and nullptr for any other index.
  int32_t GetRecord(int32_t index, uint8_t** record);
  // Count + 1: a new record of `size` bytes and that type, begun on the next page when it
  // would span two. An existing index: that record, its type kept. Nullptr otherwise (and for
  // a size of 0 or over a page, and in read mode).
  uint8_t* AllocRecord(int32_t index, uint16_t size, int32_t type);

  int32_t Count() const { return count_; }
  uint32_t EndOffset() const { return end_; }
  bool ReadMode() const { return readMode_; }
  const std::string& FileName() const { return fileName_; }
  // The type of the last record appended or reached (0 when none).
  int32_t LastType();

 private:
  TCLD(std::string fileName, std::unique_ptr<TVMA> data, bool readMode);
  static std::unique_ptr<TCLD> OpenClosed(const std::string& fileName, bool append);
  int32_t Offset(int32_t index) { return *static_cast<int32_t*>(index_.ItemPtr(index)); }
  uint8_t* Bytes(uint32_t offset, uint16_t size, bool write);

  std::string fileName_;
  std::unique_ptr<TVMA> data_;
  TDMA index_{4, kIndexStep, kIndexStep, true};
  uint32_t end_ = 0;
  int32_t count_ = 0;
  bool readMode_ = false;
  bool closed_ = false;
};

// The size of a store record of that type; 0 for a type the store does not hold.
uint16_t ClRecordSize(int32_t type);

}  // namespace kv
