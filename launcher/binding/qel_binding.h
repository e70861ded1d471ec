#pragma once
// The launcher's hold on the run-time library: "Qel3.DLL" loaded from where GetDllPath finds
// it, and its entry points bound by name (structure fields, the run-time table, the host
// interface). A name the library lacks stays null; callers ask before they call.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/library.h"

namespace kv::launcher {

inline constexpr char kRunTimeLibraryName[] = "Qel3.DLL";

class TQelBinding {
 public:
  static constexpr size_t kEntryCount = 6 + 66 + 9;

  // Loads the library named by `pathText` (a Windows name, "C:\\K\\Qel3.DLL" or a folder of
  // this machine) and binds the structure-field group; false (every entry null) when it cannot
  // be loaded, with the reason as a Windows error code in `errorCode`.
  bool Load(std::string_view pathText, int& errorCode);
  // The run-time table, then the host interface.
  void BindQELEntryPoints();
  void BindHostInterface();
  void Unload();

  bool Loaded() const { return module_ != nullptr; }
  // Null when the library is not loaded or does not export the name.
  void* Entry(std::string_view name) const;
  template <typename F>
  F EntryAs(std::string_view name) const {
    return reinterpret_cast<F>(Entry(name));
  }
  // Any other export of the library, looked up now; null as Entry.
  void* Lookup(const char* name) const { return module_ ? platform::GetProcAddress(module_, name) : nullptr; }
  // The bound names the library lacks, in binding order, joined by ", ".
  std::string MissingNames() const;
  size_t BoundCount() const;

 private:
  void Bind(size_t first, const char* const* names, size_t count);
  platform::HMODULE module_ = nullptr;
  void* entries_[kEntryCount] = {};
};

// The process's binding, made when the launcher library or the drafting extension is loaded;
// both take it from this layer's shared library, libkv_launcher_binding.so.
TQelBinding& QelBinding();

// What the launcher does as it is loaded and unloaded: the debug lines "QEL Load from " and
// "QEL Unload from " with the file of the module that asks (platform/debug_output.h), the
// run-time library from GetDllPath's folder (its failure shown in a message box, loading goes
// on) and the three binding groups. Each module that loaded it holds the binding; it is let go
// when the last of them unloads it.
// The file of the module whose code calls it: an inline function is each module's own (the
// build hides inline functions), so a default argument names the module of the call.
inline std::filesystem::path CallingModule() {
  return platform::ModuleFileOf(reinterpret_cast<const void*>(&CallingModule));
}

void KavroLoadQELLibrary(const std::filesystem::path& module = CallingModule());
void KavroUnloadQELLibrary(const std::filesystem::path& module = CallingModule());

}  // namespace kv::launcher
