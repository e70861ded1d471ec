// The CAD editor's hand-over: it opens the run-time, fills the bus itself and closes it.
#include <string>

#include "core/library_folder.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "runtime/api/api.h"
#include "runtime/api/api_exports.h"
#include "runtime/events/action_manager.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/operand_bus.h"
#include "runtime/vm/variables.h"

using namespace kv;

KV_EXPORT void* OpenQEL(PLongStr name) {
  try {
    HostKind = 0;
    EditorLibrary = platform::LoadLibrary(WithTrailingDelimiter(platform::ModuleFolder()) + "kcad.dll");
    KCADGetModelFullPath =
        EditorLibrary ? reinterpret_cast<TKCADGetModelFullPath>(
                            platform::GetProcAddress(EditorLibrary, "KCADGetModelFullPath"))
                      : nullptr;
    StartInterpreter(LongStrView(name), 0, nullptr, 0);
    ActionManagerCreate();
    EditorDebugOn = 1;
  } catch (...) {
  }
  return &OperandBus;
}

KV_EXPORT void CloseQEL() {
  StopInterpreter();
  // The editor's errors no longer go to the editor once it has let the run-time go.
  EditorDebugOn = 0;
  if (EditorLibrary) platform::FreeLibrary(EditorLibrary);
  EditorLibrary = nullptr;
  KCADGetModelFullPath = nullptr;
  CamLibrary = nullptr;
}

KV_EXPORT void KCAD_PutVar(int32_t code, Real48 value) {
  try {
    QelSetNumber(code, Real48Decode(value));
  } catch (...) {
  }
}

KV_EXPORT void KCAD_PutStr(int32_t code, const uint8_t* text) {
  try {
    const std::string_view s = text ? std::string_view(reinterpret_cast<const char*>(text + 1), text[0]) : "";
    QelSetString(code, s);
  } catch (...) {
  }
}

KV_EXPORT void* GetBusQEL() { return &OperandBus; }

KV_EXPORT TNextSub* KV_GetSub() { return Variables.Current; }
