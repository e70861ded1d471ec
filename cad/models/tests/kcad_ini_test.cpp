// The settings file kcad33.ini: the loader's rules, the writer's exact bytes and a save that
// never loses the old file.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

#include "cad/editor/kcad_ini.h"
#include "platform/codepage.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;

// The places a new settings object starts from. The golden test loads its saved file with empty
// places instead, so the DogDir it then finds can only have come from the file.
const TKcadIniPlaces kPlaces{"/home/u/docs/" + platform::FromUtf8("Проекты KavroCAD"), "/opt/kavro/Model"};

// Climbs three folders from KV_MODELS_TESTS, as from cad/models/tests to the folder that holds
// cad. A trailing slash in the macro would use up one of the three steps. The bytes come back raw,
// so CR LF counts in the comparison.
std::string Golden(const std::string& name) {
  return kv::test::ReadFileBytes(fs::path(KV_MODELS_TESTS).parent_path().parent_path().parent_path() / "tests/data/models" /
                             name);
}

struct TLoadCase {
  const char* what;
  std::string text;
  std::function<void(const tKcadIni&)> check;
};

TEST(KcadIniLoad, TheLoadersRules) {
  const std::vector<TLoadCase> cases = {
      {"a key before any header is a key of [Main]", "SetUpVersion=7\r\n",
       [](const tKcadIni& i) { EXPECT_EQ(i.SetUpVersion(), 7); }},
      {"an unknown header keeps the section read before it", "[General]\r\nR1=4\r\n[Nowhere]\r\nR1=5\r\nSnapDelay=9\r\n",
       [](const tKcadIni& i) {
         // [Nowhere] does not end [General]: the second R1 replaces the 4 and SnapDelay lands in
         // the same section.
         EXPECT_EQ(i.R1, 5);
         EXPECT_EQ(i.SnapDelay, 9);
       }},
      {"keys ignore case, blanks around = do not", "[general]\r\ngridstep=2.5\r\nR1 = 4\r\nsetupversion=3\r\n",
       [](const tKcadIni& i) {
         EXPECT_DOUBLE_EQ(i.GridStep, 2.5);
         // "R1 " with its blank is a different key from "R1", so the default 10 stays.
         EXPECT_EQ(i.R1, 10);
         EXPECT_EQ(i.SetUpVersion(), 0);  // [General] has no such key
       }},
      {"alias 3 with Count 2 and alias 1 before Count are ignored",
       "[ModelAliases]\r\nAlias1Name=early\r\nCount=2\r\nAlias1Name=A\r\nAlias1Path=/a\r\nAlias3Name=C\r\nalias2name=B\r\n",
       [](const tKcadIni& i) {
         // Order matters in this section: the list is still empty when "early" is read, and
         // Count=2 makes room for aliases 1 and 2 only.
         ASSERT_EQ(i.ModelAliases.size(), 2u);
         EXPECT_EQ(i.ModelAliases[0].Name, "A");
         EXPECT_EQ(i.ModelAliases[0].Path, "/a");
         EXPECT_EQ(i.ModelAliases[1].Name, "B");
       }},
      {"Count is held within 0 .. 255", "[ModelAliases]\r\nCount=300\r\nCurrent=x\r\n",
       [](const tKcadIni& i) {
         EXPECT_EQ(i.Count, 255);
         EXPECT_EQ(i.ModelAliases.size(), 255u);
         EXPECT_EQ(i.Current, 0);  // its bad value
       }},
      {"a negative Count is none", "[ModelAliases]\r\nCount=-4\r\nAlias1Name=A\r\n",
       [](const tKcadIni& i) {
         EXPECT_EQ(i.Count, 0);
         EXPECT_TRUE(i.ModelAliases.empty());
       }},
      {"an angle reads as a whole number", "[DLLfonts]\r\nAngle4=12.5\r\nAngle5=12\r\nAlias5=roman\r\nAngle22=3\r\n",
       [](const tKcadIni& i) {
         // 12.5 is no whole number, so it is rejected and gives 0; it is not cut to 12.
         EXPECT_EQ(i.Fonts[4].Angle, 0);
         EXPECT_EQ(i.Fonts[5].Angle, 12);
         EXPECT_EQ(i.Fonts[5].Alias, "roman");
       }},
      {"a tab key grows the list", "[TabArray]\r\nTab5BaseName=/p/x.sgb\r\nTab300Code=4\r\nTabCode=2\r\n",
       [](const tKcadIni& i) {
         // Tab5 needs indexes 0 to 5, hence six entries. Tab300Code and the numberless TabCode
         // neither grow the list nor change an entry.
         ASSERT_EQ(i.TabArray.size(), 6u);
         for (int t = 0; t < 5; ++t) EXPECT_EQ(i.TabArray[t].Code, 0) << t;
         // The entry a key has named starts with code 1, while the ones filled in below it keep
         // code 0.
         EXPECT_EQ(i.TabArray[5].Code, 1);
         EXPECT_EQ(i.TabArray[5].BaseName, "/p/x.sgb");
       }},
      {"bad values that differ from the defaults",
       "[TabArray]\r\nTabArraySize=?\r\n[DockInfo]\r\nPageContLeft.Width=w\r\nWin3.WTop=t\r\nColWidth2=c\r\n"
       "[DogPanel]\r\nsbAutoExport=z\r\n[General]\r\nCursType=q\r\n",
       [](const tKcadIni& i) {
         // Each of these fields has its own value for unreadable text, and it need not be the
         // value the field has when its key is absent.
         EXPECT_EQ(i.TabArraySize(), -1);
         EXPECT_EQ(i.PageContLeftWidth, 0);
         EXPECT_EQ(i.Win[3].WTop, 0);
         EXPECT_EQ(i.ColWidth[2], 0);
         EXPECT_EQ(i.sbAutoExport, 0);
         EXPECT_EQ(i.CursType, 1);  // the default
       }},
      {"bytes keep their low 8 bits, Text80 is cut", "[General]\r\nnotch=257\r\n[DockInfo]\r\nPageLeft=" +
                                                         std::string(90, 'p') + "\r\n",
       [](const tKcadIni& i) {
         // 257 is 0x101, whose low byte is 1.
         EXPECT_EQ(i.notch, 1);
         EXPECT_EQ(i.PageLeft, std::string(80, 'p'));
       }},
      {"the held flags of windows and tools", "[DockInfo]\r\nWin2.WVisible=1\r\nGeomPanelTools4=0\r\n",
       [](const tKcadIni& i) {
         EXPECT_TRUE(i.Has("DockInfo", "Win2.WVisible"));
         EXPECT_FALSE(i.Has("DockInfo", "Win3.WVisible"));
         // Has tells that the key was read, whatever its value: GeomPanelTools4 was given as 0 and
         // still counts. The key's case is ignored here too.
         EXPECT_TRUE(i.Has("DockInfo", "geompaneltools4"));
         EXPECT_FALSE(i.Has("DockInfo", "GeomPanelTools5"));
       }},
      {"lone CR ends a line, a section header needs ]", "[General\rR1=3\r[Export]\nWMF_X=9\r\n;WMF_Y=1\r\n",
       [](const tKcadIni& i) {
         // "[General" without its bracket opens no section, so R1=3 is looked up in [Main] and
         // dropped.
         EXPECT_EQ(i.R1, 10);  // still [Main]: no such key there
         EXPECT_EQ(i.WMF_X, 9);
         // The line begins with ";", so it does not set WMF_Y, which keeps its 600.
         EXPECT_EQ(i.WMF_Y, 600);
       }},
      {"history items", "[DogPanel]\r\nCB_X.item[3]=7\r\nCB_N.item[0]=1\r\nCB_N.item[21]=2\r\n",
       [](const tKcadIni& i) {
         // The loader stores item 3 although items 0 to 2 are empty; the writer is stricter and
         // stops a list at its first empty item.
         EXPECT_EQ(i.History[0][3], "7");
         EXPECT_EQ(i.History[5][0], "1");
       }},
  };
  for (const TLoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    kv::test::TempDir tmp;
    kv::test::WriteFileBytes(tmp / "kcad33.ini", c.text);
    const tKcadIni ini(tmp / "kcad33.ini", kPlaces);
    // Loading must not mark the settings as changed, even when values were cut, clamped or
    // rejected; otherwise SaveIfChanged would rewrite a file the user never touched.
    EXPECT_FALSE(ini.Changed());
    c.check(ini);
  }
}

