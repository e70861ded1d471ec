/*
 * Checks KV_DEBUG_OUTPUT again for each line, looking at its first character alone, so "10" shows
 * the output too.
 */
#include "platform/debug_output.h"

#include <cstdio>
#include <cstdlib>

namespace kv::platform {

bool DebugOutputShown() {
  const char* shown = std::getenv("KV_DEBUG_OUTPUT");
  return shown && shown[0] == '1';
}

void OutputDebugLine(std::string_view text) {
  if (!DebugOutputShown()) return;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

}  // namespace kv::platform
