// The editor module, found beside the library or program that holds this copy of the
// platform, else in the build's library folder, and loaded when the first editor is made.
#include <string>

#include "platform/application.h"
#include "platform/editor_module.h"
#include "platform/qt_widgets.h"
#include "platform/system_module.h"

namespace kv::platform {

namespace {

constexpr const char* kModuleFile = "libkv_editors.so";

}  // namespace

const TEditorModule& EditorModule() {
  static const TEditorModule* const module =
      LoadOwnModule<TEditorModule>(kModuleFile, reinterpret_cast<const void*>(&EditorModule), kEditorModuleEntry, "editor", "Editor");
  return *module;
}

const TEditorHost& EditorHost() {
  static const TEditorHost host{
      &EnsureApplication,
      [](TNativeWindow* window) { return GrabWidget(ToQt(window)); },
      [](TNativeWindow* dialog) { OwnByMainForm(*ToQt(dialog)); },
  };
  return host;
}

std::unique_ptr<TMemoEditor> TMemoEditor::New() { return EditorModule().NewMemoEditor(EditorHost()); }

std::unique_ptr<TProgramEditor> TProgramEditor::New() {
  return EditorModule().NewProgramEditor(EditorHost());
}

std::unique_ptr<TTextEditorWindow> TTextEditorWindow::New() {
  return EditorModule().NewTextEditorWindow(EditorHost());
}

}  // namespace kv::platform
