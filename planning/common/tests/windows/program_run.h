#pragma once
// A program run by kvrun in a folder of its own beside libKavCommon.so and the document
// library's stand-in: what it prints (UTF-8) and its errors.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/codepage.h"
#include "tests/support/build_path.h"
#include "tests/support/temp_dir.h"

namespace kv::planning::test {

class TProgramRun {
 public:
  TProgramRun() {
    namespace fs = std::filesystem;
    fs::create_symlink(kv::test::BuildPath("KV_KAVCOMMON_LIBRARY"), dir_ / "libKavCommon.so");
  }
  // `program` is UTF-8 here, Windows-1251 on disk; `env` goes before the command.
  std::string Run(const std::string& program, const std::string& env = "") {
    kv::test::WriteFileBytes(dir_ / "run.kav", platform::FromUtf8(program));
    const std::string command = "cd '" + dir_.path().string() + "' && HOME=. XDG_CONFIG_HOME=config XDG_DATA_HOME=data " +
                                env + " '" + kv::test::BuildPath("KV_KVRUN") + "' -k run.kav >out 2>err";
    status_ = std::system(command.c_str());
    return kv::test::ReadFileBytes(dir_ / "out");
  }
  std::string Errors() const { return kv::test::ReadFileBytes(dir_ / "err"); }
  int Status() const { return status_; }
  const std::filesystem::path& Dir() const { return dir_.path(); }

 private:
  kv::test::TempDir dir_;
  int status_ = -1;
};

}  // namespace kv::planning::test
