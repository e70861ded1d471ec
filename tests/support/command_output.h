#pragma once
// A shell command run to its end, as tests run the system's own programs (kvrun and the
// tools) with an environment of their own.
#include <string>

namespace kv::test {

// What the command writes (standard output and standard error together) and its exit code,
// -1 when it cannot be started or did not end normally.
std::string CommandOutput(const std::string& command, int& code);

}  // namespace kv::test
