#pragma once
// What the block statement keeps between statements: the saved active set, the block name,
// where the last insertion began, the table of the segment's strokes with the records that
// bound them, the addresses of erased records and the model id counter of an insertion.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphicsdb/format/dog_records.h"

namespace kv {

struct TDogStrokeRef {
  uint8_t Code = 0;
  TDogAddress Address{-1, -1};       // in the segment (after an insertion: of the new copy)
  TDogAddress BlockAddress{-1, -1};  // in the block base
  uint8_t Mark = 0;
};

// A stroke, fill or pattern hatching with its references.
struct TDogStrokeEntry {
  uint8_t Code = 0;
  int16_t Number = 0;
  uint8_t Layer = 0, Colour = 0;
  TDogAddress Address{-1, -1};
  TDogAddress BlockAddress{-1, -1};
  uint8_t Selected = 0;
  std::vector<TDogStrokeRef> Refs;
};

struct TDogBlockState {
  std::vector<std::array<uint8_t, 10>> SavedActiveSet;  // elements of set 1 as stored
  std::string Name;
  TDogAddress InsertionStart{-1, -1};
  bool Inserted = false;  // an insertion was made from InsertionStart
  std::vector<TDogStrokeEntry> Strokes;
  std::vector<int32_t> Erased;  // indexed like the active set's elements
  uint32_t ModelIdCounter = 0;
};
extern TDogBlockState DogBlock;

// saveActSet: the elements of SETS set 1, when it exists.
void DogSaveActiveSet();

// The kept insertion start (page -1: none). Once an insertion has been made the active set
// holds its records; a selection that holds none of them means the insertion was accepted
// or dropped, and its start is forgotten: redraws draw the whole segment again and a later
// insertion cuts nothing back.
TDogAddress DogLiveInsertionStart();
void DogForgetInsertion();

}  // namespace kv
