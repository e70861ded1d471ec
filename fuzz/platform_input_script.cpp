// Key scripts from outside bytes (KV_KEYS). Whatever the bytes, parsing ends, keeps only
// events it understood, and every click and key it gives is well formed.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/scripted_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<kv::platform::TInputEvent> events;
  std::string error;
  const bool ok = kv::platform::ParseInputScript(text, events, &error);
  if (ok && !error.empty()) std::abort();
  // Every typed character is one event at most: the script never grows beyond its bytes.
  if (events.size() > size) std::abort();
  for (const auto& e : events) {
    if (e.Kind == kv::platform::TInputEvent::ieKey && e.Key == 0 && e.Char == 0) std::abort();
    if (e.Kind == kv::platform::TInputEvent::ieClick && e.Button > kv::platform::mbMiddle) std::abort();
  }
  return 0;
}
