// The drawing panel's work for the run-time: screen shots, caught circles with their blink
// timers, highlight modes and model events, and the exports the run-time calls for them.
#include <cstring>

#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_exports.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tdogpanel.h"
#include "graphics/kgr_view.h"
#include "platform/timer.h"

namespace kv::cad {

namespace {

// Serves the run-time's calls on the drawing panel: each export that needs the panel looks it up
// and does nothing, or returns a default, when there is none. ScreenShot stores a clean picture,
// and ScreenShotPut brings it back and draws the current state over it. Caught circles rest on
// that pair: lighting one draws it and starts a timer, and dimming one puts the saved picture back
// and lights again those still in the run-time's table. Model events are only flags until
// DeliverEvent runs the inserted model with the event's name set.
constexpr std::uintptr_t kBlinkTimer = 10;  // + slot 1..5

TDogPanel* Panel() {
  TKcadEditor* e = KcadEditor();
  return e && e->Dog ? e->Dog.get() : nullptr;
}

// Sizes are in pixels, so the mark looks the same at every zoom: cross arms of 8 reach past the
// circle of radius 6. Style 3 is for the cross alone; style 1 is set again before the circle and
// stays set.
void MarkCircle(TKGRView& v, int x, int y) {
  v.SetCopyMode();
  v.SetPenColorRGB(static_cast<platform::TColor>(KcadSetUp().CatchCol));
  v.SetLineStyle(3);
  v.PixelLine(x - 8, y, x + 8, y);
  v.PixelLine(x, y - 8, x, y + 8);
  v.SetLineStyle(1);
  v.PixelCircle(x, y, 6);
}

}  // namespace

void TDogPanel::SetCatchHLMode(int32_t mode) {
  CatchHLMode = mode;
  if (mode != 0) return;
  // Forgetting the old point matters: HighlightPointUnderCursor compares with it, and a stale
  // value would make the same point count as unmoved and stay unmarked when the mode is turned on
  // again.
  CatchX = CatchY = 1e308;
  PointCaught = false;
  StopSnapTimers();
  if (TSmartSnapClient* snap = KcadSmartSnapClient()) snap->Reset();
}

void TDogPanel::SetElemsHLMode(int32_t mode) {
  ElemsHLMode = mode;
  if (mode == 0) RecordFound = false;
}

void TDogPanel::ScreenShot() {
  if (KcadDebuggerState().ResetValueEditor) KcadDebuggerState().ResetValueEditor();
  if (!View) return;
  // The cursor is hidden and both found flags are cleared before the redraw, as RedrawQuick saves
  // the picture and later restores would bring such marks back.
  View->SetShowCursor(false);
  RecordFound = false;
  PointCaught = false;
  RedrawQuick(true);
  View->SetShowCursor(true);
}

void TDogPanel::ScreenShotPut(bool withFound, bool drawActive) {
  if (!View) return;
  const bool cursor = View->ShowCursor();
  View->SetShowCursor(false);
  View->LockScreen();
  // The restore must come first because it overwrites the view. What follows is drawn over it
  // without being saved, so the next restore removes it.
  RestoreScreenBitmap();
  if (withFound && KcadDebuggerState().HighlightFoundElements) KcadDebuggerState().HighlightFoundElements();
  if (drawActive && Hooks.DrawActiveSet) Hooks.DrawActiveSet();
  if (TKcadModelLibrary& lib = KcadModelLibrary(); lib.Inserting && lib.RunModel) lib.RunModel(false, false);
  if (Hooks.DrawBasePointMarks) Hooks.DrawBasePointMarks();
  // Only mode 1 is marked here; modes 2 and 3 mark the point on mouse moves.
  if (PointCaught && CatchHLMode == 1) MarkCatchPoint();
  if (CatchHLMode > 0)
    if (const auto get = KcadRuntime().getCatchedCircles) {
      TCaughtCircle table[5];
      get(table);
      // Slots count from 1 and the table from 0. Lighting a circle again also sets its timer anew
      // with the full time.
      for (int slot = 1; slot <= 5; ++slot)
        if (table[slot - 1].InUse) ShineCaughtCircle(table[slot - 1], slot);
    }
  View->UnlockScreen();
  View->Invalidate();
  View->SetShowCursor(cursor);
}

void TDogPanel::ShineCaughtCircle(const TCaughtCircle& circle, int32_t slot) {
  if (slot < 1 || slot > 5) return;
  if (View) {
    int32_t px = 0, py = 0;
    View->WorldToPixel(px, py, circle.X, circle.Y);
    MarkCircle(*View, px, py);
    View->Invalidate();
  }
  // Slots 1..5 give timer ids 11..15. The callback holds a bare this, so a running timer must be
  // killed before the panel goes away.
  platform::SetTimer(this, kBlinkTimer + static_cast<std::uintptr_t>(slot), kBlinkMs,
                     [this, slot] { BlinkTimerTimer(slot); });
}

// Nothing erases the circle itself; it vanishes because the saved picture lacks it. The run-time
// must have freed its record by then, or ScreenShotPut lights it again. The restore also wipes
// what smart snapping drew, hence its redraw.
void TDogPanel::DimDownCaughtCircle(int32_t slot) {
  StopBlinkTimer(slot);
  ScreenShotPut(false, true);
  if (TSmartSnapClient* snap = KcadSmartSnapClient()) snap->Redraw();
}

void TDogPanel::StopBlinkTimer(int32_t slot) {
  if (slot >= 1 && slot <= 5) platform::KillTimer(this, kBlinkTimer + static_cast<std::uintptr_t>(slot));
}

bool TDogPanel::BlinkTimerRunning(int32_t slot) const {
  return slot >= 1 && slot <= 5 && platform::TimerActive(this, kBlinkTimer + static_cast<std::uintptr_t>(slot));
}

void TDogPanel::BlinkTimerTimer(int32_t slot) {
  StopBlinkTimer(slot);
  // The run-time hears of it before the repaint, which reads the run-time's table to decide which
  // circles to light.
  if (const auto dim = KcadRuntime().qelDimDownCatchedCircle) dim(slot);
  DimDownCaughtCircle(slot);
}

void TDogPanel::SetKcadEvent(int32_t kind, const TActiveArea& area) {
  if (kind >= 1 && kind <= 6) {
    Events[static_cast<size_t>(kind)] = true;
  } else if (kind == 7) {
    TActiveArea a = area;
    // Corners may come in any order and are stored ascending: (10, 5)-(2, 8) becomes (2, 5)-(10,
    // 8). Areas add up until ResetModelEvents, with no check for duplicates.
    if (a.X1 > a.X2) std::swap(a.X1, a.X2);
    if (a.Y1 > a.Y2) std::swap(a.Y1, a.Y2);
    Areas.push_back(std::move(a));
  } else if (kind == 8) {
    if (const auto down = KcadRuntime().MDOWN)
      down(static_cast<uint8_t>(LastDownButton), static_cast<uint8_t>(LastDownShift), LastDownX, LastDownY);
  }
}

void TDogPanel::ResetModelEvents() {
  Events = {};
  // CHANGEPAR stays subscribed after a reset, so a changed parameter reruns the model without the
  // model asking for it.
  Events[6] = true;
  Areas.clear();
  ClickCounter = -1;
}

bool TDogPanel::DeliverEvent(int32_t kind) {
  static constexpr const char* kNames[] = {"", "MOUSEMOVE", "MOUSEUP", "RESIZE", "", "ENDWORK", "CHANGEPAR"};
  TKcadModelLibrary& lib = KcadModelLibrary();
  // The range test must precede the index into Events. Kind 4 is a flag without an event name and
  // is never delivered.
  if (kind < 1 || kind > 6 || kind == 4 || !Events[static_cast<size_t>(kind)] || !lib.Inserting) return false;
  // Set before the run so that the model can tell what woke it: kind 2 gives "MOUSEUP".
  KcadInspector().ChangedVar = kNames[kind];
  if (lib.RunModel) lib.RunModel(false, false);
  return true;
}

}  // namespace kv::cad

