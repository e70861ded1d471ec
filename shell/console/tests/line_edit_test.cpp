// The console's line editor: a real edit over the console, ended by exit keys or a click.
#include "shell/console/line_edit.h"

#include <gtest/gtest.h>

#include "platform/edit_control.h"
#include "platform/virtual_keys.h"
#include "runtime/vm/console.h"
#include "shell/console/console_output.h"
#include "shell/console/run_time_console.h"
#include "shell/console/console_waits.h"
#include "shell/console/tests/console_fixture.h"

namespace kv::test {
namespace {

TConsoleExitKeys Keys(std::initializer_list<int> keys) {
  TConsoleExitKeys k;
  for (int key : keys) k.set(static_cast<std::size_t>(key));
  return k;
}

class LineEditor : public ConsoleTest {
 protected:
  // What the edit looked like when the script ran out.
  void WatchEdit() {
    platform::SetInputResponder([this]() -> std::optional<platform::TInputEvent> {
      if (TLineEdit& e = LineEdit(); e.Edit) {
        left = e.Edit->Left();
        top = e.Edit->Top();
        width = e.Edit->Width();
        height = e.Edit->Height();
        parent = e.Edit->ParentWindow();
        focused = e.Edit->Focused();
      }
      if (next >= script.size()) return std::nullopt;
      return script[next++];
    });
  }
  void Script(const char* keys) {
    script.clear();
    next = 0;
    platform::ParseInputScript(keys, script);
    WatchEdit();
  }
  void TearDown() override {
    platform::SetInputResponder(nullptr);
    ConsoleTest::TearDown();
  }
  std::vector<platform::TInputEvent> script;
  std::size_t next = 0;
  int left = -1, top = -1, width = -1, height = -1;
  platform::TNativeWindow* parent = nullptr;
  bool focused = false;
};

TEST_F(LineEditor, TypedKeysGoThroughTheFilterUntilAnExitKey) {
  Script("1a2.3{Enter}r");
  std::string text;
  ApIReadLine(text, 3, 2, 0, 15, 1, Keys({platform::VK_RETURN}), nullptr,
              [](char c) { return c >= '0' && c <= '9' ? c : '\0'; });
  EXPECT_EQ(text, "123");
  EXPECT_EQ(ApIKeyKind, 2);
  EXPECT_EQ(ApIKeyCode, 0x0D);
  // The edit lay over the text panel at the cell, as high as a cell, and had the focus.
  EXPECT_EQ(parent, panel().NativeWindow());
  EXPECT_EQ((std::array<int, 3>{left, top, height}), (std::array<int, 3>{16, 16, 16}));
  EXPECT_TRUE(focused);
  // Left drawn in place: padded to the width in the two colours.
  EXPECT_EQ(Cells(3, 2, 5), "123  ");
  EXPECT_EQ(panel().CellAt(3, 2).Fore, 0xFFFFFFu);
  EXPECT_EQ(panel().CellAt(3, 2).Back, 0x800000u);
  EXPECT_EQ(LineEdit().Edit, nullptr);
  EXPECT_TRUE(LineEdit().ExitKeys.none());
  // The key after the exit key is left for the next reader.
  ApIReadKey();
  EXPECT_EQ(ApIKeyCode, 'r');
}

TEST_F(LineEditor, WidthZeroEditsToTheEndOfTheRowAndAClickEndsIt) {
  Script("abcdefghij{Click 3 4}");
  std::string text;
  ApIReadLine(text, 75, 5, 0, 7, 0, Keys({platform::VK_RETURN}), nullptr, nullptr);
  EXPECT_EQ(width, 6 * 8);
  EXPECT_EQ(text, "abcdefghij");
  // The click, not the last letter typed, ended it.
  EXPECT_EQ(ApIKeyKind, 10);
  EXPECT_EQ(ApIKeyCode, 1);
  EXPECT_FALSE(Mouse().Held);
  EXPECT_EQ(Cells(75, 5, 6), "abcdef");
}

TEST_F(LineEditor, ExtendedExitKeysAndTheTextFilter) {
  Script("abc{Up}");
  std::string text;
  ApIReadLine(text, 1, 1, 10, 7, 0, Keys({platform::VK_UP}),
              [](const std::string& in, std::string& out) { out = in.size() > 2 ? in.substr(0, 2) : in; }, nullptr);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(ApIKeyKind, 3);
  EXPECT_EQ(ApIKeyCode, 0x48);
}

TEST_F(LineEditor, TheKeyThatStartedTheEditingGoesIntoIt) {
  platform::SetScriptedInput("7");
  ApIReadKey();
  ASSERT_EQ(ApIKeyKind, 0);
  Script("{Enter}");
  std::string text = "old";
  ApIReadLine(text, 1, 1, 10, 7, 0, Keys({platform::VK_RETURN}), nullptr, nullptr);
  EXPECT_EQ(text, "7");
  // After Enter the text stays and the caret goes to its end.
  Script("x{Enter}");
  text = "old";
  ApIReadLine(text, 1, 1, 10, 7, 0, Keys({platform::VK_RETURN}), nullptr, nullptr);
  EXPECT_EQ(text, "oldx");
}

TEST_F(LineEditor, NothingToComeKeepsTheTextAndEndsAsEnter) {
  std::string text = "given";
  ApIReadLine(text, 1, 1, 10, 7, 0, Keys({platform::VK_RETURN}), nullptr, nullptr);
  EXPECT_EQ(text, "given");
  EXPECT_EQ(ApIKeyKind, 2);
}

TEST_F(LineEditor, OnTheGraphicScreenTheTextIsLeftInTheEditsFont) {
  ApISetScreenMode(1);
  Script("W{Enter}");
  std::string text;
  ApIEditAt(text, 100, 50, 60, 0x00FFFF, 0x800000, Keys({platform::VK_RETURN}), nullptr, nullptr, "helv20");
  EXPECT_EQ(parent, view().NativeWindow());
  EXPECT_EQ(height, 20);  // the table's face and its height
  EXPECT_EQ(text, "W");
  const platform::TBitmap& s = view().Surface();
  EXPECT_EQ(Count(s, 100, 50, 160, 70, 0x800000) + Count(s, 100, 50, 160, 70, 0x00FFFF), 60 * 20);
  EXPECT_GT(Count(s, 100, 50, 160, 70, 0x00FFFF), 0);
  EXPECT_EQ(s.Pixel(99, 50), 0u);
  // A width of 0 does nothing; "name,height" sets the height.
  ApIEditAt(text, 0, 0, 0, 0, 0, Keys({}), nullptr, nullptr, "");
  Script("{Enter}");
  ApIEditAt(text, 0, 0, 30, 0, 0, Keys({platform::VK_RETURN}), nullptr, nullptr, "DejaVu Sans,14");
  EXPECT_EQ(height, 14);
}

TEST_F(LineEditor, TheEndOfWorkEndsTheEditing) {
  platform::SetInputResponder([]() -> std::optional<platform::TInputEvent> {
    EndOfWork = 1;
    ReleaseConsoleWaits();
    return std::nullopt;
  });
  std::string text;
  EXPECT_FALSE(RunTimeConsole().ApIReadLine(text, 1, 1, nullptr, Keys({platform::VK_RETURN}), 0, 7, 0));
}

TEST_F(LineEditor, LinesFromARunnersSourceAreFilteredAndShown) {
  std::vector<std::string> lines = {"4x2"};
  ConsoleRunner().LineSource = [&](std::string& line) {
    if (lines.empty()) return false;
    line = lines.front();
    lines.erase(lines.begin());
    return true;
  };
  platform::SetScriptedInput("9");  // the keyboard is not asked
  std::string text;
  auto digits = [](char c) { return c >= '0' && c <= '9'; };
  EXPECT_TRUE(RunTimeConsole().ApIReadLine(text, 2, 2, digits, Keys({platform::VK_RETURN}), 0, 7, 0));
  EXPECT_EQ(text, "42");
  EXPECT_EQ(Cells(2, 2, 3), "42 ");
  EXPECT_FALSE(RunTimeConsole().ApIReadLine(text, 2, 3, nullptr, Keys({platform::VK_RETURN}), 0, 7, 0));
  EXPECT_EQ(EndOfWork, 1);
  ConsoleRunner().LineSource = nullptr;
  EndOfWork = 0;
  ApIReadKey();
  EXPECT_EQ(ApIKeyCode, '9');
}

TEST_F(LineEditor, OnFinishHearsEveryKeyOfTheEditing) {
  std::vector<bool> heard;
  LineEdit().OnFinish = [&](bool finished) { heard.push_back(finished); };
  Script("a{Enter}");
  std::string text;
  ApIReadLine(text, 1, 1, 5, 7, 0, Keys({platform::VK_RETURN}), nullptr, nullptr);
  LineEdit().OnFinish = nullptr;
  // Start (false), the key a (false), Enter (true).
  EXPECT_EQ(heard, (std::vector<bool>{false, false, false, true}));
}

}  // namespace
}  // namespace kv::test
