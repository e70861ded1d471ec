#include "graphicsdb/draw/dog_segment_output.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_layout.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_base_start.h"
#include "graphicsdb/store/dog_store.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/console.h"

namespace kv {

TDogWalkState DogWalk;
TDogWalkHooks DogWalkHooks;

namespace {

// Stops a walk that never meets its end marker.
constexpr int64_t kWalkLimit = int64_t{kDogMaxPage + 1} * kDogPageSize;

bool Drawable(uint8_t code) { return DogElementCode(code); }

uint8_t CurrentLayer() { return TDogElementHeadView(Dog.Page + Dog.Offset).Layer(); }

bool PrintingView() {
  TKGRView* v = GR();
  return v && v->ViewClassName() == "TKGRViewPr" && KcadAttached();
}

// After a visible record of a printing walk; false when the printing was cancelled.
bool PrintStep(uint8_t code) {
  if (!PrintingView()) return true;
  if (GR()->PrintCancelled()) return false;
  if (Drawable(code))
    if (auto inc = KcadFunction<TKcadVoidFn>(TKcadFn::incElemNum)) {
      const TDogSavedPosition at = DogSavePositionState();
      inc();
      DogRestorePositionState(at);
    }
  Console().ProcessMessages();
  return true;
}

void DrawSetup() {
  if (TKGRView* v = GR()) {
    v->SetCopyMode();
    v->SetLineStyle(1);
    v->SetPenColorIndex(-1);
  }
}

void SaveShell(Real48 (&saved)[4]) { std::memcpy(saved, Dog.Shell, sizeof saved); }
void RestoreShell(const Real48 (&saved)[4]) { std::memcpy(Dog.Shell, saved, sizeof saved); }

// The view window to the shell with a margin of a twentieth.
void FitToShell() {
  TKGRView* v = GR();
  if (!v) return;
  const double x1 = Real48Decode(Dog.Shell[0]), y1 = Real48Decode(Dog.Shell[1]);
  const double x2 = Real48Decode(Dog.Shell[2]), y2 = Real48Decode(Dog.Shell[3]);
  if (x1 > x2 || y1 > y2) return;
  const double dx = (x2 - x1) / 20, dy = (y2 - y1) / 20;
  v->SetWindowKeepAspect(x1 - dx, y1 - dy, x2 + dx, y2 + dy);
}

bool Before(int32_t page, int32_t offset, int32_t endPage, int32_t endOffset) {
  return page < endPage || (page == endPage && offset < endOffset);
}

int32_t ActiveSet() { return DogWalkHooks.ActiveSetNumber ? DogWalkHooks.ActiveSetNumber() : 0; }

// The walk of the current segment from the position on, calling `visit` for each record up
// to the end marker; `visit` returns false to stop.
template <typename F>
void Walk(F visit) {
  int64_t steps = 0;
  for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) {
    if (!visit(code) || ++steps > kWalkLimit) break;
  }
}

}  // namespace

void DogLoadVisibleLayers() {
  if (!DogReadPage(Dog.Segment)) return;
  std::memcpy(DogWalk.VisibleLayers, TDogSegmentHeaderEdit(Dog.Page).VisibleAt(), 32);
}

bool DogLayerVisible(uint8_t layer) { return DogSetHas(DogWalk.VisibleLayers, layer); }

bool DogBitmapsApart() {
  if (!KcadAttached()) return true;
  auto apart = KcadFunction<TKcadBoolFn>(TKcadFn::KCADGetBMPOutDown);
  return apart && apart() != 0;
}

bool DogInActiveSet(int32_t page, int32_t offset) {
  const int32_t id = ActiveSet();
  TSetsStores* stores = SetsStores();
  if (id <= 0 || !stores || !stores->Sets) return false;
  TSetDesc* set = stores->Sets->FindSet(id);
  if (!set) return false;
  // The addresses of the set, kept until the set changes: a walk asks once per record.
  static struct {
    const SetHeap* Heap = nullptr;
    int32_t Id = 0, Count = -1;
    uint64_t Changes = 0;
    std::unordered_set<uint64_t> Held;
  } cache;
  const SetHeap* heap = stores->Sets.get();
  if (cache.Heap != heap || cache.Id != id || cache.Count != set->Count || cache.Changes != heap->Changes) {
    cache.Held.clear();
    for (int32_t i = 1; i + 1 <= set->Count && i + 1 <= 65535; i += 2) {
      TOperandCell p{}, o{};
      stores->Sets->GetElement(id, static_cast<uint16_t>(i), &p);
      stores->Sets->GetElement(id, static_cast<uint16_t>(i + 1), &o);
      cache.Held.insert(static_cast<uint64_t>(static_cast<uint32_t>(std::lround(p.Number()))) << 32 |
                        static_cast<uint32_t>(std::lround(o.Number())));
    }
    cache.Heap = heap, cache.Id = id, cache.Count = set->Count, cache.Changes = heap->Changes;
  }
  return cache.Held.count(static_cast<uint64_t>(static_cast<uint32_t>(page)) << 32 | static_cast<uint32_t>(offset)) != 0;
}

