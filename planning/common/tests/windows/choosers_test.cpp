// The choosers: what their checks accept and refuse with the exact texts, how they look, and
// a program opening them through RUNDLL with the run's script answering.
#include <gtest/gtest.h>

#include "planning/common/index_window.h"
#include "planning/common/tests/scenes/window_scenes.h"
#include "planning/common/tests/windows/program_run.h"
#include "platform/codepage.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

using platform::FromUtf8;

// CheckDeviations returns the refusal, or an empty text when it accepts the pair, and trims both
// arguments in place, even when it refuses them.
TEST(IndexWindow, TheCheckOfOk) {
  const std::string enter = FromUtf8("Введите число!");
  struct TCase {
    std::string Upper, Lower, Message, TrimmedUpper, TrimmedLower;
  };
  // The form of the numbers is judged before their order. One bad edit is named as the upper or
  // the lower, two bad ones share a message, and only readable numbers are compared. Two empty
  // edits are both 0 and so refused as equal, while 0.2 over an empty one passes. The blanks
  // before the second line (23, 22 or 16) and the line break \n\r are part of the exact text.
  const TCase cases[] = {
      {"+0.1", "-0.1", "", "+0.1", "-0.1"},
      {"  0.2 ", "", "", "0.2", ""},  // an empty edit is 0
      {"1e-1", "-.05", "", "1e-1", "-.05"},
      {"0,1", "-0.1", FromUtf8("Верхнее отклонение введено не коректно!") + "\n\r" + std::string(23, ' ') + enter, "0,1",
       "-0.1"},
      {"0.1", "minus", FromUtf8("Нижнее отклонение введено не коректно!") + "\n\r" + std::string(22, ' ') + enter, "0.1",
       "minus"},
      {"+", "1..2", FromUtf8("Отклонения введены не коректно!") + "\n\r" + std::string(16, ' ') + enter, "+", "1..2"},
      {"0.1", "0.1", FromUtf8(" Отклонения введены не коректно!\n\rВерхнее отклонение равно нижнему!"), "0.1", "0.1"},
      {"-0.2", "+0.1", FromUtf8(" Отклонения введены не коректно!\n\rВерхнее отклонение меньше нижнего!"), "-0.2", "+0.1"},
      {"", "", FromUtf8(" Отклонения введены не коректно!\n\rВерхнее отклонение равно нижнему!"), "", ""},
  };
  for (const TCase& c : cases) {
    // Copies, because the check writes the trimmed texts back into its arguments.
    std::string up = c.Upper, low = c.Lower;
    EXPECT_EQ(CheckDeviations(up, low), c.Message) << c.Upper << " / " << c.Lower;
    EXPECT_EQ(up, c.TrimmedUpper);
    EXPECT_EQ(low, c.TrimmedLower);
  }
}

// The same window goes through both presses. 0.1 against 0.1 is refused, and ModalResult stays
// mrNone, which keeps a modal window open; after the lower edit becomes -0.1, the next OK sets
// mrOk. So a refusal must leave nothing behind that blocks a later OK.
TEST(IndexWindow, OkShowsTheRefusalAndClosesOnlyOnValidDeviations) {
  TFrmIndex w;
  EXPECT_EQ(w.Form().Caption(), FromUtf8("Введите отклонение"));
  EXPECT_EQ(w.Form().Width(), 260);
  EXPECT_EQ(w.Form().Height(), 240);
  w.UpEdit().SetText("0.1 ");
  w.LowEdit().SetText("0.1");
  ASSERT_TRUE(w.Press("OK"));
  EXPECT_EQ(w.ModalResult(), mrNone);
  EXPECT_EQ(w.ErrLabel().Caption(), FromUtf8(" Отклонения введены не коректно!\n\rВерхнее отклонение равно нижнему!"));
  EXPECT_EQ(w.UpEdit().Text(), "0.1") << "the trimmed text goes back into the edit";
  w.LowEdit().SetText("-0.1");
  ASSERT_TRUE(w.Press("OK"));
  EXPECT_EQ(w.ModalResult(), mrOk);
}

TEST(IndexWindow, LooksAsDesignedWithItsError) {
  const auto w = test::IndexWindowWithError();
  EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), "planning_windows_index.png"));
}

// R$ starts as "x", so an empty first part of the output shows that the call itself cleared it. On
// OK the trimmed texts come back: " -0.1 " returns as -0.1. In the typed case the keys reach the
// upper edit first and Tab leads to the lower one.
TEST(IndexWindowProgram, TheDeviationsComeBackOnlyWhenAccepted) {
  test::TProgramRun run;
  struct TCase {
    const char* Upper;
    const char* Lower;
    const char* Env;
    const char* Out;
  };
  for (const TCase& c : {
           TCase{"+0.1", " -0.1 ", "KV_KEYS='{Press OK}'", "OK|+0.1|-0.1\n"},
           TCase{"+0.1", "-0.1", "KV_ANSWERS='OK'", "OK|+0.1|-0.1\n"},
           TCase{"0,1", "-0.1", "KV_KEYS='{Press OK}'", "|0,1|-0.1\n"},    // refused, then closed
           TCase{"0.1", "0.1", "KV_KEYS='{Press OK}'", "|0.1|0.1\n"},
           TCase{"", "", "KV_KEYS='0.5{Tab}-0.5{Press OK}'", "OK|0.5|-0.5\n"},  // typed into the edits
           TCase{"+0.1", "-0.1", "KV_KEYS='{Press Отмена}'", "|+0.1|-0.1\n"},
       }) {
    const std::string program = std::string("R$ = \"x\"\nU$ = \"") + c.Upper + "\"\nL$ = \"" + c.Lower +
                                "\"\nRUNDLL \"KavCommon.dll\":ShowIndexWindow(^R$, ^U$, ^L$)\nPRINT R$, \"|\", U$, \"|\", L$\nEND\n";
    EXPECT_EQ(run.Run(program, c.Env), c.Out) << c.Upper << " " << c.Lower << " " << c.Env << "\n" << run.Errors();
  }
}

}  // namespace
}  // namespace kv::planning
