/*
 * Draws single models and the editor's list of segment views by walking records. The model
 * functions go from a header to its end record, while the list functions run StartWalk, DrawView
 * for a segment page and EndWalk. DrawView shares the view setup, the bitmap pass and the record
 * drawing with dog_editor_output.cpp. When message handling disturbs a walk, DrawView returns
 * false and the whole sequence begins again at StartWalk. DogWalk.LoopFlag stays set meanwhile,
 * which keeps a second list drawing from starting inside the first.
 */
#include "graphicsdb/exchange/dog_models.h"

#include <algorithm>
#include <cstring>

#include "core/unaligned.h"
#include "graphics/current_view.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/draw/dog_draw_dispatch.h"
#include "graphicsdb/draw/dog_segment_output.h"
#include "graphicsdb/exchange/dog_editor_output.h"
#include "graphicsdb/format/dog_abi.h"
#include "graphicsdb/format/dog_record_views.h"
#include "graphicsdb/output/dog_output.h"
#include "graphicsdb/store/dog_store.h"
#include "platform/export.h"
#include "runtime/vm/console.h"

namespace kv {

TDogDrawList DogDrawList;

namespace {

// As many steps as all pages have bytes, a bound that ends the walk even if records lead round in
// a circle.
constexpr int64_t kModelWalkLimit = int64_t{kDogMaxPage + 1} * kDogPageSize;

uint32_t HeaderId() { return TDogModelView(DogRecordPtr()).Id(); }
// The id must match too, so the end of another model inside this one does not count.
bool IsEndOf(uint32_t id) {
  return DogCode() == kDogModelEnd && static_cast<uint32_t>(TDogModelEndView(DogRecordPtr()).Id()) == id;
}

void ApplyView(const TDogDrawListEntry& e) {
  TKGRView* v = GR();
  if (!v) return;
  const TDogDrawList& l = DogDrawList;
  v->SetWindowKeepAspect(l.X1, l.Y1, l.X2, l.Y2);
  const double xMin = Real48Decode(e.XMin), yMin = Real48Decode(e.YMin);
  v->quarterTurn = e.QuarterTurn != 0;
  // The pivot is the centre of the view's box in its own coordinates, before scale and shift.
  v->pivotX = (xMin + Real48Decode(e.XMax)) / 2;
  v->pivotY = (yMin + Real48Decode(e.YMax)) / 2;
  // With XMin 100, Scale 0.5 and ShiftX 20 the shift is -100 * 0.5 + 20 = -30, the amount that
  // brings the scaled XMin, 50, to ShiftX.
  v->ShiftWindow(-xMin * e.Scale + e.ShiftX, -yMin * e.Scale + e.ShiftY);
  v->ScaleWindow(e.Scale, e.Scale);
}

// The main pass to the segment's end; false when a repaint asks the walk to start again.
bool MainPass(bool apart) {
  int64_t steps = 0;
  for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0 && ++steps < kModelWalkLimit;
       code = DogStep()) {
    DogWalk.LoopExitFlag = 0;
    const TDogAddress at{Dog.CurrentPage, Dog.Offset};
    if (DogWalk.DrawnCount > 256) Console().ProcessMessages();
    // A handler may have drawn something or moved the position; going on would draw a record that
    // `code` does not describe.
    if (DogWalk.LoopExitFlag || Dog.CurrentPage != at.Page || Dog.Offset != at.Offset) return false;
    if (code == kDogSegment3D || code == kDogKont3D || code == kDogLayer) continue;
    if (!(DogElementCode(code) || code == kDogHatchLine)) continue;
    if (!DogLayerVisible(TDogElementHeadView(Dog.Page + Dog.Offset).Layer())) continue;
    ++DogWalk.DrawnCount;
    DogWalk.ClearFlag = 0;
    DogViewDrawRecord(code, apart);
  }
  return true;
}

// Runs again for every restart, so it also drops the hatches and the count left by the attempt
// that was broken off.
void StartWalk() {
  DogWalk.LoopFlag = 1;
  DogViewSetup();
  DogWalk.PendingHatches.clear();
  DogWalk.DrawnCount = 0;
}

// One view from its segment page; false for a restart.
bool DrawView(const TDogDrawListEntry& e, int32_t page) {
  // A page that cannot be read counts as done, so the remaining views still get drawn and the
  // caller does not restart without end.
  if (!DogReadPage(page)) return true;
  ApplyView(e);
  // Must follow the page read, since the set comes from the header of the segment just entered.
  DogLoadVisibleLayers();
  const bool apart = DogBitmapsApart();
  if (apart) {
    if (!DogViewBitmapPass()) return false;
    DogReadPage(page);
  }
  return MainPass(apart);
}

void EndWalk() {
  // LoopFlag is still set while the hatches are drawn, so a list drawing requested meanwhile is
  // refused.
  DogDrawPendingHatches();
  DogWalk.LoopFlag = 0;
  DogWalk.LoopExitFlag = 0;
}

}  // namespace

