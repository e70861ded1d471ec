// The program editor's commands in the debugger: bookmarks that move with their lines, the
// matching bracket, find and replace from the word at the caret, block shifts and the comment
// mark on the selected lines.
#include <gtest/gtest.h>

#include "cad/views/kigi_debugger.h"
#include "cad/views/tfkigideb_form.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"

namespace kv::cad {
namespace {

using Lines = std::vector<std::string>;

class EditorCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    d.SetLines({"p11=x(f(1),2)", "l12=p11,a(30)", "c13=p11,r(5)", "k14=p11,l12"});
    d.OnChanged = [this] { window.Refresh(); };
    window.Refresh();
  }
  void TearDown() override { d.OnChanged = nullptr; }
  TFKigiDeb d;
  TFKigiDebForm window{d, nullptr};
};

TEST(WordAtCaret, WordsAndTheWordsThatReachToTheirBracket) {
  const std::tuple<std::string, int, std::string> cases[] = {
      {"abc def", 1, "abc"}, {"abc def", 3, "abc"}, {"abc def", 4, "def"},           {"a = STRUCT[abc].x", 6, "STRUCT[abc]"},
      {"set$(1,2) + 3", 0, "set$(1,2)"}, {"  ", 1, ""}, {"Count(k) + win", 12, "win"}};
  for (const auto& [line, column, word] : cases) EXPECT_EQ(KigiWordAt(line, column), word) << line << " " << column;
}

TEST_F(EditorCommands, ABookmarkMovesWithItsLine) {
  window.Memo->SetCaret(2, 3);
  window.SetBookmark(4);
  EXPECT_FALSE(window.GotoBookmark(5));
  window.Memo->SetCaret(0, 0);
  window.Memo->ReplaceSelection("! a new first line\n");
  window.Memo->SetCaret(0, 0);
  ASSERT_TRUE(window.GotoBookmark(4));
  EXPECT_EQ(window.Memo->CaretLine(), 3);
}

TEST_F(EditorCommands, TheMatchingBracketIsFoundOnlyFromABracket) {
  window.Memo->SetCaret(0, 0);
  EXPECT_FALSE(window.FindBracket());
  window.Memo->SetCaret(0, 5);
  ASSERT_TRUE(window.FindBracket());
  EXPECT_EQ(window.Memo->CaretColumn(), 12);
}

TEST_F(EditorCommands, FindAndReplaceStartFromTheWordAtTheCaret) {
  std::string asked;
  auto modal = platform::SetModalFormResponder([&](platform::TForm&, int& result) {
    asked = window.findFrm->ComboBox1.Text();
    window.findFrm->Button1.OnClick();
    result = window.findFrm->ModalResult;
  });
  const auto box = platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) { return platform::IDOK; });
  window.Memo->SetCaret(1, 5);
  ASSERT_TRUE(window.Find());
  EXPECT_EQ(asked, "p11");
  EXPECT_EQ(window.Memo->CaretLine(), 2);
  ASSERT_TRUE(window.FindNext());
  EXPECT_EQ(window.Memo->CaretLine(), 3);
  EXPECT_FALSE(window.FindNext());  // no more below
  platform::SetModalFormResponder(modal);

  modal = platform::SetModalFormResponder([&](platform::TForm&, int& result) {
    window.replaceFrm->ComboBox1.SetText("p11");
    window.replaceFrm->ComboBox2.SetText("P20");
    window.replaceFrm->Button2.OnClick();  // replace all
    result = window.replaceFrm->ModalResult;
  });
  window.Memo->SetCaret(0, 0);
  ASSERT_TRUE(window.Replace());
  platform::SetModalFormResponder(modal);
  platform::SetMessageBoxResponder(box);
  EXPECT_EQ(d.Lines(), (Lines{"P20=x(f(1),2)", "l12=P20,a(30)", "c13=P20,r(5)", "k14=P20,l12"}));
}

