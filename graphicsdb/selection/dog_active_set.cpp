/*
 * Holds the selection state, the search filters and the editor's lock table in DogSelection, and
 * edits whole segments by layer. InstallActiveSet connects this state to the walk, search and
 * start code through hooks, so it has to run before they can see the selection. The layer edits
 * share one segment walk, which calls the editor's undo function before each change and writes the
 * last page at the end. Record addresses are also kept in numbered sets, as alternating page and
 * offset elements.
 */
#include "graphicsdb/selection/dog_active_set.h"

#include <cmath>
#include <cstring>

#include "core/long_string.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_exports.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/search/dog_find_state.h"
#include "graphicsdb/selection/dog_active_points.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/export.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"

namespace kv {

TDogSelection DogSelection;

namespace {

// The slots start 4 bytes into the table: slot k, counted from 0, is at 4 + k * 48, so k = 1 is at
// 52 and the last slot ends at 964.
constexpr int kLockSlots = 20, kLockSlotSize = 48;

void EmptyLocks() {
  std::memset(DogSelection.LockTable, 0, sizeof DogSelection.LockTable);
  for (int k = 0; k < kLockSlots; ++k) {
    // A zeroed slot would not count as empty, since the drawing hook skips a slot only when one of
    // its first two fields is 99.
    const int32_t empty = 99;
    std::memcpy(DogSelection.LockTable + 4 + k * kLockSlotSize, &empty, sizeof empty);
  }
}

bool Element(uint8_t code) { return (code >= 4 && code <= 20) || code == 27 || code == 29; }

void UndoPut() {
  if (auto put = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoPut)) {
    // The editor's function may move the store, while the caller goes on to edit the current
    // record, so the position is put back. Callers use this before they change the record, so that
    // the editor still meets its old content.
    const TDogSavedPosition at = DogSavePositionState();
    put();
    DogRestorePositionState(at);
  }
}

// The program lines of an edited record follow it (line type 0 and colour -1: unchanged).
void TellProgram(uint8_t code, int32_t lineType, int32_t colour) {
  using Fn = void (*)(PLongStr text, int32_t page, int32_t offset, int32_t code, int32_t first, int32_t second,
                      int32_t third, int32_t fourth, int32_t page2, int32_t offset2, uint8_t update);
  auto add = KcadFunction<Fn>(TKcadFn::AddLineInModel);
  if (!add) return;
  const TDogSavedPosition at = DogSavePositionState();
  add(nullptr, at.Page, at.Offset, code, lineType, colour, 0, 0, 0, 0, 0);
  DogRestorePositionState(at);
}

// Every record of the current segment, as one undo step; the page is written at the end.
template <typename F>
void EditSegment(F edit) {
  if (!DogReadPage(Dog.Segment)) return;
  if (auto init = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoInit)) {
    init();
    // Read again because the editor's call may have left the store on another page, and the walk
    // must begin at the segment's header.
    DogReadPage(Dog.Segment);
  }
  // The walk starts with the header record itself, so edit is called for it too and has to choose
  // by code what it changes.
  for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) edit(code);
  // Set whether or not a record was edited, and followed at once by the flush, so that the page
  // where the walk ended is written.
  Dog.Dirty = 1;
  DogFlushPage();
}

}  // namespace

std::vector<TDogAddress> DogSetAddresses(int32_t id) {
  std::vector<TDogAddress> out;
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return out;
  SetHeap& heap = *stores->Sets;
  TSetDesc* set = heap.FindSet(id);
  // Elements count from 1, the page at odd and the offset at even places. With a count of 5 the
  // loop takes 1 and 2, then 3 and 4, and ignores the unpaired fifth. The 65535 bound keeps both
  // places within 16 bits.
  for (int32_t i = 1; set && i + 1 <= set->Count && i + 1 <= 65535; i += 2) {
    TOperandCell p{}, o{};
    heap.GetElement(id, static_cast<uint16_t>(i), &p);
    heap.GetElement(id, static_cast<uint16_t>(i + 1), &o);
    out.push_back({static_cast<int32_t>(std::lround(p.Number())), static_cast<int32_t>(std::lround(o.Number()))});
  }
  return out;
}

