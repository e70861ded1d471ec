#include "launcher/sk_combo_hint.h"

#include <gtest/gtest.h>

#include "platform/colors.h"

namespace kv::launcher {
namespace {

struct ComboHint : ::testing::Test {
  void SetUp() override {
    box.SetBounds(30, 40, 80, 21);
    box.SetStyle(platform::csOwnerDrawFixed);
    box.AddItem("ab");
    box.AddItem("an item far wider than the box itself");
    box.AddItem("cd");
    box.AddItem("another item far wider than the box");
  }
  platform::TBitmap list{200, 100};
  TSkComboHint box;
};

TEST_F(ComboHint, AWideSelectedItemShowsInFullUnderItsLine) {
  EXPECT_EQ(box.VisibleWidth(), 80 - TSkComboHint::kHThumbWidth);
  box.DropDown();
  box.PaintList(list.Canvas(), 0);
  EXPECT_EQ(box.HintWindow(), nullptr);  // narrow enough
  box.PaintList(list.Canvas(), 1);
  ASSERT_NE(box.HintWindow(), nullptr);
  platform::THintWindow& hint = *box.HintWindow();
  EXPECT_TRUE(hint.Visible());
  EXPECT_EQ(hint.Text(), "an item far wider than the box itself");
  EXPECT_EQ(hint.Left(), 31);
  EXPECT_EQ(hint.Top(), 40 + TSkComboHint::kItemHeight + box.Height() + 1);
  EXPECT_EQ(hint.Width(), box.TextWidth() + 10);
  EXPECT_GT(box.TextWidth(), box.VisibleWidth());
  // A frame in the hint's text colour round the info colour.
  const platform::TBitmap shot = hint.Picture();
  EXPECT_EQ(shot.Pixel(0, 0), platform::ColorToRGB(platform::clInfoText));
  EXPECT_EQ(shot.Pixel(2, 1), platform::ColorToRGB(platform::clInfoBk));
  // Another wide item: the old hint goes, a new one shows.
  box.PaintList(list.Canvas(), 3);
  ASSERT_NE(box.HintWindow(), nullptr);
  EXPECT_EQ(box.HintWindow()->Text(), "another item far wider than the box");
  // A narrow one: none.
  box.PaintList(list.Canvas(), 2);
  EXPECT_FALSE(box.HintWindow()->Visible());
  // The box draws the lines of its other styles itself: no hint.
  box.SetStyle(platform::csDropDownList);
  box.PaintList(list.Canvas(), 1);
  EXPECT_FALSE(box.HintWindow()->Visible());
}

TEST_F(ComboHint, ClosingTheListHidesTheHintWithoutItsOwnEvent) {
  int closeUps = 0;
  box.OnCloseUp = [&] { ++closeUps; };
  box.DropDown();
  box.PaintList(list.Canvas(), 1);
  box.CloseUp();
  EXPECT_FALSE(box.DroppedDown());
  EXPECT_FALSE(box.HintWindow()->Visible());
  EXPECT_EQ(closeUps, 0);
  // A closed list shows no hint, and a wider box follows its new width.
  box.PaintList(list.Canvas(), 1);
  EXPECT_FALSE(box.HintWindow()->Visible());
  box.SetBounds(30, 40, 400, 21);
  EXPECT_EQ(box.VisibleWidth(), 400 - TSkComboHint::kHThumbWidth);
  box.DropDown();
  box.PaintList(list.Canvas(), 1);
  EXPECT_FALSE(box.HintWindow()->Visible());
}

}  // namespace
}  // namespace kv::launcher
