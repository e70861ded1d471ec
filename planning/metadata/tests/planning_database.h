#pragma once
// A process-planning database of a test's own: a copy of the one the build made from the
// schema (KV_TAVIK_DATABASE), named by the alias PLANNING of an alias table of the test's own
// ($KV_DB_ALIASES). Opened with the embedded engine under the account PLANNER, its owner.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "planning/metadata/methadata.h"
#include "planning/metadata/xml_writer.h"
#include "platform/codepage.h"
#include "tests/support/build_path.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::planning::test {

namespace fs = std::filesystem;

class TPlanningDatabase {
 public:
  TPlanningDatabase() {
    fs::copy_file(kv::test::BuildPath("KV_TAVIK_DATABASE"), File());
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    WriteAlias("Path=" + File().string() + "\nUser=PLANNER\n");
  }
  ~TPlanningDatabase() { unsetenv("KV_DB_ALIASES"); }

  fs::path File() const { return dir_.path() / "planning.fdb"; }
  const fs::path& Folder() const { return dir_.path(); }
  // The entry PLANNING of the test's alias table: "Path=...", "User=...", "PasswordFile=...".
  void WriteAlias(const std::string& lines) {
    const fs::path table = dir_.path() / "aliases.ini";
    std::ofstream(table, std::ios::binary | std::ios::trunc) << "[PLANNING]\nDriver=FIREBIRD\n" << lines;
    setenv("KV_DB_ALIASES", table.c_str(), 1);
  }
  // An isql-fb script (Windows-1251) run on the database with the embedded engine: what it
  // prints. The database must not be open in this process then.
  std::string Isql(const std::string& script, int* code = nullptr) const {
    const fs::path input = dir_.path() / "script.sql";
    std::ofstream(input, std::ios::binary | std::ios::trunc) << script;
    int rc = 0;
    std::string out = kv::test::CommandOutput("isql-fb -q -bail -ch WIN1251 -user PLANNER -i '" + input.string() +
                                                  "' '" + File().string() + "'",
                                              rc);
    if (code) *code = rc;
    return out;
  }

 private:
  kv::test::TempDir dir_;
};

// How a program run by kvrun ended and what it printed.
struct TProgramRun {
  int exitCode = -1;  // -1 when the run did not end by itself
  std::string out, err;
};

// Writes the program (UTF-8 here, Windows-1251 on disk) as `name` into `folder` and runs it
// there with kvrun; `environment` ("NAME='value' ...") stands before the command.
inline TProgramRun RunProgram(const fs::path& folder, const std::string& name, const std::string& utf8Text,
                              const std::string& environment = {}) {
  std::ofstream(folder / name, std::ios::binary) << platform::FromUtf8(utf8Text);
  const std::string command = "cd '" + folder.string() + "' && " + environment + " XDG_CONFIG_HOME=config '" +
                              kv::test::BuildPath("KV_KVRUN") + "' -k '" + name + "' >out 2>err";
  const int status = std::system(command.c_str());
  TProgramRun run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = kv::test::ReadFileBytes(folder / "out");
  run.err = kv::test::ReadFileBytes(folder / "err");
  return run;
}

// The metadata's XML form of the root, under an element "Methadata"; the class icons go beside
// `documentFile` when one is given.
inline std::string SavedRoot(const TTPMethadata& root, const std::string& documentFile = {}) {
  std::string bytes;
  TTPXmlWriter w(bytes, documentFile);
  w.StartElement("Methadata");
  root.SaveToXML(w);
  if (!w.Finish()) throw std::runtime_error("the XML form was not written");
  return bytes;
}

// Windows-1251 from the UTF-8 of the test's source.
inline std::string W(const char* utf8) { return platform::FromUtf8(utf8); }

}  // namespace kv::planning::test
