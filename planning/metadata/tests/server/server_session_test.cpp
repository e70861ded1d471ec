// Several planners on one database through a Firebird server of the test's own
// (tests/support/firebird_server.h): two processes log in at once and get sessions of their
// own, the schema's check-in gives a value to one session only, a planner who is no
// administrator changes no user, and a program reads a document's templates as rows.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <regex>
#include <thread>

#include "planning/metadata/password_digest.h"
#include "planning/metadata/tests/planning_database.h"
#include "platform/database.h"
#include "platform/md5_digest.h"
#include "tests/support/firebird_server.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;
using test::W;

// Googletest builds this fixture anew for each test, so each has a server, a folder and a database
// copy of its own, and session numbers or rows never carry over. The two server accounts bear the
// same names as the planners in DEF_USERS, which lets one name serve for both the connection and
// the login.
class TavikServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal assertion in SetUp keeps the test body from running, so without a server the tests
    // fail here with the server's own message.
    ASSERT_TRUE(server_.Running()) << server_.Failure();
    file_ = server_.DataFolder() / "planning.fdb";
    // The tests write to a copy, which leaves the built database unchanged for others.
    fs::copy_file(kv::test::BuildPath("KV_TAVIK_DATABASE"), file_);
    int code = 0;
    // PASSHASH holds StoredDigest of the password's MD5 hex, the form the programs' Login is
    // checked against. Both planners have the same password, so one program text fits both once
    // the name is replaced.
    const std::string out = server_.Isql(
        "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', 'A', 'ADMIN', '" +
            StoredDigest(platform::Md5Hex("secret")) + "');\n"
            "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('PLANNER_A', 'P', 'USER', '" +
            StoredDigest(platform::Md5Hex("plan1")) + "');\n"
            "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('PLANNER_B', 'Q', 'USER', '" +
            StoredDigest(platform::Md5Hex("plan1")) + "');\n"
            "insert into CLASS_ (KOD_CLASS, NAME_CLASS) values ('DET', 'Detail');\n"
            "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('O1', 'DET', 'o');\n"
            "commit;\n",
        code, file_);
    ASSERT_EQ(code, 0) << out;
  }

  // A planner's alias table: the database on the server, under the planner's own account (named as
  // its user).
  fs::path AliasTable(const std::string& account) {
    const fs::path table = dir_.path() / (account + ".ini");
    // The stream is a temporary, closed at the end of this statement, so the table is complete on
    // disk before its path is returned. Each account has its own file, which lets two threads call
    // this at once.
    std::ofstream(table) << "[PLANNING]\nDriver=FIREBIRD\nPath=" << server_.Remote(file_) << "\nUser=" << account
                         << "\nPasswordFile=" << server_.PasswordFile(account).string() << "\n";
    return table;
  }

  kv::test::TFirebirdServer server_{{"PLANNER_A", "PLANNER_B"}};
  kv::test::TempDir dir_;
  fs::path file_;
};

