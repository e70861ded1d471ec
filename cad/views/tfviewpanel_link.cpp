// The view panel hooked to the drawing panel, the debugger, the undo store and the run-time,
// and the nine exports the run-time binds by name.
#include <cstring>

#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/tdogpanel.h"
#include "cad/views/kcad_view_panel_exports.h"
#include "cad/views/kigi_debugger.h"
#include "cad/views/tfviewpanel.h"
#include "platform/ini_file.h"
#include "platform/paths.h"

namespace kv::cad {

namespace {

// The page's drawing is what its program makes (a project's page) and the program has lines
// or steps to go back to. An old base's page has records of its own: the store's steps.
bool ProgramDrawn() {
  const TFKigiDeb* d = KigiDeb();
  return KcadXmlPage() && d && (!d->Lines().empty() || d->CanUndoProgram() || d->CanRedoProgram());
}

// The debugger's run of a compiled object as the panel hooks it: a busy cursor the program
// leaves set is cleared whenever KCADCallSub returns. The run it wraps comes back on Detach,
// so the debugger, which may outlive the panel, never keeps a panel that is gone.
struct TViewPanelCallSub {
  TFViewPanel* Panel = nullptr;
  std::function<int32_t(const std::string&)> Previous;
  int32_t operator()(const std::string& object) const {
    const int32_t result = Previous ? Previous(object) : -1;
    Panel->ClearBusy();
    return result;
  }
};

}  // namespace

void TFViewPanel::Attach() {
  TDogPanel* dog = Dog();
  if (dog) {
    dogButtonDown_ = dog->ButtonDown;
    dog->ButtonDown = [this](std::string_view name) {
      if (const TKtToolButton* b = Button(name)) return b->Down;
      return dogButtonDown_ ? dogButtonDown_(name) : false;
    };
    dog->Hooks.SetButton = [this](std::string_view name, bool down) {
      SetDown(name, down);
      if (!down && modeShown_ == name) {
        if (TDogPanel* d = Dog()) d->SetPanelCursor(savedCursor_);
        modeShown_.clear();
      }
    };
    dog->Hooks.Popup = [this](int x, int y) {
      TDogPanel* d = Dog();
      const platform::TPoint p = d && d->View ? d->View->ScreenPoint(x, y) : platform::TPoint{x, y};
      PopupMenu("GraphPopupMenu", p.x, p.y);
    };
    dog->Hooks.DrawBasePointMarks = [this] { DrawBasePointMarks(); };
    // An element the panel exports goes into the program with the construction that made it:
    // the same undo step.
    dog->AutoExporter.Hooks.AddLineInModel = [](const std::string& statement, int32_t code) {
      if (TFKigiDeb* deb = KigiDeb()) {
        // An element exported again (a contour rounded after it was drawn) is drawn once, as
        // it is now: its earlier line goes.
        bool again = false;
        for (int32_t i = deb->LineCount() - 1; i >= 0; --i)
          if (deb->Lines()[static_cast<size_t>(i)] == statement) deb->DeleteProgramLine(i, true), again = true;
        deb->AddLineInModel(statement, -1, -1, code, 0, -1, 0, 0, -1, -1, false);
        if (again) deb->RedrawFromProgram();
        else deb->RunProgram(true);
        deb->DrawingStep();
      }
    };
    dogRunTimeMouseDown_ = dog->Hooks.RunTimeMouseDown;
    dog->Hooks.RunTimeMouseDown = [this](platform::TMouseButton button, unsigned shift, double x, double y) {
      if (Down("SB_BasePoint") && button == platform::mbLeft) return SetBasePointFromInput(true);
      if (dogRunTimeMouseDown_) dogRunTimeMouseDown_(button, shift, x, y);
    };
  }
  // The step buttons follow the store: the debugger's undo and redo are the store's.
  TKcadDebuggerState& d = KcadDebuggerState();
  // A drawing its program makes steps with its program (the run redraws it); the store's
  // record steps are for the others.
  if (!d.TB_UndoClick)
    d.TB_UndoClick = [] {
      if (ProgramDrawn()) KigiDeb()->UndoProgram();
      else if (ObUndo* u = KcadUndo()) u->Undo(1);
    };
  if (!d.TB_RedoClick)
    d.TB_RedoClick = [] {
      if (ProgramDrawn()) KigiDeb()->RedoProgram();
      else if (ObUndo* u = KcadUndo()) u->Redo();
    };
  if (!d.CanUndo)
    d.CanUndo = [] {
      if (ProgramDrawn()) return KigiDeb()->CanUndoProgram();
      return KcadUndo() && !KcadUndo()->UndoFile().IsEmpty();
    };
  if (!d.CanRedo)
    d.CanRedo = [] {
      if (ProgramDrawn()) return KigiDeb()->CanRedoProgram();
      return KcadUndo() && !KcadUndo()->RedoFile().IsEmpty();
    };
  KcadUndoHooks().Changed = [this] { UpdateStepButtons(); };
  if (TFKigiDeb* deb = KigiDeb()) {
    deb->PanelBusy = [this] { return running_; };
    deb->CurrentAttributes = [this](tDebLineData& line) {
      line.LineType = static_cast<uint8_t>(LineStyle);
      line.Colour = static_cast<uint8_t>(Colour);
      line.Layer = static_cast<uint8_t>(Layer);
      line.FontRow = static_cast<uint8_t>(FontIndex);
      line.FontSize = FontSize;
    };
    deb->CallSub = TViewPanelCallSub{this, deb->CallSub};
  }
  if (!HelpAddress)
    HelpAddress = [](const std::string& key) {
      platform::IniFile ini;
      if (!ini.Load(platform::NativePath(KcadFolders().LibraryDir + "kcadhelp.ini"))) return std::string();
      return ini.ReadString("Help", key, "");
    };
  // The user tool buttons' clicks are the panel's.
  if (e_.Main) e_.Main->UserToolClick = [this](int32_t tag) { SB_SelectModeClick(tag); };
  UpdateStepButtons();
  UpdateCaption();
  EnableProjectCommands(true);
}

void TFViewPanel::Detach() {
  if (TDogPanel* dog = Dog()) {
    dog->Hooks.SetButton = nullptr;
    dog->Hooks.Popup = nullptr;
    dog->Hooks.DrawBasePointMarks = nullptr;
    dog->Hooks.RunTimeMouseDown = std::move(dogRunTimeMouseDown_);
    dog->ButtonDown = std::move(dogButtonDown_);
  }
  dogRunTimeMouseDown_ = nullptr;
  dogButtonDown_ = nullptr;
  KcadUndoHooks().Changed = nullptr;
  KcadDebuggerState() = {};
  if (TFKigiDeb* deb = KigiDeb()) {
    deb->PanelBusy = nullptr;
    deb->CurrentAttributes = nullptr;
    // Only while the run is still this panel's: one set over it since stays as it is.
    if (const auto* mine = deb->CallSub.target<TViewPanelCallSub>(); mine && mine->Panel == this) {
      auto previous = mine->Previous;
      deb->CallSub = std::move(previous);
    }
  }
  if (e_.Main) e_.Main->UserToolClick = nullptr;
}

}  // namespace kv::cad

