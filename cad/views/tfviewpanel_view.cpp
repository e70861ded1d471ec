// TFViewPanel's commands on the drawing: Esc and Enter, the construction reset,
// the view modes, show all, the saved view, visibility, the snap set, base-point mode and its
// marks, the context menu and the settings and calculator buttons.
#include <algorithm>
#include <cstring>

#include "cad/base/geo2d_table_queries.h"
#include "cad/base/geo2d_tables.h"
#include "cad/base/xb_opened_bases.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/kigi_element_search.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "cad/editor/tformsetup.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tfviewpanel.h"
#include "core/real48.h"
#include "graphics/kgr_view.h"
#include "graphicsdb/format/dog_record_views.h"
#include "platform/codepage.h"
#include "platform/application.h"

namespace kv::cad {

using platform::FromUtf8;

namespace {

// Snap buttons and the bits of the flag byte.
constexpr struct {
  const char* button;
  // Each entry has its own bit, and the bit order does not follow the button numbers. SB_Catch3
  // and SB_Catch4 pressed together give 0x01 | 0x20 = 0x21.
  uint8_t bit;
} kSnapBits[] = {{"SB_Catch3", 0x01}, {"SB_Catch1", 0x02}, {"SB_Catch2", 0x04},          {"SB_Catch5", 0x08},
                 {"SB_Catch6", 0x10}, {"SB_Catch4", 0x20}, {"smartSnapToolButton", 0x40}};

// Gives the project segment that view settings are written to, or null when the page is not an XML
// page or a segment is being applied. Handlers test the result, so settings changed while a
// segment is being applied are not written back into it.
tXBSegmentData* ViewProjectSegment() { return KcadXmlPage() && !KcadApplyingSegment() ? XbCurrentSegment() : nullptr; }

}  // namespace

void TFViewPanel::Redraw() {
  TDogPanel* dog = Dog();
  if (!dog) return;
  // An insertion takes precedence over a running program. The full base redraw is used only when
  // neither is going on.
  if (KcadModelLibrary().Inserting) dog->RedrawQuick(false);
  else if (running_) dog->RedrawQuick(true);
  else dog->RedrawBase(true);
}

// Drops the panel's view modes, runs the two debugger hooks where they are set, lets queued
// messages through and redraws last. Redraw fetches the panel again, so it does not rely on a
// pointer taken before the messages were processed.
void TFViewPanel::ButtonRefreshClick() {
  if (TDogPanel* dog = Dog()) dog->EndViewModes();
  TKcadDebuggerState& d = KcadDebuggerState();
  if (d.EndGeneration) d.EndGeneration();
  if (d.RefreshMarks) d.RefreshMarks();
  platform::ProcessMessages();
  Redraw();
}

// --- Esc and Enter ---

void TFViewPanel::AbortButtonClick() {
  // While the lock is set, Esc does nothing at all. Callers such as SB_BasePointClick and
  // copyCurrentMIClick then carry on without the reset they asked for.
  if (BusyLock) return;
  TDogPanel* dog = Dog();
  const TKcadRuntime& rt = KcadRuntime();
  if (rt.getCatchedCircles) {
    // Slots are numbered from 1 for the hooks and from 0 in the table, so slot 5 is table[4]. A
    // larger slot count needs a larger table as well.
    TKcadCaughtCircle table[5];
    rt.getCatchedCircles(table);
    for (int slot = 1; slot <= 5; ++slot)
      if (table[slot - 1].InUse) {
        if (dog) dog->StopBlinkTimer(slot);
        if (rt.qelDimDownCatchedCircle) rt.qelDimDownCatchedCircle(slot);
      }
  }
  TKcadModelLibrary& lib = KcadModelLibrary();
  lib.EditModel = false;
  // Esc in base-point mode puts back the origin saved when the mode was entered, which undoes
  // previews made by SetBasePointFromInput. The button is lifted here so that ResetConstruction
  // below no longer sees the mode.
  if (Down("SB_BasePoint")) {
    SetOrigin(SavedOriginX, SavedOriginY);
    SetDown("SB_BasePoint", false);
    ShowBasePointFields(false);
  }
  KcadInspector().ChangedVar = "AbortButtonClick";
  if (Modelling && running_)
    if (TFKigiDeb* deb = KigiDeb()) deb->ProgramChanged = deb->BreakRequested = true;
  // CancelInsert runs while Inserting is still true. The flag is cleared before the redraw, and
  // one undo step is taken unless this was the first run, the page kind is 4 or there is no undo
  // object.
  if (lib.Inserting) {
    if (lib.CancelInsert) lib.CancelInsert();
    lib.Inserting = false;
    if (dog) dog->RedrawBase(false);
    if (!lib.FirstRun && PageKind() != 4 && KcadUndo()) {
      KcadUndo()->Undo(1);
      UndoStateChanged();
    }
  }
  const bool editStroke = Down("SB_EditStroke");
  if (KcadInspector().ClearObject) KcadInspector().ClearObject();
  if (HasView()) {
    ResetConstruction();
    SetStageCursor();
  }
  if (editStroke) {
    // No redraw is asked for here because RedrawBase follows at the end of this branch.
    ClearHatchBoundary(false);
    // Page 0 holds records too: only -1 means none.
    if (NewHatchPage >= 0) {
      // A hatch record created during the edit is deleted. Its address is then reset to -1, so a
      // second Esc cannot delete at the same place again.
      if (rt.deleteRecordFromAddr) rt.deleteRecordFromAddr(1, NewHatchPage, NewHatchOffset);
      NewHatchPage = NewHatchOffset = -1;
      HatchPage = HatchOffset = -1;
    } else if (KcadDebuggerState().RunProgram) {
      // With no new record to remove, the program is run again instead.
      KcadDebuggerState().RunProgram();
    }
    if (dog) dog->RedrawBase(true);
  }
  if (rt.ResetFindRange) rt.ResetFindRange();
  // A block insertion still pending survives Esc: its button is pressed again and the select mode
  // is entered anew, after everything above has been reset.
  if (lib.BlockInsertPending) {
    if (rt.saveActSet) rt.saveActSet();
    BlockInsertButton.Down = true;
    SB_SelectModeClick(11009);
  }
}

// Enter has one meaning at a time. Hatch editing comes first and returns at once, without setting
// the return key; then a running insertion is confirmed; then base-point mode is accepted.
void TFViewPanel::confirmationButtonClick() {
  if (Down("SB_EditStroke")) {
    if (OtherCommand) OtherCommand("WriteHatchStatement");
    return;
  }
  if (const auto ret = KcadRuntime().kcadSetReturnKey) ret();
  TKcadModelLibrary& lib = KcadModelLibrary();
  if (lib.Inserting) {
    if (lib.TB_OkClick) lib.TB_OkClick();
  } else if (Down("SB_BasePoint")) {
    // The button is lifted first so that SB_BasePointClick takes its leaving branch, which hides
    // the fields and clears the status text. SetOrigin then stores the base already held by the
    // panel, since earlier previews did not write it to the project segment.
    SetDown("SB_BasePoint", false);
    SB_BasePointClick();
    if (TDogPanel* dog = Dog()) SetOrigin(dog->BaseX, dog->BaseY);
    if (HasView()) ResetConstruction();
  }
}

void TFViewPanel::SetStageCursor() {
  TDogPanel* dog = Dog();
  if (!dog || !dog->View) return;
  const int32_t stage = dog->Kind();
  int cursor = -2;
  if (stage >= 1 && stage <= 4) {
    // Kinds 1 to 4 give cursors 7 to 10, or 57 to 60 when CursType is 0. For kind 2 that is 8 or
    // 58. Other kinds keep -2.
    cursor = 6 + stage;
    if (KcadSetUp().CursType == 0) cursor += 50;
  }
  dog->SetPanelCursor(cursor);
}

void TFViewPanel::ResetConstruction() {
  TDogPanel* dog = Dog();
  if (!dog || !dog->View) return;
  if (Down("SB_BasePoint")) ShowBasePointFields(false);
  // The kind is read before the reset, so the test below judges the state on entry. If a kind was
  // set then, the kind buttons, the available kinds and the status text stay as they are; a call
  // made with no kind set restores all four.
  const int32_t stage = dog->Kind();
  dog->ResetConstructionState();
  if (stage == kKindNone) {
    if (e_.Main && e_.Main->InspectG) {
      TFInspectG& g = *e_.Main->InspectG;
      for (const char* b : {"BPoint_E", "BLine_E", "BCircle_E", "BKon_E"})
        if (TKtToolButton* t = g.Button(b)) t->Down = true;
      g.SetKindsEnabled(true, true, true, true);
    }
    dog->Available() = {true, true, true, true};
    if (e_.Main) e_.Main->SetStatusText("");
  }
  const TKcadRuntime& rt = KcadRuntime();
  KcadModelLibrary().ChoiceMode = false;
  HatchPage = HatchOffset = -1;
  if (rt.BreakFinded) rt.BreakFinded();
  if (rt.ResetActiveSetNum) rt.ResetActiveSetNum();
  dog->PendingScreenRestores = 0;
  dog->SaveScreenBitmap();
  EndViewModes();
  dog->ModelHLMode = 1;
  dog->SetElemsHLMode(dog->Active() ? 0 : 1);
  dog->SetCatchHLMode(0);
  // This has to come after EndViewModes, which may put back the cursor saved by a view mode and
  // would otherwise overwrite the stage cursor.
  SetStageCursor();
}

// Ends move, resize and zoom without storing the view in the segment, unlike releasing the button
// through ApplyViewMode. The saved cursor is put back only if one of the three buttons was down.
void TFViewPanel::EndViewModes() {
  TDogPanel* dog = Dog();
  if (dog) dog->EndViewModes();
  for (const char* b : {"MoveButton", "IncDecButton", "ZoomButton"})
    if (Down(b)) {
      SetDown(b, false);
      if (dog) dog->SetPanelCursor(savedCursor_);
    }
  if (dog) dog->DragEnabled = true;
}

// --- view modes ---

void TFViewPanel::ApplyViewMode(std::string_view button) {
  TDogPanel* dog = Dog();
  if (!dog) return;
  const bool down = Down(button);
  static constexpr struct {
    const char* name;
    int cursor;
  } kCursors[] = {{"MoveButton", 4}, {"IncDecButton", 2}, {"ZoomButton", 1}};
  if (down) {
    // A mode of the group replaces the one before it: the saved cursor stays the one before.
    bool other = false;
    // If the panel had cursor 7 and Move changed it to 4, pressing Zoom finds Move still shown.
    // savedCursor_ therefore stays 7, and releasing Zoom brings back 7 rather than 4.
    for (const auto& k : kCursors) other |= button != k.name && modeShown_ == k.name;
    if (!other) savedCursor_ = static_cast<int16_t>(dog->PanelCursor());
    dog->EndViewModes();
    if (button == "MoveButton") dog->DragEnabled = false;
    else if (dog->View) dog->View->SetShowCursor(false);
    for (const auto& k : kCursors)
      if (button == k.name) dog->SetPanelCursor(k.cursor);
    modeShown_ = std::string(button);
  } else {
    dog->SetPanelCursor(savedCursor_);
    modeShown_.clear();
    if (button == "MoveButton") dog->DragEnabled = true;
    // Move stores the window on an XML page, while the other two modes store it only on page kind
    // 3.
    const bool store = button == "MoveButton" ? XmlPage() : PageKind() == 3;
    if (tXBSegmentData* seg = ViewProjectSegment(); store && seg && dog->View) {
      double x1, x2, y1, y2;
      // GetWorldWindow returns both x values and then both y values, but SetCurrentView takes
      // corner by corner. The argument orders differ on purpose and must not be aligned.
      dog->View->GetWorldWindow(x1, x2, y1, y2);
      seg->SetCurrentView(x1, y1, x2, y2);
    }
  }
  if (button != "ZoomButton") Redraw();
}

void TFViewPanel::MoveButtonClick() { ApplyViewMode("MoveButton"); }
void TFViewPanel::IncDecButtonClick() { ApplyViewMode("IncDecButton"); }
void TFViewPanel::ZoomButtonClick() { ApplyViewMode("ZoomButton"); }

void TFViewPanel::ShowAllBtnClick() {
  TDogPanel* dog = Dog();
  if (!dog) return;
  // The mark stays set through the output and the redraw, and is cleared before the closing
  // refresh.
  dog->ShowAllMark = true;
  const TKcadLayerForm& layers = KcadLayerForm();
  // The list index counts from 0 and layers from 1, so index 0 asks for layer 1. Without a
  // selected view, -1 is passed to both the geometry and the graphics output.
  const int32_t layer = layers.SelectedView ? layers.SelectedIndex + 1 : -1;
  bool haveGeom = false, haveGraph = false;
  double g[4] = {0, 0, 0, 0}, s[4] = {0, 0, 0, 0};
  if (Down("SBShowGeom")) {
    bool empty = true;
    Geo2dGeometryExtents(g[0], g[1], g[2], g[3], Geo2dCurrentOwnerKey, empty, layer);
    haveGeom = !empty;
  }
  const TKcadRuntime& rt = KcadRuntime();
  if (Down("SBShowGraph") && rt.OutSegmToKCAD && rt.GetShell) {
    // The segment is put out first because GetShell reads the extents after that output. Asking
    // for them earlier would not reflect the layer chosen here.
    dog->OnRunTimeView([&] { rt.OutSegmToKCAD(1, 1, layer, {}); });
    rt.GetShell(&s[0], &s[1], &s[2], &s[3]);
    // An inverted shell is an empty segment, and so is one never measured.
    haveGraph = !(s[0] > s[2]) && !(s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0);
    if (rt.CorrectShell && haveGraph)
      rt.CorrectShell(Real48Encode(std::min(s[0], s[2])), Real48Encode(std::min(s[1], s[3])),
                      Real48Encode(std::max(s[0], s[2])), Real48Encode(std::max(s[1], s[3])));
  }
  // This window is used when neither geometry nor graphics has extents. With the margin added
  // below it becomes -21, -15, 441, 315.
  double w[4] = {0, 0, 420, 300};
  if (haveGeom && haveGraph) {
    w[0] = std::min(g[0], s[0]), w[1] = std::min(g[1], s[1]), w[2] = std::max(g[2], s[2]), w[3] = std::max(g[3], s[3]);
  } else if (haveGeom) {
    std::copy(g, g + 4, w);
  } else if (haveGraph) {
    std::copy(s, s + 4, w);
  }
  // The margin is a twentieth of the width and height on each side, so the window shown is a tenth
  // larger than the contents in both directions.
  const double dx = (w[2] - w[0]) / 20, dy = (w[3] - w[1]) / 20;
  ShownWindow = {w[0] - dx, w[1] - dy, w[2] + dx, w[3] + dy};
  if (dog->View) dog->View->SetWindowKeepAspect(ShownWindow[0], ShownWindow[1], ShownWindow[2], ShownWindow[3]);
  Redraw();
  if (tXBSegmentData* seg = ViewProjectSegment()) {
    // The shell gets the bare extents, and only measured ones, so the default window is not
    // recorded as the size of the drawing. The current view below gets the window with its margins
    // in either case.
    if (haveGeom || haveGraph) seg->SetShell(w[0], w[1], w[2], w[3]);
    seg->SetCurrentView(ShownWindow[0], ShownWindow[1], ShownWindow[2], ShownWindow[3]);
  }
  SetDown("ShowAllBtn", false);
  dog->ShowAllMark = false;
  if (KcadSetUp().CursType == 0) ButtonRefreshClick();
}

void TFViewPanel::SaveParBtnClick() {
  TDogPanel* dog = Dog();
  if (!dog || !dog->View) return;
  double x1, x2, y1, y2;
  dog->View->GetWorldWindow(x1, x2, y1, y2);
  // On page kind 3 the view belongs to the segment and the panel's own SavedView is left alone.
  // Elsewhere it is kept in the panel, and ViewSaved tells RestoreParBtnClick that there is
  // something to restore.
  if (tXBSegmentData* seg = ViewProjectSegment(); seg && PageKind() == 3) {
    seg->SetSavedView(x1, y1, x2, y2);
    return;
  }
  SavedView = {x1, y1, x2, y2};
  ViewSaved = true;
}

void TFViewPanel::RestoreParBtnClick() {
  TDogPanel* dog = Dog();
  if (!dog || !dog->View) return;
  if (tXBSegmentData* seg = ViewProjectSegment(); seg && PageKind() == 3) {
    TKTBox box = seg->GetSavedView();
    // A box whose corners coincide counts as nothing saved, just like an empty one, and the
    // segment's current view is used instead. A box that is flat in one direction only is still
    // accepted.
    if (box.Empty || (box.Min[0] == box.Max[0] && box.Min[1] == box.Max[1])) box = seg->GetCurrentView();
    SavedView = {box.Min[0], box.Min[1], box.Max[0], box.Max[1]};
    ViewSaved = true;
  }
  if (!ViewSaved) return;
  dog->View->SetWindowKeepAspect(SavedView[0], SavedView[1], SavedView[2], SavedView[3]);
  ButtonRefreshClick();
  if (tXBSegmentData* seg = ViewProjectSegment()) {
    double x1, x2, y1, y2;
    // The window is read back from the view, so the segment receives the one actually in force
    // after the aspect fit, not the one requested.
    dog->View->GetWorldWindow(x1, x2, y1, y2);
    seg->SetCurrentView(x1, y1, x2, y2);
  }
}

// --- visibility ---

namespace {

void StoreVisibility(TFViewPanel& p) {
  if (tXBSegmentData* seg = ViewProjectSegment()) {
    seg->SetShowGeometry(p.Down("SBShowGeom"));
    seg->SetShowGraphics(p.Down("SBShowGraph"));
  }
}

}  // namespace

void TFViewPanel::SBShowGeomClick() {
  if (KcadDebuggerState().RefreshMarks) KcadDebuggerState().RefreshMarks();
  // At least one of the two must stay visible. If only geometry is shown and its button is
  // released, graphics are switched on. The correction comes before the redraw and before
  // StoreVisibility, so both use the corrected pair.
  if (!Down("SBShowGeom") && !Down("SBShowGraph")) SetDown("SBShowGraph", true);
  if (TDogPanel* dog = Dog()) dog->RedrawBase(true);
  StoreVisibility(*this);
}

void TFViewPanel::SBShowGraphClick() {
  if (KcadDebuggerState().RefreshMarks) KcadDebuggerState().RefreshMarks();
  if (!Down("SBShowGeom") && !Down("SBShowGraph")) SetDown("SBShowGeom", true);
  TDogPanel* dog = Dog();
  // Switching graphics on drops a construction in progress; switching geometry on does not.
  if (dog && Down("SBShowGraph") && dog->Active()) dog->ResetConstructionState();
  if (dog) dog->RedrawBase(true);
  StoreVisibility(*this);
}

// --- snapping ---

void TFViewPanel::SB_Catch4Click(int32_t tag) {
  TDogPanel* dog = Dog();
  const bool grid = Down("SB_Catch4");
  // The redraws are needed only when the grid state really changes, because this handler also runs
  // for other snap tags. GridSnap keeps the old value until both are done.
  if (grid != GridSnap) {
    if (dog) {
      if (dog->View) dog->RedrawQuick(true);
      dog->RedrawBase(false);
    }
    GridSnap = grid;
  }
  TKcadDebuggerState& d = KcadDebuggerState();
  if (d.SetIntersectionSnap) d.SetIntersectionSnap(Down("SB_Catch6"));
  if (d.SetLastSnapKind) d.SetLastSnapKind(tag);
  // SnapFlags must be rebuilt before it is stored in the segment on the next line.
  RebuildSnapSet();
  if (tXBSegmentData* seg = ViewProjectSegment()) seg->SetSnaps(SnapFlags);
}

// Rebuilds the set and the flag byte from nothing, so the pressed buttons are the single source of
// both. The button's Tag selects the member of Catches, and the table's bit goes into SnapFlags.
// Buttons that do not exist are skipped.
void TFViewPanel::RebuildSnapSet() {
  Catches = {};
  uint8_t flags = 0;
  for (const auto& s : kSnapBits) {
    const TKtToolButton* b = Button(s.button);
    if (!b || !b->Down) continue;
    SnapSetInclude(Catches, static_cast<int>(b->Tag), true);
    flags |= s.bit;
  }
  SnapFlags = flags;
}

void TFViewPanel::GraphPopUpMenuClick(int32_t tag) {
  static constexpr const char* kModes[] = {"", "MoveButton", "IncDecButton", "ZoomButton", "ShowAllBtn"};
  if (tag >= 1 && tag <= 4) {
    Click(kModes[tag]);
    return;
  }
  if (tag == 5) {
    ButtonRefreshClick();
    return;
  }
  static constexpr struct {
    int32_t tag;
    const char* button;
  } kItems[] = {{11, "SB_Catch1"}, {12, "SB_Catch2"}, {13, "SB_Catch3"},
                {14, "SB_Catch4"}, {15, "SB_Catch5"}, {17, "SB_Catch6"}};
  if (tag == 16) {
    // Item 16 releases the six listed snaps. smartSnapToolButton is not in the list and keeps its
    // state.
    for (const auto& k : kItems) SetDown(k.button, false);
  } else {
    for (const auto& k : kItems)
      if (k.tag == tag) SetDown(k.button, true);
  }
  if (tag == 14) {
    SB_Catch4Click(4);
    return;
  }
  // Tags map to snap kinds by subtracting 10, so 13 passes 3. After item 16 the grid button is
  // already up while GridSnap is still true, so the handler sees a change and redraws without the
  // grid.
  if (tag >= 11 && tag <= 17 && GridSnap) SB_Catch4Click(tag - 10);
}

// --- base point ---

void TFViewPanel::SB_BasePointClick() {
  TDogPanel* dog = Dog();
  if (Down("SB_BasePoint")) {
    TKcadModelLibrary& lib = KcadModelLibrary();
    // The insertion is confirmed before AbortButtonClick is called, because that would cancel and
    // undo one still in progress.
    if (lib.Inserting && lib.TB_OkClick) lib.TB_OkClick();
    // This is the origin Esc returns to, so it must be taken before any new point is chosen.
    if (dog) SavedOriginX = dog->BaseX, SavedOriginY = dog->BaseY;
    // The button is up during the abort so that AbortButtonClick does not take this for leaving
    // base-point mode. It is pressed again straight after.
    SetDown("SB_BasePoint", false);
    AbortButtonClick();
    SetDown("SB_BasePoint", true);
    if (dog) {
      dog->ResetConstructionState();
      // Only points may be picked in this mode. The limit has to be set after the abort, whose
      // reset can make all four kinds available again.
      dog->Available() = {true, false, false, false};
    }
    if (e_.Main && e_.Main->InspectG) e_.Main->InspectG->SetKindsEnabled(true, false, false, false);
    if (e_.Main) e_.Main->SetStatusText(FromUtf8("Установка базовой точки чертежа. Укажите существующую точку..."));
    ShowBasePointFields(true);
    if (KcadDebuggerState().SetIntersectionSnap) KcadDebuggerState().SetIntersectionSnap(true);
    if (e_.Main) e_.Main->Window.RaiseDock(e_.Main->ToolForms[dwGeometry]->Dock);
  } else {
    ShowBasePointFields(false);
    if (e_.Main) e_.Main->SetStatusText("");
  }
  if (dog) dog->RedrawBase(true);
}

// Leaves the mode without touching the origin: a previewed base stays on the panel, and it is
// neither restored as by Esc nor stored as by Enter.
void TFViewPanel::EndBasePointMode() {
  if (!Down("SB_BasePoint")) return;
  ShowBasePointFields(false);
  SetDown("SB_BasePoint", false);
  if (e_.Main) e_.Main->SetStatusText("");
  Redraw();
}

void TFViewPanel::ShowBasePointFields(bool on) {
  BasePointFields = on;
  if (!e_.Main || !e_.Main->InspectG) return;
  TFInspectG& g = *e_.Main->InspectG;
  // The boxes from kBoxA on give way to the X and Y boxes while the mode is on, and come back when
  // it ends.
  for (int i = kBoxA; i < kBoxCount; ++i) {
    g.Boxes[i].SetVisible(!on);
    g.BoxLabels[i].SetVisible(!on);
  }
  if (!on) return;
  TDogPanel* dog = Dog();
  for (int i : {kBoxX, kBoxY}) {
    g.Boxes[i].SetEnabled(true);
    char text[48];
    // The number of decimals is held between 0 and 10. With ZNum 2 a base of 12.5 is shown as
    // 12.50; with ZNum 12 ten decimals are written.
    std::snprintf(text, sizeof text, "%.*f", std::clamp<int>(KcadSetUp().ZNum, 0, 10),
                  dog ? (i == kBoxX ? dog->BaseX : dog->BaseY) : 0.0);
    g.Boxes[i].SetText(text);
  }
}

void TFViewPanel::SetBasePointFromInput(bool fromCursor) {
  TDogPanel* dog = Dog();
  if (!dog) return;
  double x = 0, y = 0;
  if (fromCursor) {
    TKigiNearest found;
    if (!KigiFindNearestGeometry(found, true, dog->WorldX(), dog->WorldY(), {true, false, false, false}) ||
        found.Kind != kInputPoint)
      return;  // no point: the origin stays
    x = KigiPointX(found.Number);
    y = KigiPointY(found.Number);
  } else {
    if (!e_.Main || !e_.Main->InspectG) return;
    const auto value = [this](int box) {
      std::string t = e_.Main->InspectG->Boxes[box].Text();
      // An empty box or a lone minus sign counts as 0, and a decimal comma is accepted: "12,5"
      // gives 12.5.
      if (t.empty() || t == "-") t = "0";
      std::replace(t.begin(), t.end(), ',', '.');
      return std::strtod(t.c_str(), nullptr);
    };
    x = value(kBoxX);
    y = value(kBoxY);
  }
  // This is a preview. The panel and the segment header take the new base, but the project segment
  // does not until Enter calls SetOrigin. The fields are then filled again from the base just set.
  KcadSetOrigin(false, x, y);
  ShowBasePointFields(true);
  // Marks are kept for this one redraw only, so the flag must be cleared again right after it.
  if (KcadDebuggerState().SetKeepMarks) KcadDebuggerState().SetKeepMarks(true);
  dog->RedrawBase(true);
  if (KcadDebuggerState().SetKeepMarks) KcadDebuggerState().SetKeepMarks(false);
}

// Sets the origin in up to three places: the editor's panel, the current segment's header record
// and, only with store set, the project segment. The header is skipped when no segment is current
// or one of the five hooks is absent.
void KcadSetOrigin(bool store, double x, double y) {
  TKcadEditor* e = KcadEditor();
  if (e && e->Dog) e->Dog->BaseX = x, e->Dog->BaseY = y;
  const TKcadRuntime& rt = KcadRuntime();
  const int32_t segment = KcadProjectTree().CurrentSegment;
  if (segment > 0 && rt.GetSegmHeader && rt.GetData1 && rt.GetBuff && rt.PutBuff && rt.GetBaseAdr) {
    TDogSegmentHeader header{};
    rt.GetSegmHeader(segment, &header);
    rt.GetData1(segment);
    int32_t page = -1, offset = -1;
    uint8_t code = 0;
    // GetBaseAdr and GetBuff take no segment number, so they must follow GetData1 for the segment
    // meant.
    rt.GetBaseAdr(&page, &offset, &code);
    alignas(8) uint8_t record[8192] = {};
    rt.GetBuff(record);
    // The whole record is read, two fields are changed and it is written back, which preserves the
    // rest. Real48 holds fewer digits than a double, so the stored base may differ slightly from
    // the panel's.
    TDogSegmentHeaderEdit(record).SetBaseXRaw(Real48Encode(x));
    TDogSegmentHeaderEdit(record).SetBaseYRaw(Real48Encode(y));
    if (offset >= 0) rt.PutBuff(record, offset);
  }
  if (store)
    if (tXBSegmentData* seg = ViewProjectSegment()) seg->SetBasePoint(x, y);
}

void TFViewPanel::SetOrigin(double x, double y) {
  KcadSetOrigin(true, x, y);
  TKcadDebuggerState& d = KcadDebuggerState();
  if (d.SetKeepMarks) d.SetKeepMarks(true);
  if (TDogPanel* dog = Dog()) dog->RedrawBase(true);
  if (d.SetKeepMarks) d.SetKeepMarks(false);
}

// Only records the state that DrawBasePointMarks reads; nothing is redrawn here.
void TFViewPanel::SetRotBasePointInfo(bool hide, double x, double y) {
  RotBaseShown = hide ? 0 : 1;
  RotBaseX = hide ? 0 : x;
  RotBaseY = hide ? 0 : y;
}

void TFViewPanel::DrawBasePointMarks() {
  TDogPanel* dog = Dog();
  if (!dog || !dog->View) return;
  const tSetUpRec& s = KcadSetUp();
  const bool origin = Down("SB_BasePoint") || s.BasePointVisible;
  if (!origin && !RotBaseShown) return;
  TKGRView& v = *dog->View;
  v.SetCopyMode();
  v.SetLineStyle(1);
  // Fills two opposite quarters of a square around the point and outlines the whole. It leaves the
  // pen in the line colour, so the cross lines drawn after it depend on being called second.
  const auto squares = [&v, &s](int x, int y, int h) {
    const auto colour = static_cast<platform::TColor>(s.PointCol);
    v.PixelFillRect(x, y, x + h, y + h, colour);
    v.PixelFillRect(x - h, y - h, x, y, colour);
    v.SetPenColorRGB(colour);
    v.PixelLine(x - h, y - h, x + h, y - h);
    v.PixelLine(x + h, y - h, x + h, y + h);
    v.PixelLine(x + h, y + h, x - h, y + h);
    v.PixelLine(x - h, y + h, x - h, y - h);
    v.SetPenColorRGB(static_cast<platform::TColor>(s.LineCol));
  };
  if (origin) {
    int32_t x = 0, y = 0;
    v.WorldToPixel(x, y, dog->BaseX, dog->BaseY);
    squares(x, y, 8);
    // The origin's arms are uneven, 24 pixels towards smaller y and larger x and 8 the other way,
    // which tells it from the rotation mark with its equal arms of 12.
    v.PixelLine(x, y - 24, x, y + 8);
    v.PixelLine(x - 8, y, x + 24, y);
  }
  if (RotBaseShown) {
    int32_t x = 0, y = 0;
    v.WorldToPixel(x, y, RotBaseX, RotBaseY);
    squares(x, y, 6);
    v.PixelLine(x, y - 12, x, y + 12);
    v.PixelLine(x - 12, y, x + 12, y);
  }
}

// --- context menu ---

void TFViewPanel::GraphPopupMenuPopup() {
  TDogPanel* dog = Dog();
  int32_t page = -1, offset = -1;
  const bool found = dog && !dog->Active() && FoundRecord && FoundRecord(page, offset);
  TViewMenuItem* copy = MenuItem("copyCurrentMI");
  TViewMenuItem* del = MenuItem("delCurrentMI");
  if (found) {
    // The address is kept from the moment the menu opens, so the copy and delete items act on that
    // record even if the cursor has moved since.
    PopupPage = page, PopupOffset = offset;
    copy->Enabled = del->Enabled = true;
  } else {
    PopupPage = PopupOffset = -1;
    copy->Enabled = false;
    // Without a record, deletion is still offered for highlighted geometry, which matches the
    // second branch of delCurrentMIClick.
    del->Enabled = GeometryHighlighted && GeometryHighlighted();
  }
  MenuItem("undoMI")->Enabled = Button("SB_BackStep")->Enabled;
  MenuItem("redoMI")->Enabled = Button("SB_ForwStep")->Enabled;
  if (dog) dog->MenuShownMark = false;
  static constexpr struct {
    const char* item;
    const char* button;
  } kItems[] = {{"G11", "SB_Catch1"}, {"G12", "SB_Catch2"}, {"G13", "SB_Catch3"},
                {"G14", "SB_Catch4"}, {"G15", "SB_Catch5"}, {"G17", "SB_Catch6"}};
  bool any = false;
  for (const auto& k : kItems) {
    MenuItem(k.item)->Checked = Down(k.button);
    any |= Down(k.button);
  }
  // The "none" item is checked when all six listed snaps are up; the smart snap button is not
  // counted.
  MenuItem("G16")->Checked = !any;
  const TKcadModelLibrary& lib = KcadModelLibrary();
  const bool angles = lib.Inserting && KcadInspector().HasExternalValueRow && KcadInspector().HasExternalValueRow();
  for (const char* a : {"PopUp_Ang0", "PopUp_Ang90", "PopUp_Ang180", "PopUp_Ang270"}) MenuItem(a)->Visible = angles;
  for (const char* g : {"PopUp_Point", "PopUp_Line", "PopUp_Cirkle", "PopUp_Prof"}) MenuItem(g)->Visible = !lib.Inserting;
}

void TFViewPanel::copyCurrentMIClick() {
  // The address is copied before the abort, which runs hooks and redraws, so the copy does not
  // depend on what happens to the members meanwhile.
  const int32_t page = PopupPage, offset = PopupOffset;
  AbortButtonClick();
  int32_t done = 0, code = 0, outPage = -1, outOffset = -1;
  if (const auto copy = KcadRuntime().copyRecordFromAddr; copy && page >= 0)
    copy(1, page, offset, 0, &done, &code, &outPage, &outOffset);
  if (done && e_.Main) {
    ModeSwitchPending = true;
    e_.Main->ButtonState(FromUtf8("Черчение"), 12001, 2, nullptr);
  } else {
    ButtonRefreshClick();
  }
}

void TFViewPanel::delCurrentMIClick() {
  if (PopupPage >= 0) {
    if (const auto del = KcadRuntime().deleteRecordFromAddr) del(1, PopupPage, PopupOffset);
    ButtonRefreshClick();
    if (!running_ && KcadDebuggerState().RunProgram) KcadDebuggerState().RunProgram();
    return;
  }
  if (GeometryHighlighted && GeometryHighlighted() && DeleteGeometryUnderCursor) DeleteGeometryUnderCursor();
}

void TFViewPanel::PopUp_AngClick(int32_t angle) {
  if (KcadInspector().SetExternalValue) KcadInspector().SetExternalValue(angle);
}

void TFViewPanel::newElemMIClick(int32_t item) {
  TDogPanel* dog = Dog();
  if (!dog || !e_.Main || !e_.Main->InspectG) return;
  // The empty first entry lets item numbers 1 to 4 index the table directly. Item 4 starts the
  // contour builder, the others a single element.
  static constexpr const char* kButtons[] = {"", "BPoint_D", "BLine_D", "BCircle_D", "SBContBuild"};
  if (item < 1 || item > 4) return;
  TFInspectG& g = *e_.Main->InspectG;
  for (int i = 1; i <= 4; ++i)
    if (TKtToolButton* b = g.Button(kButtons[i])) b->Down = i == item;
  if (item <= 3) dog->BPoint_DClick(item, true);
  else dog->SBContBuildClick(1);
}

void TFViewPanel::newDrawMIClick(int32_t tag) {
  if (e_.Main) e_.Main->ButtonState(FromUtf8("Черчение"), tag, 2, nullptr);
}

// --- other buttons ---

void TFViewPanel::SetUpBtnClick() {
  TKcadModelLibrary& lib = KcadModelLibrary();
  if (lib.Inserting) {
    if (lib.TB_OkClick) lib.TB_OkClick();
    if (lib.ResetRunState) lib.ResetRunState();
  }
  TDogPanel* dog = Dog();
  // The cursor is noted before the settings open and put back afterwards. The new field colours
  // are applied before ButtonRefreshClick so that its redraw uses them.
  const int saved = dog ? dog->PanelCursor() : -2;
  if (ShowSettings) ShowSettings();
  else if (e_.SetUpForm) e_.SetUpForm->Execute();
  if (dog && dog->View) {
    const tSetUpRec& s = KcadSetUp();
    dog->View->SetColor(static_cast<platform::TColor>(s.FieldCol));
    dog->View->SetBackColorRGB(static_cast<platform::TColor>(s.FieldCol));
    dog->SetPanelCursor(saved);
  }
  LoadFontList();
  ButtonRefreshClick();
  if (lib.RestoreBlockBase) lib.RestoreBlockBase();
  if (lib.RepaintPreview) lib.RepaintPreview();
  SetDown("SetUpBtn", false);
}

void TFViewPanel::CalcBtnClick() {
  platform::TComboBoxControl* field = nullptr;
  // The focused box is looked up before the calculator opens, as focus may move while it is shown.
  // An empty result leaves the box unchanged.
  if (e_.Main && e_.Main->InspectG && e_.Main->InspectG->FocusedBox) field = e_.Main->InspectG->FocusedBox();
  const std::string input = field ? field->Text() : std::string();
  std::string result;
  if (ShowCalculator) result = ShowCalculator(input);
  SetDown("CalcBtn", false);
  if (field && !result.empty()) {
    field->SetText(result);
    // Sending Enter makes the box handle the result like a typed value.
    field->SendKey(0x0D, 0, '\r');
  }
}

void TFViewPanel::autoLockToolButtonClick() {
  if (tXBSegmentData* seg = ViewProjectSegment(); seg && PageKind() == 3) seg->SetAutoLock(Down("autoLockToolButton"));
}

void TFViewPanel::filterToolButtonClick() {
  if (OtherCommand) OtherCommand("filterToolButton");
}

bool TFViewPanel::IsHatchEditMode() const { return Down("SB_EditStroke"); }

void TFViewPanel::ClearHatchBoundary(bool redraw) {
  // With no boundary nothing happens, not even the reset of the hatch address or the ClearObject
  // call.
  if (HatchBoundary.empty()) return;
  HatchBoundary.clear();
  HatchPage = HatchOffset = -1;
  if (redraw) ButtonRefreshClick();
  if (KcadInspector().ClearObject) KcadInspector().ClearObject();
}

}  // namespace kv::cad
