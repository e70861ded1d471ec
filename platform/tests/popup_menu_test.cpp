// Pop-up menus: columns from item breaks, radio dots, choices.
#include <gtest/gtest.h>

#include "platform/popup_menu.h"

namespace kv::platform {
namespace {

// As the cases below show, a brk of 0 stays in the current column, 1 starts a new one, and 2
// starts one with a bar before it.
TMenuItem Item(const char* caption, int brk = 0, bool visible = true) {
  TMenuItem item;
  item.Caption = caption;
  item.Break = brk;
  item.Visible = visible;
  return item;
}

TEST(PopupMenu, BreaksStartColumnsOfTheVisibleItems) {
  // Columns hold indexes into the full item list, hidden items counted, so hiding item 0 still
  // yields {1} and {2}. A break on the first visible item opens no extra column and draws no bar:
  // breaks 2, 0, 1, 2 give {0, 1}, {2}, {3}, with a bar at the last alone.
  const struct {
    std::vector<TMenuItem> items;
    std::vector<std::vector<std::size_t>> columns;
    std::vector<bool> bars;
  } cases[] = {
      {{Item("a"), Item("b")}, {{0, 1}}, {false}},
      {{Item("a", 2), Item("b"), Item("c", 1), Item("d", 2)}, {{0, 1}, {2}, {3}}, {false, false, true}},
      // A break on a hidden item starts nothing; the next visible item keeps to its column.
      {{Item("a"), Item("b", 1, false), Item("c")}, {{0, 2}}, {false}},
      {{Item("a", 0, false), Item("b", 1), Item("c", 2)}, {{1}, {2}}, {false, true}},
      {{Item("a", 0, false)}, {}, {}},
  };
  for (const auto& c : cases) {
    const std::vector<TMenuColumn> got = MenuColumns(c.items);
    // Fatal on mismatch, because the loop indexes the expected lists by the size of the result.
    ASSERT_EQ(got.size(), c.columns.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].items, c.columns[i]) << i;
      EXPECT_EQ(got[i].bar, c.bars[i]) << i;
    }
  }
}

TEST(PopupMenu, ColumnsStandSideBySideAndRadioItemsShowADot) {
  const auto picture = [](std::vector<TMenuItem> items) {
    TPopupMenu menu;
    menu.Items = std::move(items);
    menu.Popup(10, 10);
    return menu.Picture();
  };
  const TBitmap one = picture({Item("First"), Item("Second"), Item("Third")});
  const TBitmap two = picture({Item("First"), Item("Second", 1), Item("Third")});
  ASSERT_FALSE(one.Empty());
  ASSERT_FALSE(two.Empty());
  EXPECT_GT(two.Width(), one.Width() + 20);
  // The tallest column now has two items instead of three.
  EXPECT_LT(two.Height(), one.Height());
  // A bar between the columns.
  EXPECT_GT(picture({Item("First"), Item("Second", 2), Item("Third")}).Width(), two.Width());

  // Both share one caption, so any difference between the pictures comes from the mark.
  TMenuItem radio = Item("Choice"), check = Item("Choice");
  radio.RadioItem = radio.Checked = check.Checked = true;
  const TBitmap dot = picture({radio}), tick = picture({check}), none = picture({Item("Choice")});
  const auto differ = [](const TBitmap& a, const TBitmap& b) {
    // Unequal sizes already count as a difference, and checking them first keeps the pixel loop
    // within both bitmaps.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return true;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (a.Pixel(x, y) != b.Pixel(x, y)) return true;
    return false;
  };
  EXPECT_TRUE(differ(dot, tick));
  EXPECT_TRUE(differ(dot, none));
  EXPECT_TRUE(differ(tick, none));
}

TEST(PopupMenu, AChosenRadioItemClearsItsGroupOnly) {
  TPopupMenu menu;
  int clicks = 0;
  // All three start checked, even the two sharing group 1, so the test can tell which marks the
  // choice clears.
  for (int g : {1, 1, 2}) {
    TMenuItem item = Item("r");
    item.RadioItem = item.Checked = true;
    item.GroupIndex = g;
    item.OnClick = [&] { ++clicks; };
    menu.Items.push_back(item);
  }
  // Choosing item 1 clears item 0 of the same group and leaves item 2 of group 2 alone; the chosen
  // item stays checked and its handler runs once.
  menu.Choose(1);
  EXPECT_FALSE(menu.Items[0].Checked);
  EXPECT_TRUE(menu.Items[1].Checked);
  EXPECT_TRUE(menu.Items[2].Checked);
  EXPECT_EQ(clicks, 1);
  // An index past the three items is ignored, and no handler runs.
  menu.Choose(7);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kv::platform
