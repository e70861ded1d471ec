/*
 * Starts the program along PATH with this process's own environment and output streams, then waits
 * for it to end.
 */
#include "tests/support/outside_program.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace kv::test {

int RunOutsideProgram(const OutsideProgram& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.name));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  // posix_spawnp returns the error number instead of setting errno, so the message is made from
  // rc.
  if (const int rc = posix_spawnp(&pid, program.name, nullptr, nullptr, argv.data(), environ); rc != 0) {
    ADD_FAILURE() << program.name << " cannot be started (" << std::strerror(rc)
                  << "): install the Debian package " << program.package
                  << " (deps/debian-packages.txt; `make deps` installs the list)";
    return -1;
  }
  int status = 0;
  // A signal can interrupt the wait, which is then simply repeated.
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kv::test
