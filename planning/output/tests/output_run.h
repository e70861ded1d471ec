#pragma once
// A program run by kvrun in a folder of its own, the way a planner's program calls the module:
// what it printed (UTF-8) and its errors. Libraries named by the environment's
// LD_LIBRARY_PATH (the stand-ins) are found as installed ones would be.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/codepage.h"
#include "tests/support/build_path.h"
#include "tests/support/temp_dir.h"

namespace kv::planning::test {

struct TOutputRun {
  int exitCode = -1;
  std::string out, err;
};

// `program` is UTF-8 here, Windows-1251 on disk; `env` goes before the command.
inline TOutputRun RunOutputProgram(const std::filesystem::path& folder, const std::string& program,
                                   const std::string& env = {}) {
  kv::test::WriteFileBytes(folder / "run.kav", platform::FromUtf8(program));
  const std::string command = "cd '" + folder.string() + "' && HOME=. XDG_CONFIG_HOME=config XDG_DATA_HOME=data " +
                              env + " '" + kv::test::BuildPath("KV_KVRUN") + "' -k run.kav >out 2>err";
  const int status = std::system(command.c_str());
  TOutputRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = kv::test::ReadFileBytes(folder / "out");
  run.err = kv::test::ReadFileBytes(folder / "err");
  return run;
}

}  // namespace kv::planning::test
