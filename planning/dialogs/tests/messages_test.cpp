// The user tree and the message dialogs without a database: the tree's shape, the prefix search,
// check marks passed down and up, the reply's quoting, and the inspector's picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/messages.h"
#include "planning/dialogs/tests/dialog_scenes.h"
#include "platform/message_box.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

// The dialogs' handlers are called directly on trees filled from the shared scene users, so item
// numbers are fixed: 0 is the workplace, 1 and 2 its members, 3 and 4 the users outside it. Tests
// that expect a message box install a responder which records the text and answers OK, then
// restore the previous one. This helper turns a tree into short strings so that its whole layout
// can be compared at once. The picture tests show a scene first and then compare its picture with
// a stored image.
std::vector<std::string> Shape(const TUserTree& t) {
  std::vector<std::string> out;
  // One dot per level, then the text, the image number and "b" for a bold row: ".Иванов И.И.:4" is
  // a plain row at level 1 with image 4.
  for (const TListRow& r : t.Tree.Rows)
    out.push_back(std::string(static_cast<size_t>(r.Level), '.') + r.Cells[0] + ":" + std::to_string(r.Image) +
                  (r.Bold ? "b" : ""));
  return out;
}

TEST(UserTree, WorkplacesHoldTheirMembersAndRolesAreLeftOut) {
  TUserTree t;
  t.Fill(&test::SceneUsers());
  EXPECT_EQ(Shape(t), (std::vector<std::string>{W("Цех 1:0b"), W(".Иванов И.И.:4"), W(".Петров-Иванов:4"),
                                                W("Администратор:4"), W("Сидоров:4")}));
  EXPECT_EQ(t.Parent(2), 0);
  EXPECT_EQ(t.LocateUser("SID"), 4);
  // The successful search before this one moved the focus to item 4; a failed one returns -1 and
  // must leave it there.
  EXPECT_EQ(t.LocateUser("NOBODY"), -1);
  EXPECT_EQ(t.Focused(), 4) << "the focus stays where it was";
}

TEST(UserTree, SearchIsAPrefixSearchIgnoringLetterCase) {
  TUserTree t;
  t.Fill(&test::SceneUsers());
  EXPECT_EQ(t.FindFrom(0, W("иван")), 1);
  // The search runs from the given item to the end and does not wrap round, so item 1 is not found
  // from item 2.
  EXPECT_EQ(t.FindFrom(2, W("иван")), -1) << "Петров-Иванов does not begin with it";
  t.Focus(0);
  t.edFind.SetText(W("си"));
  // The field holds only "си" when the handler gets the key, so the handler itself has to search
  // for the text with the new letter added, "сид", to reach Сидоров.
  t.edFindKeyPress(W("д")[0]);
  EXPECT_EQ(t.Focused(), 4);
}

TEST(UserTree, FindingOnAsksBeforeStartingAgain) {
  std::vector<std::string> asked;
  const auto previous = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    asked.push_back(r.text);
    return platform::IDOK;
  });
  TUserTree t;
  t.Fill(&test::SceneUsers());
  t.Focus(1);
  t.edFind.SetText(W("иван"));
  // The search goes on after the focused item 1, finds no other match and asks; the OK from the
  // responder restarts it at the top, where it comes back to item 1.
  t.btFindClick();
  EXPECT_EQ(t.Focused(), 1) << "found again from the first item";
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], W("\"иван\" больше не найдено. Искать сначала?"));
  t.edFind.SetText(W("нет"));
  t.btFindClick();
  // With no match anywhere the box only reports, without offering to start again.
  EXPECT_EQ(asked.back(), W("\"нет\" больше не найдено."));
  platform::SetMessageBoxResponder(previous);
}

TEST(SendMessage, ChecksGoDownToMembersAndAnUncheckedMemberClearsItsGroup) {
  TfrmSendMes w;
  // Keeps FormShow from loading users itself, so the tree filled by hand stays and no database is
  // needed.
  w.FillOnShow = false;
  w.UserTree.Fill(&test::SceneUsers());
  w.FormShow();
  std::vector<TListRow>& rows = w.UserTree.Tree.Rows;
  w.UserTree.Tree.Toggle(0);
  EXPECT_TRUE(rows[1].Checked && rows[2].Checked);
  // Toggling a member off clears the group's mark, but the other member keeps its own.
  w.UserTree.Tree.Toggle(2);
  EXPECT_FALSE(rows[0].Checked);
  EXPECT_TRUE(rows[1].Checked);
}

TEST(SendMessage, AReplyQuotesTheMessage) {
  TfrmSendMes w;
  w.FillOnShow = false;
  w.UserTree.Fill(&test::SceneUsers());
  w.ReplyAuthorName = W("Иванов И.И.");
  w.ReplyTo = "IVANOV";
  w.ReplySubj = "Test";
  w.ReplyDate = "01.02.2013";
  w.ReplyText = "first\r\nsecond";
  // The reply fields must be set before this call, since it builds the subject, the quoted text
  // and the checked addressee from them.
  w.FormShow();
  EXPECT_EQ(w.EditSubj.Text(), "Re:Test");
  // Two empty lines are left on top for the answer. The heading gives the author's code, not the
  // name, and each line of the original gets its own ">> ".
  EXPECT_EQ(w.Memo1.Lines(), (std::vector<std::string>{"", "", W(">> Автор сообщения: IVANOV, 01.02.2013."),
                                                       ">> first", ">> second"}));
  EXPECT_TRUE(w.UserTree.Tree.Rows[1].Checked) << "the author is checked";
  EXPECT_EQ(w.UserTree.Focused(), 1);
}

TEST(MessageInspector, AFailingHandlerShowsItsErrorAndTheDialogStays) {
  std::vector<std::string> boxes;
  const auto previous = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    boxes.push_back(r.text);
    return platform::IDOK;
  });
  TfrmMessage w("IVANOV");
  w.fmTopicMes1.Append({{"1", "ADMIN", "01.02.2013", "Test", "A", false}});
  // The list needs a size before a mouse position can fall on a row; the click below lands on the
  // first one.
  w.fmTopicMes1.ElTree1.SetBounds(8, 56, 764, 190);
  // A click on the message: reading it needs the project database, which is not there.
  w.fmTopicMes1.ElTree1.DispatchMouseDown(platform::mbLeft, 0, 20, 19 + 8);
  EXPECT_EQ(w.fmTopicMes1.ElTree1.ItemIndex(), 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "no project database");
  // The handler's error ends in a message box and goes no further: the clicked row stays selected
  // and the dialog is not closed.
  EXPECT_EQ(w.ModalResult(), mrNone);
  platform::SetMessageBoxResponder(previous);
}

TEST(MessageInspector, LooksAsDrawn) {
  auto w = test::MessageInspectorScene();
  w->Form().Show();
  EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), "planning_dialogs_message_inspector.png"));
}

TEST(StateChange, LooksAsDrawnWithItsWarning) {
  auto w = test::StateChangeWarningScene();
  w->Form().Show();
  EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), "planning_dialogs_state_change.png"));
}

TEST(FindDialog, LooksAsDrawn) {
  auto w = test::FindScene();
  w->Form().Show();
  EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), "planning_dialogs_find.png"));
}

}  // namespace
}  // namespace kv::planning
