#pragma once
// TDAList: records numbered from 0, each a fixed-size header and a variable-length array of
// fixed-size elements numbered from 1 (the event queue's handler table, a translator table).
//
// Record item of the TDMA (in memory only):
//
//   offset size
//     0     4          element count   int32
//     4     8          element array   count * ElemSize bytes, null when the count is 0
//    12     HeaderSize header
//    12+HS  1          spare
//
// Records are created on access: touching a record above the highest creates the ones in
// between too, each with no elements and a zeroed header.
#include <cstdint>

#include "core/dma.h"

namespace kv {

class TDAList {
 public:
  TDAList(uint16_t headerSize, int32_t elemSize, int32_t capacity, uint16_t step);
  // Frees every element array.
  virtual ~TDAList();
  TDAList(const TDAList&) = delete;
  TDAList& operator=(const TDAList&) = delete;

  // Highest record number, -1 when empty.
  int32_t High() const { return Records.Last; }
  int32_t GetElemSize() const { return ElemSize; }

  void* HeaderPtr(int32_t r);
  // Null when J is outside 1 .. ElemCount(R).
  void* ElemPtr(int32_t r, int32_t j);
  int32_t ElemCount(int32_t r);
  // J is taken into 1 .. count + 1 (count + 1 appends).
  void InsertElem(int32_t r, int32_t j, const void* src);
  // J outside 1 .. count: nothing happens.
  void DeleteElem(int32_t r, int32_t j);
  // Keeps elements 1 .. J - 1 when the record has J or more.
  void TruncateElems(int32_t r, int32_t j);
  // Header of a new record after the highest one.
  void* NewRecord();
  // A new, zeroed element at the end of record R.
  void* NewElem(int32_t r);
  int32_t AddRecord(const void* header);
  // Returns the new element count.
  int32_t AddElem(int32_t r, const void* src);
  // Frees the element arrays of records N + 1 .. High and makes N the highest.
  virtual void SetHigh(int32_t n);

 protected:
  static constexpr int kHead = 12;
  uint8_t* Rec(int32_t r);
  static int32_t CountOf(const uint8_t* rec);
  static uint8_t* ArrayOf(const uint8_t* rec);
  void SetArray(uint8_t* rec, int32_t count, uint8_t* array);
  // Resizes record's array to `count` elements (freed at 0).
  uint8_t* Resize(uint8_t* rec, int32_t count);

  uint16_t HeaderSize;
  int32_t ElemSize;
  TDMA Records;
};

}  // namespace kv
