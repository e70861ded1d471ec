// A runner's display form that waits for its first need: the console works on its grid
// meanwhile, and the form made late is the one made at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "graphics/current_view.h"
#include "graphics/kgr_console.h"
#include "graphics/text_grid.h"
#include "platform/application.h"
#include "platform/form.h"
#include "runtime/vm/console.h"
#include "runtime/vm/statement_end.h"
#include "shell/console/console_output.h"
#include "shell/console/run_time_console.h"
#include "shell/console/tests/console_fixture.h"

namespace kv::test {
namespace {

// Lines typed in come from this list.
TConsoleRunner Runner(bool defer, std::vector<std::string> lines) {
  TConsoleRunner runner;
  runner.DeferDisplay = defer;
  auto queue = std::make_shared<std::vector<std::string>>(std::move(lines));
  runner.LineSource = [queue](std::string& line) {
    if (queue->empty()) return false;
    line = queue->front();
    queue->erase(queue->begin());
    return true;
  };
  return runner;
}

// What a program can do on the text screen without the form.
void WriteAndRead(TConsole& c) {
  c.SetTextColours(12, 1);
  for (int i = 1; i <= 40; ++i) c.ApIWriteLn("line " + std::to_string(i));  // scrolls
  c.ApIWrite("tail");
  c.ApIWriteAt("AT", 5, 3, 0x4E);
  ApIWriteBoxAt("\xC9\xCD\xBB", 10, 4, 0x1F);
  ApIMoveScreenRect(1, 1, 30, 10, 2, 6);
  std::string typed;
  c.ApIReadLine(typed, 3, 20, nullptr, {}, 2, 14, 12);
  EXPECT_EQ(typed, "typed");
  c.ApIWriteAt("", 7, 22, 0);
  c.SetTextColours(11, 4);
}

// The console as the program and the screen see it.
struct TSnapshot {
  std::vector<std::uint8_t> cells;
  std::int32_t column = 0, row = 0;
  platform::TColor charColour = 0, back = 0;
  int rows = 0, columns = 0, cellWidth = 0, cellHeight = 0, textColour = 0, backColour = 0;
  int keyKind = 0, keyCode = 0, screenMode = 0;
  int panelWidth = 0, panelHeight = 0, viewWidth = 0, viewHeight = 0, clientWidth = 0, clientHeight = 0;
  bool formShown = false;
  std::vector<platform::TColor> panelPixels, viewPixels;
  bool operator==(const TSnapshot&) const = default;
};

std::vector<platform::TColor> Pixels(const platform::TBitmap& b) {
  std::vector<platform::TColor> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) out.push_back(b.Pixel(x, y));
  return out;
}

TSnapshot Take() {
  TSnapshot s;
  TTextPanel& panel = *ApITextPanel(2);
  TKGRView& view = *ApIView(2);
  panel.Update();
  s.cells.resize(TTextGrid::kMaxColumns * TTextGrid::kMaxRows * 9);
  panel.GetBlock(s.cells.data(), 1, TTextGrid::kMaxColumns, TTextGrid::kMaxRows, 1);
  s.column = panel.CursorColumn();
  s.row = panel.CursorRow();
  s.charColour = panel.ColorChr;
  s.back = panel.GetBackColor();
  s.rows = ApIRows;
  s.columns = ApIColumns;
  s.cellWidth = ApICellWidth;
  s.cellHeight = ApICellHeight;
  s.textColour = ApITextColour;
  s.backColour = ApIBackColour;
  s.keyKind = ApIKeyKind;
  s.keyCode = ApIKeyCode;
  s.screenMode = ApIScreenMode;
  s.panelWidth = panel.Width();
  s.panelHeight = panel.Height();
  s.viewWidth = view.Width();
  s.viewHeight = view.Height();
  platform::TForm& form = ApIDisp()->Form();
  s.clientWidth = form.ScrollBoxClientWidth();
  s.clientHeight = form.ScrollBoxClientHeight();
  s.formShown = form.Visible();
  s.panelPixels = Pixels(panel.Surface());
  s.viewPixels = Pixels(view.Surface());
  return s;
}

class DeferredDisplayTest : public testing::Test {
 protected:
  void SetUp() override {
    UseBuiltLibraryFolder();
    platform::SetScriptedInput("");
    EndOfWork = 0;
    ApIInsideCad = 0;
    ApIClose();
    // The surfaces go too: only a console that has made nothing yet waits for its form.
    ConsoleUnitDone();
    ApIHostKind = hkOwnForm;
    DisplayWidth = 800;
    DisplayHeight = 600;
  }
  void TearDown() override {
    ConsoleRunner() = {};
    DisplayWidth = DisplayHeight = 0;
    EndOfWork = 0;
    ApIInsideCad = 0;
    ApIClose();
    ConsoleUnitDone();
  }
  // A fresh console of `runner` after what the program did; then a drawing makes the form.
  TSnapshot Run(bool defer) {
    ApIClose();
    ConsoleUnitDone();
    ConsoleRunner() = Runner(defer, {"typed"});
    TConsole& c = RunTimeConsole();
    c.ApIInit();
    WriteAndRead(c);
    EXPECT_EQ(DisplayPending(), defer);
    EXPECT_EQ(ApIDispIfMade() == nullptr, defer);
    ApIDrawSegment(0.1, 0.1, 0.9, 0.6);
    EXPECT_FALSE(DisplayPending());
    return Take();
  }
};

TEST_F(DeferredDisplayTest, TheConsoleWorksOnItsGridWithoutTheForm) {
  ConsoleRunner() = Runner(true, {"abc"});
  TConsole& c = RunTimeConsole();
  c.ApIInit();
  ASSERT_TRUE(DisplayPending());
  EXPECT_FALSE(ConsoleUnitReady());
  EXPECT_EQ(ApIDispIfMade(), nullptr);
  EXPECT_EQ(ApICurrentTextPanel, nullptr);
  // The cells of the 800 x 600 console, as a panel of that size would have them.
  EXPECT_EQ(ApIColumns, 100);
  EXPECT_EQ(ApIRows, 37);
  EXPECT_EQ(ApIScreenMode, kTextScreen);
  EXPECT_TRUE(c.DisplayExists());
  c.ApIWriteLn("HELLO");
  std::string typed;
  c.ApIReadLine(typed, 1, 5, nullptr, {}, 0, 14, 10);
  EXPECT_EQ(typed, "abc");
  TTextGrid* grid = ConsoleText();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->CharAt(1, 1), 'H');
  EXPECT_EQ(grid->CharAt(3, 5), 'c');
  EXPECT_EQ(c.CursorRow(), 2);
  EXPECT_EQ(RunTimeKgrConsole().Columns(), 100);
  // The pump finds nothing to do off screen, as with the form.
  ConsolePumpIdle = 0;
  c.ProcessMessages();
  EXPECT_EQ(ConsolePumpIdle, 1);
  EXPECT_TRUE(DisplayPending());
  // The size a statement sets before the form comes is the grid's now and the form's later.
  SetWindSize(640, 480);
  EXPECT_EQ(ApIColumns, 80);
  EXPECT_EQ(ApIRows, 30);
  EXPECT_EQ(grid->MaxX(), 80);
  ASSERT_NE(GR(), nullptr);  // the first need of the view makes it all
  EXPECT_FALSE(DisplayPending());
  ASSERT_NE(ApIDispIfMade(), nullptr);
  EXPECT_EQ(ApIDispIfMade()->Form().ScrollBoxClientWidth(), 640);
  EXPECT_EQ(ApIDispIfMade()->Form().ScrollBoxClientHeight(), 480);
  EXPECT_EQ(ApITextPanel(2)->MaxX(), 80);
  EXPECT_EQ(ApITextPanel(2)->CharAt(1, 1), 'H');
  EXPECT_EQ(ConsoleText(), ApITextPanel(2));
}