void DogSetAppend(int32_t id, TDogAddress a) {
  TSetsStores* stores = SetsStores();
  if (!stores || !stores->Sets) return;
  SetHeap& heap = *stores->Sets;
  if (!heap.FindSet(id)) heap.NewSet(id, sizeof(TOperandCell));
  TSetDesc* set = heap.FindSet(id);
  // Room is checked for the whole pair, so a page is not stored without its offset: a count of
  // 65533 still takes one, 65534 does not. A full set drops the address silently.
  if (!set || set->Count + 2 > 65535) return;
  TOperandCell page{}, offset{};
  SetNumberCell(page, tag::Number, a.Page);
  SetNumberCell(offset, tag::Number, a.Offset);
  // Taken before the first put, so that the offset lands right behind the page even if that put
  // raises the count.
  const auto n = static_cast<uint16_t>(set->Count);
  heap.PutElement(id, static_cast<uint16_t>(n + 1), &page);
  heap.PutElement(id, static_cast<uint16_t>(n + 2), &offset);
}

void InstallActiveSet() {
  EmptyLocks();
  DogStartHook = DogResetActiveSet;
  // These hooks capture nothing and read DogSelection when they are called, so later changes to
  // the selection show without installing them again.
  DogWalkHooks.ActiveSetNumber = [] { return DogSelection.ActiveSet; };
  DogWalkHooks.ActiveSetParameters = [](int32_t& colour, int32_t& xorFlag, uint8_t& points) {
    colour = DogSelection.Colour;
    xorFlag = DogSelection.XorFlag;
    points = DogSelection.Points;
  };
  DogFindFilters = []() -> const TDogFindFilters& { return DogSelection.Filters; };
  DogWalkHooks.DrawActivePoints = DogDrawActivePoints;
  DogWalkHooks.DrawLocks = [] {
    const TDogAddress e = DogSelection.LockShown;
    // Page 0 with offset 0 stands for no element with locks, the value DogResetActiveSet stores.
    // Past this test the answer is true even if all slots are empty.
    if (e.Page == 0 && e.Offset == 0) return false;
    for (int k = 0; k < kLockSlots; ++k) {
      uint8_t* slot = DogSelection.LockTable + 4 + k * kLockSlotSize;
      int32_t kind = 0;
      std::memcpy(&kind, slot + 4, sizeof kind);
      int32_t first = 0;
      std::memcpy(&first, slot, sizeof first);
      // Either field being 99 makes the slot empty; EmptyLocks and breakLockPoint write only the
      // first of them.
      if (kind != 99 && first != 99) DogDrawElemLock(slot, false);
    }
    return true;
  };
}

// Also installed as the start hook. The colour, the XOR flag and the filters are not reset here
// and carry over to the next selection.
void DogResetActiveSet() {
  DogSelection.ActiveSet = 0;
  DogFind.LastPageBound = -1;
  if (DogBase.Highlights) DogBase.Highlights->Last = -1;
  DogSelection.Points = 0;
  DogSelection.LockShown = {0, 0};
  if (auto nill = KcadFunction<TKcadVoidFn>(TKcadFn::kcadNillLocks)) nill();
}

void DogSetFilters(const uint8_t* type, const uint8_t* line, const uint8_t* colour, const uint8_t* layer) {
  TDogFindFilters& f = DogSelection.Filters;
  // Each filter is a set of 32 bytes, one bit for each value 0 to 255. A null argument leaves that
  // filter as it was.
  if (type) std::memcpy(f.Type.Bits, type, 32);
  if (line) std::memcpy(f.Line.Bits, line, 32);
  if (colour) std::memcpy(f.Colour.Bits, colour, 32);
  if (layer) std::memcpy(f.Layer.Bits, layer, 32);
  // Choosing hatches brings in their lines as well, so getFilters may return one more type than
  // was set.
  if (f.Type.Has(kDogHatch)) f.Type.Add(kDogHatchLine);
}

void DogClearLayer(uint8_t layer) {
  EditSegment([&](uint8_t code) {
    if (!Element(code) || TDogElementHeadView(DogRecordPtr()).Layer() != layer) return;
    UndoPut();
    DogDeleteRecord(false);
  });
}

void DogChangeLayerColor(uint8_t layer, uint8_t colour) {
  EditSegment([&](uint8_t code) {
    if (!Element(code) || TDogElementHeadView(DogRecordPtr()).Layer() != layer) return;
    UndoPut();
    TDogElementHeadEdit(DogRecordPtr()).SetColor(colour);
    // Marked at each record, since the walk can leave this page long before the final flush in
    // EditSegment.
    Dog.Dirty = 1;
    Dog.Modified = 1;
    // The colour arrives as an unsigned byte, so 255 is passed on as 255 and cannot be mistaken
    // for the -1 that means unchanged.
    TellProgram(code, 0, colour);
  });
}

