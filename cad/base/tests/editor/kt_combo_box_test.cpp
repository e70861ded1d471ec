#include "cad/base/kt_combo_box.h"

#include <gtest/gtest.h>

#include "graphics/gradient_painters.h"
#include "platform/colors.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

TEST(KtComboBox, FixedHeightOnFirstSizing) {
  TKTComboBox box;
  box.SetBounds(0, 0, 120, 30);
  EXPECT_EQ(box.FixedHeight(), 21);
  EXPECT_EQ(box.Height(), 21);
  EXPECT_EQ(box.EditHeight(), 15);
  box.SetSize(120, 40);  // the constraints keep it
  EXPECT_EQ(box.Height(), 21);
  box.SetFixedHeight(24);
  EXPECT_EQ(box.Height(), 24);
  EXPECT_EQ(box.EditHeight(), 18);
  TKTComboBox plain;
  plain.SetBevelKind(sbkFlat);
  plain.SetBounds(0, 0, 120, 30);
  EXPECT_EQ(plain.FixedHeight(), 0);
  EXPECT_EQ(plain.Height(), 30);
}

TEST(KtComboBox, ListFitsItsWidestItemOnce) {
  TKTComboBox box;
  box.SetBounds(0, 0, 80, 21);
  box.SetRedraw(false);
  for (int i = 0; i < 100; ++i) box.AddItem(i == 42 ? "a much longer item than the others" : "item");
  EXPECT_EQ(box.FitCount(), 0);
  box.SetRedraw(true);
  EXPECT_EQ(box.FitCount(), 1);
  platform::TBitmap m(1, 1);
  m.Canvas().Font() = box.Font();
  const int widest = m.Canvas().TextWidth("a much longer item than the others");
  EXPECT_EQ(box.DroppedWidth(), widest + 7 + 17);  // more items than DropDownCount: room for the scroll bar
  box.DropDown();
  EXPECT_EQ(box.FitCount(), 1);  // still fitted
  EXPECT_EQ(box.ListBounds().Height(), 8 * TCustomKTComboBox::kItemHeight + 2);
  box.ClearItems();
  box.AddItem("x");  // outside a redraw pause every addition fits
  EXPECT_EQ(box.FitCount(), 2);
  EXPECT_EQ(box.DroppedWidth(), m.Canvas().TextWidth("x") + 7);
}

TEST(KtComboBox, ButtonTilesAndArrows) {
  TKTComboBox box;
  box.SetBounds(0, 0, 100, 21);
  const platform::TRect b = box.ButtonRect();
  EXPECT_EQ(b, (platform::TRect{100 - 2 - 17, 2, 98, 19}));
  // The arrow's first row: n = 8 pixels from left + 8 - 4, a third of the way down + 2.
  const int ax = b.left + 4, ay = b.top + b.Height() / 3 + 2;
  box.Repaint();
  EXPECT_EQ(box.Surface().Pixel(ax, ay), ColorScale(platform::clBtnShadow, 0.4));
  EXPECT_EQ(box.Surface().Pixel(b.left, b.top), platform::ColorToRGB(platform::clBtnShadow));  // outline
  const platform::TColor normal = box.Surface().Pixel(b.left + 8, b.bottom - 3);
  box.SetEnabled(false);
  box.Repaint();
  EXPECT_EQ(box.Surface().Pixel(ax, ay), ColorScale(platform::clBtnShadow, 0.8));
  EXPECT_NE(box.Surface().Pixel(b.left + 8, b.bottom - 3), normal);  // the disabled tile
  EXPECT_TRUE(test::MatchesGolden(box.Surface(), "kt_combo_box_disabled.png"));
  box.SetEnabled(true);
  box.DispatchMouseEnter();
  box.Repaint();
  EXPECT_EQ(box.Surface().Pixel(ax, ay), ColorScale(platform::clBtnShadow, 0.6));  // hot
  box.DispatchMouseDown(platform::mbLeft, platform::ssLeft, b.left + 5, 10);
  EXPECT_TRUE(box.DroppedDown());
  box.Repaint();
  EXPECT_FALSE(box.Pressed());  // cleared once the list is down
  EXPECT_EQ(box.Surface().Pixel(ax, ay), ColorScale(platform::clBtnShadow, 0.4));  // the normal tile while open
}

TEST(KtComboBox, ThePlatformsBoxHoldsTheChoiceAndTheListFitsAfterOnDropDown) {
  TKTComboBox box;
  box.SetStyle(csDropDownList);
  box.SetBounds(0, 0, 80, 21);
  box.SetItems({"one", "two"});
  const std::string wide = "an item wider than the box";
  box.OnDropDown = [&] { box.AddItem(wide); };
  int changes = 0;
  box.OnChange = [&] { ++changes; };
  const platform::TRect b = box.ButtonRect();
  box.DispatchMouseDown(platform::mbLeft, platform::ssLeft, b.left + 3, 10);
  ASSERT_TRUE(box.DroppedDown());
  platform::TBitmap m(1, 1);
  m.Canvas().Font() = box.Font();
  EXPECT_EQ(box.DroppedWidth(), m.Canvas().TextWidth(wide) + 7);
  EXPECT_EQ(box.ListBounds().Width(), box.DroppedWidth());
  box.Choose(1);
  box.CloseUp();
  EXPECT_FALSE(box.DroppedDown());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(box.Text(), "two");
  box.SetText("one");  // a list without an edit takes a text of its items only
  EXPECT_EQ(box.ItemIndex(), 0);
  box.SetText("none");
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(changes, 1);
  // The choice is written in the edit part, left of the button.
  box.SetItemIndex(2);
  const platform::TBitmap shown = box.Picture();
  int ink = 0;
  for (int y = 3; y < 18; ++y)
    for (int x = 3; x < b.left; ++x) ink += shown.Pixel(x, y) == platform::ColorToRGB(platform::clWindowText);
  EXPECT_GT(ink, 10);
}

}  // namespace
}  // namespace kv::cad
