// plinex: starts the compiled program carried in its own resources.
#include <string>
#include <vector>

#include "core/library_folder.h"
#include "core/shared_heap.h"
#include "host/host_program.h"
#include "platform/codepage.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/resource_bundle.h"
#include "platform/terminator.h"

int main(int argc, char** argv) {
  // Module initialisation comes first: the shared heap (a missing memory manager ends the
  // process with 666), then the library folder the exports give out.
  kv::SharedHeapInit();
  kv::InitHostLibraryFolder();

  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(kv::platform::FromUtf8(argv[i]));
  const std::string exePath = kv::platform::PathTextFromNative(kv::platform::ExecutableFile().string());
  const int code = kv::RunPlinex(kv::platform::ExecutableResources(), exePath, arguments);
  // The libraries stay loaded until the process ends; nothing of theirs is unwound.
  kv::platform::EndProcess(code);
}
