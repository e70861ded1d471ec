// The program editor's find and replace: the search over lines both ways, whole words, the
// history, the replace step with its confirmation, the debugger's commands and the picture.
#include <gtest/gtest.h>

#include "cad/views/kigi_debugger.h"
#include "cad/views/tests/inspector/find_scene.h"
#include "cad/views/tfkigideb_form.h"
#include "platform/codepage.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

// Tests the search from its bare functions up to the debugger's window. KigiSearchText works on
// lines with positions counted from 1, whereas the editor and the dialogs' results count from 0.
// In the dialog tests Button1Click first accepts the fields, and FindNext or ReplaceNext then
// works on the editor from its caret. The last tests drive the same dialogs through the window's
// commands and shortcuts, with modal responders pressing the buttons; each responder is
// process-wide and is put back afterwards.
TEST(KigiSearch, LinesAreSearchedFromTheCaretBothWays) {
  const std::string longLine = std::string(120, 'x') + " ab";
  struct Case {
    std::vector<std::string> lines;
    std::string text;
    bool down, whole, matchCase;
    int line, column;           // from
    int foundLine, foundColumn;  // 0: not found
  } cases[] = {
      {{"ab ab"}, "ab", true, false, false, 1, 4, 1, 6},        // the second "ab", column after it
      {{"abc ab"}, "ab", true, true, false, 1, 1, 1, 7},        // "abc" is no whole word
      {{"abc", "x AB"}, "ab", true, false, false, 1, 3, 2, 5},  // next line, case ignored
      {{"abc", "x AB"}, "ab", true, false, true, 1, 2, 0, 0},   // with case "AB" is none
      {{"ab", "cd"}, "ab", false, false, false, 2, 3, 1, 1},    // up into the line before
      {{"ab", "cd"}, "ab", false, false, false, 1, 1, 0, 0},    // up past the first line
      {{"ab abc"}, "ab", false, true, false, 1, 7, 1, 1},       // up: "abc" rejected, goes on in the line
      {{longLine}, "ab", false, false, false, 1, 124, 1, 122},  // up in a line past 80 characters
      {{"x"}, "", true, false, false, 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    // The search takes its start from these variables and writes the place found into them, so the
    // case's own values are copied. Going down, the result is the column after the match; going
    // up, it is the column where the match begins.
    int line = c.line, column = c.column;
    // The options are in another order than in the case table: case, whole words, then direction.
    const bool found = KigiSearchText(c.lines, {c.text, c.matchCase, c.whole, c.down}, line, column);
    EXPECT_EQ(found, c.foundLine != 0) << c.lines[0] << " " << c.text << " " << c.down;
    if (found) {
      EXPECT_EQ(line, c.foundLine) << c.lines[0];
      EXPECT_EQ(column, c.foundColumn) << c.lines[0];
    }
  }
  for (char d : std::string(" \"'()*+,-./:;<=>[]^{}")) EXPECT_TRUE(KigiWordDelimiter(d)) << d;
  // The underscore, the dollar sign and ! ? & | are not delimiters, so for this function they
  // belong to a word just as letters and digits do.
  for (char d : std::string("a_$1!?&|")) EXPECT_FALSE(KigiWordDelimiter(d)) << d;
}

TEST(KigiSearch, TheHistoryKeepsTenWithTheLatestOnTop) {
  std::vector<std::string> h;
  // Two more than the history holds, so t1 and t2 drop off the end.
  for (int i = 1; i <= 12; ++i) KigiRememberText(h, "t" + std::to_string(i));
  ASSERT_EQ(h.size(), 10u);
  EXPECT_EQ(h.front(), "t12");
  EXPECT_EQ(h.back(), "t3");
  // A text that is already in the list moves to the top instead of being added twice, so nothing
  // else is pushed out.
  KigiRememberText(h, "t5");
  EXPECT_EQ(h.front(), "t5");
  EXPECT_EQ(h.size(), 10u);
  EXPECT_EQ(std::count(h.begin(), h.end(), "t5"), 1);
  // An empty text is not remembered.
  KigiRememberText(h, "");
  EXPECT_EQ(h.front(), "t5");
}

TEST(KigiSearch, TheConfirmationStandsBelowTheCaretAndStaysOnTheScreen) {
  // The box is 322 by 78 on a screen of 1024 by 768. From y = 700 it would end at 718 + 78 = 796,
  // so it goes above the caret to 620. From x = 1000 it would pass the right edge, so it ends at
  // the caret and starts at 678.
  struct Case {
    int x, y, wantX, wantY;
  } cases[] = {{100, 100, 100, 100 + 15 + 3}, {100, 700, 100, 700 - 78 - 2}, {1000, 100, 1000 - 322, 118}};
  for (const Case& c : cases) {
    // The height of the text line is given as -15, and its size without the sign is what counts.
    const platform::TPoint p = KigiConfirmPlace({c.x, c.y}, -15, 322, 78, 1024, 768);
    EXPECT_EQ(p.x, c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(p.y, c.wantY) << c.x << "," << c.y;
  }
}

// Gives each test a fresh editor and collects the texts of the message boxes, which are answered
// with OK at once.
class FindInEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    editor = platform::TProgramEditor::New();
    previousBox = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      messages.push_back(platform::ToUtf8(r.text));
      return platform::IDOK;
    });
  }
  void TearDown() override { platform::SetMessageBoxResponder(previousBox); }
  // Gives the selection as "line:column-line:column", counted from 0 with the end exclusive, so
  // one comparison checks all four numbers.
  std::string Selected() const {
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    editor->GetSelection(l1, c1, l2, c2);
    return std::to_string(l1) + ":" + std::to_string(c1) + "-" + std::to_string(l2) + ":" + std::to_string(c2);
  }
  std::unique_ptr<platform::TProgramEditor> editor;
  platform::MessageBoxResponder previousBox;
  std::vector<std::string> messages;
};

