// The typical-process chooser through kvrun, over the object browser: a new value row added and edited (a float with a
// comma, an integer that is no number), saved after the question with a number from
// GET_ATTRTIPDET_ID and chosen; the dictionary of the edited parameter; a cancel.
#include <gtest/gtest.h>

#include "planning/module/tests/planning_session.h"
#include "platform/ini_file.h"

namespace kv::planning {
namespace {

// T1 has two parameters, D (float) and N (integer), and one value row, number 5, stored as one
// ATTR_TIPDET record per parameter. X1 is of class PART, which the chooser does not list, so the
// checks of the class filter have a class that must be left out.
const char* const kTipTypical =
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TIPTP', 'Typical process', 4);\n"
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('TIPDET', 'Typical part', 5);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('T1', 'TIPTP', 'Turning');\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X1', 'PART', 'Pin');\n"
    "insert into DEF_TYPE_ATTR_TIPDET (KOD_TYPE, NAME_TYPE) values ('float', 'Real');\n"
    "insert into DEF_TYPE_ATTR_TIPDET (KOD_TYPE, NAME_TYPE) values ('integer', 'Whole');\n"
    "insert into DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE) values ('T1', 'TIPTP', 'D', 'Diam', 'float');\n"
    "insert into DEF_ATTR_TIPDET (KOD_OBJ, KOD_CLASS, KOD_ATTR, NAME, KOD_TYPE) values ('T1', 'TIPTP', 'N', 'Count', 'integer');\n"
    "insert into ATTR_TIPDET (KOD_ATTR, KOD_OBJ, NUM_OCCURRENCE, OBOZN_DET, VALUE_ATTR, KOD_CLASS) values ('D', 'T1', 5, 'A-5', '10', 'TIPTP');\n"
    "insert into ATTR_TIPDET (KOD_ATTR, KOD_OBJ, NUM_OCCURRENCE, OBOZN_DET, VALUE_ATTR, KOD_CLASS) values ('N', 'T1', 5, 'A-5', '2', 'TIPTP');\n"
    "commit;\n";

// TipTP runs twice with the same handle: the first call chooses, the second is cancelled. C$ is
// set back to none in between, so the second printed line shows whether a cancelled call left the
// code alone.
const char* const kTipProgram = R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("ADMIN", "secret", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255, "ApplName" = STRING 80, "AppPath" = STRING 255
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
STRUCT 3, 1: "AppPath" = "."
HH = 3
C$ = "none"
RUNDLL NN = "KavroTP.dll":TipTP(HH, ^C$)
PRINT NN, " ", C$
C$ = "none"
RUNDLL NN = "KavroTP.dll":TipTP(HH, ^C$)
PRINT NN, " ", C$
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";

// The key script goes by captions: a parameter's column is titled with its code and name, two
// spaces apart, and pressing that title starts the cell editor. The abc typed for N becomes 0,
// which a new row already holds, so that edit changes nothing and adds no dictionary entry.
TEST(TypicalProcessProgram, ANewRowSavedAndChosen) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() + kTipTypical, &code);
  ASSERT_EQ(code, 0) << out;
  const test::TProgramRun run = test::RunProgram(
      db.Folder(), "tiptp.kav", kTipProgram,
      "KV_KEYS='{Press Turning}{Press Добавить строку значений}{Press D  (Diam)}1,5{Enter}"
      "{Press N  (Count)}abc{Enter}{Press Комментарий}B-7{Enter}{Press Вставить}"
      "{Press Turning}{Esc}'");
  // 1 is the number the new row got on saving and T1 the code of the process; the cancelled call
  // returns -1 and writes no code.
  EXPECT_EQ(run.out, "1 T1\n-1 none\n") << run.err;
  EXPECT_NE(run.err.find("Сохранить изменения параметров?"), std::string::npos) << run.err;
  std::istringstream rows(db.Isql(
      "set heading off;\nselect NUM_OCCURRENCE, KOD_ATTR, VALUE_ATTR, OBOZN_DET from ATTR_TIPDET order by "
      "NUM_OCCURRENCE, KOD_ATTR;\nselect KOD_ATTR, ORDER_, DIC_VALUE from ATTR_DIC_VALUE order by KOD_ATTR, ORDER_;\n"));
  // Joining the words with single blanks removes the column padding of the query output. The new
  // row has number 1 in both its records, D 1.5 and N 0; row 5 keeps its values, and 1.5 is D's
  // first dictionary entry, so its order is 1.
  std::string word, joined;
  while (rows >> word) joined += (joined.empty() ? "" : " ") + word;
  EXPECT_EQ(joined, "1 D 1.5 B-7 1 N 0 B-7 5 D 10 A-5 5 N 2 A-5 D 1 1.5");
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(db.Folder() / "user.ini"));
  EXPECT_EQ(ini.ReadString("TfrmTip", "Width", ""), "800") << "the chooser's size kept in AppPath's user.ini";
  // The browser's settings beside it, in the chooser's own sections: its classes only.
  EXPECT_EQ(ini.ReadString("FilterClassSectionTip", "TIPTP", ""), "1");
  EXPECT_EQ(ini.ReadString("FilterClassSectionTip", "TIPDET", ""), "1");
  EXPECT_EQ(ini.ReadString("FilterClassSectionTip", "PART", "none"), "none");
  EXPECT_EQ(ini.ReadString("ObjectSectionTip", "KodObj_1", ""), "T1") << "the last focused tree item";
  EXPECT_TRUE(ini.SectionExists("HeaderSectionTip"));
}

}  // namespace
}  // namespace kv::planning
