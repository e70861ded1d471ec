/*
 * Tells a walk how far to step past one record, taking the length from a table by code or from the
 * record itself.
 */
#include "graphicsdb/format/dog_records.h"

#include "core/unaligned.h"

namespace kv {

int16_t kDogRecordSize[kDogCodeCount] = {
    0,   37,  37,  37,  164, 155, 165, 668, 144, 105,  //  0 ..  9
    71,  258, 0,   55,  35,  30,  41,  43,  20,  116,  // 10 .. 19
    13,  5,   314, 0,   10,  47,  109, 8,   163, 29,   // 20 .. 29
    66,  kDogModelReserved, 7, 159, 41, 343, 95,       // 30 .. 36
};

int DogRecordLengthIn(const uint8_t* page, int32_t offset, int32_t pageSize) {
  if (offset < 0 || offset >= pageSize) return -1;
  const uint8_t code = page[offset];
  if (code == kDogEnd) return 0;
  if (!DogValidCode(code) || code == kDogUnused12) return -1;
  if (code == kDogContinue) return offset + kDogContinuationSize <= pageSize ? kDogContinuationSize : -1;
  int length;
  if (DogOwnLength(code)) {
    // Both length bytes must lie on the page before they are read: offset 4093 of 4096 passes,
    // 4094 does not.
    if (offset + 3 > pageSize) return -1;
    length = LoadUnaligned<uint16_t>(page + offset + 1);
    if (length < 3) return -1;
  } else {
    // Code 99 has taken the other branch, so the index stays within the table.
    length = kDogRecordSize[code];
  }
  if (offset + length >= pageSize) return -1;
  return length;
}

}  // namespace kv
