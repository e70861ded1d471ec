// The editor's folders, command line, settings file, aliases and desktop record.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cad/editor/kcad_command_line.h"
#include "cad/editor/kcad_desktop.h"
#include "cad/editor/kcad_folders.h"
#include "cad/editor/kcad_ini.h"
#include "cad/editor/kcad_model_aliases.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

struct FoldersFixture : ::testing::Test {
  test::TempDir tmp;
  TKcadFolderSources sources;
  void SetUp() override {
    for (const char* d : {"lib", "bin", "docs", "appdata"}) fs::create_directories(tmp / d);
    sources = {(tmp / "lib").string(), (tmp / "bin").string(), "", (tmp / "docs").string(), (tmp / "appdata").string()};
  }
};

TEST_F(FoldersFixture, AStandaloneFirstStartMakesTheChainAndCopiesDefaultsOnly) {
  for (const char* f : {"kcad.dsk", "kcad33.ini", "kcad33tool.ini", "default.ini"}) test::WriteFileBytes(tmp / "lib" / f, f);
  const TKcadFolders f = KcadInitFolders(sources, true, false);
  EXPECT_EQ(f.ConfDir, (tmp / "appdata").string() + "/KAVRO Technology/KavroCAD/Version 3/");
  EXPECT_EQ(f.BlocksDir, f.ConfDir + "Blocks/");
  EXPECT_EQ(f.ProjectsDir, (tmp / "docs").string() + "/" + FromUtf8("Проекты KavroCAD") + "/");
  EXPECT_EQ(f.IdeDir, f.LibraryDir);
  EXPECT_TRUE(platform::DirectoryExists(f.BlocksDir));
  EXPECT_TRUE(platform::DirectoryExists(f.ProjectsDir));
  KcadCopyDefaultFiles(f);
  for (const char* name : {"kcad.dsk", "kcad33.ini", "kcad33tool.ini", "default.ini"}) {
    EXPECT_EQ(test::ReadFileBytes(fs::path(f.ConfDir) / name), name);
    // The library folder is shared: its defaults stay for the next user.
    EXPECT_TRUE(fs::exists(tmp / "lib" / name)) << name;
  }
  // A file the user already has is never overwritten.
  test::WriteFileBytes(fs::path(f.ConfDir) / "kcad33.ini", "mine");
  KcadCopyDefaultFiles(f);
  EXPECT_EQ(test::ReadFileBytes(fs::path(f.ConfDir) / "kcad33.ini"), "mine");
}

// The settings are the user's whoever started the editor: an embedded editor (and model mode)
// makes the configuration chain as a standalone one does, and never writes beside the
// program. Only its projects folder falls back to the program's.
TEST_F(FoldersFixture, AnEmbeddedStartMakesTheConfigurationChainAndKeepsOutOfTheProgramFolder) {
  setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
  test::WriteFileBytes(tmp / "lib" / "kcad33.ini", "x");
  // One start with part of the chain there, one from nothing, one in model mode.
  fs::create_directories(tmp / "appdata" / "KAVRO Technology" / "KavroCAD");
  for (const bool debug : {false, false, true}) {
    const TKcadFolders f = KcadInitFolders(sources, false, debug);
    EXPECT_EQ(f.ConfDir, (tmp / "appdata").string() + "/KAVRO Technology/KavroCAD/Version 3/") << debug;
    EXPECT_EQ(f.BlocksDir, f.ConfDir + "Blocks/");
    EXPECT_TRUE(platform::DirectoryExists(f.BlocksDir));
    EXPECT_EQ(f.ProjectsDir, f.ProgramDir);
    KcadCopyDefaultFiles(f);
    EXPECT_EQ(test::ReadFileBytes(fs::path(f.ConfDir) / "kcad33.ini"), "x");
    EXPECT_FALSE(fs::exists(tmp / "bin" / "kcad33.ini"));
    fs::remove_all(tmp / "appdata" / "KAVRO Technology");
  }
}

TEST_F(FoldersFixture, ModelModeReadsTheProgramFolderFromTheRegistryOrKeepsTheProgramsOwn) {
  setenv("XDG_CONFIG_HOME", (tmp / "config").c_str(), 1);
  const std::string own = sources.ProgramDir + "/";
  EXPECT_EQ(KcadInitFolders(sources, false, true).ProgramDir, own);  // no key
  auto key = platform::RegistryKey::Create(platform::HKEY_CURRENT_USER, "Software\\Kavro Technology\\KavroCAD");
  ASSERT_TRUE(key);
  // A key without the value must not leave the editor without a program folder.
  EXPECT_EQ(KcadReadExecutablePath(sources.ProgramDir), own);
  ASSERT_TRUE(key->WriteString("ExecutablePath", "/opt/kavro"));
  EXPECT_EQ(KcadInitFolders(sources, false, true).ProgramDir, "/opt/kavro/");
}

