// The rights held by the database, on a Firebird server of the test's own where each planner
// attaches with an account of its own: what the module refuses a planner, the same planner's
// program cannot write through KBDE on the same alias either, nor can isql-fb under that
// account; what the rights grant goes through; users and rights change only under the
// administrators' role.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "planning/metadata/password_digest.h"
#include "planning/metadata/tests/planning_database.h"
#include "platform/md5_digest.h"
#include "tests/support/firebird_server.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

class TPServerRights : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Running()) << server_.Failure();
    file_ = server_.DataFolder() / "planning.fdb";
    fs::copy_file(kv::test::BuildPath("KV_TAVIK_DATABASE"), file_);
    const std::string digest = StoredDigest(platform::Md5Hex("pw"));
    std::string users;
    for (const char* u : {"CHIEF', 'A', 'ADMIN", "PL', 'P', 'USER", "PL2', 'Q', 'USER", "PLC', 'C', 'USER"})
      users += "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER, PASSHASH) values ('" + std::string(u) + "', '" +
               digest + "');\n";
    int code = 0;
    const std::string out = server_.Isql(
        users +
            "insert into DEF_USERS (KOD_USER, NAME_USER, TYPE_USER) values ('SHOP', 'Shop', 'ROLE');\n"
            "insert into STRUCT_USERS (KOD_USER, KOD_SUBUSER) values ('SHOP', 'PL2');\n"
            "insert into DEF_TYPE (KOD_TYPE, NAME_TYPE) values ('STRING', 'String');\n"
            "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('ASM', 'Assembly', 1);\n"
            "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('PART', 'Part', 2);\n"
            "insert into CLASS_ (KOD_CLASS, NAME_CLASS, ORDER_) values ('BOLT', 'Bolt', 3);\n"
            "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
            " values ('PART', 'MAT', 'Material', 1, 0, 1, 'STRING');\n"
            "insert into DEF_ATTR_CLASS (KOD_CLASS, KOD_ATTR, NAME_ATTR, PUBLIC_, CLASS_FIELD, EDIT_PROP, KOD_TYPE)"
            " values ('PART', 'MASS', 'Mass', 1, 0, 1, 'STRING');\n"
            "insert into DEF_LINKS (KOD_LINK, NAME_LINK, NAME_BACKLINK) values ('HOLDS', 'Holds', 'Held by');\n"
            "insert into DEF_LINKS (KOD_LINK, NAME_LINK, NAME_BACKLINK) values ('FIXED', 'Fixed', 'Fixed in');\n"
            "insert into STRUCT_CLASS (KOD_CLASS, KOD_SUBCLASS, KOD_LINK, PM_CHANGE) values ('ASM', 'PART', 'HOLDS', 1);\n"
            "insert into STRUCT_CLASS (KOD_CLASS, KOD_SUBCLASS, KOD_LINK, PM_CHANGE) values ('PART', 'BOLT', 'FIXED', 1);\n"
            "insert into DOC_CLASS_ (KOD_CLASS, KOD_ATTR, NAME_ATTR) values ('PART', 'DRAW', 'Drawing');\n"
            "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, DEFAULT_STATUS) values ('PART', 'DRAW', 'NEW', 1);\n"
            "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS) values ('PART', 'DRAW', 'CHECKED');\n"
            "insert into DEF_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS) values ('PART', 'DRAW', 'APPROVED');\n"
            "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS) values ('PART', 'DRAW', 'NEW', 'CHECKED');\n"
            "insert into STRUCT_STATUS_DOC (KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS) values ('PART', 'DRAW', 'NEW', 'APPROVED');\n"
            // CHIEF moves drawings on, but not from NEW straight to APPROVED, and takes none back.
            "insert into RIGHT_STATUS (KOD_USER, KOD_CLASS, KOD_ATTR, KOD_STATUS, KOD_NEXT_STATUS, RIGHT_CH_STATUS)"
            " values ('CHIEF', 'PART', 'DRAW', 'NEW', 'APPROVED', 0);\n"
            "insert into RIGHT_DOC (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE,"
            " RIGHT_DROP_STATUS, RIGHT_CH_STATUS) values ('CHIEF', 'PART', 'DRAW', 1, 1, 1, 1, 0, 1);\n"
            // PL sees parts and changes none; PL2 may not change the mass, make FIXED links or
            // drawings, and its group may not delete bolts; PLC makes parts but edits none.
            "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)"
            " values ('PL', 'PART', 1, 0, 0, 0);\n"
            "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)"
            " values ('SHOP', 'BOLT', 1, 1, 1, 0);\n"
            "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE)"
            " values ('PLC', 'PART', 1, 0, 1, 0);\n"
            "insert into RIGHT_ATTR (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT) values ('PL2', 'PART', 'MASS', 1, 0);\n"
            "insert into RIGHT_LINK (KOD_USER, KOD_LINK, RIGHT_VIEW, RIGHT_CREATE, RIGHT_DELETE) values ('PL2', 'FIXED', 1, 0, 0);\n"
            "insert into RIGHT_DOC (KOD_USER, KOD_CLASS, KOD_ATTR, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE,"
            " RIGHT_DROP_STATUS, RIGHT_CH_STATUS) values ('PL2', 'PART', 'DRAW', 1, 0, 0, 0, 0, 0);\n"
            "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X1', 'PART', 'Pin');\n"
            "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A1', 'ASM', 'Frame');\n"
            "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('B1', 'BOLT', 'M6');\n"
            "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('X1', 'PART', 'MASS', '7');\n"
            // A part with what PL2 may not change itself, which goes with the part's code and with it.
            "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X7', 'PART', 'Washer');\n"
            "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR) values ('X7', 'PART', 'MASS', '1');\n"
            "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK)"
            " values ('X7', 'PART', 'B1', 'BOLT', 1, 'FIXED');\n"
            "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, KOD_STATUS) values ('X7', 'PART', 'DRAW', 1, 'NEW');\n"
            // A value CHIEF's session holds for editing.
            "insert into SESSIONS (CUR_CONNECT, KOD_USER, DB_USER) values (900, 'CHIEF', 'CHIEF');\n"
            "insert into ATTR_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, VALUE_ATTR, CUR_CONNECT) values ('A1', 'ASM', 'NOTE', 'n', 900);\n"
            "grant PLANNING_ADMIN to CHIEF;\n"
            "commit;\n",
        code, file_);
    ASSERT_EQ(code, 0) << out;
  }

  // isql-fb under an account: its output; `code` its exit code.
  std::string As(const std::string& account, const std::string& script, const std::string& role = {}) {
    int code = 0;
    return server_.IsqlAs(account, "set bail on;\n" + script + "commit;\n", code, file_, role);
  }
  std::string Read(const std::string& sql) {
    int code = 0;
    return server_.Isql("set heading off;\n" + sql, code, file_);
  }
  fs::path AliasTable(const std::string& account) {
    const fs::path table = dir_.path() / (account + ".ini");
    std::ofstream(table) << "[PLANNING]\nDriver=FIREBIRD\nPath=" << server_.Remote(file_) << "\nUser=" << account
                         << "\nPasswordFile=" << server_.PasswordFile(account).string() << "\n";
    return table;
  }

  kv::test::TFirebirdServer server_{{"CHIEF", "PL", "PL2", "PLC", "STRANGER"}};
  kv::test::TempDir dir_;
  fs::path file_;
};

