// State changes as a program asks for them through kvrun: allowed next states first, a
// forbidden one warned about and refused, the rights the session's user's even when the
// structure names another user, and the roll-back over the metadata's states.
#include <gtest/gtest.h>

#include "planning/module/tests/planning_session.h"

namespace kv::planning {
namespace {

const char* const kStates =
    "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, ORDER_) values ('PART', 'DRAW', 'C', 2);\n"
    "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, ORDER_) values ('PART', 'DRAW', 'B', 3);\n"
    "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, ORDER_) values ('PART', 'DRAW', 'A', 4);\n"
    "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS, ONCHANGE) values ('PART', 'DRAW', 'NEW', 'C', 'ON_C');\n"
    "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS, ONCHANGE) values ('PART', 'DRAW', 'NEW', 'B', 'ON_B');\n"
    "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS) values ('PART', 'DRAW', 'NEW', 'A');\n"
    "insert into RIGHT_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS, RIGHT_CH_STATUS) values ('PL', 'PART', 'DRAW', 'NEW', 'C', 0);\n"
    "commit;\n";

const char* const kStatusProgram = R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
DD : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("PL", "pw", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255, "ApplName" = STRING 80
DEFINE STRUCT 4: "KOD_CLASS" = STRING 32, "KOD_ATTR" = STRING 32, "NAME_ATTR" = STRING 254, "CUR_STATUS" = STRING 32, "User" = STRING 32, "NEXT_KOD_STATUS" = STRING 32, "ONCHANGE" = STRING 254
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
STRUCT 3, 1: "ApplName" = "Plan"
STRUCT 4, 1: "KOD_CLASS" = "PART"
STRUCT 4, 1: "KOD_ATTR" = "DRAW"
STRUCT 4, 1: "NAME_ATTR" = "Drawing 7"
STRUCT 4, 1: "CUR_STATUS" = "NEW"
STRUCT 4, 1: "User" = "ADMIN"
HH = 3
DD = 4
RUNDLL NN = "KavroTP.dll":ChStatus(HH, DD)
PRINT NN, " ", STRUCT$(4, 1, "NEXT_KOD_STATUS"), " [", STRUCT$(4, 1, "ONCHANGE"), "]"
RUNDLL NN = "KavroTP.dll":ChStatus(HH, DD)
PRINT NN, " ", STRUCT$(4, 1, "NEXT_KOD_STATUS"), " [", STRUCT$(4, 1, "ONCHANGE"), "]"
STRUCT 4, 1: "NEXT_KOD_STATUS" = "-"
RUNDLL NN = "KavroTP.dll":ChStatus(HH, DD)
PRINT NN, " ", STRUCT$(4, 1, "NEXT_KOD_STATUS")
RUNDLL NN = "KavroTP.dll":ChStatus(HH, DD)
PRINT NN, " ", STRUCT$(4, 1, "NEXT_KOD_STATUS")
STRUCT 4, 1: "CUR_STATUS" = "B"
RUNDLL NN = "KavroTP.dll":DropStatus(ZZ, DD)
PRINT NN, " ", STRUCT$(4, 1, "NEXT_KOD_STATUS")
RUNDLL NN = "KavroTP.dll":DropStatus(ZZ, DD)
PRINT NN, " ", STRUCT$(4, 1, "NEXT_KOD_STATUS")
STRUCT 4, 1: "KOD_CLASS" = "NOSUCH"
RUNDLL NN = "KavroTP.dll":DropStatus(ZZ, DD)
PRINT NN, " ", STRUCT$(4, 1, "NEXT_KOD_STATUS")
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";

TEST(StatusProgram, NextStatesWithRightsAndTheRollBack) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() + kStates, &code);
  ASSERT_EQ(code, 0) << out;
  const test::TProgramRun run = test::RunProgram(
      db.Folder(), "status.kav", kStatusProgram,
      "KV_KEYS='{Press ОК}{Press B}{Press ОК}{Press C}{Press ОК}{Press Отмена}{Press OK}{Press C}{Press OK}{Press OK}'");
  EXPECT_EQ(run.out,
            "1 A []\n"         // A, the first allowed state, is selected at first
            "1 B [ON_B]\n"
            "0 -\n"            // C is forbidden for PL, whatever User says
            "0 -\n"            // cancelled
            "1 NEW\n"          // the other states in the metadata's order: NEW, C, A
            "1 C\n"
            "1 C\n")           // no such class: an empty list, and OK fails the call
      << run.err;
  EXPECT_NE(run.err.find("У вас нет прав для перевода документа в это состояние!"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("DropStatus) no state is chosen"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kv::planning
