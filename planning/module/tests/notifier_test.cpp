// The import's progress: the list's save events drive the common library's progress window
// with the Part's texts, caught here in place of the library's entry points.
#include <gtest/gtest.h>

#include <map>

#include "planning/common/bindings.h"

#include "planning/module/exchange.h"
#include "planning/module/module_bindings.h"
#include "planning/module/tests/planning_session.h"

namespace kv::planning {
namespace {

using test::W;

std::vector<std::string> calls;

class TPNotifier : public test::TPlanningSession {
 protected:
  void SetUp() override {
    saved_ = KavCommon;
    calls.clear();
    KavCommon.InitProgressBarWithLog = [](int32_t max, const char* caption) {
      calls.push_back("init " + std::to_string(max) + " " + caption);
    };
    KavCommon.UpdateProgressBar = [](int32_t position, const char* text) {
      calls.push_back("update " + std::to_string(position) + " " + text);
    };
  }
  void TearDown() override {
    KavCommon = saved_;
    Stop();
  }
  TKavCommonEntryPoints saved_;
};

TEST_F(TPNotifier, SavingAListReportsItsObjectsAndTheirComposition) {
  Start("ADMIN", "secret");
  TTPObject* a = NewObject("ASM", "A1", "Gearbox");
  TTPObject* p = NewObject("PART", "P1", "Shaft");
  auto* link = new TTPObjectLink(a->Children, 1, Link("HOLDS"));
  link->Target = p;
  a->Children->AddItem(link);
  TTPNotifier notifier;
  list_->OnSaveCount = [&](TCommonList* s, int32_t n) { notifier.SaveCount(s, n); };
  list_->OnSaveItem = [&](TCommonList* s, int32_t i) { notifier.SaveObject(s, i); };
  list_->OnSaveLinks = [&](TTPObjectList* s, int32_t i) { notifier.SaveObjectLinks(s, i); };
  list_->SaveToDB(*query_, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{W("init 2 Сохраняются объекты в БД КАВРО-ТП"),
                                             W("update 0 Сохраняется объект \"Assembly\" \"A1 Gearbox\""),
                                             W("update 1 Сохраняется объект \"Part\" \"P1 Shaft\""),
                                             W("update 0 Сохраняется состав объекта \"Assembly\" \"A1 Gearbox\"")}));
  KavCommon.InitProgressBarWithLog = nullptr;
  KavCommon.UpdateProgressBar = nullptr;
  calls.clear();
  list_->SaveToDB(*query_, 0);  // the common library lacks the progress window: nothing is called
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace kv::planning

namespace kv::planning {
namespace {

// The option structure of kvExportTPObjectsEx, row 1, read through the run-time's accessor.
std::map<std::string, int32_t> optionFields;

TEST(TPExchangeOptions, TheOptionStructureGivesTheLoadBits) {
  const TQelEntryPoints saved = Qel;
  Qel.GetStructFldInt = [](int32_t, int32_t row, const ShortString* field, int32_t* value, int32_t) -> int32_t {
    const auto it = optionFields.find(std::string(field->View()));
    if (row != 1 || it == optionFields.end()) return 0;
    *value = it->second;
    return 1;
  };
  optionFields = {{"loAll", 0}, {"loAttr", 1}, {"loOnlySpecifiedChild", 1}, {"loDoc", 0}, {"loChild", 2}};
  EXPECT_EQ(LoadOptionsOf(4), 0x81) << "only fields that are 1 count";
  optionFields = {{"loAll", 1}, {"loOnlySpecifiedChild", 1}};
  EXPECT_EQ(LoadOptionsOf(4), 0x7F) << "loAll ignores the others";
  optionFields = {{"loChild", 1}, {"loChildRecursive", 1}, {"loLinkAttr", 1}, {"loSelfAttr", 1}, {"loOwners", 1}};
  EXPECT_EQ(LoadOptionsOf(4), 0x04 | 0x10 | 0x20 | 0x40 | 0x08);
  Qel = saved;
}

}  // namespace
}  // namespace kv::planning

namespace kv::planning {
namespace {

// An import run by a program, with the common library the module binds by name: its progress and
// its failure report land in the one progress window of the process, whose log the program saves
// from the log viewer.
// `answers` answer the failure box (a number), if one shows, then the log's file dialog.
std::string ImportAndSaveTheLog(test::TPlanningDatabase& db, const char* user, const char* password,
                                const char* answers) {
  const std::string program = std::string(R"(NN : INTEGER
ZZ : INTEGER
HH : INTEGER
ZZ = 0
RUNDLL NN = "Tavik.dll":InitTav("Alias=PLANNING")
RUNDLL NN = "Tavik.dll":ConnectTav()
RUNDLL "Tavik.dll":LoadUserList()
RUNDLL NN = "Tavik.dll":Login(")") + user + R"(", ")" + password + R"(", ZZ, ZZ)
RUNDLL "Tavik.dll":LoadTPClassList()
SYSTEM SETS
DEFINE STRUCT 3: "ProjectAlias" = STRING 255
STRUCT 3, 1: "ProjectAlias" = "PLANNING"
HH = 3
RUNDLL NN = "KavroTP.dll":ImportKvKonstr(HH, ")" + kv::test::BuildPath("KV_TP_PLUGIN_DIR") + R"(/TPbuild.dll")
PRINT NN
RUNDLL "KavroTP.dll":DestroyTPObjectList()
RUNDLL "KavCommon.dll":ProgressBarShowLogDialog()
RUNDLL "KavCommon.dll":DestroyProgressBar()
RUNDLL NN = "Tavik.dll":DestroyTav()
END
)";
  const test::TProgramRun run = test::RunProgram(db.Folder(), "progress.kav", program,
                                                 "KV_KEYS='{Press Сохранить журнал в файл}' KV_ANSWERS='" + std::string(answers) + "'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return run.out + "|" + kv::test::ReadFileBytes(db.Folder() / "journal.txt");
}

// The texts in their order, each after the one before.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
  size_t at = 0;
  for (const std::string& part : parts) {
    const size_t found = text.find(part, at);
    ASSERT_NE(found, std::string::npos) << platform::ToUtf8(part) << " in " << platform::ToUtf8(text);
    at = found + part.size();
  }
}

TEST(TPNotifierProgram, AnImportsProgressAndFailureReachTheCommonLibrarysWindow) {
  {
    test::TPlanningDatabase db;
    int code = 0;
    const std::string out = db.Isql(test::ModelFixture() + "commit;\n", &code);
    ASSERT_EQ(code, 0) << out;
    const std::string result = ImportAndSaveTheLog(db, "ADMIN", "secret", "journal");
    ExpectInOrder(result, {"4\n|", W(": Сохраняются объекты в БД КАВРО-ТП\r\n"),
                           W(": Сохраняется объект \"Assembly\" \"A1 Gearbox\"\r\n"),
                           W(": Сохраняется объект \"Part\" \"P1 Shaft\"\r\n"),
                           W(": Сохраняется объект \"Part\" \"P2 Gear\"\r\n"),
                           W(": Сохраняется объект \"Part\" \"P3 Cover\"\r\n"),
                           W(": Сохраняется состав объекта \"Assembly\" \"A1 Gearbox\"\r\n")});
    EXPECT_EQ(result.find(W("Ошибка")), std::string::npos);
  }
  {
    // A planner who may not create parts: the import stops with the rights message in the log.
    test::TPlanningDatabase db;
    int code = 0;
    const std::string out = db.Isql(test::ModelFixture() + "commit;\n", &code);
    ASSERT_EQ(code, 0) << out;
    const std::string result = ImportAndSaveTheLog(db, "PL", "pw", "1,journal");
    ExpectInOrder(result, {"-1\n|", W(": Сохраняются объекты в БД КАВРО-ТП\r\n"),
                           W(": Сохраняется объект \"Part\" \"P1 Shaft\"\r\n"),
                           W(": Ошибка: У Вас нет прав на создание объекта типа \"Part\".\r\n")});
  }
}

}  // namespace
}  // namespace kv::planning
