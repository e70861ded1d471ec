/*
 * Hands the command to the shell through popen and reads the pipe until it ends before pclose
 * collects the status, so long output cannot block the child.
 */
#include "tests/support/command_output.h"

#include <sys/wait.h>

#include <cstdio>

namespace kv::test {

std::string CommandOutput(const std::string& command, int& code) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) {
    code = -1;
    return out;
  }
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int status = pclose(p);
  code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

}  // namespace kv::test
