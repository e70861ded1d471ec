#include "platform/terminator.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/message_box.h"

namespace kv::platform {
namespace {
TerminateHook& Hook() {
  static TerminateHook hook;
  return hook;
}
}  // namespace

TerminateHook SetTerminateHook(TerminateHook hook) { return std::exchange(Hook(), std::move(hook)); }

void EndProcess(int exitCode) {
  if (Hook()) Hook()(exitCode);
  std::fflush(nullptr);
  std::_Exit(exitCode);
}

void FatalError(const char* text, const char* caption, int exitCode) {
  MessageBox(text, caption, MB_OK | MB_ICONERROR);
  EndProcess(exitCode);
}

}  // namespace kv::platform
