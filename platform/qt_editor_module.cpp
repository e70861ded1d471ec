// The editor module, found beside the library or program that holds this copy of the
// platform, else in the build's library folder, and loaded when the first editor is made.
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/editor_module.h"
#include "platform/library.h"
#include "platform/qt_widgets.h"
#include "platform/terminator.h"

namespace kv::platform {

namespace {

namespace fs = std::filesystem;

constexpr const char* kModuleFile = "libkv_editors.so";

std::vector<fs::path> ModuleCandidates() {
  std::vector<fs::path> out;
  if (const fs::path holder = ModuleFileOf(reinterpret_cast<const void*>(&EditorModule)); !holder.empty()) {
    const fs::path folder = holder.parent_path();
    out.push_back(folder / kModuleFile);
    out.push_back(folder.parent_path() / "lib" / kModuleFile);
  }
#ifdef KV_EDITOR_MODULE_DIR
  out.push_back(fs::path(KV_EDITOR_MODULE_DIR) / kModuleFile);
#endif
  return out;
}

const TEditorModule* LoadModule() {
  std::string failures;
  for (const fs::path& file : ModuleCandidates()) {
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
      failures += std::string("\n") + dlerror();
      continue;
    }
    if (auto* entry = reinterpret_cast<TEditorModuleEntry*>(dlsym(handle, kEditorModuleEntry)))
      if (const TEditorModule* module = entry()) return module;
    failures += "\n" + file.string() + ": no editor module entry";
  }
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
