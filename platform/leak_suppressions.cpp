#include "platform/leak_suppressions.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_LEAK_CHECKER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(KV_LEAK_CHECKER)
#define KV_LEAK_CHECKER 1
#endif

#ifdef KV_LEAK_CHECKER
#include <dlfcn.h>
#include <sanitizer/lsan_interface.h>

#include <filesystem>
#include <system_error>
#endif

namespace kv::platform {

void KeepLeakSuppressions() {}

#ifdef KV_LEAK_CHECKER
void KeepLibrariesLoadedForLeakChecker(const std::string& folder) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() != ".so") continue;
    // The handle is dropped on purpose: the library is never to be closed.
    dlopen(entry.path().c_str(), RTLD_LAZY | RTLD_NODELETE);
  }
}
#else
void KeepLibrariesLoadedForLeakChecker(const std::string&) {}
#endif

#ifdef KV_LEAK_CHECKER
bool LeakCheckerRuns() { return true; }
#else
bool LeakCheckerRuns() { return false; }
#endif

#ifdef KV_LEAK_CHECKER
UntrackedAllocations::UntrackedAllocations() { __lsan_disable(); }
UntrackedAllocations::~UntrackedAllocations() { __lsan_enable(); }
#else
UntrackedAllocations::UntrackedAllocations() = default;
UntrackedAllocations::~UntrackedAllocations() = default;
#endif

}  // namespace kv::platform

// Font configuration keeps caches for the life of the process, and the Firebird client its
// character-set converters with the ICU data behind their collations; they are not our leaks. The font caches made while the font
// database is read are not even tracked (see EnsureApplication); the entry stays for fonts
// found later, such as the fallbacks of a display's session.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libfbclient.so\nleak:libicuuc.so\n";
}
