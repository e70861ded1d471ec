// The progress window: the bar, the status line and the log as the calls leave them, the
// marquee's steps, its picture, and a program's run that saves the log from the log viewer.
#include <gtest/gtest.h>

#include <regex>

#include "planning/common/progress_window.h"
#include "planning/common/tests/scenes/window_scenes.h"
#include "planning/common/tests/windows/program_run.h"
#include "platform/codepage.h"
#include "platform/timer.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

using platform::FromUtf8;

TEST(ProgressWindow, TheBarTheStatusAndTheLog) {
  TfrmProgressBar w;
  // The clock is replaced before Init because Init with a log already writes the first stamped
  // line.
  w.Now = [] { return std::string("19.12.2026 9:30:00"); };
  w.Init(10, "Load", true);
  EXPECT_EQ(w.Form().Caption(), "Load");
  EXPECT_EQ(w.Form().Height(), TfrmProgressBar::kPanel1Height + TfrmProgressBar::kPanel2Height);
  w.Update(3, "one");
  EXPECT_EQ(w.Bar().Position(), 3);
  EXPECT_EQ(w.Status(), "one");
  w.Update(99, "two");
  EXPECT_EQ(w.Bar().Position(), 10) << "above the maximum fills the bar";
  w.Update(-1, "three");
  EXPECT_EQ(w.Bar().Position(), 10) << "-1 changes only the text";
  EXPECT_EQ(w.Status(), "three");
  w.AddToLog("note");
  // The title is written without indent by Init; each Update adds an indented line, even the one
  // with -1 that leaves the bar alone.
  EXPECT_EQ(w.Log(), (std::vector<std::string>{"19.12.2026 9:30:00: Load", "  19.12.2026 9:30:00: one",
                                               "  19.12.2026 9:30:00: two", "  19.12.2026 9:30:00: three",
                                               "  19.12.2026 9:30:00: note"}));
  // Started again without log: the log pane goes, the window shrinks to the bar.
  w.Init(5, "Again", false);
  // The second Init neither clears nor extends the log, so the five earlier lines remain. Update
  // obeys the log flag, AddToLog does not.
  EXPECT_FALSE(w.LogFlag());
  EXPECT_EQ(w.Form().Height(), TfrmProgressBar::kPanel1Height);
  w.Update(2, "quiet");
  EXPECT_EQ(w.Log().size(), 5u) << "no log line without the log";
  w.AddToLog("kept");
  EXPECT_EQ(w.Log().back(), "  19.12.2026 9:30:00: kept") << "the hidden log still takes lines";
}

TEST(ProgressWindow, TheMarqueeStepsEveryHundredMilliseconds) {
  // The manual clock is set before the window starts its timer. The inner block destroys the
  // window before the real clock returns.
  platform::UseManualClock();
  {
    TfrmProgressBar w;
    w.InitMarquee("Wait");
    EXPECT_TRUE(w.Bar().Marquee());
    EXPECT_EQ(w.Bar().Max(), 0);
    platform::AdvanceManualClock(350);
    // 350 ms hold three whole periods of 100 ms, each moving the marquee by 8, so the step is 24;
    // the remaining 50 ms move nothing.
    EXPECT_EQ(w.Bar().MarqueeStep(), 3 * 8);
    // Had the timer's steps still counted, 500 ms would have added five of them.
    w.Init(4, "Plain", false);
    platform::AdvanceManualClock(500);
    EXPECT_EQ(w.Bar().MarqueeStep(), 0) << "a normal bar stops the marquee";
  }
  platform::UseRealClock();
}

TEST(ProgressWindow, LooksAsDesignedWithItsLog) {
  EXPECT_TRUE(kv::test::MatchesGolden(test::ProgressWithLogScene()->Picture(), "planning_windows_progress.png"));
}

TEST(ProgressProgram, TheLogOfARunIsSavedFromTheLogViewer) {
  test::TProgramRun run;
  // The update before the start must leave no line in the log, while the one added after
  // CloseProgressBar must. The log therefore outlives the closed window, and DestroyProgressBar
  // comes after the viewer.
  const std::string program = R"(NN : INTEGER
TT : INTEGER
MM : INTEGER
TT = 10
RUNDLL "KavCommon.dll":UpdateProgressBar(TT, "до начала")
RUNDLL "KavCommon.dll":InitProgressBarWithLog(TT, "Расчёт норм")
NN = 3
RUNDLL "KavCommon.dll":UpdateProgressBar(NN, "Операция 005")
NN = 12
RUNDLL "KavCommon.dll":UpdateProgressBar(NN, "Операция 010")
MM = -1
RUNDLL "KavCommon.dll":UpdateProgressBar(MM, "Готово")
RUNDLL "KavCommon.dll":CloseProgressBar()
RUNDLL "KavCommon.dll":ProgressBarAddToLog("после закрытия")
RUNDLL "KavCommon.dll":ProgressBarShowLogDialog()
RUNDLL "KavCommon.dll":DestroyProgressBar()
PRINT "done"
END
)";
  // The keys press the viewer's save button and the answer supplies the file name "журнал"; the
  // saved file carries the extension .txt.
  EXPECT_EQ(run.Run(program, "KV_KEYS='{Press Сохранить журнал в файл}' KV_ANSWERS='журнал'"), "done\n") << run.Errors();
  const std::string log = platform::ToUtf8(kv::test::ReadFileBytes(run.Dir() / platform::ToUtf8(FromUtf8("журнал.txt"))));
  // The child process stamps lines with the real time, so a pattern stands in for it, with one or
  // two digits for the hour. regex_match must cover the whole file, so an extra line such as "до
  // начала" would fail.
  const std::string stamp = R"(\d\d\.\d\d\.\d{4} \d{1,2}:\d\d:\d\d: )";
  EXPECT_TRUE(std::regex_match(log, std::regex(stamp + "Расчёт норм\r\n  " + stamp + "Операция 005\r\n  " + stamp +
                                               "Операция 010\r\n  " + stamp + "Готово\r\n  " + stamp +
                                               "после закрытия\r\n")))
      << log;
  // Closing the viewer without saving writes nothing.
  EXPECT_EQ(run.Run("RUNDLL \"KavCommon.dll\":ProgressBarShowLogDialog()\nPRINT \"ok\"\nEND\n", "KV_KEYS='{Press Закрыть}'"),
            "ok\n")
      << run.Errors();
}

}  // namespace
}  // namespace kv::planning