void DogPendingHatchAdd() {
  if (DogOut.ExportMode == 2 && DogExport.XmlRecord) DogExport.XmlRecord(DogRecordPtr());
  DogWalk.PendingHatches.push_back({Dog.CurrentPage, Dog.Offset, 0});
}

bool DogPendingHatchFind(int32_t page, int32_t offset) {
  for (const TDogPendingHatch& h : DogWalk.PendingHatches)
    if (h.Page == page && h.Offset == offset) return true;
  return false;
}

bool DogPendingHatchMarkDrawn(int32_t page, int32_t offset) {
  for (TDogPendingHatch& h : DogWalk.PendingHatches)
    if (h.Page == page && h.Offset == offset) {
      h.Drawn = 1;
      return true;
    }
  return false;
}

bool DogDrawPendingHatches() {
  DogWalk.HatchGeneration = 1;
  bool any = false;
  for (const TDogPendingHatch& h : DogWalk.PendingHatches) {
    if (h.Drawn || !DogSetPointer(h.Page, h.Offset) || DogCode() != kDogHatch || !DrawHatch) continue;
    TDogHatch record;
    std::memcpy(&record, DogRecordPtr(), sizeof record);
    if (record.Generated != 1) continue;
    DrawHatch(record, 0, record.Head.Color);
    any = true;
  }
  DogFlushPage();
  DogWalk.HatchGeneration = 0;
  return any;
}

void DogBaseOut() {
  const bool apart = DogBitmapsApart();
  Walk([&](uint8_t code) {
    if (!DogLayerVisible(CurrentLayer())) return true;
    if (!(code == kDogBitmap && apart)) DogDrawCurrentRecord(0, TDogElementHeadView(Dog.Page + Dog.Offset).Color());
    return PrintStep(code);
  });
}

void DogBaseBmpOut() {
  const bool apart = DogBitmapsApart();
  Walk([&](uint8_t code) {
    if (!DogLayerVisible(CurrentLayer())) return true;
    if (code == kDogBitmap && apart) DogDrawCurrentRecord(0, TDogElementHeadView(Dog.Page + Dog.Offset).Color());
    return PrintStep(code);
  });
}

int32_t DogCalcBaseOut() {
  int32_t n = 0;
  Walk([&](uint8_t code) {
    if (DogLayerVisible(CurrentLayer()) && Drawable(code)) ++n;
    return true;
  });
  return n;
}

void DogShowFromAdr(int32_t page, int32_t offset, bool fit, bool points) {
  DogLoadVisibleLayers();
  DogWalk.LoopFlag = 1;
  Real48 saved[4];
  SaveShell(saved);
  if (fit && DogSetPointer(page, offset)) {
    DogResetShell();
    DogOut.ShellFlag = 1;
    DogOut.ShellOnly = 1;
    Walk([](uint8_t) {
      if (DogLayerVisible(CurrentLayer())) DogShowCurrentRecord();
      return true;
    });
    FitToShell();
  }
  DrawSetup();
  DogWalk.DrawnCount = 0;
  DogOut.ShellFlag = 0;
  DogOut.ShellOnly = 0;
  if (DogSetPointer(page, offset))
    Walk([&](uint8_t) {
      if (!DogLayerVisible(CurrentLayer())) return true;
      DogWalk.ClearFlag = 0;
      const TDogSavedPosition at = DogSavePositionState();
      DogShowCurrentRecord();
      if (points && DogWalkHooks.DrawActivePoints) {
        const TDogSavedPosition after = DogSavePositionState();
        DogRestorePositionState(at);
        DogWalkHooks.DrawActivePoints();
        DogRestorePositionState(after);
      }
      return true;
    });
  DogWalk.LoopFlag = 0;
  if (fit) RestoreShell(saved);
}

