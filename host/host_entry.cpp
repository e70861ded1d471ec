// The host's body as plinex starts it, once it has loaded this library.
#include <string>
#include <vector>

#include "core/library_folder.h"
#include "core/shared_heap.h"
#include "host/host_program.h"
#include "platform/codepage.h"
#include "platform/export.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/resource_bundle.h"
#include "platform/terminator.h"

KV_EXPORT int KV_RunHost(int argc, char** argv) {
  // Module initialisation comes first: the shared heap (a missing memory manager ends the
  // process with 666), then the host's library folder, where libraries named bare are looked
  // for too. The process's library folder stays libkv_base.so's: the run-time's files lie there.
  kv::SharedHeapInit();
  kv::platform::AddLibrarySearchFolder(kv::platform::NativePath(kv::HostLibraryFolder()));

  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(kv::platform::FromUtf8(argv[i]));
  const std::string exePath = kv::platform::PathTextFromNative(kv::platform::ExecutableFile().string());
  const int code = kv::RunPlinex(kv::platform::ExecutableResources(), exePath, arguments);
  // The libraries stay loaded until the process ends; nothing of theirs is unwound.
  kv::platform::EndProcess(code);
}
