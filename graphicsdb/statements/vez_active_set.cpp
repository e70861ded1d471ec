// KCADACTSET: which set is the active set and how it is drawn, the editor's locks and snap
// of it; KCADUNDO: the editor's undo steps around a program's changes.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/error_byte.h"
#include "core/long_string.h"
#include "core/unaligned.h"
#include "errors/vez.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/selection/dog_active_set.h"
#include "graphicsdb/statements/vez_module.h"
#include "graphicsdb/statements/vez_statements.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/ansi_text.h"
#include "runtime/image/operand_cell.h"
#include "runtime/sets/sets_stores.h"
#include "runtime/vm/console.h"

namespace kv {
namespace {

using namespace vez;
using namespace vez::actset;

int32_t ActiveSetInt(int i) { return static_cast<int32_t>(std::lround(std::clamp(Vez.NumberAt(i), -2e9, 2e9))); }

void UndoPut() {
  if (auto put = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoPut)) put();
}

// A record to undo; a contour with its element records.
void UndoRecord(TDogAddress a) {
  if (!DogSetPointer(a.Page, a.Offset)) return;
  UndoPut();
  if (DogCode() != kDogKont) return;
  const uint16_t n = TDogKontView(DogRecordPtr()).Count();
  for (uint16_t k = 0; k < n; ++k) {
    const uint8_t code = DogStep();
    if (code < kDogContourLast || code > kDogContourArc) break;
    UndoPut();
  }
}

void DrawSet(int32_t first, bool stopOnMove) {
  TDogSelection& s = DogSelection;
  const std::vector<TDogAddress> all = DogSetAddresses(s.ActiveSet);
  TKGRView* v = GR();
  const int32_t mx = v ? v->mouseX : 0, my = v ? v->mouseY : 0;
  for (size_t k = static_cast<size_t>(std::max(first, 1) - 1); k < all.size(); ++k) {
    Console().ProcessMessages();
    if (stopOnMove && (v = GR()) && (v->mouseX != mx || v->mouseY != my)) break;
    if (s.Colour == 255 && KcadAttached()) {
      if (k == static_cast<size_t>(std::max(first, 1) - 1))
        if (auto init = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoInit)) init();
      UndoRecord(all[k]);
    }
    int32_t code = 0;
    TDogInfoArea info;
    DogDrawAt(all[k].Page, all[k].Offset, s.Colour, static_cast<uint8_t>(s.XorFlag & 0xFF), code, &info);
    if (s.Points && DogWalkHooks.DrawActivePoints && DogSetPointer(all[k].Page, all[k].Offset))
      DogWalkHooks.DrawActivePoints();
  }
  DogSegmEnd();
}

