#pragma once
// Inside the platform layer only: the boundary of the editor module (libkv_editors.so), which
// holds the editors over the Scintilla component. A process that never opens an editor never
// loads it, nor the component's libraries.
//
// The module keeps no state of its own: each editor is made with the services of the platform
// that asked for it (a library that carries its own copy of the platform hands its own).
#include <memory>

#include "platform/bitmap.h"
#include "platform/canvas_control.h"
#include "platform/memo_editor.h"
#include "platform/program_editor.h"
#include "platform/text_editor_window.h"

namespace kv::platform {

// What an editor of the module asks of the platform that made it.
struct TEditorHost {
  void (*EnsureApplication)();
  // The window's pixels as the window system would show them.
  TBitmap (*GrabWindow)(TNativeWindow* window);
  // A dialog window owned by the application's main form while there is one.
  void (*OwnByMainForm)(TNativeWindow* dialog);
};

// The module's editors, each made for a host that outlives it.
struct TEditorModule {
  std::unique_ptr<TMemoEditor> (*NewMemoEditor)(const TEditorHost& host);
  std::unique_ptr<TProgramEditor> (*NewProgramEditor)(const TEditorHost& host);
  std::unique_ptr<TTextEditorWindow> (*NewTextEditorWindow)(const TEditorHost& host);
};

// The module's one exported function.
inline constexpr const char* kEditorModuleEntry = "KvEditorModule";
using TEditorModuleEntry = const TEditorModule* ();

// The loaded module (loaded on the first call, kept to the end of the process); a missing
// module ends the process with its reason.
const TEditorModule& EditorModule();
// The host of this copy of the platform.
const TEditorHost& EditorHost();

}  // namespace kv::platform
