// The tool panels dialog over a standalone editor of this process, and the progress window
// driving a long job.
#include <gtest/gtest.h>

#include "cad/base/kt_tool_bar.h"
#include "cad/tools/calc_form.h"
#include "cad/tools/kcad_tools_install.h"
#include "cad/tools/panels_form.h"
#include "cad/tools/panels_progress.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "platform/application.h"
#include "platform/message_box.h"
#include "cad/tools/tests/tools_scenes.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

// Fixture for the dialog tests. Both assertions in SetUp are fatal, and gtest skips the body of a
// test whose SetUp failed fatally, so Panels() can dereference KcadPanels() without a check of its
// own.
struct PanelsRun : test::ViewPanelRun {
  void SetUp() override {
    ASSERT_TRUE(KcadToolsInstalled());
    test::ViewPanelRun::SetUp();
    ASSERT_TRUE(KcadPanels());
  }
  TFPanels& Panels() { return *KcadPanels(); }
  // Index of the first line with this caption, or -1. The caption goes through FromUtf8 because
  // the list holds its texts in that converted form.
  int Line(const TPanelsCheckList& list, const std::string& utf8) {
    for (size_t i = 0; i < list.Items.size(); ++i)
      if (list.Items[i].Text == platform::FromUtf8(utf8.c_str())) return static_cast<int>(i);
    return -1;
  }
  // A click on the line's box, as the mouse gives it.
  static void Tick(TPanelsCheckList& list, int line) { list.ClickAt(8, 2 + line * list.RowHeight + 5); }
  // False for a hidden bar and also for a tag that has no bar at all.
  bool BarShown(int tag) {
    TKcadToolBar* b = e->Main->FindToolBarByTag(tag);
    return b && e->Main->Window.ToolBarVisible(b->Bar);
  }
};

TEST_F(PanelsRun, TheTwentyBarsComeInTheirOrderAndTheSnapBarHidesAtOnce) {
  TFPanels& f = Panels();
  f.FormShow();
  ASSERT_EQ(f.CLB_System.Items.size(), 20u);
  EXPECT_EQ(f.CLB_System.Items.front().Text, platform::FromUtf8("Проект"));
  EXPECT_EQ(f.CLB_System.Items.back().Text, platform::FromUtf8("Контурные операции 3"));
  for (const TFPanels::TBar& b : f.SystemBars) EXPECT_NE(b.Control, nullptr) << b.Caption;
  const int snap = Line(f.CLB_System, "Привязка");
  ASSERT_EQ(snap, 7);
  ASSERT_TRUE(f.CLB_System.Items[7].Checked);
  Tick(f.CLB_System, snap);
  EXPECT_FALSE(f.BarVisible(f.SystemBars[7]));
  // The bar is the view panel's snap bar.
  EXPECT_EQ(p->BarOf("SB_Catch1")->Bar, f.SystemBars[7].MainBar);
  // Showing the dialog a second time must not bring the tick back while the bar is hidden.
  f.FormShow();
  EXPECT_FALSE(f.CLB_System.Items[7].Checked);
  // A flex-bar bar of the geometry inspector goes and comes back too.
  const int op3 = 19;
  Tick(f.CLB_System, op3);
  EXPECT_FALSE(e->Main->InspectG->Bars[9].Visible());
  Tick(f.CLB_System, op3);
  EXPECT_TRUE(e->Main->InspectG->Bars[9].Visible());
}

TEST_F(PanelsRun, ALineClickMarksItsBarAlone) {
  TFPanels& f = Panels();
  f.FormShow();
  f.CLB_System.ClickAt(60, 2 + 1 * f.CLB_System.RowHeight + 5);  // "Визуализация"
  EXPECT_TRUE(f.SystemBars[1].Control->EdgeLeftRight);
  f.CLB_System.ClickAt(60, 2 + 12 * f.CLB_System.RowHeight + 5);  // a flex-bar bar: no marks
  EXPECT_FALSE(f.SystemBars[1].Control->EdgeLeftRight);
  EXPECT_FALSE(f.SystemBars[12].Control->EdgeLeftRight);
  f.FormClose();
  for (const TFPanels::TBar& b : f.SystemBars) EXPECT_FALSE(b.Control->EdgeLeftRight);
}

