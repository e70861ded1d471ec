#include "platform/memo_control.h"

#include <gtest/gtest.h>

#include "platform/clipboard.h"
#include "platform/virtual_keys.h"

namespace kv::platform {
namespace {

using Lines = std::vector<std::string>;

struct Memo : ::testing::Test {
  void SetUp() override {
    memo.SetBounds(0, 0, 200, 80);
    memo.Events.Change = [this] { ++changes; };
  }
  void Type(std::string_view text) {
    for (char c : text) memo.SendChar(c);
  }
  void Press(std::uint16_t vk, int times = 1, unsigned shift = 0) {
    for (int i = 0; i < times; ++i) memo.SendKey(vk, shift);
  }
  TMemoControl memo;
  int changes = 0;
};

TEST_F(Memo, TypingDeletingAndBreakingLinesAnywhere) {
  memo.SetLines({"first", "second"});
  EXPECT_EQ(memo.Lines(), (Lines{"first", "second"}));
  memo.CaretToEnd();
  changes = 0;
  // Into the middle of the first line.
  Press(VK_UP);
  Press(VK_HOME);
  Press(VK_RIGHT, 2);
  Type("XY");
  EXPECT_EQ(memo.Lines(), (Lines{"fiXYrst", "second"}));
  EXPECT_EQ(memo.SelStart(), 4);
  EXPECT_EQ(changes, 2);
  // Delete and Backspace on either side of the caret.
  Press(VK_DELETE);
  memo.SendChar('\b');
  EXPECT_EQ(memo.Lines(), (Lines{"fiXst", "second"}));
  // Enter splits the line; Delete at a line's end joins the next one.
  memo.SendChar('\r');
  EXPECT_EQ(memo.Lines(), (Lines{"fiX", "st", "second"}));
  EXPECT_EQ(memo.SelStart(), 5);  // the line break counts two
  Press(VK_END);
  Press(VK_DELETE);
  EXPECT_EQ(memo.Lines(), (Lines{"fiX", "stsecond"}));
  EXPECT_EQ(memo.Text(), "fiX\r\nstsecond");
  // Backspace at a line's start joins it to the one above.
  Press(VK_HOME);
  memo.SendChar('\b');
  EXPECT_EQ(memo.Lines(), (Lines{"fiXstsecond"}));
  // Windows-1251 letters go in and come back as they were.
  Press(VK_HOME, 1, ssCtrl);
  Type("\xC0\xFF");
  EXPECT_EQ(memo.Lines(), (Lines{"\xC0\xFF" "fiXstsecond"}));
}

TEST_F(Memo, SelectionAndTheClipboard) {
  memo.SetText("one\r\ntwo\r\nthree");
  EXPECT_EQ(memo.Lines(), (Lines{"one", "two", "three"}));
  // "two" and the break after it, counted as CR LF.
  memo.SetSelection(5, 5);
  EXPECT_EQ(memo.SelText(), "two\r\n");
  EXPECT_EQ(memo.SelLength(), 5);
  memo.CutToClipboard();
  EXPECT_EQ(GetClipboardText(), "two\r\n");
  EXPECT_EQ(memo.Lines(), (Lines{"one", "three"}));
  // Pasted in front of everything with Ctrl+V: the lines come back in a new order.
  Press(VK_HOME, 1, ssCtrl);
  memo.SendKey('V', ssCtrl);
  EXPECT_EQ(memo.Lines(), (Lines{"two", "one", "three"}));
  // Shift with the arrows selects; Ctrl+C copies, typing replaces the selection.
  Press(VK_HOME, 1, ssCtrl);
  Press(VK_RIGHT, 3, ssShift);
  memo.SendKey('C', ssCtrl);
  EXPECT_EQ(GetClipboardText(), "two");
  Type("2");
  EXPECT_EQ(memo.Lines(), (Lines{"2", "one", "three"}));
  // Shift+Insert pastes, Ctrl+A and Shift+Delete cut all.
  memo.SendKey(VK_INSERT, ssShift);
  EXPECT_EQ(memo.Lines()[0], "2two");
  memo.SendKey('A', ssCtrl);
  memo.SendKey(VK_DELETE, ssShift);
  EXPECT_EQ(memo.Lines(), Lines{});
  EXPECT_EQ(GetClipboardText(), "2two\r\none\r\nthree");
}

TEST_F(Memo, LimitsReturnsTabsAndReadOnly) {
  memo.SetLines({"ab"});
  memo.CaretToEnd();
  memo.SetMaxLength(4);
  Type("cde");  // room for two more characters
  EXPECT_EQ(memo.Text(), "abcd");
  memo.SetMaxLength(6);
  memo.SetSelection(0, 0);
  memo.SendChar('\r');  // a break takes two
  memo.SendChar('\r');
  EXPECT_EQ(memo.Lines(), (Lines{"", "abcd"}));
  memo.SetText("");
  memo.SetMaxLength(5);
  ASSERT_TRUE(SetClipboardText("12\r\n34"));
  memo.PasteFromClipboard();  // cut where the break would not fit whole
  EXPECT_EQ(memo.Lines(), (Lines{"12", "3"}));
  memo.SetMaxLength(0);
  memo.SetWantReturns(false);
  memo.SendChar('\r');
  memo.SendChar('\t');
  EXPECT_EQ(memo.Lines(), (Lines{"12", "3"}));
  memo.SetWantTabs(true);
  memo.SendChar('\t');
  EXPECT_EQ(memo.Text(), "12\r\n3\t");
  memo.SetReadOnly(true);
  Type("x\b");
  memo.SendKey('V', ssCtrl);
  EXPECT_EQ(memo.Text(), "12\r\n3\t");
}

}  // namespace
}  // namespace kv::platform
