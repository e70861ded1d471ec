// The set-up command mkplanning as an installer runs it: a database made from nothing with its
// first administrator, who then logs in through the metadata library's exports; the module's
// messages for a wrong password, an unknown user and a database that is not a planning one;
// an existing database never overwritten; users and groups added as that administrator.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "planning/metadata/methadata.h"
#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/metadata/users.h"
#include "platform/call_failure.h"
#include "platform/codepage.h"
#include "tests/support/build_path.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

class SetupCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("KV_DB_ALIASES", Aliases().c_str(), 1);
    WritePrivate("admin.pw", "Tr0ub4dor&3\n");
    WritePrivate("user.pw", "пароль\n");
  }
  void TearDown() override {
    DestroyTav();
    platform::TakeCallFailure();
    unsetenv("KV_DB_ALIASES");
  }

  fs::path Aliases() const { return dir_ / "aliases.ini"; }
  fs::path Database() const { return dir_ / "plan" / "planning.fdb"; }
  fs::path File(const std::string& name) const { return dir_ / name; }
  void WritePrivate(const std::string& name, const std::string& text) {
    std::ofstream(File(name), std::ios::binary | std::ios::trunc) << text;
    fs::permissions(File(name), fs::perms::owner_read | fs::perms::owner_write);
  }
  // The tool detached from any terminal (setsid), so that it cannot ask one for a password.
  std::string Tool(const std::string& arguments, int& code) {
    return kv::test::CommandOutput("cd '" + dir_.path().string() + "' && setsid -w '" + kv::test::BuildPath("KV_MKPLANNING") +
                                   "' " + arguments + " </dev/null",
                               code);
  }
  std::string Create(int& code, const std::string& extra = {}) {
    fs::create_directories(Database().parent_path());
    return Tool("create --admin CHIEF --full-name 'Главный технолог' --password-file admin.pw " + extra + " '" +
                    Database().string() + "'",
                code);
  }
  std::string LastError() {
    char* text = nullptr;
    kvGetLastError(&text);
    platform::TakeCallFailure();
    return text ? platform::ToUtf8(text) : "";
  }
  // Opens the alias through the exports as a program does; the user list loaded.
  bool Open(const char* alias = "Alias=PLANNING") {
    return InitTav(alias) == 1 && ConnectTav() == 1 && LoadUserList() != nullptr;
  }
  std::string Slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  kv::test::TempDir dir_;
};

TEST_F(SetupCommand, TheFirstAdministratorLogsInAndOnlyWithHisPassword) {
  int code = 0;
  const std::string out = Create(code);
  ASSERT_EQ(code, 0) << out;
  EXPECT_EQ(out.find("Tr0ub4dor"), std::string::npos) << "the password is never shown";
  EXPECT_EQ(fs::status(Database()).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  const std::string table = Slurp(Aliases());
  EXPECT_NE(table.find("[PLANNING]\nDriver=FIREBIRD\nPath=" + Database().string() + "\nUser="), std::string::npos)
      << table;

  ASSERT_TRUE(Open()) << LastError();
  ASSERT_EQ(GetUserList()->Count(), 1) << "the administrator and nobody else";
  TUser* chief = FindUser("CHIEF");
  ASSERT_NE(chief, nullptr);
  EXPECT_EQ(chief->UserType, ukAdmin);
  EXPECT_EQ(platform::ToUtf8(chief->GetName()), "Главный технолог");
  EXPECT_TRUE(IsSaltedDigest(chief->PassHash)) << chief->PassHash;

  EXPECT_EQ(Login("CHIEF", "tr0ub4dor&3", 0, 0), -1) << "letter case counts";
  EXPECT_EQ(LastError(), "Неверный пароль!");
  EXPECT_EQ(Login("ADMIN", "", 0, 0), -1) << "no built-in account";
  EXPECT_EQ(LastError(), "Пользователь \"ADMIN\" не был найден!");
  EXPECT_GT(Login("chief", "Tr0ub4dor&3", 0, 0), 0) << LastError();
  EXPECT_EQ(GetCurConnection()->User, chief);
  EXPECT_EQ(Logout(), 1);
}

TEST_F(SetupCommand, AnExistingDatabaseOrAliasIsLeftAlone) {
  int code = 0;
  ASSERT_EQ((Create(code), code), 0);
  const auto written = fs::last_write_time(Database());
  const std::string table = Slurp(Aliases());
  std::string out = Create(code);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("exists already"), std::string::npos) << out;
  EXPECT_EQ(fs::last_write_time(Database()), written);
  // Another file under the same alias: refused before anything is made.
  fs::remove(File("plan2.fdb"));
  out = Tool("create --admin CHIEF --password-file admin.pw '" + File("plan2.fdb").string() + "'", code);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("has an entry PLANNING already"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(File("plan2.fdb")));
  EXPECT_EQ(Slurp(Aliases()), table);
  // --print-alias prints the entry of another alias and leaves the table as it was.
  out = Tool("create --admin CHIEF --password-file admin.pw --alias SHOP --print-alias '" + File("plan2.fdb").string() +
                 "'",
             code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("[SHOP]\nDriver=FIREBIRD\nPath=" + File("plan2.fdb").string()), std::string::npos) << out;
  EXPECT_EQ(Slurp(Aliases()), table);
}

