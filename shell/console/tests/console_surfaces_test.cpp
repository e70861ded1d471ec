// The CAD editor's, printing and metafile surfaces and their exchange.
#include "shell/console/console_surfaces.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/kgr_view_wmf.h"
#include "platform/codepage.h"
#include "platform/cursors.h"
#include "shell/console/cad_cursors.h"
#include "shell/console/console_exports.h"
#include "shell/console/console_output.h"
#include "shell/console/grid_hooks.h"
#include "shell/console/tests/console_fixture.h"
#include "tests/support/temp_dir.h"

namespace kv::test {
namespace {

// Checks how the console moves between its pairs of view and text panel: pair 1 for the CAD
// editor, 2 for its own form, 3 for printing, with a metafile view beside them. The exported
// getters renew a surface, and the set-up calls make a pair current and take the window size from
// it. SetGRtoPrinter and RestoreGR lend the console to the printer and bring it back. Much of this
// state belongs to the process, so sizes and saved values are set before the call that reads them.
class ConsoleSurfaces : public ConsoleTest {};

TEST_F(ConsoleSurfaces, RenewingReplacesTheObjectAndTheCurrentOneFollows) {
  TKGRView* first = static_cast<TKGRView*>(GetKcadGr());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, ApIView(1));
  EXPECT_EQ(first->Font().name, kConsoleFont);
  SetApICurrentView(first);
  // Each call frees the former object and makes a new one, so first must not be used from here on.
  // A current view or panel that was the freed one has to be moved to the new one, or the console
  // would draw on freed memory.
  TKGRView* second = static_cast<TKGRView*>(GetKcadGr());
  EXPECT_EQ(second, ApIView(1));
  // The freed one was the console's surface: the new one is.
  EXPECT_EQ(ApICurrentView(), second);
  ApICurrentTextPanel = ApITextPanel(3);
  TTextPanel* panel = static_cast<TTextPanel*>(GetPrintTr());
  EXPECT_EQ(ApICurrentTextPanel, panel);
  EXPECT_EQ(panel, ApITextPanel(3));
  // The getters return untyped pointers, so the cast to TKGRView comes first; only then can
  // dynamic_cast tell a metafile view from an ordinary one.
  EXPECT_NE(dynamic_cast<TKGRViewWMF*>(static_cast<TKGRView*>(GetWMFGr())), nullptr);
  EXPECT_EQ(dynamic_cast<TKGRViewWMF*>(static_cast<TKGRView*>(GetPrintGr())), nullptr);
  EXPECT_NE(GetKcadTr(), nullptr);
  SetApICurrentView(&view());
  ApICurrentTextPanel = &this->panel();
}

TEST_F(ConsoleSurfaces, PrinterRoundTripAndARestoreWithoutOne) {
  // Without an earlier SetGRtoPrinter the console keeps its surface.
  EXPECT_EQ(RestoreGR(), &view());
  EXPECT_EQ(ApICurrentView(), &view());
  TKGRView* printer = ApIView(3);
  printer->SetSize(100, 100);
  // The current view is remembered here, and RestoreGR below returns to it.
  EXPECT_EQ(SetGRtoPrinter(printer), printer);
  EXPECT_EQ(ApICurrentView(), printer);
  ApISetScreenMode(1);
  ApIWriteAt("P", 1, 1, 0x0F);  // console output goes to the printer's surface
  EXPECT_GT(Count(printer->Surface(), 0, 0, 8, 16, 0xFFFFFF), 0);
  EXPECT_EQ(RestoreGR(), &view());
  EXPECT_EQ(ApICurrentView(), &view());
  // The same cell is empty on the form's view, so the P went to the printer's surface alone.
  EXPECT_EQ(Count(view().Surface(), 0, 0, 8, 16, 0xFFFFFF), 0);
}

TEST_F(ConsoleSurfaces, TheCadEditorsSetUpTakesPairOneAndItsCursors) {
  // Cursors are shared by the whole process; clearing them first makes sure that those found below
  // come from this set-up.
  platform::ClearScreenCursors();
  ApIView(1)->SetSize(320, 200);
  ApIInit_KCAD();
  EXPECT_EQ(ApICurrentView(), ApIView(1));
  EXPECT_EQ(ApICurrentTextPanel, ApITextPanel(1));
  EXPECT_EQ(ApIScreenMode, kGraphicScreen);
  EXPECT_EQ(ApIWindowWidth, 320);
  EXPECT_EQ(GridHooks.GetParentDBGrid, nullptr);
  // Every cursor at its place; 3 and 50 ... 55 stay free.
  EXPECT_EQ(kCadCursorCount, 92u);
  platform::TCursorImage info;
  for (int i : {1, 2, 4, 49, 56, 99}) EXPECT_TRUE(platform::ScreenCursorInfo(i, &info)) << i;
  for (int i : {3, 50, 55, 100}) EXPECT_FALSE(platform::ScreenCursorInfo(i)) << i;
  ASSERT_TRUE(platform::ScreenCursorInfo(5, &info));  // the selection arrow points with its tip
  EXPECT_EQ((std::array<int, 4>{info.Width, info.Height, info.HotX, info.HotY}), (std::array<int, 4>{32, 32, 0, 0}));
  ASSERT_TRUE(platform::ScreenCursorInfo(8, &info));  // the others with the cross-hair's middle
  EXPECT_EQ(info.HotX, 15);
  view().SetCursor(static_cast<platform::TCursor>(8));
  EXPECT_EQ(view().Cursor(), 8);
  // Printing takes pair 3 and the saved place and size of the form.
  ApIView(3)->SetSize(200, 100);
  ApISavedLeft = 5;
  ApISavedTop = 6;
  ApISavedWidth = 300;
  ApISavedHeight = 250;
  // The saved values must be in place before this call, which moves the form to them; the fixture
  // leaves them at -1.
  ApIInit_Print();
  EXPECT_EQ(ApICurrentView(), ApIView(3));
  EXPECT_EQ(ApIWindowWidth, 200);
  EXPECT_EQ((std::array<int, 4>{disp().Form().Left(), disp().Form().Top(), disp().Form().Width(),
                                disp().Form().Height()}),
            (std::array<int, 4>{5, 6, 300, 250}));
}

TEST_F(ConsoleSurfaces, AViewPairBecomesTheConsoleAndTheFormHides) {
  ASSERT_TRUE(disp().Visible());
  ApIView(1)->SetSize(320, 200);
  ApIView(2)->SetSize(400, 304);
  struct {
    int Pair, Width, Height;
  } const cases[] = {{1, 320, 200}, {2, 400, 304}, {1, 320, 200}};
  for (const auto& c : cases) {
    // The round before has hidden the form, so it is shown again; otherwise the check that it
    // hides would prove nothing.
    disp().Form().Show();
    ApIUseViewPair(c.Pair);
    EXPECT_EQ(ApICurrentView(), ApIView(c.Pair)) << c.Pair;
    EXPECT_EQ(ApICurrentTextPanel, ApITextPanel(c.Pair)) << c.Pair;
    EXPECT_FALSE(disp().Visible()) << c.Pair;
    EXPECT_EQ((std::array<int, 2>{ApIWindowWidth, ApIWindowHeight}), (std::array<int, 2>{c.Width, c.Height}));
    // The console's rows and columns follow the pair's text panel.
    EXPECT_EQ(ApITextPanel(c.Pair)->Width(), c.Width);
    EXPECT_EQ(ApIColumns, ApITextPanel(c.Pair)->MaxX());
    EXPECT_EQ(ApIRows, ApITextPanel(c.Pair)->MaxY());
  }
  // No other pair is the editor's: the console stays as it is.
  disp().Form().Show();
  // Pair 1 was the last one used above, so its view, its panel and its width of 320 must survive
  // these calls, and the form must stay visible.
  for (int pair : {0, 3, -1}) {
    ApIUseViewPair(pair);
    EXPECT_EQ(ApICurrentView(), ApIView(1)) << pair;
    EXPECT_EQ(ApICurrentTextPanel, ApITextPanel(1)) << pair;
    EXPECT_TRUE(disp().Visible()) << pair;
    EXPECT_EQ(ApIWindowWidth, 320) << pair;
  }
}

TEST_F(ConsoleSurfaces, MetafileSwitchAndCopyMode) {
  TempDir dir;
  auto* wmf = static_cast<TKGRView*>(GetWMFGr());
  const std::string file = platform::FromUtf8((dir / "out.emf").string());
  QELSwithToWMF(wmf, file.c_str(), 100, 200);
  wmf->SetXorMode();
  // Undoes the XOR mode set just before: the pen has to be back in copy mode when the line is
  // drawn.
  QELSetMOVE(wmf);
  EXPECT_EQ(wmf->Canvas().Pen().mode, platform::TPenMode::pmCopy);
  wmf->PixelLine(0, 0, 50, 50);
  QELSwithToWMF(wmf, "", 0, 0);
  // The size is read only after the second switch; the line drawn between the two calls gives the
  // file its content.
  EXPECT_GT(std::filesystem::file_size(dir / "out.emf"), 0u);
  QELSwithToWMF(&view(), file.c_str(), 1, 1);  // no metafile surface: nothing
  EXPECT_EQ(SetKCADInspFlag(1), 1);
  EXPECT_EQ(ApICadInspector, 1);
  // The flag is global and would otherwise stay set for the tests that follow.
  SetKCADInspFlag(0);
}

}  // namespace
}  // namespace kv::test
