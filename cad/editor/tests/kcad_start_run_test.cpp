// The editor as a user starts it: the starter on a new user's folders (a script of no keys,
// so the window gets one close request), model mode on a command line, and the embedded
// editor under a program of the run-time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cad/editor/kcad_desk_file.h"
#include "cad/editor/kcad_tool_file.h"
#include "platform/bitmap.h"
#include "platform/codepage.h"
#include "platform/ini_file.h"
#include "platform/process.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::cad {
namespace {

namespace fs = std::filesystem;
using platform::FromUtf8;

class KcadStart : public ::testing::Test {
 protected:
  void SetUp() override {
    test::UseAsUserHome(tmp_.path());
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("KV_WINDOW_PICTURE", (tmp_ / "window.png").c_str(), 1);
  }
  fs::path Conf() const { return tmp_ / "data" / "KAVRO Technology" / "KavroCAD" / "Version 3"; }
  // Runs a program to its end with its standard error in `err`; its exit code.
  int Run(const std::vector<std::string>& argv) {
    const int saved = dup(2);
    const int fd = open((tmp_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, 2);
    const int64_t pid = platform::StartProcess(argv);
    dup2(saved, 2);
    close(fd);
    close(saved);
    const int rc = pid > 0 ? platform::WaitProcess(pid, 100, {}) : -1;
    err = test::ReadFileBytes(tmp_ / "stderr.txt");
    return rc;
  }
  platform::TBitmap Picture() const {
    platform::TBitmap b;
    EXPECT_TRUE(b.LoadFromFile((tmp_ / "window.png").string()));
    return b;
  }

  test::TempDir tmp_;
  std::string err;
};

TEST_F(KcadStart, ANewUsersFirstStartLaysOutTheDefaultDesktop) {
  ASSERT_EQ(Run({KV_KAVROCAD}), 0) << err;
  EXPECT_TRUE(fs::is_directory(Conf() / "Blocks"));
  EXPECT_TRUE(fs::is_directory(tmp_ / "docs" / "Проекты KavroCAD"));
  const fs::path lib = fs::path(KV_BUILD_DIR) / "lib";
  EXPECT_EQ(test::ReadFileBytes(Conf() / "default.ini"), test::ReadFileBytes(lib / "default.ini"));
  EXPECT_TRUE(fs::exists(lib / "default.ini"));

  const std::string desk = test::ReadFileBytes(Conf() / "kcad.dsk");
  const auto read = KcadReadDeskFile(desk);
  ASSERT_TRUE(read);
  const auto& names = KcadDeskToolBarNames();
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ToolBarEntryName(read->ToolBars[i]), names[i]) << i;
  EXPECT_EQ(names.front(), "ToolBarV1");
  EXPECT_EQ(names.back(), "TB_DogSetUp");

  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(Conf() / "kcad33.ini"));
  EXPECT_EQ(ini.ReadString("Main", "SetUpVersion", ""), "10047");
  EXPECT_EQ(ini.ReadString("Main", "DskVersion", ""), "10009");
  EXPECT_EQ(ini.ReadString("Main", "iniVersion", ""), "10001");
  EXPECT_EQ(ini.ReadString("ModelAliases", "Count", ""), "2");
  EXPECT_EQ(ini.ReadString("ModelAliases", "Alias1Name", ""), FromUtf8("Конструкторская"));
  EXPECT_EQ(ini.ReadString("ModelAliases", "Alias2Path", ""), FromUtf8("{Model}\\Оформление по ЕСКД"));
  EXPECT_EQ(ini.ReadString("General", "R1", ""), "10");

  const std::string tool = test::ReadFileBytes(Conf() / "kcad33tool.ini");
  EXPECT_EQ(std::count(tool.begin(), tool.end(), '\n'), std::count(tool.begin(), tool.end(), '\r'));
  EXPECT_NE(tool.find(FromUtf8("name=Технологические обозначения\r\n")), std::string::npos);
  const auto panels = KcadReadToolFile(Conf() / "kcad33tool.ini");
  ASSERT_EQ(panels.size(), 5u);
  size_t buttons = 0;
  for (const auto& p : panels) buttons += p.buttons.size();
  EXPECT_EQ(buttons, 42u);
  EXPECT_EQ(panels[2].bandIndex, 0);  // "Черчение" starts the bottom area

