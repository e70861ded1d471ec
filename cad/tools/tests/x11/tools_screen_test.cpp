// The tool windows on an X server of the test's own: shown by a child run of this test, each
// stands on the screen as its offscreen golden picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "cad/tools/calc_form.h"
#include "cad/tools/tests/tools_scenes.h"
#include "dialogs/evaluators/expression_evaluator.h"
#include "platform/bitmap.h"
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

}  // namespace
}  // namespace kv