TEST_F(EditorCommands, BlocksShiftAndTakeTheCommentMarkByTheirSelection) {
  window.Memo->SetSelection(0, 2, 2, 0);  // ends at line 2's start: lines 0 and 1
  window.CommentBlock();
  EXPECT_EQ(d.Lines(), (Lines{"!!p11=x(f(1),2)", "!!l12=p11,a(30)", "c13=p11,r(5)", "k14=p11,l12"}));
  window.CommentBlock();
  EXPECT_EQ(d.Lines(), (Lines{"p11=x(f(1),2)", "l12=p11,a(30)", "c13=p11,r(5)", "k14=p11,l12"}));
  window.Memo->SetSelection(1, 0, 3, 0);
  window.ShiftBlock(true);
  EXPECT_EQ(d.Lines(), (Lines{"p11=x(f(1),2)", "  l12=p11,a(30)", "  c13=p11,r(5)", "k14=p11,l12"}));
  window.ShiftBlock(false);
  EXPECT_EQ(d.Lines()[1], "l12=p11,a(30)");
  // No selection: the caret's line.
  window.Memo->SetCaret(3, 2);
  window.CommentBlock();
  EXPECT_EQ(d.Lines()[3], "!!k14=p11,l12");
}

}  // namespace
}  // namespace kv::cad

namespace kv::cad {
namespace {

// The editor's menu, as a right click shows it: its items act on the editor and are enabled by
// what the editor holds; its keys are the menu's.
TEST_F(EditorCommands, TheRightClickMenuActsOnTheEditor) {
  window.Memo->OnContextMenu(300, 200);
  EXPECT_EQ(window.PopupMenu.PopupCount(), 1);
  EXPECT_EQ(window.PopupMenu.PopupX(), 300);
  ASSERT_NE(window.MenuItem("miRemBlock"), nullptr);
  EXPECT_FALSE(window.MenuItem("miCut")->Enabled) << "nothing is selected";
  EXPECT_FALSE(window.MenuItem("miFindBracket")->Enabled);
  EXPECT_FALSE(window.MenuItem("miHelp")->Visible);

  // Bookmark 7 set on line 2 through "установить закладку", found again through "перейти".
  const auto index = [&](const char* name) {
    for (size_t i = 0; i < window.PopupMenu.Items.size(); ++i)
      if (&window.PopupMenu.Items[i] == window.MenuItem(name)) return i;
    return window.PopupMenu.Items.size();
  };
  window.Memo->SetCaret(2, 1);
  window.PopupMenu.ChooseSub(index("miSetBM"), 7);
  window.Memo->SetCaret(0, 0);
  window.PopupMenu.ChooseSub(index("miGotoBM"), 7);
  EXPECT_EQ(window.Memo->CaretLine(), 2);

  window.Memo->SetCaret(0, 5);
  window.UpdatePopupMenu();
  EXPECT_TRUE(window.MenuItem("miFindBracket")->Enabled) << "the caret is at a bracket";
  window.Memo->SetSelection(1, 0, 3, 0);
  window.UpdatePopupMenu();
  EXPECT_TRUE(window.MenuItem("miCut")->Enabled);
  window.PopupMenu.Choose(index("miRemBlock"));
  EXPECT_EQ(d.Lines(), (Lines{"p11=x(f(1),2)", "!!l12=p11,a(30)", "!!c13=p11,r(5)", "k14=p11,l12"}));

  // Shift+Ctrl+R comments again (back); Shift+Ctrl+digit sets a bookmark, Ctrl+digit goes to it.
  window.Memo->SetSelection(1, 0, 3, 0);
  EXPECT_TRUE(window.EditorShortcut('R', platform::ssCtrl | platform::ssShift));
  EXPECT_EQ(d.Lines()[1], "l12=p11,a(30)");
  window.Memo->SetCaret(2, 0);
  EXPECT_TRUE(window.EditorShortcut('7', platform::ssCtrl | platform::ssShift));
  window.Memo->SetCaret(0, 0);
  EXPECT_TRUE(window.EditorShortcut('7', platform::ssCtrl));
  EXPECT_EQ(window.Memo->CaretLine(), 2);
}

}  // namespace
}  // namespace kv::cad