  EXPECT_TRUE(test::MatchesGolden(Picture(), "kcad_main_window.png"));
  // The next start comes up as this one left off.
  ASSERT_EQ(Run({KV_KAVROCAD}), 0) << err;
  EXPECT_TRUE(test::MatchesGolden(Picture(), "kcad_main_window.png"));
}

TEST_F(KcadStart, ADeskFileCutShortIsDroppedWithTheMessageAndWrittenWholeAgain) {
  ASSERT_EQ(Run({KV_KAVROCAD}), 0) << err;
  fs::resize_file(Conf() / "kcad.dsk", 100);
  ASSERT_EQ(Run({KV_KAVROCAD}), 0) << err;
  EXPECT_NE(err.find("Ошибка восстановления конфигурации(1). Файл конфигурации был удален, повторите запуск."),
            std::string::npos)
      << err;
  const std::string again = test::ReadFileBytes(Conf() / "kcad.dsk");
  EXPECT_TRUE(KcadReadDeskFile(again)) << again.size() << " bytes";
}

TEST_F(KcadStart, ModelModeOpensTheProgramAsAModelPage) {
  test::WriteFileBytes(tmp_ / "F.s", "! a model\r\n");
  ASSERT_EQ(Run({KV_KAVROCAD}), 0) << err;  // the folders exist from here on
  ASSERT_EQ(Run({KV_KAVROCAD, "--debug", "model=" + (tmp_ / "F.s").string()}), 0) << err;
  platform::IniFile ini;
  ASSERT_TRUE(ini.Load(Conf() / "kcad33.ini"));
  EXPECT_EQ(ini.ReadString("TabArray", "TabArraySize", ""), "1");
  EXPECT_EQ(ini.ReadString("TabArray", "Tab1Code", ""), "2");
  EXPECT_EQ(ini.ReadString("TabArray", "Tab1BaseName", ""), (tmp_ / "F.s").string());
  // A program that is not there opens nothing.
  ASSERT_EQ(Run({KV_KAVROCAD, "--debug", "model=" + (tmp_ / "none").string()}), 0) << err;
  ASSERT_TRUE(ini.Load(Conf() / "kcad33.ini"));
  EXPECT_EQ(ini.ReadString("TabArray", "TabArraySize", ""), "1");
}

// A program run from the editor's debugger talks to the editor, standalone and in model mode:
// PUTINSP fills the object inspector, GETINSP reads its value back over the program's own,
// KCADCLICK gets the editor's answer (0 only without an editor).
TEST_F(KcadStart, AProgramInTheDebuggerFillsTheInspector) {
  const fs::path out = tmp_ / "out.txt";
  test::WriteFileBytes(tmp_ / "INSP.s", "SYSTEM SETS\n"
                                        "CC=5\n"
                                        "TOSET 5 = \"PART\", \"A\", REAL, 2.5\n"
                                        "PUTINSP 5\n"
                                        "TOSET 5, 4 = 7\n"
                                        "GETINSP 5\n"
                                        "KCADCLICK CC\n"
                                        "PRINT SET(5, 4), \" \", CC > \"" + out.string() + "\"\n");
  const std::string model = "model=" + (tmp_ / "INSP.s").string();
  ASSERT_EQ(Run({KV_KAVROCAD, model}), 0) << err;
  EXPECT_EQ(test::ReadFileBytes(out), "2.500 -1.000\r\n");
  fs::remove(out);
  // Model mode keeps its settings in the program's folder, which other editors read: the page
  // goes with the program as soon as it has run.
  ASSERT_EQ(Run({KV_KAVROCAD, "--debug", model}), 0) << err;
  fs::remove(tmp_ / "INSP.s");
  EXPECT_EQ(test::ReadFileBytes(out), "2.500 -1.000\r\n");
}

TEST_F(KcadStart, AProgramStartsAndClosesTheEmbeddedEditor) {
  fs::create_directories(Conf() / "Blocks");
  test::WriteFileBytes(tmp_ / "kigi.kav", "SYSTEM KIGI\nPRINT \"drawn\"\nEND\n");
  ASSERT_EQ(Run({KV_KVRUN, (tmp_ / "kigi.kav").string()}), 0) << err;
  EXPECT_TRUE(KcadReadDeskFile(test::ReadFileBytes(Conf() / "kcad.dsk")));
  EXPECT_TRUE(fs::exists(Conf() / "kcad33.ini"));
}

}  // namespace
}  // namespace kv::cad
