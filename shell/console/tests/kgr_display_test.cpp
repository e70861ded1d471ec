// The KGR module on the display form's console: its GR, sizes and scripted keys.
#include <gtest/gtest.h>

#include "core/heap_string.h"
#include "graphics/kgr_statements.h"
#include "graphics/tests/kgr_fixture.h"
#include "platform/scripted_input.h"
#include "shell/console/console_setup.h"
#include "shell/console/console_state.h"
#include "shell/console/run_time_console.h"
#include "shell/console/tests/console_fixture.h"

namespace kv::test {
namespace {

using namespace kv::kgr;

// Runs KGR statements against the real console instead of a fake one. Pair two is selected and the
// size set before ApIInit, and the module is installed only after it, when a current view exists
// for the statements to draw on.
class KgrOnDisplay : public testing::Test {
 protected:
  void SetUp() override {
    UseBuiltLibraryFolder();
    platform::SetScriptedInput("");
    EndOfWork = 0;
    QelInitVariables();
    InstallConsole();
    ApIClose();
    ConsoleUnitInit();
    SetApICurrentView(ApIView(2));
    ApICurrentTextPanel = ApITextPanel(2);
    SetWindSize(800, 600);
    ApIInit();
    InstallKgrModule();
    ASSERT_NE(GR(), nullptr);
    ASSERT_EQ(TStatement(-100).Run(), 0);
    ScreenMode = 1;
  }
  void TearDown() override {
    // Unread scripted keys are dropped so that they cannot reach the next test.
    platform::SetScriptedInput("");
    EndOfWork = 0;
    ApIClose();
    SetDefaultKgrConsole(nullptr);
    View3DReset();
    GraphOutputMode = ScreenMode = 2;
    QelFreeVariables();
  }
};

TEST_F(KgrOnDisplay, GetPosTakesScriptedArrowKeysAndEnter) {
  // The window spans 0 to 799 by 0 to 599, so one unit is one pixel of the 800 by 600 view.
  ASSERT_EQ((TStatement(code::WINDOW) << Num(0) << Num(0) << Num(799) << Num(599)).Run(), 0);
  platform::SetScriptedInput("{Right}{Right}{Down}{Enter}");
  TStatement pick(code::GETPOS);
  pick << Elem(word::P, 1, 100, 500, 0) << NumVar(0);
  ASSERT_EQ(pick.Run(), 0);
  // Each arrow moves 8 units: two Rights give 100 + 2 * 8 = 116. Down gives 500 - 8 = 492, since y
  // grows upwards in this window.
  EXPECT_NEAR(OperandBus.Cells[2].Number(), 116, 1e-9);
  EXPECT_NEAR(OperandBus.Cells[3].Number(), 492, 1e-9);
  // The numeric variable receives the code of the key that ended the picking, 13 for Enter.
  EXPECT_EQ(QelGetNumber(1502), 13);
}

TEST_F(KgrOnDisplay, InfoAnswersFromTheConsoleSize) {
  TStatement info(code::GETINFO);  // kept: its end frees the bus the answer is read from
  info << StrVar(0) << Word(word::Separator) << Word(word::Drive) << NumVar(0) << NumVar(1) << NumVar(2)
       << Word(word::Separator) << Word(word::Display);
  ASSERT_EQ(info.Run(), 0);
  // The last two numbers are the text grid, 800 / 8 = 100 columns and 600 / 16 cut to 37 rows.
  EXPECT_EQ(HeapStrToStr(OperandBus.Cells[1].HeapStr()), "DISP,SuperVGA,100,37");
  EXPECT_EQ(QelGetNumber(1502), 800);
  EXPECT_EQ(QelGetNumber(1503), 600);
  OperandBus.BusTop = OperandBus.ArgEnd();
  BusWriteBack();
}

TEST_F(KgrOnDisplay, ScreenModeSwitchesTheConsole) {
  ASSERT_EQ((TStatement(code::GRMODE) << Num(1)).Run(), 0);
  EXPECT_EQ(ApIScreenMode, kGraphicScreen);
  ASSERT_EQ((TStatement(code::GRMODE) << Num(0)).Run(), 0);
  EXPECT_EQ(ApIScreenMode, kTextScreen);
}

}  // namespace
}  // namespace kv::test
