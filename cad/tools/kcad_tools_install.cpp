/*
 * Ties the calculator, the panels form, the message hook and the tutorial to the editor's life.
 * Install runs during static initialisation and only registers callbacks; the objects are made in
 * Created and released in Freeing, and this unit's globals own them. Between the two, the view
 * panel's and main form's callbacks reach them through those globals, testing for null first where
 * the callback can outlive the object.
 */
#include "cad/tools/kcad_tools_install.h"

#include <memory>

#include "cad/editor/kcad_editor.h"
#include "cad/tools/calc_form.h"
#include "cad/tools/filter_form.h"
#include "cad/tools/kcad_hook.h"
#include "cad/tools/kcad_tutorial.h"
#include "cad/tools/panels_form.h"
#include "cad/editor/kcad_folders.h"
#include "platform/screen_metrics.h"
#include "cad/views/tfviewpanel.h"

namespace kv::cad {

namespace {

std::unique_ptr<TFormCalc> gCalc;
std::unique_ptr<TFPanels> gPanelsForm;
std::unique_ptr<TKcadHook> gInstalledHook;
std::unique_ptr<TKcadTutorial> gTutorial;

// The callbacks keep a reference to the main form and the bare panel pointer, so both must outlive
// the tutorial's use of them. A missing panel or menu item is tolerated.
void MakeTutorial(TFMod2D& m, TFViewPanel* p) {
  gTutorial = std::make_unique<TKcadTutorial>();
  TKcadTutorial& t = *gTutorial;
  t.GetBounds = [&m] {
    return platform::TRect{m.Window.Left(), m.Window.Top(), m.Window.Left() + m.Window.Width(),
                           m.Window.Top() + m.Window.Height()};
  };
  t.SetBounds = [&m](const platform::TRect& r) { m.Window.SetBounds(r.left, r.top, r.Width(), r.Height()); };
  t.EnableMenuItem = [p](bool on) {
    if (TViewMenuItem* i = p ? p->MenuItem("miTutorial") : nullptr) i->Enabled = on;
  };
  t.CheckMenuItem = [p](bool on) {
    if (TViewMenuItem* i = p ? p->MenuItem("miTutorial") : nullptr) i->Checked = on;
  };
  // Comes after the callbacks are set, because Load reports through EnableMenuItem at once.
  t.Load(KcadFolders().LibraryDir);
  // The previous resize handler is kept and called first. This wrapper stays installed after
  // Freeing, hence the test of gTutorial.
  m.Window.OnClientResize = [&m, next = m.Window.OnClientResize] {
    if (next) next();
    if (gTutorial && m.Window.Active()) {
      const platform::TWorkArea screen = platform::ScreenWorkArea();
      gTutorial->KeepClear(m.Window.Maximized(), screen.Width, screen.Height);
    }
  };
}

void Install() {
  TKcadViewHooks hooks;
  hooks.Order = 60;  // after the view panel and the documents
  hooks.Created = [] {
    TKcadEditor* e = KcadEditor();
    gCalc = std::make_unique<TFormCalc>();
    // Where the user left it, when the settings know.
    if (e && e->Ini) {
      const int32_t left = e->Ini->Int("Calc", "Left", 0), top = e->Ini->Int("Calc", "Top", 0);
      // 0 is the default for a missing setting, so both values must be above it: Left 300 with Top
      // 0 keeps the form centred.
      if (left > 0 && top > 0) {
        gCalc->Form.SetScreenCentred(false);
        gCalc->Form.SetBounds(left, top, gCalc->Form.Width(), gCalc->Form.Height());
      }
    }
    TFViewPanel* p = KcadViewPanel();
    if (e && e->Main) {
      gPanelsForm = std::make_unique<TFPanels>(*e);
      gPanelsForm->ApplyUserPanels();
      gInstalledHook = std::make_unique<TKcadHook>();
      e->Main->ApplicationEventsMessage = [](platform::TMsg& msg, bool& handled) {
        if (gInstalledHook) gInstalledHook->RunTimeMessage(msg, handled);
      };
      MakeTutorial(*e->Main, p);
    }
    if (!p) return;
    p->ShowCalculator = [](const std::string& input) { return gCalc ? gCalc->Execute(input) : std::string(); };
    // The old handler is copied into next before the new one replaces it. Commands not known here
    // must go on to it, among them the hook's "ClosePageBtn" and "saveAllToolButton". Freeing does
    // not take this handler out, so the branches test their globals.
    p->OtherCommand = [p, next = p->OtherCommand](std::string_view command) {
      if (command == "filterToolButton") {
        // Made for each showing: it reads the filters as they are now.
        TfilterObjectsForm form;
        form.Execute();
        p->Redraw();
      } else if (command == "N_Panels") {
        if (gPanelsForm) gPanelsForm->Execute();
      } else if (command == "miTutorial") {
        if (gTutorial) gTutorial->ToggleTutorial();
      } else if (next) {
        next(command);
      }
    };
  };
  hooks.QueryClose = [] {
    // The library stays loaded, so if the close is called off elsewhere, the menu item can start
    // the tutorial afresh.
    if (gTutorial) gTutorial->Finish();
    return true;
  };
  hooks.Freeing = [] {
    if (TFViewPanel* p = KcadViewPanel()) p->ShowCalculator = nullptr;
    // Detached before the hook is destroyed, so no message is sent to it while it goes.
    if (TKcadEditor* e = KcadEditor(); e && e->Main) e->Main->ApplicationEventsMessage = nullptr;
    // Does nothing if QueryClose has already finished it. It must precede the reset, whose
    // destructor unloads the library without finishing the tutorial.
    if (gTutorial) gTutorial->Finish();
    gTutorial.reset();
    gInstalledHook.reset();
    // The position has to be read while the form still exists, so the calculator goes last.
    if (TKcadEditor* e = KcadEditor(); e && e->Ini && gCalc) {
      e->Ini->SetInt("Calc", "Left", gCalc->Form.Left());
      e->Ini->SetInt("Calc", "Top", gCalc->Form.Top());
    }
    gPanelsForm.reset();
    gCalc.reset();
  };
  KcadAddViewHooks(std::move(hooks));
}

const bool kToolsInstalled = (Install(), true);

}  // namespace

bool KcadToolsInstalled() { return kToolsInstalled; }

}  // namespace kv::cad
