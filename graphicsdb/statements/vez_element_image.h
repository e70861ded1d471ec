#pragma once
// Element records as program structure elements and back. Every image begins with the head
//
//   0 page int32 | 4 offset int32 | 8 code int32 | 12 size double (uint16 at 1)
//   20 block double (uint16 at 3) | 28 layer int32 | 32 colour int32 | 36 style int32 (byte 7)
//
// followed by the fields of the record's code, in the layouts that DEFINE STRUCT ... GETDATA
// declares. Two forms: the data form of GETDATA and PUTDATA (reals as doubles, texts through
// the stored-text codec) and the refresh form of UpdateStruct (most fields copied as stored).
// The model header (31) has a head of its own (data form only).
#include <cstdint>
#include <vector>

#include "graphicsdb/format/dog_records.h"

namespace kv {

inline constexpr int kDogImageHead = 40;

enum class TDogImageForm : uint8_t { Data, Refresh };

// The image of `record` (its `length` bytes; reads past them see zeros) at `at`; `count` is
// the point count of the point list behind it. False for a code the form has no layout for.
bool DogRecordImage(TDogImageForm form, const uint8_t* record, int length, TDogAddress at, double count,
                    std::vector<uint8_t>& image);

// Codes PUTDATA writes.
bool DogImageWritable(uint8_t code);

// Writes the head and the fields of a data image of `record`'s code into the record; 0, or
// 126 for a value its field cannot hold (fields before it stay written).
int DogImageToRecord(const uint8_t* image, size_t size, uint8_t* record);

// The point count of a point list record: (size - 3) div 7 - 1.
double DogPointListCount(const uint8_t* list);

}  // namespace kv