// What a planner's program did to get past the module: the module refuses the edit, and the
// program opens the same alias with KBDE, changes the part and makes its user an administrator.
TEST_F(TPServerRights, APlannersProgramChangesThroughKbdeNothingTheModuleRefuses) {
  const std::string program = R"kav(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("PL", "pw", ZZ, ZZ)
PRINT "login ", NN
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
HH = 3
RUNDLL NN = "KavroTP.dll":ExportImportTPObjects(HH, "o.KOD_OBJ = 'X1'", "@PLUGINS@/TPedit.dll")
PRINT "module ", NN
SYSTEM KBDE
DB 1 : "assign" = "BDE PLANNING"
DB 1 : "open"
QUERY 1 : "assign" = DB 1
QUERY 1 : "Open" = "select NAME_OBJ from OBJ where KOD_OBJ = 'X1'"
PRINT "read ", BDERES()
QUERY 1 : "close"
QUERY 1 : "ExecSQL" = "update OBJ set NAME_OBJ = 'changed by PL' where KOD_OBJ = 'X1'"
PRINT "object ", BDERES()
QUERY 1 : "ExecSQL" = "update DEF_USERS set TYPE_USER = 'ADMIN' where KOD_USER = 'PL'"
PRINT "users ", BDERES()
QUERY 1 : "ExecSQL" = "insert into RIGHT_CLASS (KOD_USER, KOD_CLASS, RIGHT_VIEW, RIGHT_EDIT, RIGHT_CREATE, RIGHT_DELETE) values ('PL', 'ASM', 1, 1, 1, 1)"
PRINT "rights ", BDERES()
DB 1 : "close"
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)kav";
  std::string text = program;
  text.replace(text.find("@PLUGINS@"), 9, kv::test::BuildPath("KV_TP_PLUGIN_DIR"));
  const test::TProgramRun run =
      test::RunProgram(dir_.path(), "bypass.kav", text, "KV_DB_ALIASES='" + AliasTable("PL").string() + "'");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex(R"(login (\d+))")) && std::stoi(m[1]) > 0) << run.out << run.err;
  EXPECT_NE(run.out.find("module -1"), std::string::npos) << run.out << run.err;
  EXPECT_NE(run.out.find("read 0"), std::string::npos) << "the planner reads what it may see: " << run.out << run.err;
  for (const char* refused : {"object ", "users ", "rights "}) {
    ASSERT_TRUE(std::regex_search(run.out, m, std::regex(std::string(refused) + R"((-?\d+))"))) << run.out;
    EXPECT_NE(m[1], "0") << refused << "was written: " << run.out << run.err;
  }
  EXPECT_TRUE(std::regex_search(Read("select NAME_OBJ from OBJ where KOD_OBJ = 'X1';\n"), std::regex(R"(\bPin\b)")));
  EXPECT_TRUE(std::regex_search(Read("select TYPE_USER from DEF_USERS where KOD_USER = 'PL';\n"), std::regex(R"(\bUSER\b)")));
  EXPECT_TRUE(std::regex_search(Read("select count(*) from RIGHT_CLASS where KOD_USER = 'PL';\n"), std::regex(R"(^\s*1\s*$)")));
}