using kv::cad::Panel;
using kv::cad::TDogPanel;
using kv::cad::TKcadActiveArea;
using kv::cad::TKcadCaughtCircle;

KV_EXPORT void KCADScreenShot() {
  if (TDogPanel* p = Panel()) p->ScreenShot();
}

KV_EXPORT void KCADScreenShotPut(int32_t withFound, int32_t drawActive) {
  if (TDogPanel* p = Panel()) p->ScreenShotPut(withFound != 0, drawActive != 0);
}

KV_EXPORT void kcadShineCatchedCircle(TKcadCaughtCircle circle, int32_t slot) {
  if (TDogPanel* p = Panel()) p->ShineCaughtCircle(circle, slot);
}

// The slot alone picks the circle; the record passed in is ignored.
KV_EXPORT void kcadDimDownCatchedCircle(TKcadCaughtCircle, int32_t slot) {
  if (TDogPanel* p = Panel()) p->DimDownCaughtCircle(slot);
}

KV_EXPORT void setModelHLMode(int32_t mode) {
  if (TDogPanel* p = Panel()) p->ModelHLMode = mode;
}

KV_EXPORT void setCatchHLMode(int32_t mode) {
  if (TDogPanel* p = Panel()) p->SetCatchHLMode(mode);
}

KV_EXPORT void setElemsHLMode(int32_t mode) {
  if (TDogPanel* p = Panel()) p->SetElemsHLMode(mode);
}

