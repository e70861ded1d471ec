#include "cad/editor/kcad_runtime_interaction.h"

#include <string>

#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_geometry_command.h"
#include "cad/editor/kcad_pick_command.h"
#include "cad/editor/kcad_runtime.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/tdogpanel.h"
#include "cad/editor/tfinspectg.h"
#include "platform/message_box.h"

namespace kv::cad {

namespace {

// Runs `undo` when it goes, whatever ended the command.
template <class F>
struct TOnExit {
  F undo;
  ~TOnExit() { undo(); }
};
template <class F>
TOnExit(F) -> TOnExit<F>;

}  // namespace

void KcadEnableEditing(TKcadEditor& e, bool on) {
  if (!e.Main || !e.Main->InspectG) return;
  TFInspectG& g = *e.Main->InspectG;
  if (!on) {
    for (const char* name : {"BPoint_D", "BLine_D", "BCircle_D"})
      if (TKtToolButton* b = g.Button(name)) b->Down = false;
    if (e.Dog) e.Dog->AbortConstruction();
  }
  for (auto& bar : g.Bars) {
    for (auto& b : bar.Buttons) b.Enabled = on;
    bar.Invalidate();
  }
}

void KcadRunTimeInteraction(TKcadEditor& e) {
  TFMod2D& m = *e.Main;
  if (!e.Dog) return;
  e.Dog->SetRunTimeDisplay(true);
  const TOnExit leave{[&e] {
    if (e.Dog) e.Dog->SetRunTimeDisplay(false);
  }};
  if (!m.Standalone) m.Window.Show();
  m.WaitForUser();
  m.HideFloatingToolForms();
}

std::string KcadRunTimePicks(TKcadEditor& e, const void* data, int32_t length) {
  TFMod2D& m = *e.Main;
  if (!e.Dog) return {};
  KcadEnableEditing(e, false);
  const TOnExit enable{[&e] {
    if (e.Dog) e.Dog->StartRunTimePick(0);
    KcadEnableEditing(e, true);
  }};
  if (KcadDebuggerLines().RunProgram) KcadDebuggerLines().RunProgram();
  TKcadPicker picker;
  picker.Prompt = [&m](int32_t, const std::string& prompt) {
    if (KcadSetUp().AskFromKIGI == 1) {
      m.SetStatusText(prompt);
      return true;
    }
    return platform::MessageBox(prompt, "", platform::MB_OKCANCEL | platform::MB_ICONQUESTION) == platform::IDOK;
  };
  picker.Pick = [&e, &m](int32_t kind) {
    e.Dog->StartRunTimePick(kind);
    m.WaitForUser();
    const int32_t number = e.Dog ? e.Dog->PickedNumber() : 0;
    if (e.Dog) e.Dog->StartRunTimePick(0);
    return number;
  };
  const std::string reply = KcadPickReply(data, length, picker);
  if (const auto send = KcadRuntime().GetCommand) send(7, reply.data(), static_cast<uint32_t>(reply.size()));
  return reply;
}

}  // namespace kv::cad
