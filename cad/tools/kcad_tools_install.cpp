// The tool windows join the editor's life: made after the view panel, freed before it.
#include <memory>

#include "cad/editor/kcad_editor.h"
#include "cad/tools/calc_form.h"
#include "cad/tools/filter_form.h"
#include "cad/views/tfviewpanel.h"

namespace kv::cad {

namespace {

std::unique_ptr<TFormCalc> gCalc;

void Install() {
  TKcadViewHooks hooks;
  hooks.Order = 60;  // after the view panel and the documents
  hooks.Created = [] {
    gCalc = std::make_unique<TFormCalc>();
    TFViewPanel* p = KcadViewPanel();
    if (!p) return;
    p->ShowCalculator = [](const std::string& input) { return gCalc ? gCalc->Execute(input) : std::string(); };
    p->OtherCommand = [p, next = p->OtherCommand](std::string_view command) {
      if (command == "filterToolButton") {
        // Made for each showing: it reads the filters as they are now.
        TfilterObjectsForm form;
        form.Execute();
        p->Redraw();
      } else if (next) {
        next(command);
      }
    };
  };
  hooks.Freeing = [] {
    if (TFViewPanel* p = KcadViewPanel()) p->ShowCalculator = nullptr;
    gCalc.reset();
  };
  KcadAddViewHooks(std::move(hooks));
}

[[maybe_unused]] const bool kInstalled = (Install(), true);

}  // namespace

}  // namespace kv::cad
