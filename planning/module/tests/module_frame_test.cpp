// The module's frame: the bindings of the metadata and common libraries (a library that is
// missing, a second binding, an empty entry point called), the data module made for one call
// with the caller's alias, the settings folders, and the library itself loaded by a program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "planning/common/bindings.h"
#include "planning/metadata/tests/planning_database.h"
#include "planning/module/data_module.h"
#include "planning/module/module_bindings.h"
#include "platform/md5_digest.h"
#include "tests/support/build_path.h"

namespace kv::planning {
namespace {

namespace fs = std::filesystem;

TEST(TPModuleFrame, AMissingLibraryLeavesTheEntryPointsEmptyAndCallsGiveTheirFailureValue) {
  Tav = {};
  TavikBind("NoSuchTavik.dll");
  EXPECT_EQ(TavikLibrary(), nullptr);
  EXPECT_EQ(Tav.GetTPMethadata, nullptr);
  EXPECT_EQ(Tav.Login, nullptr);
  EXPECT_EQ(CallBound(Tav.Login, int32_t{-1}, "ADMIN", "x", 0, 0), -1) << "no call through null";
  EXPECT_EQ(CallBound(Tav.GetTPMethadata, static_cast<TTPMethadata*>(nullptr)), nullptr);
  EXPECT_FALSE(CallBoundVoid(KavCommon.CloseProgressBar));
  QelTransaction = {};
  QelTransactionBind("NoSuchQel.dll");
  EXPECT_EQ(CallBound(QelTransaction.KBDE_GetTransactionHandle, int32_t{-1}, 1), -1);
}

TEST(TPModuleFrame, BindingByNameFillsTheEmptyEntryPointsAndKeepsThoseSet) {
  Tav = {};
  TavikBind();
  ASSERT_NE(TavikLibrary(), nullptr) << "libTavik.so by its bare name";
  const platform::HMODULE tavik = TavikLibrary();
  const std::pair<void*, const char*> bound[] = {
      {reinterpret_cast<void*>(Tav.GetTPMethadata), "GetTPMethadata"},
      {reinterpret_cast<void*>(Tav.kvGetLastError), "kvGetLastError"},
      {reinterpret_cast<void*>(Tav.kvShowLastError), "kvShowLastError"},
      {reinterpret_cast<void*>(Tav.InitTav), "InitTav"},
      {reinterpret_cast<void*>(Tav.DestroyTav), "DestroyTav"},
      {reinterpret_cast<void*>(Tav.ConnectTav), "ConnectTav"},
      {reinterpret_cast<void*>(Tav.DisConnectTav), "DisConnectTav"},
      {reinterpret_cast<void*>(Tav.Login), "Login"},
      {reinterpret_cast<void*>(Tav.WinLogin), "WinLogin"},
      {reinterpret_cast<void*>(Tav.Logout), "Logout"},
      {reinterpret_cast<void*>(Tav.LoadUserList), "LoadUserList"},
      {reinterpret_cast<void*>(Tav.GetCurConnection), "GetCurConnection"},
      {reinterpret_cast<void*>(Tav.GetUserList), "GetUserList"},
  };
  for (const auto& [entry, name] : bound) {
    EXPECT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry, platform::GetProcAddress(tavik, name)) << name;
  }
  // A second binding lets the library go and loads it again: a pointer set from elsewhere stays,
  // those of the library are bound anew (the library may now lie elsewhere).
  const auto sentinel = +[]() -> int32_t { return 77; };
  Tav.Logout = sentinel;
  TavikBind();
  EXPECT_EQ(Tav.Logout, sentinel);
  EXPECT_EQ(CallBound(Tav.Logout, int32_t{0}), 77);
  EXPECT_EQ(reinterpret_cast<void*>(Tav.Login), platform::GetProcAddress(TavikLibrary(), "Login"));
  TavikUnbind();
  EXPECT_EQ(TavikLibrary(), nullptr);
  EXPECT_EQ(Tav.Login, nullptr) << "no pointer into a library let go";
  EXPECT_EQ(Tav.Logout, sentinel);
  Tav = {};

  KavCommon = {};
  KavCommonBind();
  ASSERT_NE(KavCommonLibrary(), nullptr);
  EXPECT_NE(KavCommon.kvStrMD5, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(KavCommon.GetHost), platform::GetProcAddress(KavCommonLibrary(), "GetHost"));
  char* digest = nullptr;
  ASSERT_TRUE(CallBoundVoid(KavCommon.kvStrMD5, &digest, "abc"));
  EXPECT_EQ(std::string(digest), platform::Md5Hex("abc"));
  KavCommonUnbind();
  KavCommon = {};