using kv::cad::KcadViewPanel;
using kv::cad::TFViewPanel;

KV_EXPORT void EnvInfo(int32_t* lineStyle, int32_t* colour, int32_t* snap, int32_t* layer, int32_t* one,
                       int32_t* movement, int32_t* fontIndex, double* fontSize, double* capture, int32_t* fontAngle,
                       kv::ShortString* fontName, int32_t* fromPick) {
  TFViewPanel* p = KcadViewPanel();
  if (!p) return;
  const TFViewPanel::TEnvInfo r = p->EnvInfo(255);
  if (lineStyle) *lineStyle = r.LineStyle;
  if (colour) *colour = r.Colour;
  if (snap) *snap = r.Snap;
  if (layer) *layer = r.Layer;
  if (one) *one = r.One;
  if (movement) *movement = r.Movement;
  if (fontIndex) *fontIndex = r.FontIndex;
  if (fontSize) *fontSize = r.FontSize;
  if (capture) *capture = r.Capture;
  if (fontAngle) *fontAngle = r.FontAngle;
  if (fontName) fontName->Assign(r.FontName);
  if (fromPick) *fromPick = r.FromPick;
}

KV_EXPORT void GetKcadFonts(uint8_t* buffer) {
  if (TFViewPanel* p = KcadViewPanel()) p->GetKcadFonts(buffer);
  else if (buffer) std::memset(buffer, 0, 20 * 21);
}

KV_EXPORT int32_t GetKcadMode() {
  TFViewPanel* p = KcadViewPanel();
  return p ? p->GetKcadMode() : 1;
}

KV_EXPORT void kcadSetBlockPoint(double x, double y) {
  if (TFViewPanel* p = KcadViewPanel()) p->BlockPointX = x, p->BlockPointY = y;
  if (const auto go = kv::cad::KcadRuntime().continueWriteBlock) go(x, y);
}

KV_EXPORT void callKCADBreak() {
  if (TFViewPanel* p = KcadViewPanel()) p->AbortButtonClick();
}

KV_EXPORT const uint8_t* kcadGetCatches(uint8_t* destination) {
  if (destination) std::memcpy(destination, kv::cad::Catches.data(), kv::cad::Catches.size());
  return kv::cad::Catches.data();
}

KV_EXPORT void SetRotBasePointInfo(uint8_t hide, double x, double y) {
  if (TFViewPanel* p = KcadViewPanel()) p->SetRotBasePointInfo(hide != 0, x, y);
}

KV_EXPORT void setKcadDefault(uint32_t lineStyle, uint32_t colour, kv::PLongStr font, double size, uint32_t layer) {
  if (TFViewPanel* p = KcadViewPanel()) p->SetKcadDefault(lineStyle, colour, std::string(kv::LongStrView(font)), size, layer);
}

KV_EXPORT void setKcadModeStr(kv::PLongStr name) {
  if (TFViewPanel* p = KcadViewPanel()) p->SetKcadModeStr(kv::LongStrView(name));
}
