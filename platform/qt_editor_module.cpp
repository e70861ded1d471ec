// The editor module, found beside the library or program that holds this copy of the
// platform, else in the build's library folder, and loaded when the first editor is made.
#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "platform/application.h"
#include "platform/editor_module.h"
#include "platform/qt_widgets.h"
#include "platform/system_module.h"
#include "platform/terminator.h"

namespace kv::platform {

namespace {

constexpr const char* kModuleFile = "libkv_editors.so";

const TEditorModule* LoadModule() {
  std::string failures;
  const TEditorModule* module = nullptr;
  OpenSystemModule(
      kModuleFile, reinterpret_cast<const void*>(&EditorModule), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE,
      kEditorModuleEntry,
      [&module](void* address, std::string& why) {
        module = reinterpret_cast<TEditorModuleEntry*>(address)();
        if (!module) why = "no editor module entry";
        return module != nullptr;
      },
      failures);
  if (module) return module;
  const std::string text = std::string("The editor module ") + kModuleFile + " cannot be loaded" +
                           (failures.empty() ? std::string(": not found") : failures);
  FatalError(text.c_str(), "Editor");
}

}  // namespace

const TEditorModule& EditorModule() {
  static const TEditorModule* const module = LoadModule();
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