  // The run-time's transaction of a numbered database, for the blob exports that join it.
  QelTransaction = {};
  QelTransactionBind();
  ASSERT_NE(QelTransaction.KBDE_GetTransactionHandle, nullptr) << "libQel3.so by its bare name";
  EXPECT_EQ(QelTransaction.KBDE_GetTransactionHandle(12345), -1) << "no such database";
  QelTransactionUnbind();
  EXPECT_EQ(QelTransaction.KBDE_GetTransactionHandle, nullptr);
}

TEST(TPModuleFrame, TheDataModuleLivesForOneCallWithTheCallersAliasCutTo255) {
  {
    TProjectCall call(std::string(300, 'A'));
    ASSERT_EQ(dmMainDM, &call.DM());
    EXPECT_EQ(call.DM().dbProject.AliasName, std::string(255, 'A'));
    EXPECT_EQ(call.DM().dbProject.DatabaseName(), "dbProject");
    EXPECT_FALSE(call.DM().dbProject.LoginPrompt);
    EXPECT_EQ(call.DM().NewQuery()->DatabaseName, "dbProject");
    EXPECT_EQ(platform::bde::TDatabase::Find("DBPROJECT"), &call.DM().dbProject);
  }
  EXPECT_EQ(dmMainDM, nullptr);
  EXPECT_EQ(platform::bde::TDatabase::Find("dbProject"), nullptr);

  // The alias from row 1 of the caller's structure, through the run-time's reader.
  const TQelEntryPoints saved = Qel;
  Qel.GetStructFldStr = [](int32_t handle, int32_t row, const ShortString* field, uint8_t* dest, int32_t max,
                           int32_t) -> int32_t {
    if (handle != 9 || row != 1 || field->View() != "ProjectAlias") return 0;
    dest[0] = static_cast<uint8_t>(max);
    for (int i = 1; i <= max; ++i) dest[i] = 'p';
    return 1;
  };
  const std::string alias = ProjectAliasOf(9);
  Qel = saved;
  EXPECT_EQ(alias, std::string(255, 'p'));
}

TEST(TPModuleFrame, TheSettingsFoldersLieUnderTheUsersFolders) {
  const std::string appData = ModuleAppDataFolder();
  ASSERT_FALSE(appData.empty());
  EXPECT_TRUE(appData.ends_with("/KAVRO Technology/KavroTP/")) << appData;
  EXPECT_EQ(AppDataUserIni(), appData + "user.ini");
  EXPECT_TRUE(ModuleTempFolder().ends_with("/KavroTP/")) << ModuleTempFolder();
  EXPECT_EQ(ProgramUserIni("/opt/k"), "/opt/k/user.ini");
  EXPECT_EQ(LoginUserIni("/opt/k/"), "/opt/k/user.ini");
}

// The common library's helpers the module carries under their names, and those that stay the
// common library's own (its windows of progress, about, menus and lists, ini, grid, drawing and
// schema exports).
TEST(TPModuleFrame, TheModuleExportsTheHelpersItCarriesAndNotTheCommonLibrarysOwn) {
  const platform::HMODULE tp = platform::LoadLibrary(kv::test::BuildPath("KV_KAVROTP_LIBRARY"));
  ASSERT_NE(tp, nullptr) << platform::LastLibraryError();
  const char* carried[] = {
      // string, file, date and process helpers
      "kvRegExpr", "kvStrMD5", "kvFileMD5", "kvExtractFileName", "OpenFile", "IsDirAccessible", "GetHost", "GetIP",
      "GetCurrentUserAndDomain",
      // document-field helpers
      "kvCheckJexFile", "kvGetVersionQEL", "kvGetVersionJEX", "kvRecordFieldExists", "kvJexFieldExists",
      "kvGetJexFields", "kvGetFieldsFromRecord", "kvGetFieldsFromAbsRecord",
      // standard dialogs
      "kvColorDialog", "kvFontDialog", "kvDateDialog", "kvInputQuery", "SelectDir", "OpenDialogEx", "OpenDialog",
      // the file list and the property inspector
      "kvGetFileList", "ShowModalInspector"};
  for (const char* name : carried) EXPECT_NE(platform::GetProcAddress(tp, name), nullptr) << name;
  const char* commonOnly[] = {"CheckMenu",       "RecMenu",         "kvList",        "kvFontList",
                              "ShowIndexWindow", "CreateProgressBar", "UpdateProgressBar", "CreateAbout",
                              "kvCreateIni",     "ShowModalDBGrid", "kvDrawText",    "kvCreateTransSchema"};
  for (const char* name : commonOnly) EXPECT_EQ(platform::GetProcAddress(tp, name), nullptr) << name;
  platform::FreeLibrary(tp);
}

// A program loads libKavroTP.so by its Windows name; the module's copies of the helpers answer
// as the common library's do, its dialogs answered as a person would.
TEST(TPModuleFrame, AProgramCallsTheModulesHelperCopies) {
  test::TPlanningDatabase db;
  fs::create_directories(db.Folder() / "plans");
  std::ofstream(db.Folder() / "plans" / "a.txt") << "1";
  const test::TProgramRun run = test::RunProgram(db.Folder(), "helpers.kav", R"(S$ = ""
RUNDLL "KavroTP.dll":kvStrMD5(^S$, "abc")
PRINT S$
RUNDLL "KavroTP.dll":kvExtractFileName(^S$, "/a/b/c.txt")
PRINT S$
SYSTEM SETS
DEFINE STRUCT 1: "File" = STRING 255, "Name" = STRING 40, "Directory" = STRING 255, "Extension" = STRING 8
NN : INTEGER
SS : INTEGER
FF : INTEGER
SS = 1
FF = 0
RUNDLL "KavroTP.dll":kvGetFileList("plans\*.txt", FF, SS, ^NN)
PRINT NN, " ", STRUCT$(1, 1, "Name")
V$ = "old"
RUNDLL NN = "KavroTP.dll":kvInputQuery("Name", "Enter a name", ^V$)
PRINT NN, " ", V$
RUNDLL NN = "KavroTP.dll":kvCheckJexFile("nosuch.jex")
PRINT NN
END
)", "KV_ANSWERS='typed'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, platform::Md5Hex("abc") + "\nc.txt\n1 a.txt\n1 typed\n-1\n") << run.err;
}

}  // namespace
}  // namespace kv::planning
