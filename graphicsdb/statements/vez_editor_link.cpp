// Editor link statements: outside the CAD editor they do nothing or answer -1.
#include <string>

#include "core/error_byte.h"
#include "core/long_string.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"
#include "platform/export.h"

namespace kv {
namespace {

using namespace vez;

constexpr int32_t kKcadMode = 121, kKcadBtn = 195;

// Keys the editor reported since the last KCADBTN.
bool ReturnKeyReported = false, CtrlSpaceReported = false;

// KCADMODE name: the editor's cursor by name; KCADMODE v: v := the editor's mode, -1 without.
void KcadMode() {
  if (Vez.End - Vez.Start != 1) {
    ErrorByte = Vez.End == Vez.Start ? 114 : 113;
    return;
  }
  const int i = Vez.Start + 1;
  if (IsNumberVariable(i)) {
    auto mode = KcadFunction<int32_t (*)()>(TKcadFn::GetKcadMode);
    SetNumberVariable(i, mode ? mode() : -1);
  } else if (IsString(i)) {
    const std::string name = TakeString(i);
    if (auto set = KcadFunction<void (*)(PLongStr)>(TKcadFn::setKcadModeStr)) {
      PLongStr text = LongStrNew(name);
      set(text);
      LongStrRelease(text);
    }
  } else {
    ErrorByte = 113;
  }
}

// KCADBTN v: v := 13 for a reported Return key, else 132 for Ctrl+Space, else 0; the
// reports are taken.
void KcadBtn() {
  if (Vez.End - Vez.Start == 1 && IsNumberVariable(Vez.Start + 1)) {
    SetNumberVariable(Vez.Start + 1, ReturnKeyReported ? 13 : CtrlSpaceReported ? 132 : 0);
    ReturnKeyReported = CtrlSpaceReported = false;
    return;
  }
  ErrorByte = Vez.End == Vez.Start ? 114 : 113;
}

}  // namespace

void InstallVezEditorLinkStatements() {
  VezSetHandler(kKcadMode, KcadMode);
  VezSetHandler(kKcadBtn, KcadBtn);
}

}  // namespace kv

KV_EXPORT void kcadSetReturnKey() { kv::ReturnKeyReported = true; }
KV_EXPORT void kcadSetCtrlSpace() { kv::CtrlSpaceReported = true; }
