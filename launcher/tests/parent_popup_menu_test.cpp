/*
 * Builds a popup menu from a structure in an in-memory store and checks what a choice writes back
 * and sends. Root properties give the structure's number and the item count; a choice saves the
 * items and the count, then fills the message structure and calls the routine named in the
 * window's structure. A callback on root records property changes, so that a silent write can be
 * told from a notified one.
 */
#include "launcher/parent_popup_menu.h"

#include <gtest/gtest.h>

#include "launcher/tests/fake_structs.h"
#include "platform/message_box.h"
#include "runtime/model/class_model.h"

namespace kv::launcher {
namespace {

constexpr int32_t kPopUpMessage = 3, kPopUpWin = 4, kPopUpMenu = 9;

struct PopUp : ::testing::Test {
  void SetUp() override {
    root = new TKClass(nullptr, &table);
    table.Add(root);
    root->SetInteger(root->AddProperty("NPopUpMenu", 1), kPopUpMenu);
    root->SetInteger(root->AddProperty("TopPopUpMenu", 1), 3);
    root->SetChangeCallback([](void* self, const char* n) { static_cast<PopUp*>(self)->changes.emplace_back(n); },
                            this);
    // Menu item i is element i + 1, with tag 10 * (i + 1). The items are radio items of one group,
    // 0, so choosing one unchecks the one checked before.
    for (int e = 1; e <= 3; ++e) {
      s.strs[{kPopUpMenu, e, "Caption", 1}] = "Item" + std::to_string(e);
      s.strs[{kPopUpMenu, e, "Hint", 1}] = "";
      for (const char* f : {"Visible", "Break", "Checked", "Default", "GroupIndex", "RadioItem", "Tag"})
        s.ints[{kPopUpMenu, e, f, 1}] = 0;
      s.ints[{kPopUpMenu, e, "Visible", 1}] = 1;
      s.ints[{kPopUpMenu, e, "RadioItem", 1}] = 1;
      s.ints[{kPopUpMenu, e, "Tag", 1}] = 10 * e;
    }
    s.ints[{kPopUpMenu, 1, "Checked", 1}] = 1;
    s.strs[{kPopUpWin, 1, "HandlerWin", 1}] = "OnWin";
    for (const char* f : {"Action", "Owner", "Tag"}) s.ints[{kPopUpMessage, 1, f, 1}] = 0;
    form.MessageStruct = kPopUpMessage;
    builder.WinStruct = kPopUpWin;
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
    BusyCount() = 0;
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(boxes);
    table.DestroyAll();
  }
  FakeStructs s;
  TStructAccess access{s.Fields()};
  StubForm form;
  std::vector<std::string> routines, shown, changes;
  platform::TPopupMenu menu;
  TParentPopUpMenu builder{form, access, [this](std::string_view r) { routines.emplace_back(r); }, menu};
  TClassTable table;
  TKClass* root = nullptr;
  platform::MessageBoxResponder boxes;
};

TEST_F(PopUp, AChoiceWritesEveryItemAndTheCountWithoutTheCallbackThenCallsTheHandler) {
  ASSERT_TRUE(builder.Build(root));
  ASSERT_EQ(menu.Items.size(), 3u);
  EXPECT_EQ(menu.Items[1].Caption, "Item2");
  EXPECT_TRUE(menu.Items[0].Checked);
  // Items are saved from the menu as it stands, so the count written back falls from 3 to 2.
  menu.Items.pop_back();  // the menu now holds two items
  menu.Choose(1);
  // The radio group moved its check, and the structure holds it.
  EXPECT_EQ((s.ints[{kPopUpMenu, 1, "Checked", 1}]), 0);
  EXPECT_EQ((s.ints[{kPopUpMenu, 2, "Checked", 1}]), 1);
  EXPECT_EQ(root->GetIntegerByName("TopPopUpMenu", -1), 2);
  // The count property has just changed from 3 to 2, yet the callback heard nothing.
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(routines, std::vector<std::string>{"OnWin"});
  EXPECT_EQ((s.ints[{kPopUpMessage, 1, "Action", 1}]), actClick);
  EXPECT_EQ((s.ints[{kPopUpMessage, 1, "Owner", 1}]), ownPopUpMenu);
  EXPECT_EQ((s.ints[{kPopUpMessage, 1, "Tag", 1}]), 20);
}

TEST_F(PopUp, AnUnreadableFieldIsReportedAndTheItemStillAdded) {
  s.ints.erase({kPopUpMenu, 2, "Visible", 1});
  s.ints.erase({kPopUpMenu, 2, "GroupIndex", 1});
  ASSERT_TRUE(builder.Build(root));
  ASSERT_EQ(menu.Items.size(), 3u);
  EXPECT_FALSE(menu.Items[1].Visible);
  // A failed read leaves false for Visible and -1 for GroupIndex, with one message box for each of
  // the two.
  EXPECT_EQ(menu.Items[1].GroupIndex, -1);
  EXPECT_EQ(shown.size(), 2u);
  // No handler: the choice writes the items back and calls nothing.
  s.strs[{kPopUpWin, 1, "HandlerWin", 1}] = "";
  menu.Choose(0);
  EXPECT_TRUE(routines.empty());
  // The item count has no fallback: without its property the build fails.
  root->DeleteProperty(root->FindProperty("TopPopUpMenu"));
  EXPECT_FALSE(builder.Build(root));
}

}  // namespace
}  // namespace kv::launcher
