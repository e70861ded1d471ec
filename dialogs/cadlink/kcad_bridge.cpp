/*
 * Joins the run-time and the editor library in both directions: calls go out through pointers
 * bound by name and come in through two exported functions. The handle and the pointers are
 * cleared together, and an outward call does nothing until the library is loaded. ExecuteKVL loads
 * it when needed, runs the program and, outside host kind 1, puts its own message handler in place
 * meanwhile. Answers to a pick arrive through GetCommand and find their variables in the pending
 * list.
 */
#include "dialogs/cadlink/kcad_bridge.h"

#include "core/library_folder.h"
#include "platform/ansi_text.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/message_box.h"
#include "platform/terminator.h"
#include "runtime/api/api.h"
#include "runtime/vm/interpreter_state.h"
#include "runtime/vm/operand_bus.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/display_form.h"
#include "graphics/kgr_view.h"
#include "graphics/text_panel.h"

namespace kv::kigi {

namespace {

platform::HMODULE gLibrary = nullptr;
TKcadEntryPoints gEntry;
platform::TMessageHandler gSavedHandler;

void RunFileDefault(const std::string& name) { QelRunProgram(name, false, true); }
void RunSubDefault(const std::string& spec) { QelRunSubByName(spec); }
TExecuteKvlRunner gRunner{RunFileDefault, RunSubDefault};

template <class F>
void Bind(F& f, const char* name) {
  // Any of these pointers may stay null, so callers test the one they need before each call.
  f = reinterpret_cast<F>(platform::GetProcAddress(gLibrary, name));
}

// The editor sees the application's messages first while it runs a program of ours.
void MessageHook(platform::TMsg& msg, bool& handled, void*) {
  if (gEntry.ApplicationOnMessage) gEntry.ApplicationOnMessage(msg, handled);
  // A message the editor marks as handled does not reach the saved handler.
  if (!handled && gSavedHandler.Proc) gSavedHandler.Proc(msg, handled, gSavedHandler.Data);
}

void RunFile(const std::string& name, const std::string& text) {
  ProgramFileName = text;
  EndOfWork = 0;
  if (!name.empty() && gRunner.RunFile) gRunner.RunFile(name);
  OperandBus.SetArgBase(0);
  OperandBus.SetArgEnd(0);
  EndOfWork = 1;
}

}  // namespace

int32_t KigiErrorCode = 0;

std::vector<TPendingVariable>& KigiPendingVariables() {
  static std::vector<TPendingVariable> pending;
  return pending;
}

const TKcadEntryPoints& KcadEntryPoints() { return gEntry; }
bool KcadBridgeLoaded() { return gLibrary != nullptr; }

void KcadBridgeLoad() {
  gLibrary = platform::LoadLibrary(LibraryFolder() + "kcad.dll");
  if (!gLibrary) {
    platform::MessageBox(platform::FromUtf8("Не найден файл \"KCAD.DLL\""), "",
                         platform::MB_ABORT | platform::MB_ICONERROR);
    platform::EndProcess(1);
  }
  Bind(gEntry.Call_KCAD, "Call_KCAD");
  Bind(gEntry.Free_KCAD, "Free_KCAD");
  Bind(gEntry.GetCommand, "GetCommand");
  Bind(gEntry.KCAD_Visible, "KCAD_Visible");
  Bind(gEntry.ApplicationOnMessage, "ApplicationOnMessage");
}

void KcadBridgeFree() {
  if (gLibrary) platform::FreeLibrary(gLibrary);
  gLibrary = nullptr;
  // The pointers lead into the library's code and must go with it; later calls then stop at their
  // null tests.
  gEntry = {};
}

bool KcadBridgeCommand(int32_t type, const void* data, int32_t length) {
  // With no GetCommand bound the command is dropped and the result is still true, so it does not
  // tell whether the editor got it.
  if (gEntry.GetCommand) gEntry.GetCommand(type, data, length);
  return true;
}

TExecuteKvlRunner SetExecuteKvlRunner(TExecuteKvlRunner runner) {
  const TExecuteKvlRunner old = gRunner;
  // A runner with neither function brings the defaults back; with just one, the other kind of run
  // is skipped.
  gRunner = runner.RunFile || runner.RunSub ? runner : TExecuteKvlRunner{RunFileDefault, RunSubDefault};
  return old;
}

}  // namespace kv::kigi

using namespace kv;
using namespace kv::kigi;

KV_EXPORT void ExecuteKVL(PLongStr name, PLongStr text, PLongStr caption, int32_t width, int32_t height) {
  try {
    if (!KcadBridgeLoaded()) KcadBridgeLoad();
    const std::string nameText(LongStrView(name)), textText(LongStrView(text));
    ProgramCaption = std::string(LongStrView(caption));
    RequestedWidth = width;
    RequestedHeight = height;
    if (HostKind == 1) {
      RunFile(nameText, textText);
      if (TDisp* d = ApIDisp()) d->Form().Hide();
      SetKGRView(2);
    } else {
      // Saved before the hook goes in, because MessageHook passes messages on to this copy.
      gSavedHandler = platform::GetMessageHandler();
      platform::SetMessageHandler({MessageHook, nullptr});
      // Upper-casing lets "part.kvl" match too; the extension may stand anywhere in the name.
      const std::string upper = platform::AnsiUpperCase(nameText);
      if (upper.find(".KVX") != std::string::npos || upper.find(".KVL") != std::string::npos) {
        RunFile(nameText, textText);
      } else {
        EndOfWork = 0;
        // The name is a subroutine here and the text its library: "PLATE" and "PARTS" give
        // "PARTS.KVL:PLATE".
        if (gRunner.RunSub) gRunner.RunSub(textText + ".KVL:" + nameText);
        if (TKGRView* v = ApICurrentView()) v->SetAlign(platform::alClient);
        if (ApICurrentTextPanel) ApICurrentTextPanel->SetAlign(platform::alClient);
      }
      platform::SetMessageHandler(gSavedHandler);
      gSavedHandler = {};
    }
    if (KcadEntryPoints().KCAD_Visible) KcadEntryPoints().KCAD_Visible(1);
  } catch (...) {
    // Nothing crosses back into the editor.
  }
}

KV_EXPORT void GetCommand(int32_t type, const void* data, uint32_t length) {
  try {
    switch (type) {
      case 5:
        if (TDisp* d = ApIDisp()) d->Form().ShowNormal();
        break;
      case 9: platform::TerminateApplication(); break;
      // Null data counts as length 0, for which KigiUnpackAnswer empties the statement's argument
      // range.
      case 7: KigiUnpackAnswer(static_cast<const uint8_t*>(data), data ? length : 0); break;
      default: break;
    }
  } catch (...) {
  }
}