TEST_F(TavikServer, TwoProgramsAtOnceGetSessionsOfTheirOwn) {
  // The session number is printed first because the test reads it with atoi from the start of the
  // output. The error text is fetched right after Login, before another call can change it, and
  // NewUser comes late so that its refusal does not hide the login's result.
  const std::string program = R"(NN : INTEGER
ZZ : INTEGER
RM : INTEGER
TY : INTEGER
ZZ = 0
RM = 7
TY = 1
E$ = ""
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("@USER@", "plan1", ZZ, ZZ)
PRINT NN
C$ = ""
RUNDLL "Tavik.dll":kvGetLastError(^E$)
PRINT "[", E$, "]"
FOR II = 1 TO 20 DO BEGIN
  RUNDLL NN = "Tavik.dll":GetDBName(^C$)
END
RUNDLL NN = "Tavik.dll":NewUser(ZZ)
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";
  std::vector<std::thread> runs;
  std::string outputs[2];
  int codes[2] = {0, 0};
  const char* accounts[] = {"PLANNER_A", "PLANNER_B"};
  for (const char* account : accounts) {
    std::string text = program;
    text.replace(text.find("@USER@"), 6, account);
    std::ofstream(dir_.path() / (std::string(account) + ".kav"), std::ios::binary) << platform::FromUtf8(text);
  }
  for (int i = 0; i < 2; ++i) {
    // The index is captured by value since the loop goes on changing it. Each thread writes only
    // its own element of codes and outputs, so no lock is needed, and both are read only after the
    // joins.
    runs.emplace_back([&, i] {
      const std::string out = (dir_.path() / ("out" + std::to_string(i))).string();
      // The variables are set in the command itself, not in the test's environment, which both
      // threads share. The cd makes the program's name and the relative config folder resolve
      // inside dir_.
      const std::string command = "cd '" + dir_.path().string() + "' && KV_DB_ALIASES='" + AliasTable(accounts[i]).string() +
                                  "' XDG_CONFIG_HOME=config '" + kv::test::BuildPath("KV_KVRUN") + "' -k " + accounts[i] + ".kav >'" +
                                  out + "' 2>&1";
      const int status = std::system(command.c_str());
      // An exit status exists only if the shell ended normally; -1 stands for any other end and
      // can never equal the expected 2.
      codes[i] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      outputs[i] = kv::test::ReadFileBytes(out);
    });
  }
  for (auto& t : runs) t.join();
  int32_t sessions[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(codes[i], 2) << outputs[i] << "(NewUser refused: no administrator)";
    // atoi gives 0 when the output does not begin with a number, so the check below also catches a
    // run that failed before printing its session.
    sessions[i] = std::atoi(outputs[i].c_str());
    EXPECT_GT(sessions[i], 0) << outputs[i];
    EXPECT_NE(outputs[i].find("[]"), std::string::npos) << outputs[i];
  }
  EXPECT_NE(sessions[0], sessions[1]);
  int code = 0;
  // Both programs have ended by now, so this relies on SESSIONS keeping their rows.
  const std::string rows = server_.Isql("select CUR_CONNECT, DB_USER, IP from SESSIONS order by CUR_CONNECT;\n", code, file_);
  EXPECT_NE(rows.find("PLANNER_A"), std::string::npos) << rows;
  EXPECT_NE(rows.find("PLANNER_B"), std::string::npos) << rows;
  EXPECT_NE(rows.find("127.0.0.1/"), std::string::npos) << "the server's address and port, as given: " << rows;
  const std::string users = server_.Isql("select count(*) from DEF_USERS;\n", code, file_);
  // The equals sign is the end of isql's underline, which ties the 3 to the value below the
  // heading. Three is the administrator and two planners from SetUp.
  EXPECT_TRUE(std::regex_search(users, std::regex(R"(=\s+3\s)"))) << "the planners' NewUser changed no row: " << users;
}

