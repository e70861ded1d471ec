// Loading a module of lazily bound functions. The resolver of the generated stubs calls this
// with every argument register saved; it must not call anything that goes through the stubs.
#include "platform/lazy_module.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

#include "platform/system_module.h"
#include "platform/terminator.h"

namespace {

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
  // Bound lazily, as the libraries a program links are: binding all of Qt's functions at once
  // costs more than the rest of the load. The build checks that every symbol the module needs
  // is there (tools/lazy_module.py check).
  const void* found = kv::platform::OpenSystemModule(
      module.File, reinterpret_cast<const void*>(&KvLoadLazyModule), RTLD_LAZY | RTLD_LOCAL | RTLD_NODELETE,
      module.TableSymbol,
      [&module](void* address, std::string& why) {
        const auto* table = static_cast<const TTable*>(address);
        if (table->Signature == module.Signature && table->Count == module.Count) return true;
        why = "made for another build of the program";
        return false;
      },
      failures);
  if (!found) {
    Fail(std::string("The module ") + module.File + " cannot be loaded" +
         (failures.empty() ? std::string(": not found") : failures));
  }
  const auto* table = static_cast<const TTable*>(found);
  for (std::uint64_t i = 0; i < module.Count; ++i)
    std::atomic_ref<void*>(module.Slots[i]).store(table->Entries[i], std::memory_order_release);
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
