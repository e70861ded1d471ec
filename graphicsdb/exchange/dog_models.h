#pragma once
// Models (a header 31 and an end 32 of one id around element records) drawn by id or from
// the current header, the highest id of a segment, and the draw list of the editor's
// printing: up to 21 segment views, each scaled, shifted and perhaps turned a quarter.
#include <cstdint>

#include "core/real48.h"

namespace kv {

#pragma pack(push, 1)
struct TDogDrawListEntry {
  uint16_t Number;  // page of the view's segment
  uint8_t QuarterTurn;
  Real48 XMin, YMin, XMax, YMax;
  uint8_t Reserved[5];  // the editor's entry keeps its doubles on 8-byte boundaries
  double Scale;
  double ShiftX, ShiftY;
};
#pragma pack(pop)
// The editor hands its own 56-byte output-list entries, byte for byte.
static_assert(sizeof(TDogDrawListEntry) == 56);

inline constexpr int kDogDrawListSize = 21;

struct TDogDrawList {
  TDogDrawListEntry Entries[kDogDrawListSize] = {};
  int32_t LastIndex = -1;
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;  // the sheet window
};
extern TDogDrawList DogDrawList;

void DogDrawModel(uint32_t id, uint8_t mode, int32_t colour, bool points);
void DogDrawCurrentModel(uint8_t mode, int32_t colour);
// The largest model id of the current segment's headers, compared unsigned; 0 for none.
uint32_t DogFindLastModelId();
void DogDrawListEntry(const TDogDrawListEntry& entry);
void DogOutListOfDraws();
// A model header drawn by address draws its model.
void InstallModelDrawing();

}  // namespace kv
