// The state change dialog without a database: what the warning says for a final state and for
// states without the right, the choice it hands back, and the owner-drawn list (allowed states
// bold, the others grey italic).
#include <gtest/gtest.h>

#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/status_dialogs.h"
#include "platform/message_box.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

TEST(StateChange, TheWarningAndTheChoice) {
  struct TCase {
    std::vector<TNextStatus> Rows;
    const char* Warning;  // UTF-8; empty: the list shows
    int Chosen;
  } cases[] = {
      {{}, "Это состояние документа конечное. Переход в следующее состояние невозможно!", -1},
      {{{"C", {false, ""}}}, "У вас нет прав для перевода документа в следующее состояние!", -1},
      {{{"A", {true, ""}}, {"B", {true, "ON_B"}}, {"C", {false, ""}}}, "", 0},
  };
  for (const TCase& c : cases) {
    TfrmChStatus w;
    w.Fill("Doc", "NEW", c.Rows, "Plan");
    EXPECT_EQ(w.Label1.Visible(), *c.Warning != 0);
    EXPECT_EQ(w.cbNextStatus.Visible(), *c.Warning == 0);
    if (*c.Warning) {
      EXPECT_EQ(w.Label1.Caption(), W(c.Warning));
    }
    EXPECT_EQ(w.Chosen(), c.Chosen);
  }
  std::vector<std::string> boxes;
  const auto previous = platform::SetMessageBoxResponder([&](const platform::MessageBoxRequest& r) {
    boxes.push_back(r.caption + ":" + r.text);
    return platform::IDOK;
  });
  TfrmChStatus w;
  w.Fill("Doc", "NEW", cases[2].Rows, "Plan");
  w.cbNextStatus.Choose(2);
  EXPECT_EQ(w.Chosen(), -1) << "a forbidden state is never handed back";
  EXPECT_EQ(w.cbNextStatus.ItemIndex(), 2) << "the selection stays";
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "Plan:" + W("У вас нет прав для перевода документа в это состояние!"));
  w.cbNextStatus.Choose(1);
  EXPECT_EQ(w.Chosen(), 1);
  EXPECT_EQ(boxes.size(), 1u);
  platform::SetMessageBoxResponder(previous);
}

TEST(StateChange, TheListDrawsRightsAsTheyAre) {
  TfrmChStatus w;
  w.Fill(W("Чертёж вала"), "NEW", {{"APPROVED", {true, ""}}, {"CHECK", {true, ""}}, {"ARCHIVE", {false, ""}}}, "Plan");
  w.Form().Show();
  w.cbNextStatus.DropDown();
  EXPECT_TRUE(kv::test::MatchesGolden(w.cbNextStatus.ListPicture(0), "planning_dialogs_state_list.png"));
  w.cbNextStatus.CloseUp();
}

}  // namespace
}  // namespace kv::planning