// The first argument is unused. A null area gives an empty name and zero corners, which matters
// only for kind 7, where it is still added to the list.
KV_EXPORT void SetKcadEvent(int32_t, int32_t kind, const TKcadActiveArea* area) {
  TDogPanel* p = Panel();
  if (!p) return;
  TDogPanel::TActiveArea a;
  if (area) {
    a.Name = std::string(kv::LongStrView(area->Name));
    a.X1 = area->X1, a.Y1 = area->Y1, a.X2 = area->X2, a.Y2 = area->Y2;
  }
  p->SetKcadEvent(kind, a);
}

KV_EXPORT int32_t GetKcadClick() {
  TDogPanel* p = Panel();
  return p ? p->ClickCounter : -1;
}

KV_EXPORT int32_t GetKcadPreView() { return kv::cad::KcadModelLibrary().Preview ? 1 : 0; }

// Messages are dropped unless a model is being inserted or a tool program runs.
KV_EXPORT void ShowKavroMess(kv::PLongStr message) {
  TDogPanel* p = Panel();
  if (!p || !(kv::cad::KcadModelLibrary().Inserting || p->ToolRunning)) return;
  kv::cad::KcadSetStatusText(std::string(kv::LongStrView(message)));
}

namespace {
// The old string is released before it is replaced, so *out must hold null or a valid string on
// entry, never an uninitialised pointer.
void OutText(kv::PLongStr* out, const std::string& text) {
  if (!out) return;
  kv::LongStrRelease(*out);
  *out = kv::LongStrNew(text);
}
}  // namespace

KV_EXPORT void kcadGetConfPath(kv::PLongStr* path) { OutText(path, kv::cad::KcadFolders().ConfDir); }
KV_EXPORT void kcadGetBlocksPath(kv::PLongStr* path) { OutText(path, kv::cad::KcadFolders().BlocksDir); }
KV_EXPORT void getModelDir(kv::PLongStr* path) { OutText(path, kv::cad::KcadSetUp().ModelDir); }
KV_EXPORT void CallKcadUpdate() {}