TEST_F(PanelsRun, ATickedUserPanelIsShownAgainAtTheNextStartOnlyAfterConfirmedSettings) {
  ASSERT_FALSE(e->Panels.empty());
  const int32_t tag = e->Panels[0].tag;
  // Ticked in the dialog, then the settings closed with `result`; then the next start.
  const auto round = [&](int result, bool hiddenFirst) {
    // The stored list and its working copy are hidden together, so the tick below starts from the
    // same state in both.
    if (hiddenFirst) {
      e->Panels[0].panelIsVisible = false;
      e->WorkingPanels = e->Panels;
      Panels().ApplyUserPanels();
      ASSERT_FALSE(BarShown(tag));
    }
    TFPanels& f = Panels();
    f.FormShow();
    // The tick inverts the panel's state, so hiddenFirst is also the expected result: a hidden
    // panel is now shown (true), a shown one hidden (false).
    Tick(f.CLB_User, 0);
    EXPECT_EQ(BarShown(tag), hiddenFirst);
    EXPECT_EQ(e->Panels[0].panelIsVisible, hiddenFirst);
    EXPECT_EQ(e->WorkingPanels[0].panelIsVisible, hiddenFirst);
    // The result has to be in place before the dialog closes and the editor is freed, as it
    // decides whether the new tick survives the restart.
    e->SetUpForm->ModalResult = result;
    f.FormClose();
    // A restart within one process. The terminated mark is reset before the new editor is made,
    // and e is fetched again because the old pointer went with the old editor. The reference f is
    // stale from here on too.
    KcadFreeEditor();
    platform::ResetApplicationTerminated();
    KcadInitEditor(nullptr, true, false);
    e = KcadEditor();
    ASSERT_TRUE(e && KcadPanels());
    e->Main->Window.Show();
  };
  // Hidden at first, ticked and confirmed with OK: the next start shows the bar. The second round
  // relies on this state.
  round(platform::IDOK, true);
  EXPECT_TRUE(BarShown(tag));
  EXPECT_TRUE(e->Panels[0].panelIsVisible);
  // Unticked now, but the settings were cancelled: the stored tick stays for the next start.
  round(platform::IDCANCEL, false);
  EXPECT_TRUE(BarShown(tag));
  EXPECT_TRUE(e->Panels[0].panelIsVisible);
}

TEST_F(PanelsRun, AUserPanelWithoutItsBarKeepsAGreyLineThatDoesNothing) {
  tUserPanels lost;
  lost.name = platform::FromUtf8("Без панели");
  // The entry is added to the list after the editor was built, and no bar carries this tag.
  lost.tag = 19999;
  lost.panelIsVisible = true;
  e->Panels.push_back(lost);
  TFPanels& f = Panels();
  f.FormShow();
  const TPanelsCheckList::TItem& line = f.CLB_User.Items.back();
  EXPECT_EQ(line.Text, lost.name);
  EXPECT_FALSE(line.Enabled);
  EXPECT_TRUE(line.Checked);
  // The line is tried three ways: by a click on its box, then by calling both handlers directly.
  // The handlers must therefore ignore such a line themselves and not count on the list to hold
  // the click back.
  Tick(f.CLB_User, static_cast<int>(f.CLB_User.Items.size()) - 1);
  f.CLB_UserClickCheck(static_cast<int>(f.CLB_User.Items.size()) - 1);
  f.CLB_UserClick(static_cast<int>(f.CLB_User.Items.size()) - 1);
  EXPECT_TRUE(f.CLB_User.Items.back().Checked);
  EXPECT_TRUE(e->Panels.back().panelIsVisible);
}

