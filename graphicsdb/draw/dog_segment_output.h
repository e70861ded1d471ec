#pragma once
// Redrawing a stored segment, or part of one, into the current view: walks over the current
// segment's records that draw those whose layer is visible and stop at its end marker. The
// editor and a running walk meet through three flags: the clear flag (the editor's panel
// still shows nothing), the loop flag (a redraw walk runs) and the loop-exit flag (a repaint
// asked the walk to start again).
#include <cstdint>
#include <vector>

#include "graphicsdb/draw/dog_draw_dispatch.h"

namespace kv {

struct TDogPendingHatch {
  int32_t Page;
  int32_t Offset;
  uint8_t Drawn;
};

struct TDogWalkState {
  uint8_t VisibleLayers[32] = {};
  uint8_t ClearFlag = 0;
  uint8_t LoopFlag = 0;
  uint8_t LoopExitFlag = 0;
  uint8_t HatchExists = 0;
  int32_t DrawnCount = 0;
  int64_t RedrawVisits = 0;     // records the last BaseOut or BaseBmpOut stood on
  uint8_t HatchGeneration = 0;  // hatches are generated as they are drawn
  uint8_t HatchRunning = 1;     // 0: seed hatches are not drawn at all
  uint8_t ColourMode = 1;       // off: every palette colour draws black
  std::vector<TDogPendingHatch> PendingHatches;
  // Set around the editor's screen restore: the active set's drawing stops when the mouse
  // leaves this position.
  uint8_t Interruptible = 0;
  int32_t MouseX = 0, MouseY = 0;
};
extern TDogWalkState DogWalk;

// Hooks later parts fill: the active set (its set number, 0 when none; its drawing colour,
// XOR flag and points flag), the lock markers, the active points of the current record and
// the end of the last block insertion (page -1: none).
struct TDogWalkHooks {
  int32_t (*ActiveSetNumber)() = nullptr;
  void (*ActiveSetParameters)(int32_t& colour, int32_t& xorFlag, uint8_t& points) = nullptr;
  bool (*DrawLocks)() = nullptr;  // true when a lock table named an element
  void (*DrawActivePoints)() = nullptr;
  TDogAddress (*InsertionEnd)() = nullptr;
};
extern TDogWalkHooks DogWalkHooks;

// The visible-layer set of the current segment's header; the position goes to its start.
void DogLoadVisibleLayers();
bool DogLayerVisible(uint8_t layer);

// A record address in the active set (elements in pairs page, offset).
bool DogInActiveSet(int32_t page, int32_t offset);

void DogPendingHatchAdd();
bool DogPendingHatchFind(int32_t page, int32_t offset);
bool DogPendingHatchMarkDrawn(int32_t page, int32_t offset);
bool DogDrawPendingHatches();

// False: a redraw walks every record (the tests compare both ways).
extern bool DogDrawIndexOn;

// From the current record to the segment's end. From the segment's header, a redraw of a
// segment unchanged since the one before visits only the lines that meet the view's window
// and the records of other kinds.
void DogBaseOut();
void DogBaseBmpOut();
int32_t DogCalcBaseOut();
void DogShowFromAdr(int32_t page, int32_t offset, bool fit, bool points);
void DogShowTillAdr(int32_t page, int32_t offset, bool skipActive);
void DogShowRange(int32_t pageFrom, int32_t offsetFrom, int32_t pageTo, int32_t offsetTo, int32_t colour,
                  uint8_t mode, int32_t& code, TDogInfoArea* info);
void DogDrawActiveSet();
void DogShowBlockBase();
// Bitmaps are drawn apart, under everything else: the editor's setting, always outside it.
bool DogBitmapsApart();

}  // namespace kv
