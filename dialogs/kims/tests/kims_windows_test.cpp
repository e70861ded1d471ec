// The KIMS windows on the console's text screen: the framed box, the top-line message and the
// formula calculator driven by scripted keys.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dialogs/kims/kims_calculator.h"
#include "dialogs/kims/kims_draw.h"
#include "dialogs/kims/kims_module.h"
#include "dialogs/kims/kims_state.h"
#include "platform/codepage.h"
#include "platform/edit_control.h"
#include "shell/console/console_output.h"
#include "shell/console/keyboard.h"
#include "shell/console/line_edit.h"
#include "shell/console/tests/console_fixture.h"

namespace kv::test {
namespace {

class KimsWindow : public ConsoleTest {
 protected:
  // Plays the keys; `watch` runs before each event is handed out.
  void Play(const char* keys, std::function<void(size_t next)> watch = nullptr) {
    events.clear();
    next = 0;
    platform::ParseInputScript(keys, events);
    platform::SetInputResponder([this, watch]() -> std::optional<platform::TInputEvent> {
      if (watch) watch(next);
      if (next >= events.size()) return std::nullopt;
      return events[next++];
    });
  }
  void TearDown() override {
    platform::SetInputResponder(nullptr);
    Kims = {};
    ConsoleTest::TearDown();
  }
  std::string Row(int row, int column = 1, int count = 60) { return Cells(column, row, count); }
  std::vector<platform::TInputEvent> events;
  size_t next = 0;
};

TEST_F(KimsWindow, TextFrameDrawsTheStyleWithItsTitleCentred) {
  KimsTextFrame(10, 5, 20, 8, 2, "Title", true, 0x1F);
  EXPECT_EQ(Row(5, 10, 20), "\xC9\xCD\xCD\xCD\xCD\xCD\xCDTitle\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(Row(6, 10, 20), "\xBA" + std::string(18, ' ') + "\xBA");
  EXPECT_EQ(Row(12, 10, 20), "\xC8" + std::string(18, '\xCD') + "\xBC");
  EXPECT_EQ(panel().CellAt(11, 6).Back, ApIPalette(1));
  EXPECT_EQ(panel().CellAt(11, 6).Fore, ApIPalette(15));
}

TEST_F(KimsWindow, TopLineMessageIsCentredAndTheRowComesBack) {
  ApIWriteAt("first row", 1, 1, 0x07);
  std::string shown;
  Play("x", [&](size_t n) {
    if (n == 0) shown = Row(1, 1, ApIColumns);
  });
  KimsTopLineMessage("Hello", 0x4F);
  const int columns = ApIColumns;
  EXPECT_EQ(shown.find("Hello"), static_cast<size_t>(columns / 2 - 2));
  EXPECT_EQ(Row(1, 1, 9), "first row");
  EXPECT_TRUE(Kims.KeyBar);
}

TEST_F(KimsWindow, CalculatorAsksForVariablesAndLeavesWithTheValue) {
  std::string line, prompt;
  // R*2, Enter, 5, Enter, then Escape on the line that shows the result.
  Play("R*2{Enter}5{Enter}{Esc}", [&](size_t n) {
    if (n == 4) prompt = Row(11, 21, 10);
    if (n == 6 && LineEdit().Edit) line = LineEdit().Edit->Text();
  });
  double value = 1e37;
  std::string text;
  KimsCalculator(value, text);
  EXPECT_DOUBLE_EQ(value, 10);
  EXPECT_EQ(prompt, "R       = ");
  EXPECT_EQ(line, "R*2=10") << "the next pass edits the formula with its value";
  EXPECT_EQ(ApIKeyKind, 1);
  EXPECT_EQ(Row(10, 21, 10), std::string(10, ' ')) << "the console comes back";
}

TEST_F(KimsWindow, CalculatorPromptsScrollWhenTheyReachTheLastRow) {
  // Twelve answers that fail fill rows 11-22 with prompts for R; the thirteenth prompt scrolls
  // the window's lines up one row and is written on row 22.
  std::string keys = "R*2{Enter}";
  for (int k = 1; k <= 12; ++k) keys += std::to_string(k) + "/0{Enter}{Home}";
  keys += "5{Enter}{Esc}";
  std::vector<std::string> rows;
  Play(keys.c_str(), [&](size_t n) {
    if (n == events.size() - 3)
      for (int r = 11; r <= 23; ++r) rows.push_back(Row(r, 21, 14));
  });
  double value = 1e37;
  std::string text;
  KimsCalculator(value, text);
  EXPECT_DOUBLE_EQ(value, 10);
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], "R       = 2/0 ") << "the first prompt scrolled away";
  EXPECT_EQ(rows[10], "R       = 12/0");
  EXPECT_EQ(rows[11], "R       =     ");
  EXPECT_NE(rows[12].substr(0, 1), "R") << "row 23 is the frame";
}

TEST_F(KimsWindow, CalculatorCtrlEnterHandsBackTheValueText) {
  Play("2+3*4{Enter}{Ctrl+Enter}");
  double value = 1e37;
  std::string text = "ignored";
  KimsCalculator(value, text);
  EXPECT_DOUBLE_EQ(value, 14);
  EXPECT_EQ(text, "14");
  EXPECT_EQ(ApIKeyKind, 9);
}

TEST_F(KimsWindow, CalculatorErrorsShowTheirMessageOnTheFirstRow) {
  std::string message;
  Play("1/0{Enter}x{Esc}", [&](size_t n) {
    if (n == 4) message = Row(1, 2, 40);
  });
  double value = 7;
  std::string text;
  KimsCalculator(value, text);
  EXPECT_EQ(message.substr(0, 16), "    " + platform::FromUtf8("Деление на 0"));
  EXPECT_EQ(value, 1e37) << "a failed line has no value";
}

TEST_F(KimsWindow, TheKeyThatDismissesAnErrorIsNotTyped) {
  // A formula that does not compile: the line comes back as it was, and the key that took
  // the message away is not the start of a new formula.
  Play("2*{Enter}x3{Enter}{Esc}");
  double value = 1e37;
  std::string text;
  KimsCalculator(value, text);
  EXPECT_DOUBLE_EQ(value, 6);
  // A formula that fails when run: the next pass edits it again.
  std::string line;
  Play("1/0{Enter}x{Esc}", [&](size_t n) {
    if (n == 5 && LineEdit().Edit) line = LineEdit().Edit->Text();
  });
  KimsCalculator(value, text);
  EXPECT_EQ(line, "1/0");
  EXPECT_EQ(ApIKeyKind, 1) << "Escape on the line leaves";
}

}  // namespace
}  // namespace kv::test
