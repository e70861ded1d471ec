// "Выбор объекта" through kvrun, over the object browser: two offered classes (an object of
// another class is not in the tree), a folder refused unless the flag allows it, every class
// when none is offered, and a cancel.
#include <gtest/gtest.h>

#include "planning/module/tests/planning_session.h"

namespace kv::planning {
namespace {

const char* const kObjects =
    "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('FOLDER', 'Folder', 0);\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X1', 'PART', 'Pin');\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('B1', 'BOLT', 'Bolt M8');\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A1', 'ASM', 'Gear');\n"
    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('F1', 'FOLDER', 'Box');\n"
    "commit;\n";

const char* const kSelectObjectProgram = R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
CC : INTEGER
TWO : INTEGER
ONE : INTEGER
ZZ = 0
ONE = 1
TWO = 2
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("ADMIN", "secret", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255, "ApplName" = STRING 80
DEFINE STRUCT 4: "KOD_CLASS" = STRING 32, "KOD_OBJ" = STRING 32, "NAME_OBJ" = STRING 254, "SHOW_KOD" = INTEGER
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
STRUCT 4, 1: "KOD_CLASS" = "PART"
STRUCT 4, 2: "KOD_CLASS" = "BOLT"
HH = 3
CC = 4
RUNDLL NN = "KavroTP.dll":ObjSelEx(HH, CC, TWO, ZZ)
PRINT NN, " ", STRUCT$(4, 1, "KOD_OBJ"), " ", STRUCT$(4, 1, "KOD_CLASS"), " ", STRUCT$(4, 1, "NAME_OBJ"), " ", STRUCT(4, 1, "SHOW_KOD")
STRUCT 4, 1: "KOD_CLASS" = "PART"
STRUCT 4, 2: "KOD_CLASS" = "FOLDER"
RUNDLL NN = "KavroTP.dll":ObjSelEx(HH, CC, TWO, ZZ)
PRINT NN, " ", STRUCT$(4, 1, "KOD_OBJ")
RUNDLL NN = "KavroTP.dll":ObjSelEx(HH, CC, TWO, ONE)
PRINT NN, " ", STRUCT$(4, 1, "KOD_OBJ"), " ", STRUCT$(4, 1, "KOD_CLASS")
RUNDLL NN = "KavroTP.dll":ObjSel(HH, CC, ZZ)
PRINT NN, " ", STRUCT$(4, 1, "KOD_OBJ"), " ", STRUCT$(4, 1, "KOD_CLASS")
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";

TEST(SelectObjectProgram, OfferedClassesAndFolders) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() + kObjects, &code);
  ASSERT_EQ(code, 0) << out;
  const test::TProgramRun run = test::RunProgram(
      db.Folder(), "objsel.kav", kSelectObjectProgram,
      "KV_KEYS='{Press Gear}{Press Pin}{Press ОК}{Press Box}{Press ОК}{Esc}{Press Box}{Press ОК}{Press Gear}{Press ОК}'");
  EXPECT_EQ(run.out,
            "1 X1 PART Pin 0\n"  // SHOW_KOD as the row holds it
            "-1 X1\n"  // the folder was refused and the dialog cancelled: nothing written
            "1 F1 FOLDER\n"
            "1 A1 ASM\n")
      << run.err;
  // The assembly is not among the first call's classes: the browser does not show it.
  EXPECT_NE(run.err.find("nothing to press shows \"Gear\""), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kv::planning
