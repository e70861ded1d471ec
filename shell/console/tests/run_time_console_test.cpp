// The console as the interpreter, the exported API and the KGR module reach it.
#include "shell/console/run_time_console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <sstream>

#include "graphics/kgr_console.h"
#include "graphics/kt_message_dialog.h"
#include "platform/message_box.h"
#include "platform/qt_dialog.h"
#include "runtime/vm/console.h"
#include "runtime/vm/error_reports.h"
#include "shell/console/line_edit.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

class RunTimeConsoleTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    previous_ = SetConsole(nullptr);
    InstallConsole();
  }
  void TearDown() override {
    SetConsole(previous_);
    SetDefaultKgrConsole(nullptr);
    ConsoleRunner() = {};
    ConsoleTest::TearDown();
  }
  TConsole* previous_ = nullptr;
};

TEST_F(RunTimeConsoleTest, InstalledForTheInterpreterAndTheKgrModule) {
  EXPECT_EQ(&Console(), &RunTimeConsole());
  EXPECT_EQ(&KgrConsole(), &RunTimeKgrConsole());
  Console().ApIWriteLn("via console");
  EXPECT_EQ(Cells(1, 1, 11), "via console");
  Console().ApIWriteAt("", 9, 4, 0);  // an empty text places the cursor
  EXPECT_EQ(Console().CursorColumn(), 9);
  EXPECT_EQ(Console().CursorRow(), 4);
  Console().SetTextColours(12, 1);
  EXPECT_EQ(Console().CharColour(), 12);
  EXPECT_EQ(panel().ColorChr, 0x0000FFu);
  EXPECT_EQ(KgrConsole().CharColour(), 12);
  EXPECT_EQ(KgrConsole().Columns(), 80);
  EXPECT_EQ(KgrConsole().Rows(), 30);
  const intptr_t saved = KgrConsole().SaveScreenRect(1, 1, 4, 1);
  EXPECT_NE(saved, 0);
  Console().ApIWriteAt("zzzz", 1, 1, 7);
  intptr_t id = saved;
  KgrConsole().RestoreScreenRect(id, true);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(Cells(1, 1, 4), "via ");
  EXPECT_FALSE(Console().IsEditorDisplay());
  ApIInsideCad = 1;
  EXPECT_TRUE(Console().IsEditorDisplay());
  ApIInsideCad = 0;
}

TEST_F(RunTimeConsoleTest, CaptionHandleAndPlaceOfTheForm) {
  TConsole& console = Console();
  console.ApIClose();
  EXPECT_EQ(console.WindowHandle(), nullptr);  // no form
  console.SetCaption("ignored");
  EXPECT_EQ(console.Caption(), "");
  DisplayWidth = 320;
  DisplayHeight = 200;
  console.ApIInit();
  ASSERT_NE(ApIDisp(), nullptr);
  EXPECT_EQ(ApIWindowWidth, 320);
  console.SetCaption("KAVRO - \xC4\xC5\xCC\xCE");
  EXPECT_EQ(disp().Form().Caption(), "KAVRO - \xC4\xC5\xCC\xCE");
  EXPECT_EQ(console.WindowHandle(), &disp().Form());
  console.ApIPlaceWindow(30, 40);
  EXPECT_EQ(console.DispLeft(), 30);
  EXPECT_EQ(console.DispTop(), 40);
  console.HideDisp();
  EXPECT_FALSE(disp().Visible());
  console.ShowDisp();
  EXPECT_TRUE(disp().Visible());
  // A break ends the waits; the next run starts with none released.
  LineEdit().Finished = false;
  console.ReleaseWaits();
  EXPECT_TRUE(Keyboard().KeyWaiting);
  EXPECT_TRUE(Mouse().Held);
  EXPECT_TRUE(LineEdit().Finished);
  console.ResetWaits();
  EXPECT_FALSE(Keyboard().KeyWaiting);
  EXPECT_FALSE(Mouse().Held);
  DisplayWidth = DisplayHeight = 0;
}

TEST_F(RunTimeConsoleTest, EchoedOutputGoesToStandardOutputAsUtf8) {
  ConsoleRunner().EchoToStdout = true;
  testing::internal::CaptureStdout();
  Console().ApIWrite("\xc4\xe0 ");
  Console().ApIWriteLn("ok");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\xD0\x94\xD0\xB0 ok\n");
}

TEST_F(RunTimeConsoleTest, OwnMessageDialogOnlyWhereDialogWindowsCanBeShown) {
  TErrorDialog before = SetErrorDialog(nullptr);
  Console().ApIInit();  // offscreen: the platform's boxes stay
  EXPECT_NE(SetErrorDialog(nullptr), &KtErrorDialog);
  platform::SetDialogWindowDriver([](platform::TDialogWindowProbe&) {});
  Console().ApIInit();
  EXPECT_EQ(SetErrorDialog(nullptr), &KtErrorDialog);
  platform::SetDialogWindowDriver(nullptr);
  platform::SetMessageBoxDisplay(nullptr);
  SetErrorDialog(before);
}

TEST(Qel3Exports, TheConsolesExportsAreThereByName) {
  TempDir dir;
  const std::filesystem::path list = dir / "nm.txt";
  const std::string command = std::string("nm -D --defined-only ") + KV_QEL3_LIBRARY + " > " + list.string();
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::set<std::string> names;
  std::istringstream in(ReadFileBytes(list));
  for (std::string line; std::getline(in, line);)
    if (const auto blank = line.rfind(' '); blank != std::string::npos) names.insert(line.substr(blank + 1));
  for (const char* wanted :
       {"ApIInit", "ApIClose", "SetKGRView", "SetQelForKavroX", "SetQelForJex", "SetQelForJex3r", "SetWindSize",
        "GetKavroPanel", "ChangeAutoPopupMenu", "CreateAppEvents", "GetSysTools", "QELKeyDown", "QELKeyUp",
        "QELKeyPress", "QELKeyPsevdoDown", "ResetKey", "DKeyDown", "DKeyUp", "DKeyPress", "MDOWN", "MUp", "MMOVE",
        "ApIInit_KCAD", "GetKcadGr", "GetKcadTr", "GetPrintGr", "GetPrintTr", "GetWMFGr", "ApIInit_Print",
        "QELSwithToWMF", "QELSetMOVE", "SetGRtoPrinter", "RestoreGR", "SetKCADFlag", "SetKCADInspFlag"})
    EXPECT_EQ(names.count(wanted), 1u) << wanted;
}

}  // namespace
}  // namespace kv::test
