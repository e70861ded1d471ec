/*
 * Deletes, erases and regenerates the line records that belong to seed hatches in the current
 * segment. The work is done in walks with DogStep over one shared current position, so steps that
 * may move it put it back afterwards. GenAllHatch deletes the cuts on visible layers, lets
 * TRunScope gather what is left, and then has Regenerate draw the visible hatches with generation
 * on. GenHatchFromAdr does this from one hatch onward, without a run scope.
 */
#include "graphicsdb/hatch/dog_hatch_cuts.h"

#include <cstring>

#include "core/unaligned.h"
#include "graphicsdb/draw/dog_drawers.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/hatch/dog_hatch.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/search/dog_pick_index.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/vm/console.h"

namespace kv {

TDogHatchCutState DogHatchCuts;
TDogHatchRun DogHatchRun;

namespace {

bool CutOf(int32_t page, int32_t offset) {
  if (DogCode() != kDogHatchLine) return false;
  const uint8_t* r = DogRecordPtr();
  return TDogHatchLineView(r).OwnerPage() == page &&
         TDogHatchLineView(r).OwnerOffset() == offset;
}

// The position is saved around the call because the callers are in the middle of a walk; without
// an installed function nothing is opened.
void UndoInit() {
  const TDogSavedPosition at = DogSavePositionState();
  if (auto f = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoInit)) f();
  DogRestorePositionState(at);
}

// The segment's header becomes the current record; its visible layers.
struct TLayers {
  uint8_t Bits[32] = {};
  // Layer 10 is bit 2 of byte 1. The bits start at zero, so without a segment header no layer
  // counts as visible.
  bool Has(uint8_t layer) const { return (Bits[layer >> 3] >> (layer & 7) & 1) != 0; }
};
TLayers SegmentStart() {
  TLayers l;
  DogReadPage(Dog.Segment);
  if (DogCode() == kDogSegment) std::memcpy(l.Bits, TDogSegmentHeaderEdit(DogRecordPtr()).VisibleAt(), 32);
  return l;
}

uint8_t Layer() { return TDogShortHeadView(DogRecordPtr()).Layer(); }

// The hatches from the current record on drawn with generation on.
void Regenerate(const TLayers& layers, bool count, bool openUndo) {
  for (uint8_t code = DogCode(); code != kDogEnd; code = DogStep()) {
    if (count && DogHatchCuts.Messages == 1) {
      const TDogSavedPosition at = DogSavePositionState();
      Console().ProcessMessages();
      DogRestorePositionState(at);
    }
    if (code != kDogHatch || !layers.Has(Layer())) continue;
    // The undo step waits for the first visible hatch, so a segment without one opens none.
    if (openUndo) {
      UndoInit();
      openUndo = false;
    }
    if (count) ++DogHatchCuts.CurrentHatch;
    const TDogAddress at{Dog.CurrentPage, Dog.Offset};
    uint8_t record[sizeof(TDogHatch)];
    // Works on a copy, since generating writes records and may change the current page; the
    // pointer is then set back so that the walk goes on from this hatch.
    std::memcpy(record, DogRecordPtr(), sizeof record);
    DogDrawHatchRecord(record, 0, TDogHatchView(record).Color());
    DogSetPointer(at.Page, at.Offset);
  }
}

}  // namespace

void DogDeleteHatchCutsAt(int32_t page, int32_t offset, bool truncate) {
  if (!DogSetPointer(page, offset)) return;
  const uint8_t autoUndo = Dog.AutoUndo;
  Dog.AutoUndo = 0;
  TDogAddress first{-1, 0}, last{-1, 0};
  bool consecutive = true, found = false;
  int32_t onPage = Dog.CurrentPage;
  for (uint8_t code = DogStep(); code != kDogEnd; code = DogStep()) {
    if (Dog.CurrentPage != onPage) {
      if (found && Dog.CurrentPage != onPage + 1) consecutive = false;
      onPage = Dog.CurrentPage;
    }
    if (!CutOf(page, offset)) {
      if (found) break;
      continue;
    }
    const TDogAddress here{Dog.CurrentPage, Dog.Offset};
    if (!found) {
      first = here;
      UndoInit();
    } else {
      // Set from the second cut on, so a single cut leaves last.Page at -1 and never leads to
      // truncation.
      last = here;
    }
    found = true;
    DogDeleteRecord(true);
  }
  Dog.AutoUndo = autoUndo;
  DogFlushPage();
  if (last.Page >= 0 && truncate && consecutive && DogSetPointer(last.Page, last.Offset)) {
    bool onlyFillers = true;
    for (int32_t p = Dog.CurrentPage;;) {
      const uint8_t code = DogStep();
      if (Dog.CurrentPage != p && Dog.CurrentPage != p + 1) onlyFillers = false;
      p = Dog.CurrentPage;
      if (code == kDogEnd || !onlyFillers) break;
      if (code != kDogFiller) onlyFillers = false;
    }
    // Space is given back only if nothing but fillers follows and the cuts reach the base's last
    // page. With cuts from page 4 to page 6 of 7, the end marker goes to the first cut on page 4
    // and the count becomes 5.
    if (onlyFillers && last.Page == DogPageCount() - 1 && DogSetPointer(first.Page, first.Offset)) {
      Dog.Page[Dog.Offset] = kDogEnd;
      Dog.Dirty = 1;
      DogWritePage();
      if (first.Page < last.Page) {
        DogCurrentBase().File->SetCount(first.Page + 1);
        ++Dog.Changes;
      }
      if (auto f = KcadFunction<TKcadUndoTruncFn>(TKcadFn::CallUndoTrunc)) {
        f(first.Page, first.Offset);
      }
    }
  }
  DogSetPointer(page, offset);
}