TEST_F(DeferredDisplayTest, AFormMadeLateIsTheFormMadeAtOnce) {
  const TSnapshot atOnce = Run(false);
  const TSnapshot late = Run(true);
  // The scenario reached the screen at all: the text, the moved cells, the line, the colours.
  TTextPanel& panel = *ApITextPanel(2);
  EXPECT_EQ(panel.CharAt(1, 34), 'l');
  EXPECT_EQ(panel.CharAt(5, 3), 'A');
  EXPECT_EQ(panel.CharAt(3, 20), 't');
  EXPECT_EQ(panel.CellAt(10, 4).Box, true);
  EXPECT_EQ(late.column, 7);
  EXPECT_EQ(late.row, 22);
  EXPECT_EQ(late.textColour, 11);
  EXPECT_EQ(late.keyKind, 2);
  EXPECT_EQ(late.cells, atOnce.cells);
  EXPECT_EQ(late.panelPixels, atOnce.panelPixels);
  EXPECT_EQ(late.viewPixels, atOnce.viewPixels);
  EXPECT_TRUE(late == atOnce);
}

TEST_F(DeferredDisplayTest, OtherHostKindsAndTheEndTakeOverTheWaitingForm) {
  ConsoleRunner() = Runner(true, {});
  TConsole& c = RunTimeConsole();
  // The CAD editor's set-up finds the form made, as it would without waiting.
  c.ApIInit();
  c.ApIWriteLn("before");
  SetKGRView(hkCadEditor);
  EXPECT_FALSE(DisplayPending());
  EXPECT_NE(ApIDispIfMade(), nullptr);
  EXPECT_EQ(ApICurrentView(), ApIView(1));
  EXPECT_EQ(ApITextPanel(2)->CharAt(1, 1), 'b');
  // Closing a form that never came makes nothing.
  ApIClose();
  ConsoleUnitDone();
  ApIHostKind = hkOwnForm;
  c.ApIInit();
  ASSERT_TRUE(DisplayPending());
  c.ApIClose();
  EXPECT_FALSE(DisplayPending());
  EXPECT_FALSE(ConsoleUnitReady());
  EXPECT_EQ(GR(), nullptr);
  EXPECT_EQ(ConsoleText(), nullptr);
}

// In a process of its own: the application is made only with the form.
TEST(DeferredDisplayDeathTest, WritingAndReadingLinesMakeNoApplication) {
  EXPECT_EXIT(
      {
        UseBuiltLibraryFolder();
        platform::SetScriptedInput("");
        ConsoleRunner() = Runner(true, {"typed"});
        DisplayWidth = 800;
        DisplayHeight = 600;
        TConsole& c = RunTimeConsole();
        c.ApIInit();
        WriteAndRead(c);
        c.ClearScreen();
        c.ProcessMessages();
        std::unique_ptr<TApIScreenSave> save;
        ApISaveScreenRect(save, 1, 1, 2, 4);
        ApIRestoreScreenRect(save, true);
        std::fprintf(stderr, "before: application %d surfaces %d form %d\n", platform::ApplicationMade(),
                     ConsoleUnitReady(), ApIDispIfMade() != nullptr);
        GR();
        std::fprintf(stderr, "after: application %d surfaces %d form %d\n", platform::ApplicationMade(),
                     ConsoleUnitReady(), ApIDispIfMade() != nullptr);
        std::fflush(stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0),
      "before: application 0 surfaces 0 form 0\nafter: application 1 surfaces 1 form 1");
}

}  // namespace
}  // namespace kv::test
