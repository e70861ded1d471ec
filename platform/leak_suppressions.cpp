#include "platform/leak_suppressions.h"

namespace kv::platform {

void KeepLeakSuppressions() {}

}  // namespace kv::platform

// Font configuration keeps caches for the life of the process, and the Firebird client its
// character-set converters; they are not our leaks.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libfbclient.so\n";
}
