#pragma once
// Answers for modal waits given to a batch run: KV_ANSWERS holds comma-separated answers,
// taken one per wait in order. A button or dialog result is a whole number (other items are
// passed over); a file name or an input text is the item as it stands.
#include <optional>
#include <string>

namespace kv::platform {

std::optional<int> NextScriptedAnswer();
// The next item whatever it holds; nullopt when none is left. Windows-1251 is taken from UTF-8.
std::optional<std::string> NextScriptedText();

}  // namespace kv::platform
