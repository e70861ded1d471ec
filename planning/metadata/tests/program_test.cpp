// A program's session through libTavik.so, run by kvrun on a database made from the schema:
// the user list, a wrong password, an unknown user, a login in another letter case, the last
// error after success, two logouts, read back with isql-fb; and the rights exports refusing a
// planner who is no administrator, and an administrator's call that names no object.
#include <gtest/gtest.h>

#include <fstream>

#include "planning/metadata/password_digest.h"
#include "planning/metadata/tests/planning_database.h"
#include "platform/md5_digest.h"

namespace kv::planning {
namespace {

using test::W;

// Checks the session from both ends: what the program prints, and what its calls left in the
// tables once it has finished.
TEST(TavikProgram, ASessionFromAProgram) {
  test::TPlanningDatabase db;
  int code = 0;
  // The stored password is StoredDigest applied to the MD5 hex of the password, while the program
  // passes the plain password to Login.
  std::string out = db.Isql("insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', 'A', 'ADMIN', '" +
                                StoredDigest(platform::Md5Hex("secret")) + "');\ncommit;\n",
                            &code);
  ASSERT_EQ(code, 0) << out;
  // RM and TY are the numbers handed to the login that succeeds; RM = 7 is looked for again in the
  // event rows. E$ and D$ are passed with ^ so that the library can fill them.
  const std::string program = R"(! A session of the process-planning libraries
NN : INTEGER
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
RUNDLL NN = "Tavik.dll":Login("ADMIN", "wrong", ZZ, ZZ)
RUNDLL "Tavik.dll":kvGetLastError(^E$)
PRINT E$
RUNDLL NN = "Tavik.dll":Login("Никто", "x", ZZ, ZZ)
RUNDLL "Tavik.dll":kvGetLastError(^E$)
PRINT E$
RUNDLL NN = "Tavik.dll":Login("admin", "secret", RM, TY)
PRINT NN
RUNDLL "Tavik.dll":kvGetLastError(^E$)
PRINT "[", E$, "]"
D$ = ""
RUNDLL "Tavik.dll":GetDBName(^D$)
PRINT D$
RUNDLL NN = "Tavik.dll":Logout()
RUNDLL NN = "Tavik.dll":Logout()
PRINT NN
RUNDLL NN = "Tavik.dll":DestroyTav()
PRINT NN
END
)";
  const test::TProgramRun run = test::RunProgram(db.Folder(), "session.kav", program);
  EXPECT_EQ(run.exitCode, 2) << "the refused logins are the run's errors";
  // The lines in order: the wrong password, the unknown user, 1 for the login as "admin", empty
  // brackets because the successful login left no error text, the name from GetDBName, then 1 for
  // the second Logout and 1 for DestroyTav. The first Logout's result is not printed.
  EXPECT_EQ(run.out, "Неверный пароль!\nПользователь \"Никто\" не был найден!\n1\n[]\nRepTav\n1\n1\n") << run.err;
  const std::string& errors = run.err;
  EXPECT_NE(errors.find("Неверный пароль!"), std::string::npos) << errors;

  out = db.Isql("select EVENT, CUR_CONNECT, RM_ID from SESSION_EVENTS order by ID;\n"
                "select count(*) from LOGINED_USERS;\n");
  // The columns are EVENT, CUR_CONNECT and RM_ID. The blanks come from isql's column widths, so
  // changing the selected columns would change the text to search for.
  EXPECT_NE(out.find("LOGIN                       1            7"), std::string::npos) << out;
  EXPECT_NE(out.find("LOGOUT                      1            7"), std::string::npos) << out;
  // The second Logout has no session to end. It still returns 1 and writes an event, with -1 for
  // both numbers.
  EXPECT_NE(out.find("LOGOUT                     -1           -1"), std::string::npos) << out;
}

// Covers the order of the checks as well: the planner also passes no object (ZZ is 0) yet gets the
// administrator error, so the session's rights are tested before the argument.
TEST(TavikProgram, TheRightsExportsRefuseAPlannerWhoIsNoAdministrator) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(
      "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('ADMIN', 'A', 'ADMIN', '" +
          StoredDigest(platform::Md5Hex("secret")) + "');\n"
          "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('PL', 'P', 'USER', '" +
          StoredDigest(platform::Md5Hex("pw")) + "');\ncommit;\n",
      &code);
  ASSERT_EQ(code, 0) << out;
  // NN is set to 7 before each rights call because an export could itself return 0 or 1, whereas a
  // printed 7 proves that the variable was not written.
  const std::string program = R"(NN : INTEGER
ZZ : INTEGER
ZZ = 0
E$ = ""
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("PL", "pw", ZZ, ZZ)
NN = 7
RUNDLL NN = "Tavik.dll":UpdateUserClassRights(ZZ)
PRINT NN
RUNDLL "Tavik.dll":kvGetLastError(^E$)
PRINT E$
NN = 7
RUNDLL NN = "Tavik.dll":UpdateActionRights(ZZ)
PRINT NN
NN = 7
RUNDLL NN = "Tavik.dll":UpdateDocRights(ZZ)
PRINT NN
RUNDLL NN = "Tavik.dll":Logout()
RUNDLL NN = "Tavik.dll":Login("ADMIN", "secret", ZZ, ZZ)
NN = 7
RUNDLL NN = "Tavik.dll":UpdateClassRights(ZZ)
PRINT NN
RUNDLL "Tavik.dll":kvGetLastError(^E$)
PRINT E$
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";
  const test::TProgramRun run = test::RunProgram(db.Folder(), "rights.kav", program);
  const std::string& errors = run.err;
  EXPECT_EQ(run.exitCode, 2) << "the refused calls are the run's errors: " << errors;
  // The first 7 and the message come from the planner's UpdateUserClassRights, the next two from
  // UpdateActionRights and UpdateDocRights. The last 7 is the administrator's UpdateClassRights,
  // which passes the rights check and fails on the missing object.
  EXPECT_EQ(run.out,
            "7\nРедактировать супервизора имеет право только супервизор. \n\rТекущий пользователь \"PL\" не является "
            "супервизором!\n7\n7\n7\nNo object was given\n")
      << "a failed call leaves the result variable as it was; " << errors;
}

}  // namespace
}  // namespace kv::planning
