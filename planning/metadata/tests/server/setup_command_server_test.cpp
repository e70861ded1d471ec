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
#include "platform/database.h"
#include "tests/support/build_path.h"
#include "tests/support/command_output.h"
#include "tests/support/firebird_server.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

// Returns the module's last error as UTF-8, so it compares directly with the Russian literals
// here. The call also takes the pending call failure, so an error that was expected is not left
// for a later check to find.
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
  // Firebird keeps the right to create databases in its security database, so the grant runs
  // against security3.fdb and not against a planning database, which does not exist yet.
  std::string out = server.Isql("grant create database to user PLANOWNER;\ncommit;\n", code,
                                server.DataFolder().parent_path() / "security3.fdb");
  ASSERT_EQ(code, 0) << out;
  kv::test::TempDir dir;
  const fs::path aliases = dir / "aliases.ini";
  // Set in this process and inherited by the tool it starts, so the entry that the tool writes is
  // the one InitTav finds further down.
  setenv("KV_DB_ALIASES", aliases.c_str(), 1);
  // The temporary stream closes at the end of the statement, so the password is on disk before the
  // mode is narrowed and the tool reads it. The tool refuses a password file that others can read.
  std::ofstream(dir / "admin.pw") << "s3cret\n";
  fs::permissions(dir / "admin.pw", fs::perms::owner_read | fs::perms::owner_write);
  std::ofstream(dir / "user.pw") << "plan\n";
  fs::permissions(dir / "user.pw", fs::perms::owner_read | fs::perms::owner_write);
  const std::string remote = server.Remote(server.DataFolder() / "planning.fdb");
  // The cd lets the command name admin.pw and user.pw without a path. setsid leaves the tool no
  // terminal to ask for a password, and -w waits for it and passes on its exit code.
  const std::string tool = "cd '" + dir.path().string() + "' && setsid -w '" + kv::test::BuildPath("KV_MKPLANNING") + "' ";
  const std::string create = tool + "create --admin CHIEF --password-file admin.pw --owner PLANOWNER --owner-password-file '" +
                             server.PasswordFile("PLANOWNER").string() + "' '" + remote + "' </dev/null";
  out = kv::test::CommandOutput(create, code);
  ASSERT_EQ(code, 0) << out;
  std::ifstream in(aliases);
  const std::string table((std::istreambuf_iterator<char>(in)), {});
  // The whole table is compared, so a second entry or a stray line fails too. The entry holds the
  // path of the owner's password file, not the password.
  EXPECT_EQ(table, "[PLANNING]\nDriver=FIREBIRD\nPath=" + remote + "\nUser=PLANOWNER\nPasswordFile=" +
                       server.PasswordFile("PLANOWNER").string() + "\n");

  out = kv::test::CommandOutput(tool + "add-user --admin CHIEF --password-file admin.pw --user-password-file user.pw PL1",
                                code);
  EXPECT_EQ(code, 0) << out;

  // The order is fixed: the alias is chosen, the connection opened and the users loaded before
  // Login can find anyone. The two users are CHIEF, made by create, and PL1, made by add-user.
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
  // The alias table already has a PLANNING entry, which alone makes a plain create stop early.
  // With --print-alias the table is left out of it, so the refusal checked here comes from making
  // the database itself.
  out = kv::test::CommandOutput(tool + "create --admin CHIEF --password-file admin.pw --owner PLANOWNER "
                                       "--owner-password-file '" + server.PasswordFile("PLANOWNER").string() +
                                       "' --print-alias '" + remote + "' </dev/null",
                                code);
  EXPECT_NE(code, 0) << out;
  EXPECT_NE(out.find("was not made"), std::string::npos) << out;
  // The environment belongs to the whole process, so a variable left set would point later tests
  // at this test's folder.
  unsetenv("KV_DB_ALIASES");
}

