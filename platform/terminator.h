#pragma once
// The one way the process ends on a fatal error. Tests install a hook to watch it.
#include <functional>

namespace kv::platform {

// Called with the exit code before the process ends; a test hook may throw to unwind
// instead of ending the process. Returns the previous hook.
using TerminateHook = std::function<void(int exitCode)>;
TerminateHook SetTerminateHook(TerminateHook hook);

// Flushes the standard streams and ends the process at once (no static destructors).
[[noreturn]] void EndProcess(int exitCode);

// Shows `text` (Windows-1251) in an error message box with `caption`, then ends the process.
[[noreturn]] void FatalError(const char* text, const char* caption, int exitCode = 1);

}  // namespace kv::platform
