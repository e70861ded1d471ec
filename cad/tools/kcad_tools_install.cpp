#include "cad/tools/kcad_tools_install.h"

#include <memory>

#include "cad/editor/kcad_editor.h"
#include "cad/tools/calc_form.h"
#include "cad/tools/filter_form.h"
#include "cad/tools/panels_form.h"
#include "cad/views/tfviewpanel.h"

namespace kv::cad {

namespace {

std::unique_ptr<TFormCalc> gCalc;
std::unique_ptr<TFPanels> gPanelsForm;

void Install() {
  TKcadViewHooks hooks;
  hooks.Order = 60;  // after the view panel and the documents
  hooks.Created = [] {
    TKcadEditor* e = KcadEditor();
    gCalc = std::make_unique<TFormCalc>();
    if (e) {
      gPanelsForm = std::make_unique<TFPanels>(*e);
      gPanelsForm->ApplyUserPanels();
    }
    TFViewPanel* p = KcadViewPanel();
    if (!p) return;
    p->ShowCalculator = [](const std::string& input) { return gCalc ? gCalc->Execute(input) : std::string(); };
    p->OtherCommand = [p, next = p->OtherCommand](std::string_view command) {
      if (command == "filterToolButton") {
        // Made for each showing: it reads the filters as they are now.
        TfilterObjectsForm form;
        form.Execute();
        p->Redraw();
      } else if (command == "N_Panels") {
        if (gPanelsForm) gPanelsForm->Execute();
      } else if (next) {
        next(command);
      }
    };
  };
  hooks.Freeing = [] {
    if (TFViewPanel* p = KcadViewPanel()) p->ShowCalculator = nullptr;
    gPanelsForm.reset();
    gCalc.reset();
  };
  KcadAddViewHooks(std::move(hooks));
}

const bool kInstalled = (Install(), true);

}  // namespace

bool KcadToolsInstalled() { return kInstalled; }

}  // namespace kv::cad
