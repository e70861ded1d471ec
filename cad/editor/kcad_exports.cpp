// The editor library's entry points. Nothing thrown inside gets out to the caller.
#include <cstdint>
#include <string>

#include "cad/editor/kcad_exports.h"

#include "cad/base/geo2d_tables.h"
#include "cad/editor/kcad_editor.h"
#include "cad/editor/kcad_setup_record.h"
#include "cad/editor/kcad_undo.h"
#include "cad/editor/kigi_tables.h"
#include "core/long_string.h"
#include "platform/export.h"
#include "platform/message_box.h"
#include "platform/message_loop.h"

using namespace kv;
using namespace kv::cad;

namespace {

// Runs the given body and swallows whatever it throws. A result goes out through a variable the
// body captures by reference, so the value set before the call is the answer when the body throws
// early.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// The message dialog's button set (bits: Yes, No, OK, Cancel, Abort, Retry, Ignore, All) as
// the nearest box.
unsigned BoxButtons(uint16_t set) {
  const auto has = [set](int bit) { return (set >> bit & 1) != 0; };
  // Larger sets are tested before the smaller ones they contain. A set of 0x0B (bits 0, 1 and 3)
  // gives Yes/No/Cancel here; were the next test first, it would lose its Cancel button.
  if (has(0) && has(1) && has(3)) return platform::MB_YESNOCANCEL;
  if (has(0) && has(1)) return platform::MB_YESNO;
  if (has(4) && has(5)) return platform::MB_ABORTRETRYIGNORE;
  if (has(4) && has(6)) return platform::MB_ABORTIGNORE;
  if (has(5) && has(3)) return platform::MB_RETRYCANCEL;
  if (has(2) && has(3)) return platform::MB_OKCANCEL;
  if (has(4)) return platform::MB_ABORT;
  // Sets that match no test get a plain OK box, so 0 and a lone Yes (0x01) both end here.
  return platform::MB_OK;
}

// The icon bits are ORed onto the button bits by kcadMessageDlg. A type above 3 adds no bits and
// so shows no icon.
unsigned BoxIcon(uint8_t type) {
  switch (type) {
    case 0: return platform::MB_ICONWARNING;
    case 1: return platform::MB_ICONERROR;
    case 2: return platform::MB_ICONINFORMATION;
    case 3: return platform::MB_ICONQUESTION;
    default: return 0;
  }
}

}  // namespace

KV_EXPORT void Call_KCAD(void* host, int32_t standalone) { Guarded([&] { KcadCall(host, standalone != 0); }); }

KV_EXPORT void StartDebug(const char* /*text*/, const char* commandLine, int32_t /*flag*/) {
  // A null command line is turned into an empty text before it reaches the editor.
  Guarded([&] { KcadStartDebug(commandLine ? commandLine : ""); });
}

KV_EXPORT void Free_KCAD() { Guarded([] { KcadFreeEditor(); }); }

KV_EXPORT void KCAD_Visible(int32_t flag) {
  Guarded([&] {
    TKcadEditor* e = KcadEditor();
    // Only an embedded editor is shown or hidden on request; a standalone one ignores the call.
    // With an embedded one, 1 shows the window and any other value, such as 2 or -1, hides it.
    if (!e || !e->Main || e->Main->Standalone) return;
    if (flag == 1) e->Main->Window.Show();
    else e->Main->Window.Hide();
  });
}

// Answers 1 when the main window agrees to close. No editor, no main form, a refused close and an
// exception all give 0.
KV_EXPORT int32_t KcadTerminate() {
  int32_t result = 0;
  Guarded([&] {
    if (TKcadEditor* e = KcadEditor(); e && e->Main) result = e->Main->Window.Close() ? 1 : 0;
  });
  return result;
}

KV_EXPORT void KX_Close() {}

KV_EXPORT void ApplicationOnMessage(platform::TMsg& msg, bool& handled) {
  // The run-time's own loop hands its messages to the main form's hook.
  TKcadEditor* e = KcadEditor();
  // Without a hook the message is left alone and handled keeps the caller's value.
  if (!e || !e->Main || !e->Main->ApplicationEventsMessage) return;
  try {
    e->Main->ApplicationEventsMessage(msg, handled);
  } catch (...) {
  }
}

KV_EXPORT int32_t kcadMessageDlg(PLongStr text, uint8_t type, uint16_t buttons, int32_t /*helpContext*/) {
  // Set before the box opens, so a failure reads to the caller as Cancel and not as consent.
  int32_t result = platform::IDCANCEL;
  Guarded([&] { result = platform::MessageBox(std::string(LongStrView(text)), "", BoxButtons(buttons) | BoxIcon(type)); });
  return result;
}