// Compares the same bytes three ways: the text in memory, the file from a first save, and the file
// after a load and a second save. A value that is read differently from how it is written shows up
// in the last one.
TEST(KcadIniSave, TheDefaultFileIsTheGoldenOneAndSurvivesLoadAndSave) {
  kv::test::TempDir tmp;
  tKcadIni fresh(tmp / "kcad33.ini", kPlaces);
  const std::string golden = Golden("kcad33_default.ini");
  // Stops here when the golden file is empty, since the comparisons below would then say nothing.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(fresh.Text(), golden);
  ASSERT_TRUE(fresh.Save());
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "kcad33.ini"), golden);
  tKcadIni again(tmp / "kcad33.ini", {});
  EXPECT_EQ(again.DogDir, kPlaces.DogDir);
  ASSERT_TRUE(again.Save());
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "kcad33.ini"), golden);
}

TEST(KcadIniSave, ListsAsTheWriterWritesThem) {
  kv::test::TempDir tmp;
  kv::test::WriteFileBytes(tmp / "kcad33.ini",
                       "[DogPanel]\r\nCB_X.item[3]=7\r\nCB_Y.item[0]=a\r\nCB_Y.item[1]=b\r\nCB_Y.item[3]=d\r\n"
                       "[TabArray]\r\nTabArraySize=4\r\nTab0Code=3\r\nTab0BaseName=/p/a.sgb\r\n"
                       "[ModelAliases]\r\nCount=1\r\nAlias1Name=" + platform::FromUtf8("Вал") + "\r\nAlias1Path={Model}\\v\r\n"
                       "[Print]\r\nScaleStep=0.00001\r\nPLR_0=1e20\r\n");
  tKcadIni ini(tmp / "kcad33.ini", kPlaces);
  const std::string text = ini.Text();
  EXPECT_EQ(text.find("CB_X.item"), std::string::npos);  // item 0 is empty
  // CB_Y has items 0, 1 and 3. Item 2 is empty, so the list ends after "b" and "d" is not written.
  // The blank line before [FModels] is part of the match.
  EXPECT_NE(text.find("sbCenter=0\r\nCB_Y.item[0]=a\r\nCB_Y.item[1]=b\r\n\r\n[FModels]"), std::string::npos);
  // TabArraySize is written as the highest index, not the number of tabs: the file claimed 4, but
  // one tab gives 0.
  EXPECT_NE(text.find("TabArraySize=0\r\nActiveTab=-1\r\nTab0Code=3\r\nTab0BaseName=/p/a.sgb\r\nTab0SegmName=\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(ini.TabArraySize(), 0);  // lowered to the list
  EXPECT_NE(text.find("Current=-1\r\nAlias1Name=" + platform::FromUtf8("Вал") + "\r\nAlias1Path={Model}\\v\r\n\r\n"),
            std::string::npos);
  // Exponents are written with a capital E and without a plus sign or padding zeros.
  EXPECT_NE(text.find("ScaleStep=1E-5\r\n"), std::string::npos);
  EXPECT_NE(text.find("PLR_0=1E20\r\n"), std::string::npos);
  ini.TabArray.clear();
  // By the same highest-index rule an empty list is written as -1.
  EXPECT_NE(ini.Text().find("[TabArray]\r\nTabArraySize=-1\r\nActiveTab=-1\r\n\r\n"), std::string::npos);
}

TEST(KcadIniSave, OnlyTheSettersMarkAndAFailedSaveKeepsTheOldFileAndTheMark) {
  kv::test::TempDir tmp;
  tKcadIni ini(tmp / "kcad33.ini", kPlaces);
  // Setting the value a field already has leaves the mark alone; only a different value sets it.
  ini.SetDogDir(kPlaces.DogDir);
  EXPECT_FALSE(ini.Changed());
  ini.SetIniVersion(10001);
  EXPECT_TRUE(ini.Changed());
  ASSERT_TRUE(ini.SaveIfChanged());
  EXPECT_FALSE(ini.Changed());
  const std::string before = kv::test::ReadFileBytes(tmp / "kcad33.ini");
  ini.SetModelDir("/elsewhere");
  ASSERT_TRUE(ini.Changed());
  // The file system takes no more than 100 bytes of a file.
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write fails with an error that Save can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tight = old;
  // Only the soft limit is lowered. An ordinary process may raise it again up to the hard limit,
  // so the old value can be restored.
  tight.rlim_cur = 100;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  const bool saved = ini.Save();
  // The limit holds for the whole process, so it is lifted before the checks and before the second
  // Save, which has to succeed.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(saved);
  EXPECT_TRUE(ini.Changed());
  EXPECT_EQ(kv::test::ReadFileBytes(tmp / "kcad33.ini"), before);
  // Counts what is left in the folder: the settings file alone, with no partly written companion.
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(tmp.path())) ++entries;
  EXPECT_EQ(entries, 1u) << "the new file was left behind";
  ASSERT_TRUE(ini.Save());
  EXPECT_EQ(tKcadIni(tmp / "kcad33.ini").ModelDir, "/elsewhere");
}

TEST(KcadIniNames, KeysByNameFollowTheFields) {
  kv::test::TempDir tmp;
  tKcadIni ini(tmp / "kcad33.ini", kPlaces);
  EXPECT_EQ(ini.Int("general", "R1", 0), 10);
  EXPECT_EQ(ini.Int("General", "NoSuchKey", 77), 77);
  EXPECT_EQ(ini.Str("DockInfo", "PageLeft", ""), "%empty%");
  // Count goes first because it sizes the list; Alias2Path then has an entry, index 1, to be
  // stored in.
  ini.SetInt("ModelAliases", "Count", 2);
  ini.SetStr("ModelAliases", "Alias2Path", "/b");
  EXPECT_TRUE(ini.Changed());
  EXPECT_EQ(ini.ModelAliases[1].Path, "/b");
  ini.SetStr("Reopen", "Name9", "/nowhere");  // past the list: not stored
  EXPECT_FALSE(ini.Find("Reopen", "Name9"));
  ini.SetDouble("Export", "CurveImportTolerance", 0.25);
  EXPECT_DOUBLE_EQ(ini.CurveImportTolerance, 0.25);
  ini.SetTabs({{3, "/p/a.sgb", "\\"}}, 0);
  EXPECT_EQ(ini.Tabs().size(), 1u);
  // The fallback -1 would show if SetTabs had not made the tab reachable by its key name.
  EXPECT_EQ(ini.Int("TabArray", "Tab0Code", -1), 3);
}

}  // namespace
}  // namespace kv::cad