TEST_F(PanelsRun, TheCalculatorComesBackWhereItWasLeft) {
  TFormCalc* calc = KcadCalculator();
  ASSERT_TRUE(calc);
  EXPECT_TRUE(calc->Form.ScreenCentred());  // a new user's: in the middle
  calc->Form.SetBounds(40, 50, calc->Form.Width(), calc->Form.Height());
  KcadFreeEditor();
  platform::ResetApplicationTerminated();
  KcadInitEditor(nullptr, true, false);
  e = KcadEditor();
  calc = KcadCalculator();
  ASSERT_TRUE(e && calc);
  // The default of 0 differs from the 40 set above, so a position that was never written would
  // fail here.
  EXPECT_EQ(e->Ini->Int("Calc", "Left", 0), 40);
  EXPECT_FALSE(calc->Form.ScreenCentred());
  EXPECT_EQ(calc->Form.Left(), 40);
  EXPECT_EQ(calc->Form.Top(), 50);
}

TEST_F(PanelsRun, TheDialogLooksAsDesigned) {
  TFPanels& f = Panels();
  // FormShow fills the lists first; the picture compared is of the filled dialog.
  f.FormShow();
  f.Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(f.Form.Picture(), "kcad_panels.png"));
}

// Here the job calls Step itself, so the result does not depend on a timer.
TEST(Progress, TheRangeMovesOnWhenTheJobPassesItsCount) {
  TFProgres w;
  int current = 0;
  w.Job.Count = [] { return 80; };
  w.Job.Current = [&] { return current; };
  w.Job.Run = [&] {
    current = 40;
    w.Step(current);
    EXPECT_EQ(w.ProgressBar.Max, 80);
    // Reaching the count is enough to move the range on by one count: at 80 of 80 it becomes 80 to
    // 160, with the position at its start.
    current = 80;
    w.Step(current);
  };
  w.Run();
  EXPECT_EQ(w.ProgressBar.Min, 80);
  EXPECT_EQ(w.ProgressBar.Max, 160);
  EXPECT_EQ(w.ProgressBar.Position(), 80);
}

// The job runs past its count of 5 on purpose, to 12. The lambdas hold the locals by reference, so
// those are declared before the window and outlive it.
TEST(Progress, TheWindowRunsItsJobWhileItsTimerMovesTheBar) {
  int current = 0, ticks = 0;
  bool cancelled = false;
  TFProgres::TJob job;
  job.Count = [] { return 5; };
  job.Current = [&] {
    ++ticks;
    return current;
  };
  job.Run = [&] {
    // The job pumps messages as it works: the window's timer reads its position meanwhile.
    for (current = 1; current <= 12 && !cancelled; ++current)
      for (int i = 0; i < 3; ++i) platform::HandleMessage();
  };
  job.Cancel = [&] { cancelled = true; };
  TFProgres w;
  w.Job = job;
  // The window is already the current one once constructed, before Execute runs.
  EXPECT_EQ(KcadProgressWindow(), &w);
  EXPECT_EQ(w.Execute(), 1);
  // The loop leaves current one past its last step, 12 + 1 = 13.
  EXPECT_EQ(current, 13);
  EXPECT_GT(ticks, 0);
  // Only a lower bound: how far the range has moved on from 5 depends on when the timer read the
  // position.
  EXPECT_GE(w.ProgressBar.Max, 5);
  EXPECT_FALSE(w.StartPending);
  // The timer is keyed by the window's address, so it must be stopped before w goes out of scope.
  EXPECT_FALSE(platform::TimerActive(&w, 1));
}

// The scene sets the bar by hand to 40 in a range of 0 to 100 and gives the window no job, which
// keeps the picture the same from run to run.
TEST(Progress, TheWindowLooksAsDesigned) {
  const auto w = test::MakeProgressScene();
  w->Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(w->Form.Picture(), "kcad_progress.png"));
}

}  // namespace
}  // namespace kv::cad
