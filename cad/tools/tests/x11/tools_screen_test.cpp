// The tool windows on an X server of the test's own: shown by a child run of this test, each
// stands on the screen as its offscreen golden picture.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <string>

#include "cad/tools/calc_form.h"
#include "cad/tools/tests/tools_scenes.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "platform/bitmap.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv {
namespace {

platform::TBitmap Golden(const std::string& name) {
  platform::TBitmap golden;
  EXPECT_TRUE(golden.LoadFromFile(std::string(KV_TEST_DATA) + "/golden/" + name));
  return golden;
}

TEST(CalculatorOnTheScreen, TheButtonsStandAsDesigned) {
  if (std::getenv("KV_CALC_CHILD")) {
    cad::TFormCalc calc{[](std::string& text, int capacity) { return CalcExpression(text, capacity); }};
    calc.SetExpression("2*(3+4)");
    // Away from the middle of the screen, where the pointer rests and lights a button up.
    calc.Form.SetScreenCentred(false);
    calc.Form.SetBounds(20, 20, calc.Form.Width(), calc.Form.Height());
    calc.Form.Show();
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  // The button grid: the edits show a caret on a screen.
  const platform::TBitmap grid = test::PicturePart(Golden("kcad_calculator.png"), 0, 86, 390, 140);
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                       "CalculatorOnTheScreen.TheButtonsStandAsDesigned", "KV_CALC_CHILD=1", grid));
}

TEST(FilterOnTheScreen, TheFourGroupsWithTheirMarksAreShown) {
  if (std::getenv("KV_FILTER_CHILD")) {
    const auto form = cad::test::MakeFilterScene();
    form->Form.SetScreenCentred(false);
    form->Form.SetBounds(20, 20, form->Form.Width(), form->Form.Height());
    form->Form.Show();
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  // The groups; the buttons below them take the focus frame on a screen.
  const platform::TBitmap groups = test::PicturePart(Golden("kcad_filter.png"), 0, 0, 552, 440);
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                       "FilterOnTheScreen.TheFourGroupsWithTheirMarksAreShown", "KV_FILTER_CHILD=1",
                                       groups));
}

TEST(ProgressOnTheScreen, TheLabelAndTheBarAreShown) {
  if (std::getenv("KV_PROGRESS_CHILD")) {
    const auto w = cad::test::MakeProgressScene();
    w->Form.SetBounds(20, 20, w->Form.Width(), w->Form.Height());
    w->Form.Show();
    test::ServeUntilEnded();
  }
  test::TXServer server("1024x768x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  EXPECT_TRUE(test::ChildShowsOnScreen(server.Display(), KV_IMPORT_PROGRAM,
                                       "ProgressOnTheScreen.TheLabelAndTheBarAreShown", "KV_PROGRESS_CHILD=1",
                                       Golden("kcad_progress.png")));
}

// The panels dialog as a user opens it: the editor started, "Инструментальные панели" chosen
// from its menu.
TEST(PanelsOnTheScreen, TheEditorShowsTheBarsListsOfANewUser) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  namespace fs = std::filesystem;
  for (const char* d : {"data", "docs", "config"}) fs::create_directories(tmp / d);
  const pid_t pid = test::SpawnWithEnvironment(
      {KV_KAVROCAD}, {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb", "HOME=" + tmp.path().string(),
                      "XDG_DATA_HOME=" + (tmp / "data").string(), "XDG_CONFIG_HOME=" + (tmp / "config").string(),
                      "XDG_DOCUMENTS_DIR=" + (tmp / "docs").string(), "KV_KEYS={Press Инструментальные панели}"});
  ASSERT_GT(pid, 0);
  // The two lists; the buttons take the focus frame on a screen.
  const platform::TBitmap lists = test::PicturePart(Golden("kcad_panels.png"), 0, 0, 464, 360);
  platform::TBitmap screen;
  const bool shown =
      test::ScreenShows(server.Display(), KV_IMPORT_PROGRAM, (tmp / "screen.png").string(), lists, 150, screen);
  kill(pid, SIGTERM);
  platform::WaitProcess(pid, 100, {});
  EXPECT_TRUE(shown) << "the screen never showed the panels dialog";
}

// On a screen the editor waits for its user once the keys are used up: only its own Ctrl+Q,
// typed on a Russian layout's Й, ends it.
TEST(KeysOnTheScreen, CtrlQOfARussianLayoutClosesTheEditor) {
  test::TXServer server("1280x1024x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TempDir tmp;
  namespace fs = std::filesystem;
  for (const char* d : {"data", "docs", "config"}) fs::create_directories(tmp / d);
  const pid_t pid = test::SpawnWithEnvironment(
      {KV_KAVROCAD}, {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb", "HOME=" + tmp.path().string(),
                      "XDG_DATA_HOME=" + (tmp / "data").string(), "XDG_CONFIG_HOME=" + (tmp / "config").string(),
                      "XDG_DOCUMENTS_DIR=" + (tmp / "docs").string(), "KV_KEYS={F5}{Ctrl+Tab}{Ctrl+Й}"});
  ASSERT_GT(pid, 0);
  int code = -1;
  for (int i = 0; i < 600 && code < 0; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    else std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (code < 0) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  EXPECT_EQ(code, 0) << "the editor did not end by its Ctrl+Q";
}

}  // namespace
}  // namespace kv