TEST_F(FindInEditor, TheFindDialogSelectsEachMatchAndSaysWhenThereIsNone) {
  editor->SetText("ab ab\nabc ab");
  TfindFrm find;
  find.ComboBox1.SetText("");
  EXPECT_FALSE(find.Button1Click(1));  // an empty text keeps the dialog open
  find.ComboBox1.SetText("ab");
  // This box asks for whole words, which is why the "abc" in the second line is no match below.
  find.CheckBox2.SetChecked(true);
  ASSERT_TRUE(find.Button1Click(1));
  editor->SetCaret(0, 3);
  ASSERT_TRUE(find.FindNext(*editor));
  EXPECT_EQ(Selected(), "0:3-0:5");
  ASSERT_TRUE(find.FindNext(*editor));  // "abc" is passed over
  EXPECT_EQ(Selected(), "1:4-1:6");
  EXPECT_FALSE(find.FindNext(*editor));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Строка 'ab' не найдена.");
  EXPECT_EQ(editor->CaretLine(), 1);  // the caret stays
  EXPECT_EQ(editor->CaretColumn(), 6);
  // Up, back to the start and past the first line.
  find.RadioButton1.SetChecked(true);
  find.RadioButton2.SetChecked(false);
  ASSERT_TRUE(find.Button1Click(1));
  // The caret still stands at 1:6, behind the last match, so the first step up finds that same
  // match again. The next steps pass over "abc" and reach the first line.
  for (const char* want : {"1:4-1:6", "0:3-0:5", "0:0-0:2"}) {
    ASSERT_TRUE(find.FindNext(*editor)) << want;
    EXPECT_EQ(Selected(), want);
  }
  EXPECT_FALSE(find.FindNext(*editor));
  EXPECT_EQ(messages.size(), 2u);
  // The text was accepted twice but stands in the history once.
  EXPECT_EQ(find.History(), std::vector<std::string>{"ab"});
}

TEST_F(FindInEditor, ColumnsCountTheBytesOfRussianText) {
  // The text is converted to a code page with one byte for each Russian letter, so "ab" starts at
  // column 6. In UTF-8 the three letters would take six bytes and it would start at 9.
  editor->SetText(platform::FromUtf8("! Шаг ab\nab"));
  TfindFrm find;
  find.ComboBox1.SetText("ab");
  ASSERT_TRUE(find.Button1Click(1));
  editor->SetCaret(0, 2);
  ASSERT_TRUE(find.FindNext(*editor));
  EXPECT_EQ(Selected(), "0:6-0:8");
  EXPECT_EQ(editor->CaretColumn(), 8);
  TreplaceFrm replace;
  replace.ComboBox1.SetText(platform::FromUtf8("Шаг"));
  replace.ComboBox2.SetText("x");
  ASSERT_TRUE(replace.Button1Click(1));
  editor->SetCaret(0, 0);
  // The return value is the number of replacements made.
  EXPECT_EQ(replace.ReplaceNext(*editor), 1);
  EXPECT_EQ(editor->Line(0), "! x ab");
}

TEST_F(FindInEditor, TheReplaceDialogGoesOnInTheLineAfterARejectedWord) {
  editor->SetText("abc ab\nab");
  TreplaceFrm replace;
  replace.ComboBox1.SetText("ab");
  replace.ComboBox2.SetText("XY");
  replace.CheckBox2.SetChecked(true);
  ASSERT_TRUE(replace.Button1Click(1));
  editor->SetCaret(0, 0);
  // "abc" is rejected as no whole word, and the search goes on behind it in the same line. Since
  // one replacement was asked for, the "ab" in the second line stays.
  EXPECT_EQ(replace.ReplaceNext(*editor), 1);
  EXPECT_EQ(editor->Line(0), "abc XY");
  EXPECT_EQ(editor->Line(1), "ab");
  // The caret ends behind the inserted text: 4 + 2 = 6.
  EXPECT_EQ(editor->CaretColumn(), 6);
  // The replacement texts have a history of their own.
  EXPECT_EQ(replace.ComboBox2.Items(), std::vector<std::string>{"XY"});
}

