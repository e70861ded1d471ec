// Loading a module of lazily bound functions. The resolver of the generated stubs calls this
// with every argument register saved; it must not call anything that goes through the stubs.
#include "platform/lazy_module.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/library.h"
#include "platform/terminator.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Candidates(const char* file) {
  std::vector<fs::path> out;
  if (const fs::path holder = kv::platform::ModuleFileOf(reinterpret_cast<const void*>(&KvLoadLazyModule));
      !holder.empty()) {
    const fs::path folder = holder.parent_path();
    out.push_back(folder / file);
    out.push_back(folder.parent_path() / "lib" / file);
  }
#ifdef KV_EDITOR_MODULE_DIR
  out.push_back(fs::path(KV_EDITOR_MODULE_DIR) / file);
#endif
  return out;
}

// No message box: showing one would need the very module that failed.
[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  kv::platform::EndProcess(1);
}

struct TTable {
  std::uint64_t Signature;
  std::uint64_t Count;
  void* Entries[1];
};

void Load(kv::platform::TLazyModule& module) {
  std::string failures;
  for (const fs::path& file : Candidates(module.File)) {
    std::error_code ec;
    if (!fs::exists(file, ec)) continue;
    // Bound lazily, as the libraries a program links are: binding all of Qt's functions at
    // once costs more than the rest of the load. The build checks that every symbol the
    // module needs is there (tools/lazy_module.py check).
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle) {
      failures += std::string("\n") + dlerror();
      continue;
    }
    const auto* table = static_cast<const TTable*>(dlsym(handle, module.TableSymbol));
    if (!table) {
      failures += "\n" + file.string() + ": no " + module.TableSymbol;
      continue;
    }
    if (table->Signature != module.Signature || table->Count != module.Count) {
      failures += "\n" + file.string() + ": made for another build of the program";
      continue;
    }
    for (std::uint64_t i = 0; i < module.Count; ++i)
      std::atomic_ref<void*>(module.Slots[i]).store(table->Entries[i], std::memory_order_release);
    return;
  }
  Fail(std::string("The module ") + module.File + " cannot be loaded" +
       (failures.empty() ? std::string(": not found") : failures));
}

}  // namespace

extern "C" void KvLoadLazyModule(kv::platform::TLazyModule* module) noexcept {
  static std::mutex mutex;
  const std::lock_guard lock(mutex);
  std::atomic_ref<std::uint64_t> loaded(module->Loaded);
  if (loaded.load(std::memory_order_acquire) != 0) return;
  Load(*module);
  loaded.store(1, std::memory_order_release);
}
