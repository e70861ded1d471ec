// Logging in as a program does through kvrun: a wrong password refused with the metadata
// library's error and the dialog kept open, the right one written back (the digest salted), the
// last user remembered in user.ini and preselected, and the workplace choosers.
#include <gtest/gtest.h>

#include <sstream>

#include "planning/module/tests/planning_session.h"
#include "planning/metadata/connection.h"
#include "platform/ini_file.h"

namespace kv::planning {
namespace {

// The programs print one value or pair per line, and the tests read those lines back in the same
// order, so a PRINT added to a script needs a matching read. Key scripts answer the dialogs, error
// and notice texts are looked for in the run's error output, and user.ini in the database folder
// shows what was remembered. Each test has a database of its own, filled through isql before the
// program starts. The dialogs take their input from structure 3 and put their results back into
// it.
const char* const kWorkplaces =
    "insert into RM_LIST (N_, NAME_RM, KOD_RM, NOTE, RM_TYPE) values (0, 'Shop 1', 'R1', '', 0);\n"
    "insert into RM_LIST (N_, NAME_RM, KOD_RM, NOTE, RM_TYPE) values (1, 'Shop 2', 'R2', '', 0);\n"
    "insert into RM_LIST (N_, NAME_RM, KOD_RM, NOTE, RM_TYPE) values (2, 'Store', 'R3', '', 1);\n"
    "commit;\n";

// RM_ID steers the login calls: 0 is a listed workplace, so no chooser comes, while -1 before the
// last call brings it up. KOD_USER is emptied before the second call, which leaves user.ini to
// supply the user.
const char* const kLoginProgram = R"(NN : INTEGER
HH : INTEGER
RM : INTEGER
TY : INTEGER
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
SYSTEM SETS
DEFINE STRUCT 3: "RM_ID" = INTEGER, "ProjectAlias" = STRING 255, "ApplName" = STRING 80, "AppPath" = STRING 255, "KOD_USER" = STRING 32, "NAME_USER" = STRING 254, "PassHash" = STRING 255, "CUR_CONNECT" = STRING 20, "IP" = STRING 64, "HOST" = STRING 64
STRUCT 3, 1: "RM_ID" = 0
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
STRUCT 3, 1: "ApplName" = "Plan"
STRUCT 3, 1: "AppPath" = "./"
HH = 3
RUNDLL NN = "KavroTP.dll":LoginDlg(HH)
PRINT NN
PRINT STRUCT$(3, 1, "KOD_USER")
PRINT STRUCT$(3, 1, "NAME_USER")
PRINT STRUCT$(3, 1, "PassHash")
PRINT STRUCT$(3, 1, "CUR_CONNECT")
PRINT STRUCT$(3, 1, "HOST")
STRUCT 3, 1: "KOD_USER" = ""
RUNDLL NN = "KavroTP.dll":LoginDlg(HH)
PRINT NN, " ", STRUCT(3, 1, "RM_ID")
RM = 0
TY = 0
RUNDLL "KavroTP.dll":GetRM("PLANNING", TY, ^RM)
PRINT RM
TY = 1
RUNDLL "KavroTP.dll":GetRM("PLANNING", TY, ^RM)
PRINT RM
STRUCT 3, 1: "RM_ID" = -1
RUNDLL NN = "KavroTP.dll":LoginDlg(HH)
PRINT NN, " ", STRUCT(3, 1, "RM_ID")
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";

TEST(LoginProgram, WrongPasswordThenRightOneAndTheWorkplaces) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() + kWorkplaces, &code);
  ASSERT_EQ(code, 0) << out;
  // The keys are used in call order. The first login takes "wrong", a refusal, then "pw"; Esc
  // cancels the second login; Shop 2 and OK answer GetRM for type 0. GetRM for type 1 uses no
  // keys, because Store is the only match. The last OK accepts the chooser's preselected
  // workplace, and Esc cancels the login after it. As "pw" is typed with no key to clear the
  // field, it must not end up appended to "wrong".
  const test::TProgramRun run =
      test::RunProgram(db.Folder(), "login.kav", kLoginProgram,
                       "KV_KEYS='{Press P}wrong{Press ОК}pw{Press ОК}{Esc}{Press Shop 2}{Press ОК}{Press ОК}{Esc}'");
  std::istringstream lines(run.out);
  std::string result, user, name, hash, session, host, second, rm0, rm1;
  std::getline(lines, result);
  std::getline(lines, user);
  std::getline(lines, name);
  std::getline(lines, hash);
  std::getline(lines, session);
  std::getline(lines, host);
  std::getline(lines, second);
  std::getline(lines, rm0);
  std::getline(lines, rm1);
  std::string third;
  std::getline(lines, third);
  EXPECT_EQ(result, "1") << run.out << run.err;
  EXPECT_EQ(user, "PL");
  EXPECT_EQ(name, "P");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the hash is salted and cannot be compared with a fixed text.
  EXPECT_EQ(hash.rfind("PBKDF2-SHA256$", 0), 0u) << hash;
  EXPECT_NE(session, "");
  EXPECT_NE(session, "-1");
  EXPECT_NE(host, "");
  EXPECT_EQ(second, "0 0") << "cancelled; the workplace 0 is listed, so nobody was asked";
  EXPECT_EQ(rm0, "1") << "Shop 2 chosen";
  EXPECT_EQ(rm1, "2") << "the one workplace of type 1, without asking";
  EXPECT_EQ(third, "0 0") << "RM_ID -1: the chooser came with the first workplace selected";
  EXPECT_NE(run.err.find("Неверный пароль!"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("Сделанные изменения вступят в силу при следующем входе в КАВРО-ТП!"), std::string::npos);
  EXPECT_EQ(run.err.find("wrong"), std::string::npos) << "the password is never shown";
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(db.Folder() / "user.ini"));
  EXPECT_EQ(ini.ReadString("Login", "User", ""), "PL") << "remembered, and preselected by the second call";
  EXPECT_NE(ini.ReadString("Login", "Width", ""), "");
  // The value comes from the last call, where RM_ID went from -1 to 0. It is kept even though that
  // login was then cancelled.
  EXPECT_EQ(ini.ReadString("Workplace", "RM_ID", ""), "0") << "the changed workplace is kept";
}