// What the rights grant goes through the module under the planner's own account: PL2 may edit
// parts but not their mass, and the store, which writes every value back, keeps the mass as
// it was and takes the rest.
TEST_F(TPServerRights, APlannersStoreThroughTheModuleKeepsWhatTheRightsAllow) {
  std::string text = R"kav(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login("PL2", "pw", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
HH = 3
RUNDLL NN = "KavroTP.dll":ExportImportTPObjects(HH, "o.KOD_OBJ = 'X1'", "@PLUGINS@/TPedit.dll")
PRINT "module ", NN
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)kav";
  text.replace(text.find("@PLUGINS@"), 9, kv::test::BuildPath("KV_TP_PLUGIN_DIR"));
  const test::TProgramRun run =
      test::RunProgram(dir_.path(), "store.kav", text, "KV_DB_ALIASES='" + AliasTable("PL2").string() + "'");
  EXPECT_EQ(run.out, "module 1\n") << run.err;
  EXPECT_TRUE(std::regex_search(Read("select NAME_OBJ from OBJ where KOD_OBJ = 'X1';\n"), std::regex(R"(\bPin edited\b)")));
  const std::string values = Read("select KOD_ATTR, VALUE_ATTR from ATTR_OBJ where KOD_OBJ = 'X1' order by KOD_ATTR;\n");
  EXPECT_TRUE(std::regex_search(values, std::regex(R"(MASS\s+7\s+MAT\s+edited)"))) << values;
}

