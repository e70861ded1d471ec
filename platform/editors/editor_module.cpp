// The editor module's entry: the table of its editors.
#include "platform/editor_module.h"
#include "platform/editors/qsci_editors.h"
#include "platform/export.h"

KV_EXPORT const kv::platform::TEditorModule* KvEditorModule() {
  static const kv::platform::TEditorModule module{
      &kv::platform::NewQsciMemoEditor,
      &kv::platform::NewQsciProgramEditor,
      &kv::platform::NewQsciTextEditorWindow,
  };
  return &module;
}