TEST(KcadCommandLine, WordsKeepQuotedBlanksAndDropTheQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"  model=a.s   base=b  ", {"model=a.s", "base=b"}},
      {"model=\"/tmp/my model.s\" print", {"model=/tmp/my model.s", "print"}},
      {"\"a b\"c d", {"a b", "c", "d"}},
      {"\"unclosed words", {"unclosed words"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KcadSplitCommandLine(c.text), c.words) << c.text;
}

TEST(KcadCommandLine, KeysMakeProgramAndDrawingEntries) {
  struct Case {
    std::vector<std::string> words;
    std::vector<tParam> entries;
    bool print;
  } cases[] = {
      {{"model=a", "base=b", "segm=S1", "segm=S2"}, {{"a", "", ""}, {"", "b", "S1"}, {"", "b", "S2"}}, false},
      {{"segm=S", "model=a", "segm=T"}, {{"a", "", ""}}, false},  // no base before
      {{"d.dog", "SEGM=x", " Print ", "other=1"}, {{"", "d.dog", "x"}}, true},
      {{"base=b", "model=m", "segm=s"}, {{"", "b", ""}, {"m", "", ""}}, false},
  };
  for (const Case& c : cases) {
    const TKcadCommandLine line = KcadParseCommandLine(c.words);
    EXPECT_EQ(line.Entries, c.entries);
    EXPECT_EQ(line.PrintAndExit, c.print);
  }
}

TEST(KcadCommandLine, FileNamesGetTheirExtensionsAndSegmentsTheirRoot) {
  EXPECT_EQ(KcadModelFileName("/m/part"), "/m/part.S");
  EXPECT_EQ(KcadModelFileName("/m/part.s"), "/m/part.s");
  EXPECT_EQ(KcadModelFileName("/m/PART.S"), "/m/PART.S");
  EXPECT_EQ(KcadBaseFileName("/d/plan"), "/d/plan.dog");
  EXPECT_EQ(KcadBaseFileName("/d/plan.DOG"), "/d/plan.DOG");
  EXPECT_EQ(KcadModelFileName("rel"), platform::CurrentFolderText() + "/rel.S");
  EXPECT_EQ(KcadSegmentPath(""), "\\");
  EXPECT_EQ(KcadSegmentPath("A\\B"), "\\A\\B");
  EXPECT_EQ(KcadSegmentLookupName("\\A\\B", "/d/plan.dog"), "B");
  EXPECT_EQ(KcadSegmentLookupName("\\", "/d/plan.dog"), "PLAN");
}

TEST(KcadIni, NumbersDefaultsAndTheChangedMark) {
  test::TempDir tmp;
  test::WriteFileBytes(tmp / "k.ini", "[General]\r\nR1=abc\r\nGridStep=2.5\r\n");
  tKcadIni ini(tmp / "k.ini");
  EXPECT_EQ(ini.Int("general", "r1", 0), 10);  // no number: the default
  EXPECT_EQ(ini.Int("General", "SnapDelay", 1000), 1000);
  EXPECT_DOUBLE_EQ(ini.Double("General", "GridStep", 2), 2.5);
  EXPECT_FALSE(ini.Changed());
  ini.SetDouble("General", "GridStep", 2.5);
  EXPECT_FALSE(ini.Changed());
  ini.SetSetUpVersion(10047);
  EXPECT_TRUE(ini.Changed());
  ini.SetTabs({{2, "/m/a.s", "\\"}, {3, "/p/b.sgb", "\\S"}}, 1);
  ASSERT_TRUE(ini.Save());
  const tKcadIni again(tmp / "k.ini");
  EXPECT_EQ(again.SetUpVersion(), 10047);
  ASSERT_EQ(again.Tabs().size(), 2u);
  EXPECT_EQ(again.Tabs()[1].BaseName, "/p/b.sgb");
  EXPECT_EQ(again.Tabs()[1].SegmName, "\\S");
  EXPECT_EQ(again.ActiveTab(), 1);
}

TEST(KcadModelAliases, AFirstRunSeedsTwoLibrariesUnderTheModelsFolder) {
  test::TempDir tmp;
  tKcadIni ini(tmp / "kcad33.ini");
  int32_t current = -5;
  tModelAliases a = KcadReadModelAliases(ini, &current);
  ASSERT_EQ(a.size(), 2u);
  EXPECT_EQ(current, 0);
  EXPECT_TRUE(fs::exists(tmp / "kcad33.ini"));  // saved at once
  KcadAliasesFullPaths(a, "/p/Model");
  EXPECT_EQ(a[0].fullPath, "/p/Model\\" + FromUtf8("Конструкторская"));
  EXPECT_EQ(a[1].fullPath, "/p/Model\\" + FromUtf8("Оформление по ЕСКД"));
}

