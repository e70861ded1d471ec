#pragma once
// The debugger's output of the system's own (what a debugger would show): standard error
// when KV_DEBUG_OUTPUT is 1, else nowhere, so that a normal run says nothing there.
#include <string_view>

namespace kv::platform {

bool DebugOutputShown();
// One line; the line end is added.
void OutputDebugLine(std::string_view text);

}  // namespace kv::platform
