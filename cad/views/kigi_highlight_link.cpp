// The highlighter's hooks on the editor of the library: the drawing panel's cursor, base point,
// catch zone and element drawing, the view panel's visibility buttons, the settings' catch
// colour and the run-time's graphics search and range drawing, bound by name.
#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_snap_set.h"
#include "cad/editor/kigi_tables.h"
#include "cad/editor/tdogpanel.h"
#include "cad/views/kcad_layer_exports.h"
#include "cad/views/kigi_highlight.h"
#include "cad/views/tflayer_form.h"
#include "cad/views/tfviewpanel.h"
#include "platform/library.h"

namespace kv::cad {

namespace {

struct TGraphicsCalls {
  uint8_t (*FindGraphObj)(double x, double y, const void* codes, int32_t layer, double* distance, int32_t* page,
                          int32_t* offset, int32_t* modelPage, int32_t* modelOffset) = nullptr;
  void (*ShowRange)(int32_t p1, int32_t o1, int32_t p2, int32_t o2, int32_t colour, uint8_t mode, int32_t* code,
                    void* info) = nullptr;
};

// Looks the run-time's functions up on the first call and keeps the result for good.
// GetModuleHandle finds only a module that is already loaded, and bound is set before the lookup,
// so the first call has to come after Qel3.dll is loaded; otherwise both pointers stay null.
// Callers must test a pointer before using it.
TGraphicsCalls& Calls() {
  static TGraphicsCalls calls;
  static bool bound = false;
  if (!bound) {
    bound = true;
    platform::HMODULE lib = platform::GetModuleHandle("Qel3.dll");
    if (lib) {
      calls.FindGraphObj = reinterpret_cast<decltype(calls.FindGraphObj)>(platform::GetProcAddress(lib, "FindGraphObj"));
      calls.ShowRange = reinterpret_cast<decltype(calls.ShowRange)>(platform::GetProcAddress(lib, "ShowRange"));
    }
  }
  return calls;
}

// Gives null while there is no editor or no drawing panel, so each hook asks again on every call
// instead of keeping the pointer.
TDogPanel* Panel() {
  TKcadEditor* e = KcadEditor();
  return e && e->Dog ? e->Dog.get() : nullptr;
}

bool ViewDown(const char* button) {
  const TFViewPanel* v = KcadViewPanel();
  return v && v->Down(button);
}

}  // namespace

void KigiBindHighlightHooks(TKigiHighlightHooks& h) {
  h.ShowGeometry = [] { return ViewDown("SBShowGeom"); };
  h.ShowGraphics = [] { return ViewDown("SBShowGraph"); };
  h.Cursor = [](double& x, double& y) {
    if (const TDogPanel* p = Panel()) x = p->CursorX(), y = p->CursorY();
  };
  h.Origin = [](double& x, double& y) {
    if (const TDogPanel* p = Panel()) x = p->BaseX, y = p->BaseY;
  };
  h.CatchTolerance = [] { return KigiCatchTolerance(); };
  h.CatchColour = [] { return KcadSetUp().CatchCol; };
  h.DrawElement = [](int32_t kind, int32_t number, int32_t colour) {
    if (TDogPanel* p = Panel()) p->HighlightElement(kind, number, colour);
  };
  h.RestoreScreen = [] {
    if (TDogPanel* p = Panel()) p->ScreenShotPut(false, true);
  };
  h.LitChanged = [](bool element, bool range) {
    TDogPanel* p = Panel();
    if (!p) return;
    int32_t& marks = p->PendingScreenRestores;
    // Both highlight bits are cleared before the current ones are set, so a call with element true
    // and range false drops an earlier range mark; the other pending restores stay.
    marks &= ~(kRestoreHighlightedElement | kRestoreFoundRange);
    if (element) marks |= kRestoreHighlightedElement;
    if (range) marks |= kRestoreFoundRange;
  };
  h.SnapFlag8 = [] { return SnapSetHas(Catches, 8); };
  // Acts the same for switching on and off, as the flag is ignored.
  h.VariationSwitched = [](bool) {
    if (TFViewPanel* v = KcadViewPanel(); v && v->Down("SB_BasePoint")) v->SetDown("SB_BasePoint", false);
    if (TDogPanel* p = Panel()) {
      p->AbortConstruction();
      p->ReleaseGeometryButtons();
    }
  };
  h.FindGraphObj = [](double x, double y) {
    TKigiGraphFound g;
    if (!Calls().FindGraphObj) return g;
    // The layer selected in the layer form while it shows that layer alone, else every visible one.
    const TFLayer* layers = KcadLayers();
    // Tree rows count from 0 and the layers passed to the search from 1, so row 0 goes out as 1;
    // -1 means no single layer.
    const int32_t layer =
        layers && layers->SelectedView && layers->layersTree.Selected() >= 0 ? layers->layersTree.Selected() + 1 : -1;
    g.Found = Calls().FindGraphObj(x, y, nullptr, layer, &g.Distance, &g.Page, &g.Offset, &g.ModelPage, &g.ModelOffset);
    return g;
  };
  h.ShowRange = [](int32_t p1, int32_t o1, int32_t p2, int32_t o2, int32_t colour) {
    // Stays 0 when ShowRange is not bound.
    int32_t code = 0;
    if (Calls().ShowRange) Calls().ShowRange(p1, o1, p2, o2, colour, 0, &code, nullptr);
    return code;
  };
}

}  // namespace kv::cad

namespace kv::cad {

namespace {

// Mouse moves over the drawing panel: a prepared variation follows the cursor, otherwise the
// element under it lights up with its program line.
void InstallPanelHighlight() {
  TKcadViewHooks hooks;
  hooks.Order = 20;  // after the debugger
  hooks.Created = [] {
    TDogPanel* p = Panel();
    if (!p) return;
    p->Hooks.HighlightFound = [](double x, double y) {
      TKigiHighlighter* h = KigiHighlighter();
      if (!h) return false;
      // An active variation takes the mouse move for itself and reports nothing found, so the
      // element search below is not reached while a parameter is being varied.
      if (h->IsVariationActive() && h->VariedLine >= 0) {
        h->VaryParameter(x, y);
        return false;
      }
      const bool found = h->HighlightFoundElements(true, true);
      TKcadEditor* e = KcadEditor();
      // Called whether or not something was found, so the boxes can follow a highlight that has
      // gone.
      if (e && e->Main && e->Main->InspectG) h->ShowHighlightedGeometry(e->Main->InspectG->Boxes);
      return found;
    };
  };
  hooks.Freeing = [] {
    // The panel's hook is taken off before the highlighter is destroyed, so no mouse move gets to
    // it in between.
    if (TDogPanel* p = Panel()) p->Hooks.HighlightFound = nullptr;
    KigiDestroyHighlighter();
  };
  KcadAddViewHooks(std::move(hooks));
}

// The initialiser registers the hooks during static initialisation; the comma expression only
// supplies a value to store. InstallPanelHighlight must therefore not need a panel yet, and leaves
// looking it up to Created.
[[maybe_unused]] const bool kPanelHighlightInstalled = (InstallPanelHighlight(), true);

}  // namespace

}  // namespace kv::cad