void DogShowTillAdr(int32_t page, int32_t offset, bool skipActive) {
  DogLoadVisibleLayers();
  DrawSetup();
  DogWalk.PendingHatches.clear();
  DogOut.ShellFlag = 0;
  DogOut.ShellOnly = 0;
  int32_t endPage = page, endOffset = offset;
  bool skip = skipActive && ActiveSet() > 0;
  if (DogWalkHooks.InsertionEnd) {
    const TDogAddress end = DogWalkHooks.InsertionEnd();
    if (end.Page >= 0) {
      endPage = end.Page;
      endOffset = end.Offset;
      skip = false;
    }
  }
  if (!DogReadPage(Dog.Segment)) return;
  Walk([&](uint8_t code) {
    if (!Before(Dog.CurrentPage, Dog.Offset, endPage, endOffset)) return false;
    if (skip && DogInActiveSet(Dog.CurrentPage, Dog.Offset)) {
      if (code == kDogHatch) DogPendingHatchAdd();
      return true;
    }
    if (!DogLayerVisible(CurrentLayer())) return true;
    if (code == kDogHatchLine) {
      const int32_t p = TDogHatchLineView(DogRecordPtr()).OwnerPage();
      const int32_t o = TDogHatchLineView(DogRecordPtr()).OwnerOffset();
      if (DogPendingHatchFind(p, o)) return true;
    }
    DogShowCurrentRecord();
    return true;
  });
}

void DogShowRange(int32_t pageFrom, int32_t offsetFrom, int32_t pageTo, int32_t offsetTo, int32_t colour,
                  uint8_t mode, int32_t& code, TDogInfoArea* info) {
  DogOut.ShellFlag = 0;
  DogOut.ShellOnly = 0;
  if (pageTo < 0) {
    if (offsetFrom >= 0) DogDrawAt(pageFrom, offsetFrom, colour, mode, code, info);
    return;
  }
  DogLoadVisibleLayers();
  if (!DogSetPointer(pageFrom, offsetFrom)) return;
  code = DogCode();
  DrawSetup();
  DogWalk.PendingHatches.clear();
  Walk([&](uint8_t) {
    if (Before(pageTo, offsetTo, Dog.CurrentPage, Dog.Offset)) return false;
    if (DogLayerVisible(CurrentLayer())) DogDrawElem(mode, colour, info);
    return true;
  });
}

void DogDrawActiveSet() {
  const int32_t id = ActiveSet();
  TSetsStores* stores = SetsStores();
  if (id <= 0 || !stores || !stores->Sets) return;
  TSetDesc* set = stores->Sets->FindSet(id);
  if (!set || set->Count < 2) return;
  int32_t colour = 0, xorFlag = 0;
  uint8_t points = 0;
  if (DogWalkHooks.ActiveSetParameters) DogWalkHooks.ActiveSetParameters(colour, xorFlag, points);
  for (int32_t i = 1; i + 1 <= set->Count && i + 1 <= 65535; i += 2) {
    if (DogWalk.Interruptible) {
      Console().ProcessMessages();
      TKGRView* v = GR();
      if (v && (v->mouseX != DogWalk.MouseX || v->mouseY != DogWalk.MouseY)) break;
    }
    TOperandCell p{}, o{};
    stores->Sets->GetElement(id, static_cast<uint16_t>(i), &p);
    stores->Sets->GetElement(id, static_cast<uint16_t>(i + 1), &o);
    const auto page = static_cast<int32_t>(std::lround(p.Number())), offset = static_cast<int32_t>(std::lround(o.Number()));
    int32_t code = 0;
    TDogInfoArea info;
    if (xorFlag == 1) DogDrawAt(page, offset, 255, 0, code, &info);
    else DogDrawAt(page, offset, colour, static_cast<uint8_t>(xorFlag & 0xFF), code, &info);
    if (points && DogWalkHooks.DrawActivePoints && DogSetPointer(page, offset)) DogWalkHooks.DrawActivePoints();
  }
  if (DogWalkHooks.DrawLocks) DogWalkHooks.DrawLocks();
}

void DogShowBlockBase() {
  TDogBaseState& s = DogBase;
  if (!s.BlockBaseOpen) return;
  TDogPageReader& r = s.BlockBase;
  try {
    r.ReadPage(0);
    std::memcpy(DogWalk.VisibleLayers, TDogSegmentHeaderEdit(r.PageStart()).VisibleAt(), 32);
    DogWalk.LoopFlag = 1;
    Real48 saved[4];
    SaveShell(saved);
    auto pass = [&](bool clear) {
      r.ReadPage(0);
      int64_t steps = 0;
      for (uint8_t code = r.Code(); code != kDogEnd && ++steps < kWalkLimit; code = r.StepRecord()) {
        if (!DogLayerVisible(TDogElementHeadView(r.Record()).Layer())) continue;
        if (clear) DogWalk.ClearFlag = 0;
        DogShowReaderRecord(r);
      }
    };
    DogResetShell();
    DogOut.ShellFlag = 1;
    DogOut.ShellOnly = 1;
    pass(false);
    FitToShell();
    DrawSetup();
    DogWalk.DrawnCount = 0;
    DogOut.ShellFlag = 0;
    DogOut.ShellOnly = 0;
    pass(true);
    DogWalk.LoopFlag = 0;
    RestoreShell(saved);
  } catch (const EDogIoError&) {
    DogWalk.LoopFlag = 0;
  }
}

}  // namespace kv