// Each statement under an account: refused by the server itself, or done.
TEST_F(TPServerRights, TheServerChecksEveryWriteAgainstTheAccountsUser) {
  struct TCase {
    const char* account;
    const char* role;
    const char* statement;
    const char* refusal;  // nullptr: the statement is done
  } cases[] = {
      {"PL", "", "update OBJ set NAME_OBJ = 'x' where KOD_OBJ = 'X1';", "has no right to edit objects of the class PART"},
      {"PL", "", "delete from OBJ where KOD_OBJ = 'X1';", "has no right to delete objects of the class PART"},
      {"PL", "", "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X9', 'PART', 'p');", "create objects of the class PART"},
      {"PL", "", "execute procedure SET_ATTR_OBJ_VALUE 'PART', 'X1', 'MAT', 'steel';", "edit objects of the class PART"},
      {"PL", "", "update DEF_USERS set TYPE_USER = 'ADMIN' where KOD_USER = 'PL';", "no permission for UPDATE access to TABLE DEF_USERS"},
      {"PL", "", "delete from RIGHT_CLASS;", "no permission for DELETE access to TABLE RIGHT_CLASS"},
      {"PL", "", "execute procedure SET_CLASS_RIGHTS 'PART', 'PL', 1, 1, 1, 0, 1;", "no permission for INSERT access to TABLE RIGHT_CLASS"},
      {"PL", "", "insert into CLASS_ (KOD_CLASS, NAME_CLASS) values ('NEW', 'n');", "no permission for INSERT access to TABLE CLASS_"},
      {"PL", "", "insert into SESSIONS (CUR_CONNECT, KOD_USER) values (999, 'CHIEF');", "no permission for INSERT access to TABLE SESSIONS"},
      {"PL", "", "select * from LOGIN_('CHIEF', '', '', 0, 0);", "may open sessions of its own user only"},
      {"PL", "", "select * from LOGIN_('PL', '', '', 0, 0);", nullptr},
      {"PL", "", "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A2', 'ASM', 'a');", nullptr},
      {"PL", "PLANNING_ADMIN", "update DEF_USERS set TYPE_USER = 'ADMIN' where KOD_USER = 'PL';", "no permission for UPDATE access"},
      {"PL2", "", "update OBJ set NAME_OBJ = 'Pin 2' where KOD_OBJ = 'X1';", nullptr},
      {"PL2", "", "execute procedure SET_ATTR_OBJ_VALUE 'PART', 'X1', 'MAT', 'steel';", nullptr},
      {"PL2", "", "execute procedure SET_ATTR_OBJ_VALUE 'PART', 'X1', 'MASS', '9';", "edit the attribute MASS of the class PART"},
      {"PL2", "", "execute procedure SET_ATTR_OBJ_VALUE 'PART', 'X1', 'MASS', '7';", nullptr},
      {"PL2", "", "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK) values ('X1', 'PART', 'B1', 'BOLT', 1, 'FIXED');",
       "create links FIXED"},
      {"PL2", "", "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, N_, KOD_LINK) values ('A1', 'ASM', 'X1', 'PART', 1, 'HOLDS');",
       nullptr},
      {"PL2", "", "insert into DOC_OBJ (KOD_OBJ, KOD_CLASS, KOD_ATTR, ID_ATTR, KOD_STATUS) values ('X1', 'PART', 'DRAW', 1, 'NEW');",
       "create documents DRAW of the class PART"},
      {"PL2", "", "update OBJ set ISDELETED = 1 where KOD_OBJ = 'B1';", "delete objects of the class BOLT"},
      {"PL2", "", "update OBJ set NAME_OBJ = 'M8' where KOD_OBJ = 'B1';", nullptr},
      {"PL2", "", "insert into LOG (KOD_USER, ACT) values ('CHIEF', 'forged');", nullptr},
      {"PL2", "", "update ATTR_OBJ set CUR_CONNECT = 424242 where KOD_OBJ = 'X1';", "holds for its own sessions only"},
      {"PL2", "", "update ATTR_OBJ set VALUE_ATTR = 'm' where KOD_OBJ = 'A1';", "Session 900 holds what the account PL2 would change"},
      {"PL2", "", "update ATTR_OBJ set CUR_CONNECT = null where KOD_OBJ = 'A1';", "may not let go what session 900 holds"},
      {"CHIEF", "", "update ATTR_OBJ set VALUE_ATTR = 'm', CUR_CONNECT = null where KOD_OBJ = 'A1';", nullptr},
      {"CHIEF", "", "update DOC_OBJ set KOD_STATUS = 'APPROVED' where KOD_OBJ = 'X7';",
       "move documents DRAW of the class PART from the state NEW to APPROVED"},
      {"CHIEF", "", "update DOC_OBJ set KOD_STATUS = 'CHECKED' where KOD_OBJ = 'X7';", nullptr},
      {"CHIEF", "", "update DOC_OBJ set KOD_STATUS = 'NEW' where KOD_OBJ = 'X7';",
       "move documents DRAW of the class PART from the state CHECKED to NEW"},
      {"PL2", "", "delete from STRUCT_OBJ where KOD_OBJ = 'X7';", "delete links FIXED"},
      {"PL2", "", "delete from DOC_OBJ where KOD_OBJ = 'X7';", "delete documents DRAW of the class PART"},
      {"PL", "", "update OBJ set KOD_OBJ = 'X8' where KOD_OBJ = 'X7';", "edit objects of the class PART"},
      {"PL2", "", "update OBJ set KOD_OBJ = 'X8' where KOD_OBJ = 'X7';", nullptr},
      {"PL2", "", "delete from OBJ where KOD_OBJ = 'X8';", nullptr},
      {"STRANGER", "", "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('A3', 'ASM', 'a');", "is no user of this database"},
      {"STRANGER", "", "select * from LOGIN_('PL', '', '', 0, 0);", "may open sessions of its own user only"},
      {"PLC", "", "insert into MADE_IN_TRANSACTION (KIND, ITEM) values ('OBJ', 'PART' || ascii_char(1) || 'X1');",
       "no permission for INSERT access to TABLE MADE_IN_TRANSACTION"},
      {"PLC", "", "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ) values ('X5', 'PART', 'New');\n"
                  "execute procedure SET_ATTR_OBJ_VALUE 'PART', 'X5', 'MAT', 'brass';", nullptr},
      {"PLC", "", "execute procedure SET_ATTR_OBJ_VALUE 'PART', 'X5', 'MAT', 'iron';", "edit objects of the class PART"},
      {"CHIEF", "", "update DEF_USERS set NAME_USER = 'Q2' where KOD_USER = 'PL2';", "no permission for UPDATE access to TABLE DEF_USERS"},
      {"CHIEF", "PLANNING_ADMIN", "update DEF_USERS set NAME_USER = 'Q2' where KOD_USER = 'PL2';", nullptr},
      {"CHIEF", "PLANNING_ADMIN", "execute procedure SET_CLASS_RIGHTS 'PART', 'PL', 1, 1, 1, 0, 1;", nullptr},
      {"PL", "", "update OBJ set NAME_OBJ = 'Pin by PL' where KOD_OBJ = 'X1';", nullptr},
  };
  for (const TCase& c : cases) {
    const std::string out = As(c.account, std::string(c.statement) + "\n", c.role);
    if (c.refusal) {
      EXPECT_NE(out.find(c.refusal), std::string::npos) << c.account << " " << c.statement << "\n" << out;
    } else {
      EXPECT_EQ(out.find("Statement failed"), std::string::npos) << c.account << " " << c.statement << "\n" << out;
    }
  }
  EXPECT_TRUE(std::regex_search(Read("select NAME_OBJ from OBJ where KOD_OBJ = 'X1';\n"), std::regex(R"(\bPin by PL\b)")))
      << "the rights the administrator gave PL hold at once";
  EXPECT_TRUE(std::regex_search(Read("select VALUE_ATTR from ATTR_OBJ where KOD_OBJ = 'X1' and KOD_ATTR = 'MASS';\n"),
                                std::regex(R"(^\s*7\s*$)")));
  EXPECT_TRUE(std::regex_search(Read("select VALUE_ATTR from ATTR_OBJ where KOD_OBJ = 'X5';\n"), std::regex(R"(\bbrass\b)")));
  EXPECT_TRUE(std::regex_search(Read("select KOD_USER from LOG where ACT = 'forged';\n"), std::regex(R"(^\s*PL2\s*$)")))
      << "the journal names the account's own user";
  EXPECT_TRUE(std::regex_search(Read("select count(*) from OBJ where KOD_OBJ in ('X9', 'A3');\n"), std::regex(R"(^\s*0\s*$)")));
  EXPECT_TRUE(std::regex_search(Read("select (select count(*) from ATTR_OBJ where KOD_OBJ starting 'X7') + (select count(*) from "
                                     "ATTR_OBJ where KOD_OBJ = 'X8') + (select count(*) from STRUCT_OBJ where KOD_OBJ in "
                                     "('X7', 'X8')) + (select count(*) from DOC_OBJ) from RDB$DATABASE;\n"),
                                std::regex(R"(^\s*0\s*$)")))
      << "the renamed part's values, link and document went with it";
}

}  // namespace
}  // namespace kv::planning
