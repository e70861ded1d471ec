#pragma once
// A planner's first session as the README tells it: a fresh home folder, the database made
// with mkplanning, the example program run through kvrun. The alias table is the one of the
// fresh home (XDG_CONFIG_HOME), as a new user has it.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/codepage.h"
#include "tests/support/build_path.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::planning_example {

namespace fs = std::filesystem;

class TPlannerHome {
 public:
  TPlannerHome() {
    fs::create_directories(Home());
    WritePrivate("chief.pw", "Cr4nk-sh4ft\n");
  }
  fs::path Home() const { return dir_ / "home"; }
  fs::path Database() const { return dir_ / "srv" / "planning.fdb"; }
  fs::path File(const std::string& name) const { return dir_ / name; }
  fs::path AliasTable() const { return Home() / ".config" / "kavro3" / "aliases.ini"; }
  void WritePrivate(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary | std::ios::trunc) << text;
    fs::permissions(File(name), fs::perms::owner_read | fs::perms::owner_write);
  }
  // The environment of the planner's commands: the fresh home and nothing of the tests'.
  std::string Environment() const {
    return "env -u KV_DB_ALIASES -u XDG_DATA_HOME HOME='" + Home().string() + "' XDG_CONFIG_HOME='" +
           (Home() / ".config").string() + "' ";
  }
  std::string Run(const std::string& command, int& code) const {
    return kv::test::CommandOutput("cd '" + dir_.path().string() + "' && " + Environment() + command, code);
  }
  // mkplanning with its arguments, away from any terminal.
  std::string Setup(const std::string& arguments, int& code) const {
    return Run("setsid -w '" + std::string(kv::test::BuildPath("KV_MKPLANNING")) + "' " + arguments + " </dev/null", code);
  }
  std::string CreateDatabase(int& code) const {
    fs::create_directories(Database().parent_path());
    return Setup("create --admin CHIEF --full-name 'Главный технолог' --password-file chief.pw '" +
                     Database().string() + "'",
                 code);
  }
  // The example program run by kvrun as the README says; `keys` and `answers` drive it.
  std::string Example(const std::string& keys, const std::string& answers, int& code,
                      const std::string& display = "QT_QPA_PLATFORM=offscreen") const {
    return Run(display + " KV_KEYS='" + keys + "' KV_ANSWERS='" + answers + "' '" +
                   kv::test::BuildPath("KV_KVRUN") + "' '" + kv::test::BuildPath("KV_PLANNING_EXAMPLE") + "'",
               code);
  }
  // An isql-fb script (UTF-8) on the database (embedded; nothing else may have it open): its
  // output, UTF-8.
  std::string Isql(const std::string& utf8Script) const { return IsqlAs("CHECKER", utf8Script); }
  // The same as the database's owner, the account of the login name that made it: the
  // administrator's own tool, which may change the metadata.
  std::string OwnersIsql(const std::string& utf8Script) const { return IsqlAs("\"$(id -un)\"", utf8Script); }

 private:
  std::string IsqlAs(const std::string& account, const std::string& utf8Script) const {
    std::ofstream(File("read.sql"), std::ios::binary | std::ios::trunc) << utf8Script;
    int code = 0;
    return kv::test::CommandOutput("isql-fb -q -ch UTF8 -user " + account + " -i '" + File("read.sql").string() + "' '" +
                                       Database().string() + "'",
                                   code);
  }

  kv::test::TempDir dir_;
};

// The words of a text, one blank between them.
inline std::string Words(const std::string& text) {
  std::string out, word;
  for (char c : text + " ") {
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      if (!word.empty()) out += (out.empty() ? "" : " ") + word;
      word.clear();
    } else {
      word += c;
    }
  }
  return out;
}

}  // namespace kv::planning_example
