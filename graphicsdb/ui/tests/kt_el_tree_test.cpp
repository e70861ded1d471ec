// The segment tree's selecting by mouse against the plain tree control's.
#include <gtest/gtest.h>

#include "graphicsdb/ui/kt_el_tree.h"

namespace kv {
namespace {

using platform::ssCtrl;
using platform::TTreeNode;

// Root "\" with children A and B, A with A1: rows 0 "\", 1 "A", 2 "A1", 3 "B".
class KtElTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both controls get the same items and settings, so a different outcome for the same clicks
    // comes from the overrides alone.
    for (platform::TTreeControl* t : {static_cast<platform::TTreeControl*>(&tree), &plain}) Fill(*t);
  }
  static void Fill(platform::TTreeControl& t) {
    TTreeNode* root = t.Items.AddItem("\\");
    root->Expanded = true;
    TTreeNode* a = root->AddChild("A");
    a->Expanded = true;
    a->AddChild("A1");
    root->AddChild("B");
    // Adding by click depends on both settings; without them MouseDown leaves the flag alone and
    // the tree behaves like the plain control.
    t.MultiSelect = true;
    t.SelectionMode = 1;
  }
  static TTreeNode* Row(platform::TTreeControl& t, int n) { return t.VisibleItems()[static_cast<size_t>(n)]; }
  // A click on the text of row n.
  static void ClickText(platform::TTreeControl& t, int n, unsigned shift = 0) {
    // Steps past the indentation and the image to land 2 pixels into the text. For an item of
    // level 1 that is 2 * Indent + ImageWidth + 2; vertically, row 3 is hit 3 pixels below its top
    // edge.
    const int x = (t.Level(Row(t, n)) + 1) * t.Indent + t.ImageWidth + 2;
    t.MouseDown(platform::mbLeft, shift, x, n * t.ItemHeight + 3);
  }
  static std::vector<std::string> Names(const platform::TTreeControl& t) {
    std::vector<std::string> out;
    for (TTreeNode* n : t.Selection()) out.push_back(n->Text);
    return out;
  }
  TKtElTree tree;
  platform::TTreeControl plain;
};

TEST_F(KtElTreeTest, ClicksAddToTheSelectionAndCtrlClickTakesOut) {
  ClickText(plain, 1);
  ClickText(plain, 3);
  EXPECT_EQ(Names(plain), std::vector<std::string>{"B"}) << "the plain control clears first";

  ClickText(tree, 1);
  ClickText(tree, 3);
  EXPECT_EQ(Names(tree), (std::vector<std::string>{"A", "B"}));
  ClickText(tree, 1, ssCtrl);
  EXPECT_EQ(Names(tree), std::vector<std::string>{"B"}) << "Ctrl+click deselects and keeps the rest";
  EXPECT_EQ(tree.ClickSelecting(), 0) << "the flag is back after the click";
}

TEST_F(KtElTreeTest, ClickPartsThatDoNotSelectClearAsThePlainControlDoes) {
  ClickText(tree, 1);
  ClickText(tree, 3);
  // The rest of the row selects only with FullRowSelect: the plain behaviour clears first.
  tree.MouseDown(platform::mbLeft, 0, tree.Sections[0].Width - 2, 2 * tree.ItemHeight + 3);
  // The click lies 2 pixels inside the section's right edge, beyond the text, so A and B are
  // cleared before A1 is selected. With FullRowSelect the same spot selects, and B joins A1.
  EXPECT_EQ(Names(tree), std::vector<std::string>{"A1"});
  tree.FullRowSelect = true;
  tree.MouseDown(platform::mbLeft, 0, tree.Sections[0].Width - 2, 3 * tree.ItemHeight + 3);
  EXPECT_EQ(Names(tree), (std::vector<std::string>{"A1", "B"}));
}

TEST_F(KtElTreeTest, EmptySpaceOnOneLevelSelectsTheParent) {
  tree.MultiSelectLevel0 = true;
  tree.AlwaysKeepSelection = true;
  ClickText(tree, 2);
  // Twenty rows down is far below the four rows, so no item is hit and the focus change arrives
  // with a null item.
  tree.MouseDown(platform::mbLeft, 0, 10, 20 * tree.ItemHeight);
  EXPECT_EQ(Names(tree), std::vector<std::string>{"A"});
  EXPECT_EQ(tree.Focused(), Row(tree, 1));
  // Several selected: one of them is kept, through its parent.
  ClickText(tree, 2);
  // A is still selected from the step before, so these clicks make it A, A1 and B. The check is on
  // the count, since one item has to remain whichever comes first.
  ClickText(tree, 3);
  tree.MouseDown(platform::mbLeft, 0, 10, 20 * tree.ItemHeight);
  EXPECT_EQ(tree.SelectedCount(), 1u);
  // The root alone has no parent: it stays.
  tree.DoClearSelection();
  ClickText(tree, 0);
  tree.MouseDown(platform::mbLeft, 0, 10, 20 * tree.ItemHeight);
  EXPECT_EQ(Names(tree), std::vector<std::string>{"\\"});
}

TEST_F(KtElTreeTest, EmptySpaceElsewhereClearsOrKeeps) {
  ClickText(tree, 1);
  tree.MouseDown(platform::mbLeft, 0, 10, 20 * tree.ItemHeight);
  // With neither setting on, the null focus change clears both the selection and the focus.
  EXPECT_EQ(tree.SelectedCount(), 0u);
  tree.AlwaysKeepSelection = true;
  ClickText(tree, 1);
  tree.MouseDown(platform::mbLeft, 0, 10, 20 * tree.ItemHeight);
  EXPECT_EQ(Names(tree), std::vector<std::string>{"A"}) << "kept, not moved, off the one-level mode";
}

TEST_F(KtElTreeTest, CtrlClickOutsideThePartsTogglesEnabledItemsOnly) {
  // An x of 2 falls in the indentation, which is part 0: the selecting branch is skipped and the
  // toggle after the inherited handler does the work. Once B is disabled the click ends before
  // that handler.
  const int y = 3 * tree.ItemHeight + 3;  // row B, in its indentation
  tree.MouseDown(platform::mbLeft, ssCtrl, 2, y);
  EXPECT_EQ(Names(tree), std::vector<std::string>{"B"});
  tree.MouseDown(platform::mbLeft, ssCtrl, 2, y);
  EXPECT_EQ(tree.SelectedCount(), 0u);
  tree.SetEnabled(Row(tree, 3), false);
  tree.MouseDown(platform::mbLeft, ssCtrl, 2, y);
  EXPECT_EQ(tree.SelectedCount(), 0u);
}

}  // namespace
}  // namespace kv
