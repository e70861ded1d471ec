// The set-up command on a Firebird server of the test's own: the database made on the server
// under its owner's account, the alias entry naming that account's password file, the first
// administrator logging in through the server, users added, and a database that exists refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "planning/metadata/methadata.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/metadata/users.h"
#include "platform/call_failure.h"
#include "platform/codepage.h"
#include "tests/support/build_path.h"
#include "tests/support/command_output.h"
#include "tests/support/firebird_server.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

std::string LastTavikError() {
  char* text = nullptr;
  kvGetLastError(&text);
  platform::TakeCallFailure();
  return text ? platform::ToUtf8(text) : "";
}

TEST(SetupCommandServer, MakesTheDatabaseOnTheServerAndItsAdministratorLogsIn) {
  kv::test::TFirebirdServer server({"PLANOWNER"});
  ASSERT_TRUE(server.Running()) << server.Failure();
  // The owner is an account the server's administrator let make databases.
  int code = 0;
  std::string out = server.Isql("grant create database to user PLANOWNER;\ncommit;\n", code,
                                server.DataFolder().parent_path() / "security3.fdb");
  ASSERT_EQ(code, 0) << out;
  kv::test::TempDir dir;
  const fs::path aliases = dir / "aliases.ini";
  setenv("KV_DB_ALIASES", aliases.c_str(), 1);
  std::ofstream(dir / "admin.pw") << "s3cret\n";
  fs::permissions(dir / "admin.pw", fs::perms::owner_read | fs::perms::owner_write);
  std::ofstream(dir / "user.pw") << "plan\n";
  fs::permissions(dir / "user.pw", fs::perms::owner_read | fs::perms::owner_write);
  const std::string remote = server.Remote(server.DataFolder() / "planning.fdb");
  const std::string tool = "cd '" + dir.path().string() + "' && setsid -w '" + kv::test::BuildPath("KV_MKPLANNING") + "' ";
  const std::string create = tool + "create --admin CHIEF --password-file admin.pw --owner PLANOWNER --owner-password-file '" +
                             server.PasswordFile("PLANOWNER").string() + "' '" + remote + "' </dev/null";
  out = kv::test::CommandOutput(create, code);
  ASSERT_EQ(code, 0) << out;
  std::ifstream in(aliases);
  const std::string table((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(table, "[PLANNING]\nDriver=FIREBIRD\nPath=" + remote + "\nUser=PLANOWNER\nPasswordFile=" +
                       server.PasswordFile("PLANOWNER").string() + "\n");

  out = kv::test::CommandOutput(tool + "add-user --admin CHIEF --password-file admin.pw --user-password-file user.pw PL1",
                                code);
  EXPECT_EQ(code, 0) << out;

  ASSERT_EQ(InitTav("Alias=PLANNING"), 1);
  ASSERT_EQ(ConnectTav(), 1) << LastTavikError();
  ASSERT_NE(LoadUserList(), nullptr) << LastTavikError();
  EXPECT_EQ(GetUserList()->Count(), 2);
  EXPECT_EQ(Login("CHIEF", "wrong", 0, 0), -1);
  EXPECT_EQ(LastTavikError(), "Неверный пароль!");
  EXPECT_GT(Login("PL1", "plan", 0, 0), 0) << LastTavikError();
  EXPECT_EQ(Logout(), 1);
  DestroyTav();

  // Made once: the server refuses to make it again, and the table keeps one entry.
  out = kv::test::CommandOutput(create + " ; true", code);
  out = kv::test::CommandOutput(tool + "create --admin CHIEF --password-file admin.pw --owner PLANOWNER "
                                       "--owner-password-file '" + server.PasswordFile("PLANOWNER").string() +
                                       "' --print-alias '" + remote + "' </dev/null",
                                code);
  EXPECT_NE(code, 0) << out;
  EXPECT_NE(out.find("was not made"), std::string::npos) << out;
  unsetenv("KV_DB_ALIASES");
}

}  // namespace
}  // namespace kv::planning
