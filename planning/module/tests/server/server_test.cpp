// Several planners on one project through a Firebird server of the test's own: two processes
// add 1 to one attribute 200 times each under check-in and the value ends at 400; a value held
// by one session is refused to another, and an object held for editing is not removed.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <regex>
#include <thread>

#include "planning/metadata/password_digest.h"
#include "planning/metadata/tavik_exports.h"
#include "planning/metadata/tests/planning_database.h"
#include "planning/module/data_module.h"
#include "planning/module/object_model.h"
#include "platform/md5_digest.h"
#include "tests/support/firebird_server.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using test::W;

// gtest builds a new fixture object for each test, so the server, the database copy and the alias
// folder are not shared, and the counter starts at 0 both times.
class TPServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests do not check the
    // server themselves.
    ASSERT_TRUE(server_.Running()) << server_.Failure();
    file_ = server_.DataFolder() / "planning.fdb";
    fs::copy_file(kv::test::BuildPath("KV_TAVIK_DATABASE"), file_);
    int code = 0;
    // Seeds both planners with the same password and one object O1 whose only seeded attribute,
    // CNT, holds '0'. The tests later read ATTR_OBJ with no filter, so another attribute row added
    // here would show up in their output too.
    const std::string out = server_.Isql(
        "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', 'A', 'ADMIN', '" +
            StoredDigest(platform::Md5Hex("secret")) + "');\n"
            "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('PLANNER_A', 'A', 'USER', '" +
            StoredDigest(platform::Md5Hex("secret")) + "');\n"
            "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('PLANNER_B', 'B', 'USER', '" +
            StoredDigest(platform::Md5Hex("secret")) + "');\n"
            "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('INTEGER', 'Integer');\n"
            "insert into CLASS_ (KOD_CLASS, NAME_CLASS) values ('DET', 'Detail');\n"
            "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
            " values ('DET', 'CNT', 'Count', 1, 0, 1, 'INTEGER');\n"
            "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('O1', 'DET', 'Counter', 1);\n"
            "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('O1', 'DET', 'CNT', '0');\n"
            "commit;\n",
        code, file_);
    ASSERT_EQ(code, 0) << out;
  }
  // Writes the alias file of one account and returns its path for KV_DB_ALIASES. The account is
  // part of the file name, so the two planners' tables do not overwrite each other.
  fs::path AliasTable(const std::string& account) {
    const fs::path table = dir_.path() / (account + ".ini");
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before a planner process can read it.
    std::ofstream(table) << "[PLANNING]\nDriver=FIREBIRD\nPath=" << server_.Remote(file_) << "\nUser=" << account
                         << "\nPasswordFile=" << server_.PasswordFile(account).string() << "\n";
    return table;
  }

  kv::test::TFirebirdServer server_{{"PLANNER_A", "PLANNER_B"}};
  kv::test::TempDir dir_;
  fs::path file_;
};

TEST_F(TPServer, TwoPlannersAddingUnderCheckInLoseNoUpdate) {
  std::vector<std::thread> runs;
  // Each thread writes only its own slot of these arrays and they are read after the joins, so no
  // lock is needed.
  std::string outputs[2];
  int codes[2] = {-1, -1};
  const char* accounts[] = {"PLANNER_A", "PLANNER_B"};
  for (int i = 0; i < 2; ++i)
    runs.emplace_back([&, i] {
      const std::string out = (dir_.path() / ("out" + std::to_string(i))).string();
      // The variable is set in front of the command, so it holds for that one process; setenv here
      // would be shared by both threads.
      const std::string command = "KV_DB_ALIASES='" + AliasTable(accounts[i]).string() + "' '" +
                                  kv::test::BuildPath("KV_TP_PLANNER") + "' " + accounts[i] + " secret 200 >'" + out + "' 2>&1";
      // The exit code is only meaningful after a normal exit; any other end is stored as -1 and
      // fails the check for 0.
      const int status = std::system(command.c_str());
      codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      outputs[i] = kv::test::ReadFileBytes(out);
    });
  for (auto& t : runs) t.join();
  for (int i = 0; i < 2; ++i) EXPECT_EQ(codes[i], 0) << outputs[i];
  int code = 0;
  const std::string value = server_.Isql("select VALUE_ATTR, CUR_CONNECT from ATTR_OBJ;\n", code, file_);
  // 0 + 2 * 200 = 400; a lost addition would leave less. The null after it is CUR_CONNECT: no
  // session still holds the value once both planners are done.
  EXPECT_TRUE(std::regex_search(value, std::regex(R"(\b400\s+<null>)"))) << value;
}

