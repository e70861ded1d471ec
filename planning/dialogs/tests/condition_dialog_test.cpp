// The condition editor: buttons and parameter references inserted at the caret, the check on
// "ОК" with test values in place of the references, and the undo through the recorded states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planning/dialogs/condition_dialog.h"
#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/tests/dialog_scenes.h"
#include "platform/message_box.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

// Message boxes are answered with OK by a responder that records their texts in boxes_, so no test
// waits for a person. The former responder is put back in TearDown, since this one captures the
// fixture.
class ConditionEditor : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return platform::IDOK;
    });
  }
  void TearDown() override { platform::SetMessageBoxResponder(previous_); }
  std::vector<std::string> boxes_;
  platform::MessageBoxResponder previous_;
};

// One parameter for each way a reference is replaced: a float and an integer by 1, a string by a
// quoted 1, a blob by nothing. The order counts too, as a test picks N by its index 2.
const std::vector<TTipParameter> kParameters = {
    {"D", "d", "float", "F"}, {"MAT", "m", "string", "S"}, {"N", "n", "integer", "I"}, {"PIC", "p", "blob", "B"}};

TEST_F(ConditionEditor, TheCheckReplacesReferencesByTestValues) {
  EXPECT_EQ(WithTestValues("#D# > 0 И #MAT# = \"x\" И #N# = #N#", kParameters), "1 > 0 И \"1\" = \"x\" И 1 = 1");
  // The reference is cut out and the 1 typed after it stays, which leaves "1 = 1".
  EXPECT_EQ(WithTestValues("#PIC#1 = 1", kParameters), "1 = 1") << "other types: the reference goes";
  struct TCase {
    const char* Condition;
    bool Passes;
  } cases[] = {
      {"#D# > 0 И #MAT# = \"Сталь\"", true},  // false with the test values, but a truth value
      {"#N# + 1", false},
      {"#MAT# = 1", false},
      {"#X# > 0", false},  // no parameter of the part: "#X#" is no literal
      {"", false},
  };
  // CheckedCondition returns the error message, so an empty result is a pass. "#N# + 1" turns into
  // 1 + 1, a number, and "#MAT# = 1" compares a text with a number; both are refused.
  for (const TCase& c : cases)
    EXPECT_EQ(CheckedCondition(W(c.Condition), kParameters).empty(), c.Passes) << c.Condition;
  EXPECT_EQ(CheckedCondition(W("#X# > 0"), kParameters), W("Ошибка в логическом выражении"));
  EXPECT_EQ(CheckedCondition("", kParameters), W("Ошибка в логическом выражении"));
}

TEST_F(ConditionEditor, OkClosesOnlyAfterAPassingCheck) {
  TfrmCondition w;
  w.SetParameters(kParameters);
  w.SetCondition("#N# + 1");
  w.OkClick();
  EXPECT_EQ(w.ModalResult(), mrNone) << "the dialog stays open";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], W("Ошибка в логическом выражении"));
  // The same dialog is used again, which shows that a refused check doesn't block a later OK. The
  // text becomes "1 > 1": false, yet a truth value, so it passes.
  w.Memo().SetText("#N# > 1");
  w.OkClick();
  EXPECT_EQ(w.ModalResult(), mrOk);
}

TEST_F(ConditionEditor, TheEditingButtonsSayWhatTheyInsert) {
  TfrmCondition w;
  const struct {
    const char* caption;
    const char* hint;
  } buttons[] = {{"(", "Открывающая скобка"}, {")", "Закрывающая скобка"}, {">", "Больше"}, {"<", "Меньше"},
                 {">=", "Больше или равно"}, {"<=", "Меньше или равно"}, {"=", "Равно"}, {"<>", "Не равно"},
                 {"И", "Логический оператор И"}, {"ИЛИ", "Логический оператор ИЛИ"}, {"\"Строка\"", "Ввод строки"},
                 {"Очистить", ""}};
  for (const auto& b : buttons) EXPECT_EQ(w.ButtonHint(W(b.caption)), W(b.hint)) << b.caption;
}

TEST_F(ConditionEditor, ButtonsAndReferencesGoToTheCaretAndUndoWalksBack) {
  TfrmCondition w;
  w.SetParameters(kParameters);
  w.SetCondition("");
  EXPECT_EQ(w.UndoList().Entries.size(), 1u) << "an empty initial condition changes nothing";
  EXPECT_FALSE(w.UndoButton().Enabled());
  // Index 2 is N, so the double click inserts "#N#".
  w.Grid().SetItemIndex(2);
  w.GridDoubleClick();
  // ButtonClick counts from 1 in the order of the captions in the hint test: 5 is ">=", 10 is
  // "ИЛИ", 11 is the string button and 12 clears.
  w.ButtonClick(5);   // " >= "
  w.ButtonClick(11);  // two quotes, the caret between them
  w.Memo().SendChar('a');
  EXPECT_EQ(w.Memo().Text(), "#N# >= \"a\"");
  // The caret is moved to the start to show that insertion follows it; afterwards it stands behind
  // the bracket, at 1.
  w.Memo().SetSelection(0, 0);
  w.ButtonClick(1);
  EXPECT_EQ(w.Memo().Text(), "(#N# >= \"a\"");
  EXPECT_EQ(w.Memo().SelStart(), 1);
  EXPECT_TRUE(w.UndoButton().Enabled());
  std::vector<std::string> seen;
  // Five edits followed the initial empty state, so five undos lead back to it and the button then
  // goes disabled.
  while (w.UndoButton().Enabled()) {
    w.Undo();
    seen.push_back(w.Memo().Text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"#N# >= \"a\"", "#N# >= \"\"", "#N# >= ", "#N#", ""}));
  w.ButtonClick(10);
  EXPECT_EQ(w.Memo().Text(), W(" ИЛИ "));
  w.ButtonClick(12);
  EXPECT_EQ(w.Memo().Text(), "");
}

TEST_F(ConditionEditor, TheUndoListKeepsTheLastHundredStates) {
  TfrmCondition w;
  w.SetCondition("");
  // The empty state and 150 presses make 151 states, of 0 to 150 brackets. The last hundred hold
  // 51 to 150, so undo stops at 51; the loop of 200 also shows that surplus undos do nothing.
  for (int i = 0; i < 150; ++i) w.ButtonClick(1);
  EXPECT_EQ(w.UndoList().Entries.size(), 100u);
  for (int i = 0; i < 200; ++i) w.Undo();
  EXPECT_EQ(w.Memo().Text(), std::string(51, '(')) << "the oldest states were dropped";
  EXPECT_FALSE(w.UndoButton().Enabled());
}

TEST_F(ConditionEditor, LooksAsDrawn) {
  auto w = test::ConditionEditorScene();
  w->Form().Show();
  EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), "planning_dialogs_condition_editor.png"));
}

}  // namespace
}  // namespace kv::planning