// The code of the account running the test is added as a user, so LoginDlg can match it and return
// 1 with the name "Me". The lone Esc guards the check: a login dialog, had one come up, would have
// been cancelled and the result would be 0.
TEST(LoginProgram, AKnownAccountLogsInWithoutTheDialog) {
  const std::string account = WindowsAccountCode();
  ASSERT_FALSE(account.empty());
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() + "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('" +
                                      account + "', 'Me', 'USER');\ncommit;\n",
                                  &code);
  ASSERT_EQ(code, 0) << out;
  const test::TProgramRun run = test::RunProgram(db.Folder(), "login.kav", R"(NN : INTEGER
HH : INTEGER
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
SYSTEM SETS
DEFINE STRUCT 3: "RM_ID" = INTEGER, "ProjectAlias" = STRING 255, "AppPath" = STRING 255, "KOD_USER" = STRING 32, "NAME_USER" = STRING 254, "CUR_CONNECT" = STRING 20
STRUCT 3, 1: "RM_ID" = -1
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
STRUCT 3, 1: "AppPath" = "./"
HH = 3
RUNDLL NN = "KavroTP.dll":LoginDlg(HH)
PRINT NN, " ", STRUCT$(3, 1, "NAME_USER")
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)",
                                                 "KV_KEYS='{Esc}'");
  EXPECT_EQ(run.out, "1 Me\n") << run.err;
  EXPECT_FALSE(std::filesystem::exists(db.Folder() / "user.ini")) << "no dialog came";
}

}  // namespace
}  // namespace kv::planning
