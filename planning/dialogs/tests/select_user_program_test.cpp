// "Выбор пользователя" through kvrun: a group preselected by its code and chosen (the user
// fields emptied, GROUP its code), a user of the group chosen (GROUP the group's code), the
// size handed back, and a cancel writing nothing.
#include <gtest/gtest.h>

#include "planning/module/tests/planning_session.h"

namespace kv::planning {
namespace {

const char* const kGroup =
    "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('SHOP', 'Shop one', 'RM');\n"
    "insert into STRUCT_USERS (KOD_USER, KOD_SUBUSER) values ('SHOP', 'PL');\n"
    "commit;\n";

const char* const kSelectUserProgram = R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
SYSTEM SETS
DEFINE STRUCT 3: "KOD_USER" = STRING 32, "NAME_USER" = STRING 254, "GROUP" = STRING 254, "Height" = INTEGER, "Width" = INTEGER
STRUCT 3, 1: "KOD_USER" = ""
STRUCT 3, 1: "NAME_USER" = "x"
STRUCT 3, 1: "GROUP" = "SHOP"
STRUCT 3, 1: "Height" = 380
STRUCT 3, 1: "Width" = 300
HH = 3
RUNDLL NN = "KavroTP.dll":SelUser(HH)
PRINT NN, " [", STRUCT$(3, 1, "KOD_USER"), "] [", STRUCT$(3, 1, "NAME_USER"), "] ", STRUCT$(3, 1, "GROUP"), " ", STRUCT(3, 1, "Width"), "x", STRUCT(3, 1, "Height")
RUNDLL NN = "KavroTP.dll":SelUser(HH)
PRINT NN, " [", STRUCT$(3, 1, "KOD_USER"), "] [", STRUCT$(3, 1, "NAME_USER"), "] ", STRUCT$(3, 1, "GROUP")
RUNDLL NN = "KavroTP.dll":SelUser(HH)
PRINT NN, " [", STRUCT$(3, 1, "KOD_USER"), "]"
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";

TEST(SelectUserProgram, GroupPreselectionAndTheFieldsWritten) {
  test::TPlanningDatabase db;
  int code = 0;
  const std::string out = db.Isql(test::ModelFixture() + kGroup, &code);
  ASSERT_EQ(code, 0) << out;
  const test::TProgramRun run =
      test::RunProgram(db.Folder(), "seluser.kav", kSelectUserProgram, "KV_KEYS='{Press ОК}{Press P}{Press ОК}{Esc}'");
  EXPECT_EQ(run.out,
            "1 [] [] SHOP 300x380\n"
            "1 [PL] [P] SHOP\n"
            "0 [PL]\n")
      << run.err;
}

}  // namespace
}  // namespace kv::planning