TEST_F(TavikServer, AProgramGetsADocumentsTemplatesWithTheirLinksFromTheServer) {
  int code = 0;
  // B1 leaves DEFAULT_BLANK and ONENTER unset and B2 leaves BLANK unset, so the rows also cover
  // missing values.
  const std::string fixture = server_.Isql(
      "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values ('DET', 'DRAW', 'Drawing');\n"
      "insert into DEF_TEMPLATE_CLASS values ('SHEET', 'Sheet', 'edit', 'view', 'xls');\n"
      "insert into BLANK (KOD_BLANK, NAME_BLANK, VER_BLANK, KOD_TEMPLATE_CLASS, BLANK) values ('B1', 'First', 2, 'SHEET', x'01');\n"
      "insert into BLANK (KOD_BLANK, NAME_BLANK, VER_BLANK, KOD_TEMPLATE_CLASS) values ('B2', 'Second', 3, 'SHEET');\n"
      "insert into ATTR_BLANK (KOD_CLASS, KOD_ATTR, KOD_BLANK) values ('DET', 'DRAW', 'B1');\n"
      "insert into ATTR_BLANK (KOD_CLASS, KOD_ATTR, KOD_BLANK, DEFAULT_BLANK, ONENTER) values ('DET', 'DRAW', 'B2', 1, 'OnEnter2');\n"
      "insert into BLANK_REC values ('DET', 'DRAW', 'R1', 'Header');\n"
      "commit;\n",
      code, file_);
  ASSERT_EQ(code, 0) << fixture;
  // HH is the structure's number and RR the row to start at. The codes are passed in lower case
  // though the tables hold DET and DRAW, and the 9 stored beforehand must be overwritten by the
  // call.
  const std::string program = R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
RR : INTEGER
ZZ = 0
HH = 4
RR = 1
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("PLANNER_A", "plan1", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 4: "Kod" = STRING 32, "Name" = STRING 40, "IsDefaultBlank" = INTEGER, "OnEnter" = STRING 40
STRUCT 4, 2: "IsDefaultBlank" = 9
RUNDLL NN = "Tavik.dll":MapDocBlankListToStruct("det", "draw", HH, RR)
PRINT NN
FOR II = 1 TO NN DO BEGIN
  PRINT STRUCT$(4, II, "Kod"), " ", STRUCT$(4, II, "Name"), " ", STRUCT(4, II, "IsDefaultBlank"), " [", STRUCT$(4, II, "OnEnter"), "]"
END
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";
  const test::TProgramRun run = test::RunProgram(dir_.path(), "templates.kav", program,
                                                 "KV_DB_ALIASES='" + AliasTable("PLANNER_A").string() + "'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The unset columns of B1 arrive as 0 and an empty string, and B2's 1 has replaced the 9.
  EXPECT_EQ(run.out, "2\nB1 First 0 []\nB2 Second 1 [OnEnter2]\n") << "templates in ATTR_BLANK's order; " << run.err;
}

TEST_F(TavikServer, CheckInGivesTheValueToOneSessionOnly) {
  constexpr int kSessions = 6;
  std::vector<std::unique_ptr<platform::db::TDbConnection>> connections;
  const std::string password = kv::test::ReadFileBytes(server_.PasswordFile("PLANNER_A"));
  // Each holds for a session of its own: the server lets an account hold for its own sessions only.
  std::vector<int64_t> session(kSessions, 0);
  for (int i = 0; i < kSessions; ++i) {
    // Only the file's first line is the password; without a line break, find gives npos and substr
    // takes the whole text.
    connections.push_back(platform::db::NewFirebirdConnection(server_.Remote(file_), "PLANNER_A",
                                                              password.substr(0, password.find('\n'))));
    connections.back()->Open();
    session[static_cast<size_t>(i)] =
        connections.back()->Query("select CUR_CONNECT from LOGIN_('PLANNER_A', '', '', 0, 0)").rows.at(0).at(0).integer;
  }
  std::atomic<int> holders{0};
  // Elements are int because vector<bool> packs its flags into shared words, and threads setting
  // neighbouring flags would then race.
  std::vector<int> won(kSessions, 0);
  std::vector<std::thread> takers;
  // The threads spin on this flag until all six exist, so that their check-ins overlap instead of
  // running one after another.
  std::atomic<bool> go{false};
  for (int i = 0; i < kSessions; ++i) {
    takers.emplace_back([&, i] {
      while (!go) std::this_thread::yield();
      const auto r = connections[static_cast<size_t>(i)]->Query(
          "select * from CHECKIN_ATTR_OBJ('DET', 'O1', 'MASS', 'PLANNER1', ?)", {platform::db::TDbValue::Of(session[static_cast<size_t>(i)])});
      // A row comes back only to the session that holds the value; a refusal is an empty result,
      // not an error.
      if (!r.rows.empty()) {
        won[static_cast<size_t>(i)] = 1;
        ++holders;
      }
    });
  }
  go = true;
  for (auto& t : takers) t.join();
  EXPECT_EQ(holders.load(), 1);
  int winner = 0;
  for (int i = 0; i < kSessions; ++i)
    if (won[static_cast<size_t>(i)]) winner = i;
  // Asking is also taking: a call that returns 1 leaves the value with that session, so the order
  // of the checks below matters.
  auto checkin = [&](int i) {
    return connections[static_cast<size_t>(i)]
        ->Query("select * from CHECKIN_ATTR_OBJ('DET', 'O1', 'MASS', 'PLANNER1', ?)", {platform::db::TDbValue::Of(session[static_cast<size_t>(i)])})
        .rows.size();
  };
  // The remainder wraps the last index round, 5 to 0, and with six sessions the result always
  // differs from the winner.
  const int other = (winner + 1) % kSessions;
  EXPECT_EQ(checkin(winner), 1u) << "the holder has it again";
  EXPECT_EQ(checkin(other), 0u);
  // The release is made with the winner's session on the winner's own connection.
  connections[static_cast<size_t>(winner)]->Query("select * from CHECKOUT_ATTR_OBJ('DET', 'O1', 'MASS', ?)",
                                                  {platform::db::TDbValue::Of(session[static_cast<size_t>(winner)])});
  EXPECT_EQ(checkin(other), 1u) << "released, the next session takes it";
}

}  // namespace
}  // namespace kv::planning
