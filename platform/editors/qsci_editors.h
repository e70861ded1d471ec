#pragma once
// Inside the editor module only: the editors over the Scintilla component.
#include <memory>

#include "platform/editor_module.h"

namespace kv::platform {

std::unique_ptr<TMemoEditor> NewQsciMemoEditor(const TEditorHost& host);
std::unique_ptr<TProgramEditor> NewQsciProgramEditor(const TEditorHost& host);
std::unique_ptr<TTextEditorWindow> NewQsciTextEditorWindow(const TEditorHost& host);

}  // namespace kv::platform