TEST_F(SetupCommand, APasswordComesOnlyFromAPrivateFileOrATerminal) {
  int code = 0;
  fs::permissions(File("admin.pw"), fs::perms::group_read, fs::perm_options::add);
  std::string out = Create(code);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("Файл пароля доступен не только владельцу"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(Database()));
  // No file and no terminal: nothing to ask, nothing made.
  out = Tool("create --admin CHIEF '" + Database().string() + "'", code);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("no terminal"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(Database()));
  EXPECT_FALSE(fs::exists(Aliases()));
  // A relative database path or a name that is no plain word is refused.
  out = Tool("create --admin CHIEF --password-file user.pw plan.fdb", code);
  EXPECT_NE(code, 0);
  out = Tool("create --admin CHIEF --password-file user.pw --alias 'A,B' '" + Database().string() + "'", code);
  EXPECT_NE(code, 0);
  EXPECT_FALSE(fs::exists(Database()));
}

TEST_F(SetupCommand, UsersAndGroupsAreAddedAsTheAdministrator) {
  int code = 0;
  ASSERT_EQ((Create(code), code), 0);
  std::string out = Tool("add-user --admin CHIEF --password-file admin.pw --group --full-name 'Цех 1' SHOP1", code);
  ASSERT_EQ(code, 0) << out;
  out = Tool("add-user --admin CHIEF --password-file admin.pw --user-password-file user.pw --in-group SHOP1 "
             "--full-name 'Иванов' IVANOV",
             code);
  ASSERT_EQ(code, 0) << out;
  // The same name twice, a wrong administrator password and a planner that is no administrator.
  out = Tool("add-user --admin CHIEF --password-file admin.pw --user-password-file user.pw IVANOV", code);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("Пользователь \"IVANOV\" уже существует!"), std::string::npos) << out;
  out = Tool("add-user --admin CHIEF --password-file user.pw --user-password-file user.pw PETROV", code);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("Неверный пароль!"), std::string::npos) << out;
  out = Tool("add-user --admin IVANOV --password-file user.pw --user-password-file user.pw PETROV", code);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("не является супервизором"), std::string::npos) << out;

  ASSERT_TRUE(Open()) << LastError();
  EXPECT_EQ(GetUserList()->Count(), 3);
  TUser* shop = FindUser("SHOP1");
  TUser* ivanov = FindUser("IVANOV");
  ASSERT_TRUE(shop && ivanov);
  EXPECT_TRUE(shop->IsGroup());
  EXPECT_EQ(ivanov->UserType, ukUser);
  ASSERT_EQ(ivanov->Groups->Count(), 1);
  EXPECT_EQ(ivanov->Groups->GetUser(0), shop);
  // The password as the login window passes it: Windows-1251.
  EXPECT_GT(Login("IVANOV", platform::FromUtf8("пароль").c_str(), 0, 0), 0) << LastError();
}

