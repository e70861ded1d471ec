#include "platform/list_box_control.h"

#include <gtest/gtest.h>

#include "platform/virtual_keys.h"

namespace kv::platform {
namespace {

struct ListBox : ::testing::Test {
  void SetUp() override {
    box.SetBounds(0, 0, 120, 100);
    box.SetItemHeight(15);
    box.SetItems({"alpha", "beta", "\xE3\xE0\xEC\xEC\xE0", "delta"});
    box.OnClick = [this] { ++clicks; };
  }
  // A click in the middle of item `i`.
  void ClickItem(int i, unsigned shift = 0) { box.ClickAt(40, 1 + i * 15 + 7, shift); }
  std::string Chosen() const {
    std::string out;
    for (int i = 0; i < box.Count(); ++i) out += box.Selected(i) ? '1' : '0';
    return out;
  }
  TListBoxControl box;
  int clicks = 0;
};

TEST_F(ListBox, OneItemChosenByClickKeyOrProgram) {
  EXPECT_EQ(box.Items()[2], "\xE3\xE0\xEC\xEC\xE0");
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(box.ItemAtPos(40, 1 + 3 * 15 + 2), 3);
  EXPECT_EQ(box.ItemAtPos(40, 1 + 4 * 15 + 2), -1);  // below the last item
  ClickItem(1);
  EXPECT_EQ(box.ItemIndex(), 1);
  EXPECT_EQ(Chosen(), "0100");
  ClickItem(3);
  EXPECT_EQ(box.ItemIndex(), 3);
  EXPECT_EQ(Chosen(), "0001");
  EXPECT_EQ(clicks, 2);
  box.SendKey(VK_UP);
  EXPECT_EQ(box.ItemIndex(), 2);
  EXPECT_EQ(clicks, 3);
  // The program's choice is no click; new items clear it.
  box.SetItemIndex(0);
  EXPECT_EQ(Chosen(), "1000");
  box.SetItemIndex(-1);
  EXPECT_EQ(box.ItemIndex(), -1);
  box.SetItemIndex(1);
  box.SetItems({"x", "y"});
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_EQ(clicks, 3);
  // A disabled list takes no clicks.
  box.SetEnabled(false);
  ClickItem(0);
  EXPECT_EQ(box.ItemIndex(), -1);
}

TEST_F(ListBox, MultiSelectionWithAndWithoutExtendedSelect) {
  const struct {
    bool extended;
    unsigned secondShift;
    const char* chosen;
  } cases[] = {{false, 0, "1010"}, {true, 0, "0010"}, {true, ssCtrl, "1010"}, {true, ssShift, "1110"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    box.SetMultiSelect(true);
    box.SetExtendedSelect(c.extended);
    box.SetItems({"a", "b", "c", "d"});
    ClickItem(0);
    ClickItem(2, c.secondShift);
    EXPECT_EQ(Chosen(), c.chosen);
    EXPECT_EQ(box.ItemIndex(), 2);  // the item with the focus
  }
  // Without extended selection a second click takes an item out again.
  box.SetExtendedSelect(false);
  ClickItem(0);
  EXPECT_EQ(Chosen(), "0110");
  box.SetSelected(3, true);
  EXPECT_EQ(Chosen(), "0111");
}

}  // namespace
}  // namespace kv::platform
