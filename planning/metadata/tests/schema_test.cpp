// The schema as the build made a database from it, with the rights it holds: its procedures,
// its function, the rights rules of the GET_*_RIGHTS readers, sessions, and cascading codes.
#include <gtest/gtest.h>

#include <regex>

#include "planning/metadata/tests/planning_database.h"

namespace kv::planning {
namespace {

// The numbers isql-fb prints, in order.
std::vector<std::string> Numbers(const std::string& out) {
  std::vector<std::string> n;
  // A match is digits, with an optional minus, standing between white space, so headings,
  // underlines and codes such as U2 drop out. The lookahead leaves the following space unconsumed:
  // in "1 0 1" the space after the first 1 must also serve as the one before the 0, which would
  // otherwise be lost.
  const std::regex number(R"((?:^|\s)(-?\d+)(?=\s))");
  for (std::sregex_iterator it(out.begin(), out.end(), number), end; it != end; ++it) n.push_back((*it)[1]);
  return n;
}

// The counts are exact, so a procedure added to or dropped from the schema changes the 18 or the
// 35. The last query counts foreign keys with a rule other than CASCADE, and there must be none.
TEST(TavikSchema, EighteenSelectableAndThirtyFiveExecutableProceduresAndTheFunction) {
  test::TPlanningDatabase db;
  const std::string out = db.Isql(
      "select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_TYPE = 1 and coalesce(RDB$SYSTEM_FLAG, 0) = 0;\n"
      "select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_TYPE = 2 and coalesce(RDB$SYSTEM_FLAG, 0) = 0;\n"
      "select count(*) from RDB$FUNCTIONS where RDB$FUNCTION_NAME = 'GET_RM_LIST';\n"
      "select count(*) from RDB$REF_CONSTRAINTS where RDB$UPDATE_RULE <> 'CASCADE' or RDB$DELETE_RULE <> 'CASCADE';\n");
  EXPECT_EQ(Numbers(out), (std::vector<std::string>{"18", "35", "1", "0"})) << out;
}

TEST(TavikSchema, RightsNoRowGrantsAllAMemberHasTheAndOfItsGroups) {
  test::TPlanningDatabase db;
  // Sessions are given as constants, 1 for V and 2 for U, so the database must be new and V must
  // log in first. The renaming and the deletion come last because earlier statements still address
  // U and G1.
  const std::string out = db.Isql(
      "insert into DEF_USERS (KOD_USER, TYPE_USER) values ('U', 'USER');\n"
      "insert into DEF_USERS (KOD_USER, TYPE_USER) values ('V', 'USER');\n"
      "insert into DEF_USERS (KOD_USER, TYPE_USER) values ('G1', 'ROLE');\n"
      "insert into DEF_USERS (KOD_USER, TYPE_USER) values ('G2', 'ROLE');\n"
      "insert into DEF_USERS (KOD_USER, TYPE_USER) values ('TOP', 'ROLE');\n"
      "insert into STRUCT_USERS values ('G1', 'U');\n"
      "insert into STRUCT_USERS values ('G2', 'U');\n"
      "insert into STRUCT_USERS values ('TOP', 'G2');\n"
      "insert into CLASS_ (KOD_CLASS, NAME_CLASS) values ('DET', 'd');\n"
      "insert into CLASS_ (KOD_CLASS, NAME_CLASS) values ('ASM', 'a');\n"
      "insert into RIGHT_CLASS values ('G1', 'DET', 1, 0, 1, 1);\n"
      "insert into RIGHT_CLASS values ('TOP', 'DET', 1, 1, 0, 1);\n"
      "insert into RIGHT_CLASS values ('V', 'ASM', 0, 1, 1, 1);\n"
      "commit;\n"
      "select * from GET_CLASS_RIGHTS('DET', 'U');\n"    // G1 and (G2 through TOP): 1 0 0 1
      "select * from GET_CLASS_RIGHTS('ASM', 'U');\n"    // no row anywhere: 1 1 1 1
      "select * from GET_CLASS_RIGHTS('ASM', 'V');\n"    // seeing refused refuses all: 0 0 0 0
      "select * from LOGIN_('V', '', 'h', 0, 0);\n"
      "select count(*) from DEF_CLASS(1);\n"             // V sees DET only
      "select * from LOGIN_('U', '', 'h', 0, 0);\n"
      "select count(*) from DEF_CLASS(2);\n"
      "execute procedure LOGOUT_(2, 0);\n"
      "select count(*) from DEF_CLASS(2);\n"             // no open session: nothing
      "execute procedure SET_CLASS_RIGHTS('DET', 'G1', '1', '1', '1', '0', '0');\n"
      "execute procedure INHERIT_CLASS_RIGHTS('DET', 'G1', '1', '1', '1', '0', '0');\n"
      // U's row: G1's new rights, G2 having no row of its own passed over: 1 1 1 0
      "select RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE from RIGHT_CLASS where KOD_USER = 'U';\n"
      "update DEF_USERS set KOD_USER = 'U2' where KOD_USER = 'U';\n"
      "select count(*) from RIGHT_CLASS where KOD_USER = 'U2';\n"
      "select count(*) from STRUCT_USERS where KOD_SUBUSER = 'U2';\n"
      "delete from DEF_USERS where KOD_USER = 'G1';\n"
      "select count(*) from STRUCT_USERS;\n");
  // After three groups of four rights come 1 1 (V's session and class count), 2 2 (U's), 0 after
  // the logout, the inherited 1 1 1 0, and three cascade counts. Two of the three STRUCT_USERS
  // rows name U2 as member; deleting G1 removes one of the three and leaves 2.
  EXPECT_EQ(Numbers(out), (std::vector<std::string>{"1", "0", "0", "1", "1", "1", "1", "1", "0", "0", "0", "0", "1", "1",
                                                     "2", "2", "0", "1", "1", "1", "0", "1", "2", "2"}))
      << out;
}

TEST(TavikSchema, WorkplacesAndMessages) {
  test::TPlanningDatabase db;
  // A null first argument starts a message, numbered 1 here; passing that 1 adds A as a second
  // addressee under the same number. Only B's reading date is then set, so one address stays
  // unread.
  const std::string out = db.Isql(
      "insert into RM_LIST (N_, NAME_RM, KOD_RM, RM_TYPE) values (1, 'Bench', 'B', 2);\n"
      "insert into DEF_USERS (KOD_USER, TYPE_USER) values ('A', 'USER');\n"
      "insert into DEF_USERS (KOD_USER, TYPE_USER) values ('B', 'USER');\n"
      "commit;\n"
      "select char_length(GET_RM_LIST()) from RDB$DATABASE;\n"
      "select ID_ from SEND_NOTIFY_TO_USER(null, 'A', 'text', 'subject', 'B', null);\n"
      "select ID_ from SEND_NOTIFY_TO_USER(1, 'A', 'text', 'subject', 'A', null);\n"
      "execute procedure SET_NOTIFY_DATE('READ', 1, 'B');\n"
      "select count(*) from NOTIFY_ADDRESS where DATE_READED is null;\n"
      "select NEW_ID from GET_ATTRTIPDET_ID;\n");
  // The workplace list is checked by its length, 11, because Numbers would skip text.
  EXPECT_EQ(Numbers(out), (std::vector<std::string>{"11", "1", "1", "1", "1"})) << out;
}

}  // namespace
}  // namespace kv::planning