void KcadActSet() {
  TDogSelection& s = DogSelection;
  enum { kNone, kAddToSnap, kReleaseSnap, kShowLocks } option = kNone;
  bool showLocks = true, bmap = false, out = false, draw = false, stop = false, haveSet = false;
  int32_t first = 1, foundRanges = -1;
  double setNumber = 0;
  std::vector<int32_t> lockAddress;
  int16_t previous = 0;  // the word an OFF switches off
  for (int i = Vez.Word + 1; i <= Vez.Count && !haveSet; ++i) {
    const int16_t t = Vez.Cell(i).Tag;
    if (Vez.IsStringAt(i)) {
      std::string word = TakeStringAt(i);
      const size_t from = word.find_first_not_of(" \t"), to = word.find_last_not_of(" \t");
      word = from == std::string::npos ? std::string() : word.substr(from, to - from + 1);
      if (platform::AnsiSameText(word, "addtosnap")) option = kAddToSnap;
      else if (platform::AnsiSameText(word, "releasesnap")) option = kReleaseSnap;
      else if (platform::AnsiSameText(word, "showlocks")) option = kShowLocks;
      previous = 0;
      continue;
    }
    switch (t) {
      case kN: first = ActiveSetInt(i); break;
      case kOff:
        if (previous == kPoint) s.Points = 0;
        else if (previous == kXor) s.XorFlag = 0;
        else if (option == kShowLocks) showLocks = false;
        break;
      case kFoundRanges: foundRanges = ActiveSetInt(i); break;
      case kPoint: s.Points = 1; break;
      case kXor: s.XorFlag = 1; break;
      case kBmap: bmap = true; break;
      case kOut: out = true; break;
      case kKgrDraw: draw = true; break;
      case kGrCol: s.Colour = ActiveSetInt(i); break;
      case kStopOnMove: stop = true; break;
      default:
        if (!Vez.IsNumberAt(i)) {
          ErrorByte = err::vez::BadOperand;
          return;
        }
        if (option == kShowLocks && lockAddress.size() < 2) {
          lockAddress.push_back(ActiveSetInt(i));
        } else {
          haveSet = true;
          setNumber = Vez.NumberAt(i);
        }
    }
    previous = t;
  }
  if (bmap)
    if (auto shot = KcadFunction<TKcadVoidFn>(TKcadFn::KCADScreenShot)) shot();
  if (haveSet) {
    if (setNumber >= 0 && setNumber <= 32767) {
      s.ActiveSet = static_cast<int32_t>(std::lround(setNumber));
    } else {
      s.ActiveSet = 0;
      ErrorByte = err::vez::SetNumberRange;
    }
  }
  if (out && KcadAttached()) {
    DogWalk.HatchGeneration = 1;
    if (auto put = KcadFunction<void (*)(int32_t, int32_t)>(TKcadFn::KCADScreenShotPut)) put(1, 1);
  }
  if (option == kShowLocks && KcadAttached()) {
    auto locks = KcadFunction<TDogBool (*)(int32_t, int32_t, uint8_t*)>(TKcadFn::kcadGetElemLocks);
    const TDogAddress a{lockAddress.size() > 0 ? lockAddress[0] : 0, lockAddress.size() > 1 ? lockAddress[1] : 0};
    if (showLocks && locks && locks(a.Page, a.Offset, s.LockTable)) {
      s.LockShown = a;
      return;
    }
    s.LockShown = {0, 0};
    if (auto nill = KcadFunction<TKcadVoidFn>(TKcadFn::kcadNillLocks)) nill();
    return;
  }
  TSetsStores* stores = SetsStores();
  if (foundRanges >= 0) {
    auto gg = KcadFunction<void (*)(int32_t*, int32_t*, int32_t*, int32_t*)>(TKcadFn::kcadGetGG);
    if (!gg || s.ActiveSet <= 0 || !stores || !stores->Sets) return;
    int32_t p1 = -1, o1 = -1, p2 = -1, o2 = -1;
    gg(&p1, &o1, &p2, &o2);
    const TDogSavedPosition at = DogSavePositionState();
    if (p1 >= 0 && DogSetPointer(p1, o1))
      for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0; code = DogStep()) {
        DogSetAppend(s.ActiveSet, {Dog.CurrentPage, Dog.Offset});
        if (Dog.CurrentPage > p2 || (Dog.CurrentPage == p2 && Dog.Offset >= o2)) break;
      }
    DogRestorePositionState(at);
    return;
  }
  if (s.ActiveSet <= 0 || !stores || !stores->Sets || !stores->Sets->FindSet(s.ActiveSet)) return;
  const std::vector<TDogAddress> all = DogSetAddresses(s.ActiveSet);
  if ((option == kAddToSnap || option == kReleaseSnap) && !all.empty())
    if (auto snap = KcadFunction<void (*)(int32_t, int32_t, uint8_t)>(TKcadFn::kcadAddToSnap))
      snap(all[0].Page, all[0].Offset, option == kReleaseSnap);
  if (ErrorByte == 0 && draw) DrawSet(first, stop);
}

void KcadUndo() {
  if (!KcadAttached()) return;
  const int i = Vez.Word + 1;
  if (i > Vez.Count) {
    Dog.AutoUndo = 0;
    DogSegmEnd();
    if (auto init = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoInit)) init();
    return;
  }
  const int16_t t = Vez.Cell(i).Tag;
  if (Vez.IsStringAt(i)) {
    if (auto block = KcadFunction<void (*)(PLongStr)>(TKcadFn::kcadUndoBlock)) {
      PLongStr text = LongStrNew(TakeStringAt(i));
      block(text);
      LongStrRelease(text);
    }
    return;
  }
  if (t == kMode) {
    const int32_t mode = ActiveSetInt(i);
    if (mode == 1 || mode == 2) {
      if (auto fix = KcadFunction<TKcadVoidFn>(mode == 1 ? TKcadFn::CallUndoFixPos : TKcadFn::CallUndoRestoreFixPos))
        fix();
      Dog.AutoUndo = 0;
    }
    return;
  }
  if (!Vez.IsNumberAt(i) || Vez.NumberAt(i) < 0 || Vez.NumberAt(i) > 32767) {
    ErrorByte = err::vez::BadOperand;
    return;
  }
  Dog.AutoUndo = 1;
  const std::vector<TDogAddress> all = DogSetAddresses(ActiveSetInt(i));
  if (all.empty()) return;
  if (auto init = KcadFunction<TKcadVoidFn>(TKcadFn::CallUndoInit)) init();
  const TDogSavedPosition at = DogSavePositionState();
  for (const TDogAddress& a : all) {
    UndoRecord(a);
    if (!DogSetPointer(a.Page, a.Offset) || DogCode() != kDogHatch) continue;
    // The hatch's generated lines behind it.
    Dog.AutoUndo = 0;
    for (uint8_t code = DogStep(); code == kDogHatchLine; code = DogStep()) {
      const uint8_t* r = DogRecordPtr();
      if (TDogHatchLineView(r).OwnerPage() != a.Page ||
          TDogHatchLineView(r).OwnerOffset() != a.Offset)
        break;
      UndoPut();
    }
    Dog.AutoUndo = 1;
  }
  DogRestorePositionState(at);
}

}  // namespace

void InstallVezActiveSetStatements() {
  InstallActiveSet();
  VezSetHandler(kKcadActSet, KcadActSet);
  VezSetHandler(kKcadUndo, KcadUndo);
}

}  // namespace kv