TEST(KcadModelAliases, StoredAliasesAndTheirChecks) {
  test::TempDir tmp;
  test::WriteFileBytes(tmp / "k.ini",
                       "[Main]\nSetUpVersion=10040\n[ModelAliases]\nCount=4\nCurrent=1\nAlias1Name=A\nAlias1Path={model}\\x\n"
                       "Alias2Name=NoPath\nAlias2Path=\nAlias3Name=b\nAlias3Path=/libs/b\nAlias4Name=B\nAlias4Path=/c\n");
  tKcadIni ini(tmp / "k.ini");
  tModelAliases a = KcadReadModelAliases(ini);
  ASSERT_EQ(a.size(), 3u);  // the alias without a path is not loaded
  KcadAliasesFullPaths(a, "/m");
  EXPECT_EQ(a[0].fullPath, "/m\\x");
  EXPECT_EQ(a[1].fullPath, "/libs/b");
  EXPECT_EQ(KcadDuplicateAliases(a), std::vector<int>{2});
  EXPECT_EQ(KcadBadAliasName(a), -1);
  a[1].name = "a/b";
  EXPECT_EQ(KcadBadAliasName(a), 1);
  EXPECT_EQ(KcadAliasPathForFolder("/M/lib/x", "/m"), "{Model}/lib/x");
  EXPECT_EQ(KcadAliasPathForFolder("/other/x", "/m"), "/other/x");
}

TEST(KcadDesktop, DefaultsAndStoredValues) {
  std::array<TDeskWindow, dwCount> sizes{};
  for (int i = 0; i < dwCount; ++i) sizes[i] = {0, 100 + i, 200 + i, 10 + i, 20 + i, false};
  TDesktopRecord r = KcadDefaultDesktop(sizes, {5, 50, 60, 70, 80, 90});
  EXPECT_EQ(r.Windows[dwDebugger].WPlace, 3);
  EXPECT_EQ(r.Windows[dwParameters].WPlace, 3);
  EXPECT_EQ(r.Windows[dwLayers].WPlace, 1);
  EXPECT_EQ(r.Windows[dwInspector].WWidth, 101);  // the project tree's
  EXPECT_EQ(r.Windows[dwGeometry].WWidth, 105);   // the library's
  EXPECT_EQ(r.ColWidth[0], 10);
  test::TempDir tmp;
  test::WriteFileBytes(tmp / "k.ini",
                       "[DockInfo]\nPageLeft=%empty%\nPageRight=Layers\nWin1.WWidth=-1\nWin1.WHeight=333\nWin2.WVisible=0\n"
                       "GeomPanelTools2=1\n[Reopen]\nName0=/gone\nName1=/here\nName2=\nName3=/here\n");
  const tKcadIni ini(tmp / "k.ini");
  KcadReadDesktop(ini, r, [](const std::string& f) { return f == "/here"; });
  EXPECT_EQ(r.PageLeft, "");
  EXPECT_EQ(r.PageRight, "Layers");
  EXPECT_EQ(r.Windows[dwDebugger].WWidth, 100);  // -1 keeps the default
  EXPECT_EQ(r.Windows[dwDebugger].WHeight, 333);
  EXPECT_FALSE(r.Windows[dwProjectTree].WVisible);
  EXPECT_TRUE(r.Windows[dwParameters].WVisible);  // no key: kept
  EXPECT_TRUE(r.GeomPanelTools[1]);
  EXPECT_EQ(r.Reopen[0], "");
  EXPECT_EQ(r.Reopen[1], "/here");
  EXPECT_EQ(r.Reopen[3], "");  // after the first empty name nothing is read
}

TEST(KcadDesktop, TheReopenList) {
  const auto all = [](const std::string&) { return true; };
  std::array<std::string, 8> list{};
  for (int i = 1; i <= 9; ++i) KcadAddToReopenList(list, "/f" + std::to_string(i), all);
  EXPECT_EQ(list[0], "/f9");
  EXPECT_EQ(list[7], "/f2");  // the oldest dropped
  KcadAddToReopenList(list, "/f5", all);
  EXPECT_EQ(list[0], "/f5");
  EXPECT_EQ(list[1], "/f9");
  EXPECT_EQ(std::count(list.begin(), list.end(), "/f5"), 1);
  KcadAddToReopenList(list, "/x/NoName3.sgb", all);
  EXPECT_EQ(list[0], "/f5");
  KcadAddToReopenList(list, "/new", [](const std::string& f) { return f != "/f9" && f != "/f8"; });
  EXPECT_EQ(list[0], "/new");
  EXPECT_EQ(list[1], "/f5");
  EXPECT_EQ(list[2], "/f7");  // both vanished files left
}

}  // namespace
}  // namespace kv::cad
