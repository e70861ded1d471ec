// The planning example as a planner runs it through kvrun, answered in batch: the first
// administrator logs in over the alias mkplanning wrote and reaches the project manager; a
// wrong password and a database that is no planning database end the run with the module's
// message and a non-zero exit, and write nothing into the database.
#include <gtest/gtest.h>

#include "examples/planning/tests/planning_session.h"

namespace kv::planning_example {
namespace {

const char* const kSessionCounts =
    "set heading off;\nselect count(*), count(LOGOUT_TIME) from SESSIONS;\nselect count(*) from SESSION_EVENTS;\n"
    "select count(*) from LOG;\n";

TEST(PlanningExample, TheFirstAdministratorReachesTheProjectManager) {
  TPlannerHome home;
  int code = 0;
  std::string out = home.CreateDatabase(code);
  ASSERT_EQ(code, 0) << out;
  out = home.Example("{Press Главный технолог}Cr4nk-sh4ft{Press ОК}{Esc}", "", code);
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("Пользователь CHIEF"), std::string::npos) << out;
  EXPECT_EQ(out.find("Cr4nk"), std::string::npos) << "the password is never shown";
  // One session, ended; its two events.
  EXPECT_EQ(Words(home.Isql(kSessionCounts)), "1 1 2 0");
  // The planner's settings in the fresh home's application data.
  EXPECT_TRUE(fs::exists(home.Home() / ".local/share/KAVRO Technology/KavroTP/user.ini"));
}

TEST(PlanningExample, AWrongPasswordEndsTheRunWithTheModulesMessage) {
  TPlannerHome home;
  int code = 0;
  std::string out = home.CreateDatabase(code);
  ASSERT_EQ(code, 0) << out;
  out = home.Example("{Press Главный технолог}cr4nk-sh4ft{Press ОК}", "", code);
  EXPECT_NE(code, 0) << out;
  EXPECT_NE(out.find("Неверный пароль!"), std::string::npos) << out;
  EXPECT_EQ(out.find("Пользователь CHIEF"), std::string::npos) << out;
  EXPECT_EQ(Words(home.Isql(kSessionCounts)), "0 0 0 0") << "nothing written";
}

TEST(PlanningExample, ADatabaseThatIsNoPlanningDatabaseEndsTheRun) {
  TPlannerHome home;
  fs::create_directories(home.Database().parent_path());
  std::ofstream(home.File("make.sql")) << "create database '" << home.Database().string() << "' user 'OTHER';\n";
  int code = 0;
  std::string out = home.Run("isql-fb -q -i make.sql", code);
  ASSERT_EQ(code, 0) << out;
  fs::create_directories(home.AliasTable().parent_path());
  std::ofstream(home.AliasTable()) << "[PLANNING]\nDriver=FIREBIRD\nPath=" << home.Database().string() << "\nUser=OTHER\n";
  out = home.Example("{Press Главный технолог}Cr4nk-sh4ft{Press ОК}{Esc}", "", code);
  EXPECT_NE(code, 0) << out;
  EXPECT_NE(out.find("DEF_USERS"), std::string::npos) << out;
  EXPECT_EQ(Words(home.Isql("set heading off;\nselect count(*) from RDB$RELATIONS where RDB$SYSTEM_FLAG = 0;\n")), "0")
      << "nothing written";
}

TEST(PlanningExample, WithoutAnAliasTheRunFailsNamingIt) {
  TPlannerHome home;
  int code = 0;
  const std::string out = home.Example("{Esc}", "", code);
  EXPECT_NE(code, 0) << out;
  EXPECT_NE(out.find("PLANNING"), std::string::npos) << out;
}

}  // namespace
}  // namespace kv::planning_example
