// The project manager as a program runs it through kvrun, driven by KV_KEYS and KV_ANSWERS:
// opening a part that two assemblies hold (the rows with their link kind), creating with and
// without a code, copying, a rename to a code that exists refused, moving to the recycle bin
// and restoring (journal rows read back with isql-fb, signed by the session's user), and a
// planner without the right to create refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "planning/browser/tests/browser_session.h"
#include "platform/md5_digest.h"

namespace kv::planning::test {
namespace {

std::string Words(const std::string& text) {
  std::istringstream in(text);
  std::string word, joined;
  while (in >> word) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

// Logs in, shows the project manager over the folder `app` (its user.ini) and prints the
// result and the rows written.
std::string Program(const char* user, const char* password, const std::string& app) {
  return std::string(R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login(")") + user + R"(", ")" + password + R"(", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "CurrentDir" = STRING 255, "AppPath" = STRING 255, "NAME_USER" = STRING 255, "KOD_USER" = STRING 32, "ProjectAlias" = STRING 255, "ObjList" = INTEGER
DEFINE STRUCT 4: "KOD_OBJ" = STRING 32, "KOD_CLASS" = STRING 32, "SHOW_KOD" = INTEGER, "NAME_OBJ" = STRING 255, "NAME_CLASS" = STRING 255, "DATE_CREATE" = STRING 40, "DATE_MODIFY" = STRING 40, "USER_CREATE" = STRING 32, "USER_MODIFY" = STRING 32, "KOD_LINK" = STRING 32
STRUCT 3, 1: "AppPath" = ")" + app + R"("
STRUCT 3, 1: "NAME_USER" = "Someone"
STRUCT 3, 1: "KOD_USER" = "SOMEONE"
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
STRUCT 3, 1: "ObjList" = 4
STRUCT 4, 3: "KOD_OBJ" = ""
HH = 3
RUNDLL NN = "KavroTP.dll":Prj(HH)
PRINT NN
PRINT STRUCT$(4, 1, "KOD_OBJ"), " ", STRUCT$(4, 1, "KOD_LINK"), " ", STRUCT(4, 1, "SHOW_KOD"), " ", STRUCT$(4, 1, "NAME_CLASS")
PRINT STRUCT$(4, 2, "KOD_OBJ"), " [", STRUCT$(4, 2, "KOD_LINK"), "]"
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";
}

class PrjProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    int code = 0;
    const std::string out =
        db.Isql(ModelFixture() + PartsFixture(2) +
                    "insert into OBJ (KOD_OBJ, KOD_CLASS, NAME_OBJ, SHOW_KOD) values ('A2', 'ASM', 'Frame', 1);\n"
                    "insert into STRUCT_OBJ (KOD_OBJ, KOD_CLASS, KOD_SUBOBJ, KOD_SUBCLASS, KOD_LINK) values ('A2', 'ASM', 'P01', 'PART', 'HOLDS');\n"
                    "commit;\n",
                &code);
    if (code != 0) ADD_FAILURE() << out;
  }
  TProgramRun Run(const char* name, const std::string& keys, const std::string& answers, const char* user = "ADMIN",
                  const char* password = "secret") {
    const std::string app = (db.Folder() / name).string();
    std::filesystem::create_directories(app);
    return RunProgram(db.Folder(), std::string(name) + ".kav", Program(user, password, app),
                      "KV_KEYS='" + keys + "' KV_ANSWERS='" + answers + "'");
  }
  TPlanningDatabase db;
};

TEST_F(PrjProgram, OpensAnObjectUnderTwoOwners) {
  const TProgramRun run = Run("open", "{Down}{Down}{Right}{Down}{Enter}", "");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "2\nP01 HOLDS 1 Part\nA1 []\n") << run.err;
  // Closing the window otherwise writes nothing and gives 0.
  const TProgramRun closed = Run("closed", "{Down}", "");
  EXPECT_EQ(closed.out.substr(0, 2), "0\n") << closed.err;
}

TEST_F(PrjProgram, CreateCopyRenameBinAndRestore) {
  const TProgramRun run = Run("edit",
                              "{Press Part}N1{Tab}New one{Press ОК}"
                              "{Press Создать копию}{Press ОК}"
                              "{Press Part}{Tab}Nameless{Press ОК}"
                              "{Press Переименовать}P02{Press ОК}{Press Отмена}"
                              "{Press Удалить в корзину}{Press Корзина}{Down}{Press Восстановить объект}",
                              "1,6,6");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 2), "0\n") << run.err;
  const std::string md5 = platform::Md5Hex("Nameless");
  std::string upper = md5;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Words(db.Isql("set heading off;\nselect KOD_OBJ, SHOW_KOD, ISDELETED, NAME_OBJ from OBJ where KOD_CLASS = "
                          "'PART' and KOD_OBJ not in ('P01', 'P02') order by KOD_OBJ;\n")),
            Words(upper + platform::FromUtf8(" 0 0 Nameless N1 1 0 New one N1_Копия 1 0 New one")));
  EXPECT_EQ(Words(db.Isql("set heading off;\nselect KOD_USER, ACT, KOD_OBJ, KOD_ATTR, ID_ATTR from LOG order by ID;\n")),
            Words(platform::FromUtf8("ADMIN Создание объекта N1 - -1 ADMIN Создание объекта N1_Копия - -1 "
                                     "ADMIN Создание объекта ") +
                  upper + " - -1 ADMIN " + platform::FromUtf8("Восстановление объекта ") + upper + " - -1"));
  // Three boxes, each answered (none left over to standard error): the refused rename, the
  // bin's question and the restore's.
  EXPECT_EQ(run.err.find("КАВРО-ТП"), std::string::npos) << run.err;
}

TEST_F(PrjProgram, APlannerWithoutTheRightIsRefused) {
  const TProgramRun run = Run("refused", "{Press Part}", "", "PL", "pw");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("У Вас нет прав на создание этого объекта."), std::string::npos) << run.err;
  EXPECT_EQ(Words(db.Isql("set heading off;\nselect count(*) from OBJ;\n")), "4");
}

}  // namespace
}  // namespace kv::planning::test