void DogChangeLayerLine(uint8_t layer, uint8_t lineType) {
  EditSegment([&](uint8_t code) {
    // Only these codes have their line type changed; other records on the layer stay as they are.
    const bool lined = (code >= kDogCut && code <= kDogBox) || code == kDogKont;
    if (!lined || TDogElementHeadView(DogRecordPtr()).Layer() != layer) return;
    UndoPut();
    TDogElementHeadEdit(DogRecordPtr()).SetLineType(lineType);
    Dog.Dirty = 1;
    Dog.Modified = 1;
    TellProgram(code, lineType, -1);
  });
}

// Puts every element, hatch, hatch line and bitmap of the segment on the one layer, whatever layer
// it was on. Unlike the colour and line edits, this adds no program line.
void DogAddAllLayers(uint8_t layer) {
  EditSegment([&](uint8_t code) {
    if (!(Element(code) || code == kDogHatch || code == kDogHatchLine || code == kDogBitmap)) return;
    UndoPut();
    TDogElementHeadEdit(DogRecordPtr()).SetLayer(layer);
    Dog.Dirty = 1;
    Dog.Modified = 1;
  });
}

}  // namespace kv

using kv::DogExportGuard;

KV_EXPORT int32_t GetActiveSetNum() { return kv::DogSelection.ActiveSet; }
KV_EXPORT void setActiveSetNum(int32_t) {}
KV_EXPORT uint8_t GetActiveSetParams(int32_t* colour, int32_t* xorFlag, uint8_t* points) {
  if (colour) *colour = kv::DogSelection.Colour;
  if (xorFlag) *xorFlag = kv::DogSelection.XorFlag;
  if (points) *points = kv::DogSelection.Points;
  return kv::DogSelection.Points;
}
KV_EXPORT void ResetActiveSetNum() {
  DogExportGuard([] { kv::DogResetActiveSet(); });
}
KV_EXPORT void SetAutoUndoFlag(uint8_t flag) { kv::Dog.AutoUndo = flag; }
KV_EXPORT void getFilters(uint8_t* type, uint8_t* line, uint8_t* colour, uint8_t* layer) {
  const kv::TDogFindFilters& f = kv::DogSelection.Filters;
  if (type) std::memcpy(type, f.Type.Bits, 32);
  if (line) std::memcpy(line, f.Line.Bits, 32);
  if (colour) std::memcpy(colour, f.Colour.Bits, 32);
  if (layer) std::memcpy(layer, f.Layer.Bits, 32);
}
KV_EXPORT void setFilters(const uint8_t* type, const uint8_t* line, const uint8_t* colour, const uint8_t* layer) {
  kv::DogSetFilters(type, line, colour, layer);
}
KV_EXPORT void breakLockPoint(int32_t slot) {
  // Slots count from 1 here but from 0 in the drawing hook: slot 3 starts at 4 + 2 * 48 = 100.
  // Numbers outside 1 to 20 are ignored, which keeps the write inside the slots.
  if (slot < 1 || slot > 20) return;
  const int32_t empty = 99;
  std::memcpy(kv::DogSelection.LockTable + 4 + (slot - 1) * 48, &empty, sizeof empty);
}
KV_EXPORT uint8_t GetDogLayer() { return kv::DogBase.CurrentLayer; }
KV_EXPORT void ClearLayer(int32_t layer) {
  // Only the low byte of the layer number counts, here and in the exports below: 257 means layer
  // 1.
  DogExportGuard([&] { kv::DogClearLayer(static_cast<uint8_t>(layer)); });
}
KV_EXPORT void ChangeLayerColor(int32_t layer, int32_t colour) {
  DogExportGuard([&] { kv::DogChangeLayerColor(static_cast<uint8_t>(layer), static_cast<uint8_t>(colour)); });
}
KV_EXPORT void ChangeLayerLine(int32_t layer, int32_t lineType) {
  DogExportGuard([&] { kv::DogChangeLayerLine(static_cast<uint8_t>(layer), static_cast<uint8_t>(lineType)); });
}
KV_EXPORT void AddAllLayers(int32_t layer) {
  DogExportGuard([&] { kv::DogAddAllLayers(static_cast<uint8_t>(layer)); });
}
