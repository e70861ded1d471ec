// A click on the drawing of a project page, with no construction, tool or mode taking it,
// selects the graphic object under the pointer: the "Черчение" panel's
// "редактирование графического элемента" button goes down, the inspector shows the object's
// rows and comes to the front of its dock. A click on nothing empties the inspector.
#include "cad/inspector/tfinspect_pick.h"

#include <array>

#include "cad/editor/fmod2d.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_tool_forms.h"
#include "cad/editor/tdogpanel.h"
#include "cad/inspector/tfinspect.h"
#include "cad/views/kigi_highlight.h"
#include "cad/views/tfviewpanel.h"
#include "platform/codepage.h"

namespace kv::cad {

namespace {

TKtToolButton* SelectButton(TFMod2D& m) {
  for (auto& bar : m.UserBars)
    for (TKtToolButton& b : bar->Control.Buttons)
      if (b.Tag == kSelectModeTag && b.Style != platform::tbsDivider) return &b;
  return nullptr;
}

void ShowSelectMode(TFMod2D& m, bool down) {
  if (TKtToolButton* b = SelectButton(m); b && b->Down != down) {
    b->Down = down;
    for (auto& bar : m.UserBars) bar->Control.Invalidate();
  }
}

// Who else may take the click: a tool program, a model being inserted, the debugger's run.
bool SomeoneElseTakesClicks(const TDogPanel& dog) {
  const TKcadModelLibrary& lib = KcadModelLibrary();
  return dog.ToolRunning || dog.Active() || dog.RunTimePickKind() != 0 || lib.Inserting || lib.Running ||
         KcadDebuggerState().Busy;
}

// What a click picks: the drawn objects the inspector has rows for.
const std::array<uint8_t, 32>& PickCodes() {
  static const std::array<uint8_t, 32> codes = [] {
    std::array<uint8_t, 32> c{};
    for (int k = 4; k <= 30; ++k)
      if (k <= 20 || k == 27 || k == 29 || k == 30) c[static_cast<size_t>(k >> 3)] |= static_cast<uint8_t>(1u << (k & 7));
    return c;
  }();
  return codes;
}

}  // namespace

bool KcadSelectObjectAt(double x, double y) {
  TKcadEditor* e = KcadEditor();
  TKigiHighlighter* h = KigiHighlighter();
  TFInspect* form = KcadInspect();
  if (!e || !e->Main || !e->Dog || !h || !form) return false;
  TInspRunTime& rt = KcadInspRunTime();
  TKigiGraphFound found;
  if (rt.PrepareFind && rt.FindElement && rt.GetFinded)
    e->Dog->OnRunTimeView([&] {
      rt.PrepareFind(x, y, PickCodes().data());
      // The visible layers alone: the segment's filters are set when it opens, and the layers
      // a DXF import adds come after them.
      found.Found = rt.FindElement(&found.Distance, 0) != 0;
      if (found.Found) rt.GetFinded(&found.Page, &found.Offset);
    });
  // The object lit by an earlier pick goes back to its own colour.
  e->Dog->RestoreScreenBitmap();
  if (!found.Found || found.Page < 0 || !rt.SetPointer) {
    form->ClearObject();
    ShowSelectMode(*e->Main, false);
    e->Main->SetStatusText("");
    return false;
  }
  e->Dog->OnRunTimeView([&] { rt.SetPointer(found.Page, found.Offset); });
  form->LoadRows(true, true, -1, false);
  if (!form->Loaded || form->Current.Page != found.Page || form->Current.Offset != found.Offset) {
    form->ClearObject();
    ShowSelectMode(*e->Main, false);
    return false;
  }
  ShowSelectMode(*e->Main, true);
  TFMod2D& m = *e->Main;
  const int dock = m.ToolForms[dwInspector]->Dock;
  m.Window.SetDockVisible(dock, true);
  m.Window.RaiseDock(dock);
  if (TFViewPanel* p = KcadViewPanel()) p->SetDown("SB_Inspect", true);
  m.SetStatusText(platform::FromUtf8("Инспектор"));
  // The object stays lit in the selection colour until the picture is restored. The base takes
  // a colour up to 255 for an index of its palette (255 the field's): a colour as low as that
  // (pure red) goes one step of green off, which the eye does not tell.
  const int32_t lit = KcadSetUp().SelCol <= 255 ? KcadSetUp().SelCol | 0x000100 : KcadSetUp().SelCol;
  if (h->Hooks.ShowRange)
    e->Dog->OnRunTimeView([&] { h->Hooks.ShowRange(found.Page, found.Offset, found.Page, found.Offset, lit); });
  return true;
}

void KcadInstallObjectPick() {
  TKcadEditor* e = KcadEditor();
  if (!e || !e->Dog || !e->Main) return;
  TDogPanel& dog = *e->Dog;
  dog.Hooks.RunTimeMouseDown = [next = dog.Hooks.RunTimeMouseDown](platform::TMouseButton button, unsigned shift,
                                                                    double x, double y) {
    TKcadEditor* ed = KcadEditor();
    const TFViewPanel* p = KcadViewPanel();
    const bool basePoint = p && p->Down("SB_BasePoint");
    if (button == platform::mbLeft && !basePoint && ed && ed->Dog && KcadXmlPage() && !SomeoneElseTakesClicks(*ed->Dog))
      KcadSelectObjectAt(x, y);
    if (next) next(button, shift, x, y);
  };
  // The panel's own button is the editor's select mode: pressed it shows the mode, released
  // the inspector forgets the object; no library program runs for it.
  e->Main->UserToolClick = [next = e->Main->UserToolClick](int32_t tag) {
    TKcadEditor* ed = KcadEditor();
    if (tag != kSelectModeTag || !ed || !ed->Main) {
      if (next) next(tag);
      return;
    }
    const TKtToolButton* b = SelectButton(*ed->Main);
    if (b && !b->Down)
      if (TFInspect* form = KcadInspect()) form->ClearObject();
  };
}

}  // namespace kv::cad