TEST_F(FindInEditor, ReplaceAllAsksUntilAllIsAnswered) {
  editor->SetText("a a\na\nb a");
  TreplaceFrm replace;
  replace.ComboBox1.SetText("a");
  replace.ComboBox2.SetText("aa");  // holds the text: never found again
  replace.CheckBox3.SetChecked(true);
  // Button 2 replaces all matches, button 1 only the next one. CheckBox3 makes each replacement
  // ask first.
  ASSERT_TRUE(replace.Button1Click(2));
  // Of the four matches the first is refused; the answer "all" to the second covers it and the two
  // after it without more questions. That gives 3 replacements, and two answers are enough.
  std::vector<int> answers = {platform::IDNO, platform::IDALL};
  int asked = 0;
  const auto previous = platform::SetModalFormResponder([&](platform::TForm& form, int& result) {
    EXPECT_EQ(platform::ToUtf8(form.Caption()), "Подтверждение");
    result = answers[static_cast<size_t>(asked++)];
  });
  editor->SetCaret(0, 0);
  EXPECT_EQ(replace.ReplaceNext(*editor), 3);
  platform::SetModalFormResponder(previous);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(editor->Text(), "a aa\naa\nb aa");
  // Up, once, cancelled: nothing changes.
  replace.RadioButton1.SetChecked(true);
  replace.RadioButton2.SetChecked(false);
  replace.ComboBox2.SetText("z");
  ASSERT_TRUE(replace.Button1Click(1));
  // The variable holds the responder that was set before, despite its name, and puts it back
  // below.
  const auto cancel = platform::SetModalFormResponder([](platform::TForm&, int& result) { result = platform::IDCANCEL; });
  EXPECT_EQ(replace.ReplaceNext(*editor), 0);
  platform::SetModalFormResponder(cancel);
  EXPECT_EQ(editor->Text(), "a aa\naa\nb aa");
  // Up, all, without asking: "a" into "aa" leaves no endless loop.
  replace.ComboBox2.SetText("aa");
  replace.CheckBox3.SetChecked(false);
  ASSERT_TRUE(replace.Button1Click(2));
  // From column 3 of "a aa" only the matches at columns 2 and 0 lie before the caret. The first
  // gives "a aaa", the second "aa aaa". Going on before the inserted text keeps its own "a" from
  // being found again.
  editor->SetCaret(0, 3);
  EXPECT_EQ(replace.ReplaceNext(*editor), 2);
  EXPECT_EQ(editor->Line(0), "aa aaa");
}

TEST_F(FindInEditor, TheDebuggerFindsTheWordAtTheCaretAndRepeatsTheLastSearch) {
  TFKigiDeb d;
  d.SetLines({"p1=x(1),y(2)", "p2=p1", "p12=p1"});
  TFKigiDebForm window(d, nullptr);
  d.OnChanged = [&window] { window.Refresh(); };
  window.Refresh();
  // The caret stands inside "p1", and the dialog takes the word around it as its text.
  window.Memo->SetCaret(0, 1);
  std::string shown;
  auto previous = platform::SetModalFormResponder([&](platform::TForm&, int& result) {
    shown = window.findFrm->ComboBox1.Text();
    // Whole words keep "p12" from matching, both in the search and in the replacement of all
    // further down.
    window.findFrm->CheckBox2.SetChecked(true);
    window.findFrm->Button1.OnClick();
    result = window.findFrm->ModalResult;
  });
  ASSERT_TRUE(window.Find());
  platform::SetModalFormResponder(previous);
  EXPECT_EQ(shown, "p1");
  EXPECT_EQ(window.SearchKind(), 1);
  int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
  window.Memo->GetSelection(l1, c1, l2, c2);
  // The "p1" under the caret begins before it and is passed over, so the first match is the one in
  // the second line.
  EXPECT_EQ(l1, 1);
  EXPECT_EQ(c1, 3);
  ASSERT_TRUE(window.FindNext());
  window.Memo->GetSelection(l1, c1, l2, c2);
  EXPECT_EQ(l1, 2);
  EXPECT_EQ(c1, 4);
  // The replace dialog took the find dialog's choices as it closed.
  EXPECT_TRUE(window.replaceFrm->CheckBox2.Checked());
  // Replace all from the top; the text goes back to the debugger.
  window.Memo->SetCaret(0, 0);
  previous = platform::SetModalFormResponder([&](platform::TForm&, int& result) {
    window.replaceFrm->ComboBox1.SetText("p1");
    window.replaceFrm->ComboBox2.SetText("q7");
    window.replaceFrm->Button2.OnClick();
    result = window.replaceFrm->ModalResult;
  });
  ASSERT_TRUE(window.Replace());
  platform::SetModalFormResponder(previous);
  EXPECT_EQ(window.SearchKind(), 2);
  // Read from the debugger and not from the editor, which shows that the replaced text was handed
  // back. "p12" is unchanged because the whole-word choice came over from the find dialog.
  EXPECT_EQ(d.Lines(), (std::vector<std::string>{"q7=x(1),y(2)", "p2=q7", "p12=q7"}));
  d.OnChanged = nullptr;
}