TEST_F(SetupCommand, ADatabaseThatIsNoPlanningDatabaseIsNamedSo) {
  // A Firebird database without the schema, under the alias the programs open.
  const fs::path other = File("other.fdb");
  std::ofstream(File("make.sql")) << "create database '" << other.string() << "' user 'OTHER';\n";
  int code = 0;
  const std::string made = kv::test::CommandOutput("isql-fb -q -i '" + File("make.sql").string() + "'", code);
  ASSERT_EQ(code, 0) << made;
  std::ofstream(Aliases()) << "[OTHER]\nDriver=FIREBIRD\nPath=" << other.string() << "\nUser=OTHER\n";
  ASSERT_EQ(InitTav("Alias=OTHER"), 1);
  ASSERT_EQ(ConnectTav(), 1) << LastError();
  EXPECT_EQ(LoadUserList(), nullptr);
  EXPECT_NE(LastError().find("DEF_USERS"), std::string::npos);
  DestroyTav();
  const std::string out = Tool("add-user --alias OTHER --admin CHIEF --password-file admin.pw --group G", code);
  EXPECT_NE(code, 0);
  EXPECT_NE(out.find("DEF_USERS"), std::string::npos) << out;
}

// A database made before the database held its rights: every account wrote every table. The
// embedded engine checks the privileges of the account a program names, so a planner's account
// that may change nothing is refused once `secure` has run (its owner's is not: see the README).
TEST_F(SetupCommand, SecureGivesAnEarlierDatabaseTheRightsItHoldsItself) {
  fs::create_directories(Database().parent_path());
  std::ofstream(File("make.sql")) << "create database '" << Database().string()
                                  << "' user 'PLANNER' page_size 8192 default character set WIN1251;\n";
  int code = 0;
  std::string out = kv::test::CommandOutput("isql-fb -q -i '" + File("make.sql").string() + "'", code);
  ASSERT_EQ(code, 0) << out;
  const auto isql = [&](const std::string& user, const std::string& script) {
    std::ofstream(File("run.sql"), std::ios::binary | std::ios::trunc) << script;
    return kv::test::CommandOutput("isql-fb -q -ch WIN1251 -user " + user + " -i '" + File("run.sql").string() + "' '" +
                                       Database().string() + "' 2>&1",
                                   code);
  };
  out = kv::test::CommandOutput("isql-fb -q -bail -ch WIN1251 -user PLANNER -i '" +
                                    std::string(kv::test::BuildPath("KV_TAVIK_SCHEMA")) + "' '" + Database().string() + "'",
                                code);
  ASSERT_EQ(code, 0) << out;
  out = isql("PLANNER",
             "grant all on OBJ to public;\ngrant all on DEF_USERS to public;\ngrant all on RIGHT_CLASS to public;\n"
             "insert into DEF_USERS (KOD_USER, TYPE_USER) values ('PL', 'USER');\n"
             "insert into CLASS_ (KOD_CLASS, NAME_CLASS) values ('PART', 'Part');\n"
             "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)"
             " values ('PL', 'PART', 1, 0, 0, 0);\n"
             "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X1', 'PART', 'Pin');\ncommit;\n");
  ASSERT_EQ(out.find("failed"), std::string::npos) << out;
  const std::string bypass = "update OBJ set NAME_OBJ = 'changed' where KOD_OBJ = 'X1';\n"
                             "update DEF_USERS set TYPE_USER = 'ADMIN' where KOD_USER = 'PL';\nrollback;\n";
  out = isql("PL", bypass);
  EXPECT_EQ(out.find("failed"), std::string::npos) << "before, the planner wrote both: " << out;

  std::ofstream(Aliases()) << "[PLANNING]\nDriver=FIREBIRD\nPath=" << Database().string() << "\nUser=PLANNER\n";
  out = Tool("secure", code);
  ASSERT_EQ(code, 0) << out;
  out = isql("PL", bypass);
  EXPECT_NE(out.find("The user PL has no right to edit objects of the class PART"), std::string::npos) << out;
  EXPECT_NE(out.find("no permission for UPDATE access to TABLE DEF_USERS"), std::string::npos) << out;
  out = Tool("secure", code);
  EXPECT_EQ(code, 0) << "run again, it renews the rights: " << out;
  out = isql("PLANNER", "set heading off;\nselect NAME_OBJ from OBJ;\nselect TYPE_USER from DEF_USERS;\n");
  EXPECT_NE(out.find("Pin"), std::string::npos) << out;
  EXPECT_EQ(out.find("ADMIN"), std::string::npos) << out;
}

}  // namespace
}  // namespace kv::planning
