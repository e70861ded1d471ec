// The workplace table and list, and the login dialog's password field following the focused
// entry, without a database.
#include <gtest/gtest.h>

#include "planning/dialogs/dialog_texts.h"
#include "planning/dialogs/login.h"
#include "planning/dialogs/tests/dialog_scenes.h"
#include "tests/support/golden_image.h"

namespace kv::planning {
namespace {

// Workplaces travel as one flat text of cells split by this separator, four cells to a row with
// the type last; the tests follow that text into TRMTable and then into the chooser's list. The
// login tests fill the user tree from the shared scene instead of a database. The separator is a
// string of its own because a letter such as B written straight after \x01 in a literal would be
// read as part of the hex escape.
const std::string S = "\x01";

// Rows are counted from whole groups of four: three cells make no row, and nine cells whose last
// is empty make two.
TEST(WorkplaceTable, CellsRowsAndTypes) {
  struct TCase {
    std::string Text;
    int Rows;
  } cases[] = {
      {"", 0},
      {"A" + S + "x" + S + "y" + S + "0", 1},
      {"A" + S + "x" + S + "y" + S + "0" + S, 1},  // the empty last cell makes no row
      {"A" + S + "x" + S + "y" + S + "0" + S + "B" + S + "x" + S + "y" + S + "1" + S, 2},
      {"A" + S + "x" + S + "y", 0},
  };
  for (const TCase& c : cases) {
    TRMTable t;
    t.CreateFromText(c.Text);
    EXPECT_EQ(t.RowCount, c.Rows) << c.Text.size();
  }
  TRMTable t;
  t.CreateFromText("A" + S + S + S + "2" + S + "B" + S + S + S + "x" + S + "C" + S + S + S + "-0");
  EXPECT_EQ(t.Cells.size(), 12u);
  EXPECT_EQ(t.FirstCell(1), "B");
  EXPECT_EQ(t.RowType(0), 2);
  EXPECT_EQ(t.RowType(1), -1) << "not a number";
  EXPECT_EQ(t.RowType(2), 0);
  EXPECT_EQ(t.RowType(3), -1) << "outside the table";
}

// The second cell of a listed row is the workplace's number in the whole table, not its place in
// the list. Shop 2 is row 2 of the text but item 1 of the list, since Store has another type and
// is skipped. "Bad" is left out as well, its type not being a number.
TEST(WorkplaceTable, TheListHoldsTheTypeAndSelectsTheCurrentOne) {
  const std::string text = "Shop 1" + S + S + S + "0" + S + "Store" + S + S + S + "1" + S + "Shop 2" + S + S + S + "0" +
                           S + "Bad" + S + S + S + "x";
  TfrmRMList form;
  EXPECT_TRUE(FillWorkplaceList(form, text, 0, 2));
  ASSERT_EQ(form.ElTree1.Rows.size(), 2u);
  EXPECT_EQ(form.ElTree1.Rows[1].Cells, (std::vector<std::string>{"Shop 2", "2"}));
  EXPECT_EQ(form.ElTree1.ItemIndex(), 1);
  TfrmRMList other;
  EXPECT_FALSE(FillWorkplaceList(other, text, 0, 1)) << "1 is a workplace of another type";
  EXPECT_EQ(other.ElTree1.ItemIndex(), -1);
}

// Moving the focus alone must switch both the password field and OK, with no click or key in
// between.
TEST(LoginDialog, ThePasswordIsForUsersOnly) {
  TfrmLogin w;
  w.UserTree.Fill(&test::SceneUsers());
  w.UserTree.Focus(0);  // the workplace group
  EXPECT_FALSE(w.edPassword.Enabled());
  EXPECT_FALSE(w.btOk->Enabled());
  w.UserTree.Focus(1);
  EXPECT_TRUE(w.edPassword.Enabled());
  EXPECT_TRUE(w.btOk->Enabled());
}

TEST(LoginDialog, LooksAsDrawn) {
  auto w = test::LoginScene();
  w->Form().Show();
  EXPECT_TRUE(kv::test::MatchesGolden(w->Picture(), "planning_dialogs_login.png"));
}

}  // namespace
}  // namespace kv::planning