KV_EXPORT int32_t GetButtonState(PLongStr caption, int32_t number, int32_t mode) {
  // -1 stays the answer when there is no editor or the query throws. The mode is cut to its low 8
  // bits, so 256 arrives as 0.
  int32_t result = -1;
  Guarded([&] {
    if (TKcadEditor* e = KcadEditor(); e && e->Main)
      result = e->Main->ButtonState(std::string(LongStrView(caption)), number, static_cast<uint8_t>(mode), nullptr);
  });
  return result;
}

KV_EXPORT void GetCommand(int32_t type, const void* data, int32_t length) {
  Guarded([&] {
    KcadGetCommand(type, data, length);
    // The editor is fetched after the command has run, so the test below sees the state the
    // command left behind.
    TKcadEditor* e = KcadEditor();
    if (type == 2 && e && e->Main && !e->Main->Standalone) {
      // For command 2 an embedded editor is closed and then freed, in that order, and
      // CurrentCommand is set before the closing code runs. The pointer e is not used after that.
      e->CurrentCommand = 2;
      KcadCloseEditor(true);
      KcadFreeEditor();
    }
  });
}

KV_EXPORT uint8_t KCADFind(int32_t type, double* x, double* y, double* third, int32_t* index, int32_t* page,
                           int32_t* offset, int32_t* line) {
  uint8_t found = 0;
  Guarded([&] {
    // All seven pointers are required. If one is null the answer is 0 and nothing is written, not
    // even the index.
    if (!x || !y || !third || !index || !page || !offset || !line) return;
    *index = 0;
    // The values behind the pointers are passed by reference, so KigiFind can change the caller's
    // variables directly. Without a point table the answer is 0 and the index 0.
    if (KigiPointTable) found = KigiFind(type, *x, *y, *third, *index, *page, *offset, *line) ? 1 : 0;
  });
  return found;
}

KV_EXPORT int32_t KCADFindFreeInd(int32_t type, int32_t* index) {
  int32_t result = type;
  Guarded([&] {
    int32_t n = 0;
    // Types 14 to 17 are served even when no point table exists. Another type without a table
    // returns the type itself with index 0.
    if (KigiPointTable || (type >= 14 && type <= 17)) result = KigiFindFreeInd(type, n);
    if (index) *index = n;
  });
  return result;
}

KV_EXPORT void kcadSetFreeInd(int32_t type, int32_t index) {
  Guarded([&] {
    if (KigiPointTable) KigiSetFreeInd(type, index);
  });
}

KV_EXPORT bool kcadIs33() { return true; }

// The live settings the run-time reads.
KV_EXPORT double KCADGetGridStep() { return KcadSetUp().GridStep; }
// The setting is a signed 16-bit number widened as unsigned, so a stored -1 would come out as
// 65535.
KV_EXPORT int32_t KCADGetDigPastPoint() { return static_cast<uint16_t>(KcadSetUp().ZNum); }
KV_EXPORT int32_t KCADGetActiveCol() { return KcadSetUp().SelCol; }
KV_EXPORT int32_t KCADGetCatchCol() { return KcadSetUp().CatchCol; }
KV_EXPORT int32_t kcadGetBackColor() { return KcadSetUp().FieldCol; }
// Loaded for this call alone, with no editor running, the answer is the run-time's own
// fallback: notches on.
KV_EXPORT uint8_t KCADGetNotch() { return !KcadEditor() || KcadSetUp().notch ? 1 : 0; }
KV_EXPORT uint8_t KCADGetArrowsProp() { return KcadSetUp().arrowsProp ? 1 : 0; }
KV_EXPORT uint8_t KCADGetBMPOutDown() { return KcadSetUp().bmpOutDown ? 1 : 0; }

KV_EXPORT void CallUndoInit() { Guarded([] { KcadCallUndoInit(); }); }
KV_EXPORT void CallUndoPut() { Guarded([] { KcadCallUndoPut(); }); }
KV_EXPORT void CallMakeUndo() { Guarded([] { KcadCallMakeUndo(); }); }
KV_EXPORT void CallUndoFixPos() { Guarded([] { KcadCallUndoFixPos(); }); }
KV_EXPORT void CallUndoRestoreFixPos() { Guarded([] { KcadCallUndoRestoreFixPos(); }); }
// The undo entry points return nothing, so a caller cannot tell a swallowed exception from a
// finished call.
KV_EXPORT void CallUndoTrunc(int32_t page, int32_t offset) { Guarded([&] { KcadCallUndoTrunc(page, offset); }); }