bool HCutsKillAll() {
  const TLayers layers = SegmentStart();
  const uint8_t autoUndo = Dog.AutoUndo;
  Dog.AutoUndo = 0;
  bool deleted = false;
  for (uint8_t code = DogStep(); code != kDogEnd; code = DogStep()) {
    if (code != kDogHatchLine || !layers.Has(Layer())) continue;
    if (!deleted) UndoInit();
    deleted = true;
    DogDeleteRecord(true);
  }
  DogFlushPage();
  Dog.AutoUndo = autoUndo;
  return deleted;
}

void HCutsHide(int32_t page, int32_t offset) {
  if (!DogSetPointer(page, offset)) return;
  for (uint8_t code = DogStep(); code != kDogEnd; code = DogStep())
    if (CutOf(page, offset)) DogDrawHatchCuts(DogRecordPtr(), 0, 255);
  DogSetPointer(page, offset);
}

void HCutsTrunc(int32_t page, int32_t offset) {
  if (!DogSetPointer(page, offset)) return;
  for (uint8_t code = DogCode(); code != kDogEnd; code = DogStep()) {
    if (code != kDogHatchLine) continue;
    const uint8_t* r = DogRecordPtr();
    const int32_t p = TDogHatchLineView(r).OwnerPage();
    const int32_t o = TDogHatchLineView(r).OwnerOffset();
    // Addresses compare by page, then offset. For a hatch at page 3, offset 200, cuts owned by (3,
    // 150) stay, while those of (3, 200) and (4, 10) become fillers.
    if (p > page || (p == page && o >= offset)) {
      DogRecordPtr()[0] = kDogFiller;
      Dog.Dirty = 1;
    }
  }
  DogFlushPage();
  DogSetPointer(page, offset);
}

namespace {

// The run's knowledge from one walk of the segment; the position goes back to the header.
void StartRun() {
  TDogHatchRun& run = DogHatchRun;
  run = {};
  // Without the index the run stays inactive, and HasNoCuts answers false for every hatch.
  if (!DogPickIndexOn) return;
  SegmentStart();
  for (uint8_t code = DogStep(); code != kDogEnd; code = DogStep())
    if (code == kDogHatchLine) {
      const uint8_t* r = DogRecordPtr();
      run.Owners.insert(TDogHatchRun::Key(TDogHatchLineView(r).OwnerPage(), TDogHatchLineView(r).OwnerOffset()));
    }
  run.End = {Dog.CurrentPage, Dog.Offset};
  run.Active = true;
  // The boundaries are searched among what stands before each hatch: what the run writes
  // (cuts behind the end, success bytes) never changes that.
  DogPickIndexHold(true);
}

// Ends the run however the regeneration leaves.
struct TRunScope {
  TRunScope() { StartRun(); }
  ~TRunScope() {
    DogHatchRun = {};
    DogPickIndexHold(false);
  }
  TRunScope(const TRunScope&) = delete;
  TRunScope& operator=(const TRunScope&) = delete;
};

}  // namespace

void GenAllHatch() {
  DogHatchCuts.CurrentHatch = 0;
  DogWalk.HatchGeneration = 1;
  DogWalk.HatchExists = 0;
  // Has to come before the run scope, which records the owners of the cuts still present.
  const bool killed = HCutsKillAll();
  const TRunScope run;
  // Read after the run scope, whose walk can leave the position at the segment's end; this brings
  // it back to the header.
  const TLayers layers = SegmentStart();
  const uint8_t autoUndo = Dog.AutoUndo;
  Dog.AutoUndo = 0;
  // If the deletion already opened the undo step, Regenerate must not open a second one.
  Regenerate(layers, true, !killed);
  DogFlushPage();
  Dog.AutoUndo = autoUndo;
}

void GenHatchFromAdr(int32_t page, int32_t offset) {
  HCutsTrunc(page, offset);
  // The generation switch is put back at the end, whereas GenAllHatch leaves it on.
  const uint8_t generation = DogWalk.HatchGeneration;
  DogWalk.HatchGeneration = 1;
  DogWalk.HatchExists = 0;
  const TLayers layers = SegmentStart();
  if (DogSetPointer(page, offset)) Regenerate(layers, false, false);
  DogFlushPage();
  DogWalk.HatchGeneration = generation;
}

}  // namespace kv
