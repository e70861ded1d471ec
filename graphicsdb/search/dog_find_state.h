#pragma once
// The one search state of the process: the pick position, the record-code and layer filters,
// the tolerance and the search box made from it, the bounds of a search range, the best
// candidate of the running search and the found record. Every search fills it and leaves its
// result here until the next one.
//
// The tolerance, its catch radius and the box are kept as 6-byte reals and read back as
// doubles: boundary cases of the searches depend on that rounding.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/real48.h"
#include "graphicsdb/format/dog_records.h"

namespace kv {

// A 256-bit set, bit n of byte n / 8.
struct TDogCodeSet {
  uint8_t Bits[32] = {};
  bool Has(int n) const { return n >= 0 && n <= 255 && (Bits[n >> 3] >> (n & 7) & 1) != 0; }
  void Add(int n) {
    if (n >= 0 && n <= 255) Bits[n >> 3] = static_cast<uint8_t>(Bits[n >> 3] | 1u << (n & 7));
  }
  static TDogCodeSet Of(std::initializer_list<int> codes) {
    TDogCodeSet s;
    for (int c : codes) s.Add(c);
    return s;
  }
  static TDogCodeSet All() {
    TDogCodeSet s;
    for (uint8_t& b : s.Bits) b = 0xFF;
    return s;
  }
};

struct TDogFindBound {
  bool Active = false;
  int32_t Page = 0, Offset = 0;
};

struct TDogFindHatch {
  int32_t Page, Offset;
  int32_t ModelId;
  std::string ModelName;
};

struct TDogCaught {
  int32_t Kind = 0, Code = 0, Page = 0, Offset = 0;
};

inline constexpr double kDogFar = 9.999999999997e36;  // 1e37 as a 6-byte real holds it

struct TDogFindState {
  double FindX = 0, FindY = 0;
  TDogCodeSet FindCodes, FindLayers;
  int32_t FindZonePixels = 10;
  Real48 FindZone{}, FindZoneDiag{};
  Real48 FindBox[4] = {};  // x min, y min, x max, y max
  TDogFindBound FindRangeL, FindRangeR;
  double FindBestDist = kDogFar;
  double CandX = 0, CandY = 0, CandDist = 0;
  Real48 FindedPoint[2] = {};
  TDogAddress FindedAdr{-1, 0};
  TDogCaught Caught;
  int32_t FindedModelId = 0;
  std::string FindedModelName;
  uint8_t FindedFlag = 0;
  int32_t FindModelId = 0;  // the model bracket around the record being walked
  std::string FindModelName;
  std::vector<TDogFindHatch> FindHatchList;
  uint8_t FindIdle = 1;
  int32_t LastPageBound = -1;
  int32_t CatchHighlightMode = 0;  // 3: the snapping search takes the active set too  // page box entries of later pages end the graphic object search
  // Steering of long walks: messages are let in while the pump flag is set, and the
  // interrupt request stops the walk.
  uint8_t PumpMessages = 0, SearchActive = 0, InterruptRequest = 0;

  double BoxXMin() const { return Real48Decode(FindBox[0]); }
  double BoxYMin() const { return Real48Decode(FindBox[1]); }
  double BoxXMax() const { return Real48Decode(FindBox[2]); }
  double BoxYMax() const { return Real48Decode(FindBox[3]); }
  double Zone() const { return Real48Decode(FindZone); }
  double Diag() const { return Real48Decode(FindZoneDiag); }
};
extern TDogFindState DogFind;

// FindZone := FindZonePixels / the view's horizontal scale (the pixels themselves without a
// view or at scale 0), its catch radius and the box around the pick position.
void FindPrepareZone();

// The segment walk: reads the current segment's header page and takes its visible layers as
// FindLayers (the walk then steps with DogStep). The left bound of an active range puts the
// position at the bound instead.
void FindStartSegmentWalk(bool useRange);
// The right bound of an active range has been passed by the current record.
bool FindBeyondRange();
// The current record takes part: its code is in FindCodes and its layer in FindLayers.
bool FindRecordTakesPart(uint8_t code);

// The counted walk of the find statements; sets FindedAdr.
bool DogFindNext(int32_t count, bool takeSegmentLayers, bool addLayerCode);

// Interrupt poll of long walks.
bool FindPollBreak(int32_t& counter);
// Index of the current page in the page box index (36-byte entries beginning with the page
// number); the highest index when no entry is for it, -1 for an empty index.
int32_t FindPageIndex();

// The cut lines (34) of the hatch at (page, offset) appended to the area search's result set
// `setId` (10-byte number cells, page then offset); false without that set.
bool FindAddHatchCuts(int32_t page, int32_t offset, int32_t setId);

void FindHatchListAdd();
bool FindHatchListIndex(int32_t page, int32_t offset, int32_t& index);
bool FindHatchListLookup(int32_t page, int32_t offset, int32_t& hatchPage, int32_t& hatchOffset);

}  // namespace kv