void DogDrawModel(uint32_t id, uint8_t mode, int32_t colour, bool points) {
  if (!DogReadPage(Dog.Segment)) return;
  uint8_t code = DogCode();
  int64_t steps = 0;
  for (; code != kDogEnd && Dog.CurrentPage >= 0 && ++steps < kModelWalkLimit; code = DogStep())
    if (code == kDogModel && HeaderId() == id) break;
  // The search can also stop at the end marker, at a lost page or at the step limit; without the
  // header nothing is drawn.
  if (code != kDogModel) return;
  for (code = DogStep(); code != kDogEnd && Dog.CurrentPage >= 0 && ++steps < kModelWalkLimit; code = DogStep()) {
    if (IsEndOf(id)) break;
    // Brackets and matrices are passed over, but the elements of a model nested in this one are
    // drawn with it.
    if (code == kDogModel || code == kDogModelEnd || code == kDogModelMatrix) continue;
    if (points) {
      if (DogWalkHooks.DrawActivePoints) DogWalkHooks.DrawActivePoints();
    } else {
      DogDrawElem(mode, colour, nullptr);
    }
  }
}

// Needs the position on a model header and leaves it where the walk stops. It ends at the first
// end record of whatever id, unlike DogDrawModel, and hands that record to the drawer as well.
void DogDrawCurrentModel(uint8_t mode, int32_t colour) {
  if (Dog.CurrentPage < 0 || DogCode() != kDogModel) return;
  int64_t steps = 0;
  for (uint8_t code = DogStep(); Dog.CurrentPage >= 0 && ++steps < kModelWalkLimit; code = DogStep()) {
    if (code == kDogEnd) break;
    DogDrawCurrentRecord(mode, colour);
    if (code == kDogModelEnd) break;
  }
}

uint32_t DogFindLastModelId() {
  uint32_t top = 0;
  if (!DogReadPage(Dog.Segment)) return 0;
  int64_t steps = 0;
  // A header shorter than TDogModel is ignored, so its id is not read from beyond the record.
  for (uint8_t code = DogCode(); code != kDogEnd && Dog.CurrentPage >= 0 && ++steps < kModelWalkLimit; code = DogStep())
    if (code == kDogModel && DogRecordLength(Dog.Offset) >= static_cast<int>(sizeof(TDogModel)))
      top = std::max(top, HeaderId());
  return top;
}

void DogDrawListEntry(const TDogDrawListEntry& entry) {
  if (DogWalk.LoopFlag) return;
  DogOut.ShellFlag = 0;
  DogOut.ShellOnly = 0;
  // The page is 0 here; the entry's Number counts in DogOutListOfDraws.
  do StartWalk();
  while (!DrawView(entry, 0));
  EndWalk();
}

void DogOutListOfDraws() {
  if (DogWalk.LoopFlag) return;
  DogOut.ShellFlag = 0;
  DogOut.ShellOnly = 0;
  const int32_t last = std::min(DogDrawList.LastIndex, kDogDrawListSize - 1);
  // A disturbed view sends the drawing back to the first entry, not to the one interrupted.
  for (bool restart = true; restart;) {
    StartWalk();
    restart = false;
    for (int32_t i = 0; i <= last && !restart; ++i)
      restart = !DrawView(DogDrawList.Entries[i], DogDrawList.Entries[i].Number);
  }
  EndWalk();
}

// The name assigned is a hook variable, not the exported function of the same name further down.
void InstallModelDrawing() { drawCurrentModel = DogDrawCurrentModel; }

}  // namespace kv

KV_EXPORT void DrawModel(int32_t id, uint8_t mode, int32_t colour, uint8_t points) {
  kv::DogExportGuard([&] { kv::DogDrawModel(static_cast<uint32_t>(id), mode, colour, points != 0); });
}
KV_EXPORT void drawCurrentModel(uint8_t mode, int32_t colour) {
  kv::DogExportGuard([&] { kv::DogDrawCurrentModel(mode, colour); });
}
KV_EXPORT int32_t FindLastModelID() {
  uint32_t id = 0;
  kv::DogExportGuard([&] { id = kv::DogFindLastModelId(); });
  return static_cast<int32_t>(id);
}
KV_EXPORT void setLastModelId(int32_t id) { kv::Dog.LastModelId = static_cast<uint32_t>(id); }
KV_EXPORT void setColorMode(uint8_t mode) { kv::DogWalk.ColourMode = mode; }
KV_EXPORT void SetDrawList(const kv::TDogDrawListEntry* list, int32_t lastIndex, double x1, double y1, double x2,
                           double y2) {
  kv::TDogDrawList& l = kv::DogDrawList;
  // Copies all 21 entries, 1176 bytes, whatever lastIndex says, so the caller's array must be that
  // long. Null keeps the entries already held.
  if (list) std::memcpy(l.Entries, list, sizeof l.Entries);
  // 30 becomes 20, and -5 becomes -1, which draws nothing.
  l.LastIndex = std::clamp(lastIndex, -1, kv::kDogDrawListSize - 1);
  l.X1 = x1, l.Y1 = y1, l.X2 = x2, l.Y2 = y2;
}
KV_EXPORT void drawList(kv::TDogDrawListEntry entry) {
  kv::DogExportGuard([&] { kv::DogDrawListEntry(entry); });
}
KV_EXPORT void OutListOfDraws() {
  kv::DogExportGuard([] { kv::DogOutListOfDraws(); });
}