TEST(FindDialogs, AltWithAFieldsKeyFocusesTheField) {
  TreplaceFrm replace;
  replace.Form.Show();
  uint16_t key = 'F';
  replace.KeyDown(key, platform::ssAlt);
  // A key that the dialog has used is set to 0, so that it isn't typed into the field as well.
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(replace.ComboBox2.Focused());
  key = 'N';
  replace.KeyDown(key, platform::ssAlt);
  EXPECT_TRUE(replace.ComboBox1.Focused());
  key = 'N';
  replace.KeyDown(key, 0);  // without Alt: the key stays for the field
  EXPECT_EQ(key, 'N');
}

TEST(FindDialogs, TheEditorsKeysOpenTheDialogsAndRepeatTheSearch) {
  TFKigiDeb d;
  d.SetLines({"ab", "ab"});
  TFKigiDebForm window(d, nullptr);
  window.Refresh();
  window.Memo->SetCaret(0, 0);
  int shown = 0;
  const auto previous = platform::SetModalFormResponder([&](platform::TForm& form, int& result) {
    ++shown;
    // Tells the dialogs apart by the address of their form. The find dialog's pointer is tested
    // first, as it may still be empty; any other dialog is closed with 2, which cancels it.
    if (window.findFrm && &form == &window.findFrm->Form) {
      window.findFrm->ComboBox1.SetText("ab");
      window.findFrm->Button1.OnClick();
      result = window.findFrm->ModalResult;
    } else {
      result = 2;
    }
  });
  const auto box = platform::SetMessageBoxResponder([](const platform::MessageBoxRequest&) { return platform::IDOK; });
  // The key counts as handled even without an earlier search, but the caret stays and no dialog
  // opens.
  EXPECT_TRUE(window.EditorShortcut('L', platform::ssCtrl));  // nothing to repeat yet
  EXPECT_EQ(window.Memo->CaretColumn(), 0);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(window.EditorShortcut('F', platform::ssCtrl));
  EXPECT_EQ(window.Memo->CaretLine(), 0);
  EXPECT_EQ(window.Memo->CaretColumn(), 2);
  EXPECT_TRUE(window.EditorShortcut('L', platform::ssCtrl));
  EXPECT_EQ(window.Memo->CaretLine(), 1);
  EXPECT_TRUE(window.EditorShortcut('R', platform::ssCtrl));  // cancelled
  // One dialog for Ctrl+F and one for Ctrl+R; repeating the search with Ctrl+L shows none.
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(window.EditorShortcut('S', platform::ssAlt));
  EXPECT_TRUE(window.symbolsForm && window.symbolsForm->Form.Visible());
  // The modifiers must match exactly: Shift held as well makes it another key.
  EXPECT_FALSE(window.EditorShortcut('F', platform::ssCtrl | platform::ssShift));
  EXPECT_FALSE(window.EditorShortcut('Q', platform::ssCtrl));
  platform::SetModalFormResponder(previous);
  platform::SetMessageBoxResponder(box);
}

TEST(FindDialogs, TheFindDialogsPictureShowsItsFieldsAndChoices) {
  TfindFrm find;
  // The scene functions bring each window into a fixed state before its picture is compared with
  // the stored one.
  test::ShowFindScene(find);
  EXPECT_TRUE(kv::test::MatchesGolden(find.Form.Picture(), "kcad_find.png"));
  TreplaceFrm replace;
  test::ShowReplaceScene(replace);
  EXPECT_TRUE(kv::test::MatchesGolden(replace.Form.Picture(), "kcad_replace.png"));
  TReplaceConfirmBox box(test::ConfirmSceneText());
  test::ShowConfirmScene(box);
  EXPECT_TRUE(kv::test::MatchesGolden(box.Form.Picture(), "kcad_replace_confirm.png"));
}

}  // namespace
}  // namespace kv::cad