TEST_F(TPServer, AValueHeldByOneSessionIsRefusedToTheOtherAndTheObjectStays) {
  // This process holds the value; a second session of its own (another planner's process) asks.
  setenv("KV_DB_ALIASES", AliasTable("PLANNER_A").c_str(), 1);
  ASSERT_EQ(InitTav("Alias=PLANNING"), 1);
  ASSERT_EQ(ConnectTav(), 1);
  ASSERT_NE(LoadUserList(), nullptr);
  ASSERT_GT(Login("PLANNER_A", "secret", 0, 0), 0);
  ASSERT_NE(LoadTPClassList(), nullptr);
  {
    // This block destroys the list, the query and the call before DestroyTav runs below.
    TProjectCall call(std::string("PLANNING"));
    call.DM().dbProject.Open();
    auto q = call.DM().NewQuery();
    TTPObjectList list(GetTPMethadata());
    list.LoadBySelection(*q, "", 1, 0, 0, loAttr);
    ASSERT_EQ(list.Count(), 1);
    TTPObject* o = list.GetObject(0);
    ASSERT_EQ(o->CheckInAttr(*q, "CNT"), 1);
    const std::string out = (dir_.path() / "other").string();
    const std::string command = "KV_DB_ALIASES='" + AliasTable("PLANNER_B").string() + "' timeout 20 '" +
                                kv::test::BuildPath("KV_TP_PLANNER") + "' PLANNER_B secret 1 >'" + out + "' 2>&1 &";
    // The trailing & lets the shell return at once, so 0 here says nothing about the planner's own
    // result; that is read from its output file. The timeout ends the planner after 20 seconds if
    // it never gets the value.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Gives the other process time to start and ask, so that the 0 read next is taken while it is
    // being refused.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    int code = 0;
    // The pattern takes the value that follows the = underline of the column heading in the isql
    // output.
    EXPECT_TRUE(std::regex_search(server_.Isql("select VALUE_ATTR from ATTR_OBJ;\n", code, file_), std::regex(R"(=\s+0\s)")))
        << "the other planner wrote nothing while the value was held";
    try {
      o->MarkDeleted(*q);
      ADD_FAILURE() << "a held object was removed";
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), W("Невозможно удалить объект O1 Counter. Он открыт для редактирования."));
    }
    o->CheckOutAttr(*q, "CNT");
    // Waits at most 100 * 100 ms = 10 s for the planner's report, and stops as soon as it appears.
    for (int i = 0; i < 100 && kv::test::ReadFileBytes(out).find("refused") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::string other = kv::test::ReadFileBytes(out);
    // The first digit must not be 0, so a planner that got the value at its first try fails the
    // test.
    EXPECT_TRUE(std::regex_search(other, std::regex(R"(refused [1-9])"))) << "the check-in said 0 first: " << other;
  }
  DestroyTav();
  unsetenv("KV_DB_ALIASES");
  int code = 0;
  EXPECT_TRUE(std::regex_search(server_.Isql("select VALUE_ATTR from ATTR_OBJ;\n", code, file_), std::regex(R"(=\s+1\s)")))
      << "the other planner wrote once it got the value";
}

}  // namespace
}  // namespace kv::planning
