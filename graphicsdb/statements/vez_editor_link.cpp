// Editor link statements: outside the CAD editor they do nothing or answer -1.
#include <string>

#include "core/error_byte.h"
#include "core/long_string.h"
#include "graphicsdb/kcad/kcad_functions.h"
#include "graphicsdb/statements/vez_annotation_common.h"
#include "graphicsdb/statements/vez_module.h"

namespace kv {
namespace {

using namespace vez;

constexpr int32_t kKcadMode = 121;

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

}  // namespace

void InstallVezEditorLinkStatements() { VezSetHandler(kKcadMode, KcadMode); }

}  // namespace kv