// Each planner on an account of their own: add-user makes it through the owner's account (which
// the server's administrator let manage accounts) and prints the planner's alias entry; under
// it the planner logs in as itself only, and changes no user; an administrator's entry takes the
// administrators' role, under which users change (its name ADMIN, a word the server reserves).
TEST(SetupCommandServer, EachPlannerGetsAnAccountOfTheirOwn) {
  kv::test::TFirebirdServer server({"PLANOWNER"});
  ASSERT_TRUE(server.Running()) << server.Failure();
  int code = 0;
  // Two separate rights: the first lets PLANOWNER make the database, the second lets it create
  // server accounts, which add-user needs for --account-password-file.
  std::string out = server.Isql("grant create database to user PLANOWNER;\nalter user PLANOWNER grant admin role;\ncommit;\n",
                                code, server.DataFolder().parent_path() / "security3.fdb");
  ASSERT_EQ(code, 0) << out;
  kv::test::TempDir dir;
  setenv("KV_DB_ALIASES", (dir / "aliases.ini").c_str(), 1);
  // Two kinds of password are in play. The word "plan" is what Login checks against the user's
  // row; acc0unt-pl2 and b0ss-acc open the server accounts. As they differ, mixing them up shows
  // as a failure.
  const std::pair<const char*, const char*> secrets[] = {
      {"admin.pw", "plan"}, {"user.pw", "plan"}, {"pl2.pw", "acc0unt-pl2"}, {"boss.pw", "b0ss-acc"}, {"wrong.pw", "wrong"}};
  for (const auto& [name, secret] : secrets) {
    std::ofstream(dir / name) << secret << "\n";
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write);
  }
  const std::string remote = server.Remote(server.DataFolder() / "planning.fdb");
  const std::string tool = "cd '" + dir.path().string() + "' && setsid -w '" + kv::test::BuildPath("KV_MKPLANNING") + "' ";
  out = kv::test::CommandOutput(tool + "create --admin CHIEF --password-file admin.pw --owner PLANOWNER --owner-password-file '" +
                                    server.PasswordFile("PLANOWNER").string() + "' '" + remote + "' </dev/null",
                                code);
  ASSERT_EQ(code, 0) << out;
  // user.pw becomes PL2's password in the planning database, and pl2.pw the password of the server
  // account PL2. The error stream is merged in, so the entry is found whichever stream it is
  // printed to.
  out = kv::test::CommandOutput(tool + "add-user --admin CHIEF --password-file admin.pw --user-password-file user.pw "
                                       "--account-password-file pl2.pw PL2 2>&1",
                                code);
  ASSERT_EQ(code, 0) << out;
  // The command names pl2.pw relative to its folder, but the printed entry must hold the full
  // path, because a program started from another folder reads it.
  const std::string entry = "[PLANNING]\nDriver=FIREBIRD\nPath=" + remote + "\nUser=PL2\nPasswordFile=" + (dir / "pl2.pw").string() + "\n";
  EXPECT_NE(out.find(entry), std::string::npos) << out;
  out = kv::test::CommandOutput(tool + "add-user --admin CHIEF --password-file admin.pw --user-password-file user.pw "
                                       "--administrator --account-password-file boss.pw ADMIN 2>&1",
                                code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_NE(out.find("User=ADMIN\nPasswordFile=" + (dir / "boss.pw").string() + "\nRole=PLANNING_ADMIN\n"), std::string::npos)
      << out;
  // A wrong administrator's password makes no account.
  out = kv::test::CommandOutput(tool + "add-user --admin CHIEF --password-file wrong.pw --user-password-file user.pw "
                                       "--account-password-file pl2.pw PL3 2>&1",
                                code);
  EXPECT_NE(code, 0) << out;
  // The server's own account list is asked, not the tool's output, so an account left behind by
  // the refused command would be seen. With headings off, a count of zero prints as blanks and a
  // 0.
  out = server.Isql("set heading off;\nselect count(*) from SEC$USERS where SEC$USER_NAME = 'PL3';\n", code,
                    server.DataFolder() / "planning.fdb");
  EXPECT_NE(out.find(" 0"), std::string::npos) << out;

  // The printed entry is used as a planner would use it: it alone forms the new table, so the same
  // alias PLANNING now connects as PL2 and no longer as PLANOWNER.
  std::ofstream(dir / "pl2.ini") << entry;
  setenv("KV_DB_ALIASES", (dir / "pl2.ini").c_str(), 1);
  ASSERT_EQ(InitTav("Alias=PLANNING"), 1);
  ASSERT_EQ(ConnectTav(), 1) << LastTavikError();
  ASSERT_NE(LoadUserList(), nullptr) << LastTavikError();
  // The password is right, since admin.pw holds "plan" as well. The -1 therefore comes from the
  // account the connection runs under, not from the password check.
  EXPECT_EQ(Login("CHIEF", "plan", 0, 0), -1) << "no session of another user under PL2's account";
  EXPECT_GT(Login("PL2", "plan", 0, 0), 0) << LastTavikError();
  EXPECT_EQ(Logout(), 1);
  DestroyTav();
  unsetenv("KV_DB_ALIASES");

  // Writes to the user table over a plain connection, past the module and its administrator check,
  // so that only the database's own rights can stop it. A refusal at any step, from opening to
  // commit, leaves as an exception.
  const auto write = [&](const std::string& account, const std::string& password, const std::string& role) {
    auto c = platform::db::NewFirebirdConnection(remote, account, password, false, role);
    c->Open();
    c->StartTransaction();
    c->Execute("update DEF_USERS set NAME_USER = 'renamed' where KOD_USER = 'PL2'");
    c->Commit();
  };
  EXPECT_THROW(write("PL2", "acc0unt-pl2", "PLANNING_ADMIN"), std::exception) << "a role not granted is no role";
  // This call and the next differ only in the role. One must fail and the other succeed, which
  // shows that the right to change users hangs on the role and not on the account.
  EXPECT_THROW(write("ADMIN", "b0ss-acc", ""), std::exception) << "an administrator without the role";
  EXPECT_NO_THROW(write("ADMIN", "b0ss-acc", "PLANNING_ADMIN")) << "a name the server reserves is an account's too";
}

}  // namespace
}  // namespace kv::planning
