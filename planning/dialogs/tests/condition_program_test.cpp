// The condition editor through kvrun over a typical part's parameters: a condition typed and
// accepted, one naming no parameter refused and the dialog left by its close box (the text
// handed back empty), and the exports the module's library carries.
#include <gtest/gtest.h>

#include "planning/module/tests/planning_session.h"
#include "tests/support/exported_names.h"

namespace kv::planning {
namespace {

// Gives the typical process T1 a float D and a string M and no other parameter, so "#Q#" in the
// second dialog names nothing. The rows are committed because the program reads them in a run of
// its own.
const char* const kConditionTypical =
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TIPTP', 'Typical process', 4);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('T1', 'TIPTP', 'Turning');\n"
    "insert into DEF_TYPE_ATTR_TIPDET (KOD_TYPE, NAME_TYPE) values ('float', 'Real');\n"
    "insert into DEF_TYPE_ATTR_TIPDET (KOD_TYPE, NAME_TYPE) values ('string', 'Text');\n"
    "insert into DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE) values ('T1', 'TIPTP', 'D', 'Diam', 'float');\n"
    "insert into DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE) values ('T1', 'TIPTP', 'M', 'Mat', 'string');\n"
    "commit;\n";

// HH holds 3, the number of the structure that names the project. C$ is passed with ^ so that the
// dialog's text comes back in it. In the last call, 10 - 4 - 3 equals 3 when taken from the left,
// so the answer is 1.
const char* const kConditionProgram = R"(NN : INTEGER
HH : INTEGER
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
HH = 3
C$ = "#D# > 0"
RUNDLL "KavroTP.dll":ConditionDlg(HH, "T1", ^C$)
PRINT "[", C$, "]"
C$ = ""
RUNDLL "KavroTP.dll":ConditionDlg(HH, "T1", ^C$)
PRINT "[", C$, "]"
RUNDLL NN = "KavroTP.dll":CheckCondition("10 - 4 - 3 = 3 И 1 < 2")
PRINT NN
END
)";

TEST(ConditionProgram, TheEditorOverTheParameters) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() + kConditionTypical, &code);
  // A failed setup script stops the test here with its own output, before the program runs over
  // incomplete data.
  ASSERT_EQ(code, 0) << out;
  // The caret goes to the end of "#D# > 0" first, so the pressed buttons append. The string button
  // leaves the caret between its quotes, where "steel" is typed. The second dialog gets "#Q# > 0",
  // and its refusal appears in the error output.
  const test::TProgramRun run = test::RunProgram(
      db.Folder(), "condition.kav", kConditionProgram,
      "KV_KEYS='{Ctrl+End}{Press И}#M#{Press =}{Press \"Строка\"}steel{Press ОК}"
      "#Q# > 0{Press ОК}'");
  EXPECT_EQ(run.out, "[#D# > 0 И #M# = \"steel\"]\n[]\n1\n") << run.err;
  EXPECT_NE(run.err.find("Ошибка в логическом выражении"), std::string::npos) << run.err;
}

TEST(ConditionProgram, AnAnswerIsTheConditionChecked) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() + kConditionTypical, &code);
  ASSERT_EQ(code, 0) << out;
  // C$ isn't cleared between the calls, so it still holds "#D# < 5" when the second begins; the
  // empty brackets prove that the refused call emptied it. Each call takes one of the two answers
  // separated by the comma.
  const test::TProgramRun run = test::RunProgram(db.Folder(), "condition.kav", R"(SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
HH : INTEGER
HH = 3
C$ = ""
RUNDLL "KavroTP.dll":ConditionDlg(HH, "T1", ^C$)
PRINT "[", C$, "]"
RUNDLL "KavroTP.dll":ConditionDlg(HH, "T1", ^C$)
PRINT "[", C$, "]"
END
)",
                                                 "KV_ANSWERS='#D# < 5,#D# + 1'");
  EXPECT_EQ(run.out, "[#D# < 5]\n[]\n") << "the second is no truth value" << run.err;
}

TEST(ConditionProgram, TheModuleExportsEveryDialog) {
  const auto exported = kv::test::ExportedNames(kv::test::BuildPath("KV_KAVROTP_LIBRARY"));
  // The names are checked one by one without stopping, so a single run reports each missing
  // export.
  for (const char* name : {"CheckNewMessage", "MessageManager", "SendMess", "LoginDlg", "ShowRM", "GetRM", "ObjSel",
                           "ObjSelEx", "SelUser", "ChStatus", "DropStatus", "CheckCondition", "ConditionDlg",
                           "TipDetAttr", "TipTP", "FindDlg"})
    EXPECT_TRUE(exported.count(name)) << name;
}

}  // namespace
}  // namespace kv::planning
