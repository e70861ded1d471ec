#pragma once
// A secret typed at the terminal: the prompt goes to the terminal, the typed keys are not
// echoed, and the line is read from the terminal itself (never from a redirected input).
#include <optional>
#include <string>

namespace kv::platform {

// The line typed after the prompt, without its line end; nothing when the process has no
// terminal or the input ended before a line.
std::optional<std::string> ReadSecretFromTerminal(const std::string& prompt);

// Overwrites a secret's characters before its memory goes.
void WipeSecret(std::string& secret);

}  // namespace kv::platform
