/*
 * Exercises toolbar buttons against named fields held in memory, with no window or running
 * program. The fixture seeds three menu elements and one message element, then creates a button
 * for each bar slot and registers it with a builder that supplies its element number. Loading
 * copies fields into the bar's button, saving writes them back, and a click updates the structures
 * before calling the handler. The tests observe the results through the fields, the recorded
 * routine names, the form's commands and the captured message boxes.
 */
#include "launcher/kx_tool_button.h"

#include <gtest/gtest.h>

#include "launcher/tests/fake_structs.h"
#include "platform/message_box.h"

namespace kv::launcher {
namespace {

constexpr int32_t kButtonMenu = 5, kButtonMessage = 3;

struct Builder : TParentToolButton {
  using TParentToolButton::TParentToolButton;
  int32_t ButtonStruct() override { return kButtonMenu; }
  // Matches by address and returns a zero-based position, while structure elements count from 1:
  // the button at position 0 reads element 1. The -1 for an unregistered button comes through as
  // element -1.
  int32_t IndexOfButton(const TKX_ToolButton& b) override {
    for (size_t i = 0; i < buttons.size(); ++i)
      if (buttons[i] == &b) return static_cast<int32_t>(i);
    return -1;
  }
  platform::TImageList* ButtonImages() override { return &images; }
  std::vector<TKX_ToolButton*> buttons;
  platform::TImageList images{20, 20};
};

struct ToolButtons : ::testing::Test {
  void SetUp() override {
    form.MessageStruct = kButtonMessage;
    for (const char* f : {"Action", "Owner", "Tag"}) s.ints[{kButtonMessage, 1, f, 1}] = 0;
    for (int e = 1; e <= 3; ++e) {
      s.strs[{kButtonMenu, e, "Caption", 1}] = "Item";
      s.strs[{kButtonMenu, e, "Image", 1}] = "";
      s.strs[{kButtonMenu, e, "Hint", 1}] = "";
      s.strs[{kButtonMenu, e, "Handler", 1}] = "OnMenu";
      // Zeroes Enabled, Visible and Tag too, so the three assignments that follow must stay after
      // this loop.
      for (const char* f : {"Down", "Enabled", "Grouped", "Tag", "Style", "Visible", "Action"}) s.ints[{kButtonMenu, e, f, 1}] = 0;
      s.ints[{kButtonMenu, e, "Enabled", 1}] = 1;
      s.ints[{kButtonMenu, e, "Visible", 1}] = 1;
      s.ints[{kButtonMenu, e, "Tag", 1}] = e;
    }
    s.strs[{kButtonMenu, 1, "Caption", 1}] = "File";
    bar.Buttons.resize(3);
    for (size_t i = 0; i < 3; ++i) {
      owned.push_back(std::make_unique<TKX_ToolButton>(TToolButtonKind::MainMenu, bar, i, &builder));
      builder.buttons.push_back(owned.back().get());
    }
    // The responder captures this fixture, so the previous one is kept and put back in TearDown
    // before the fixture is destroyed.
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
    // The count outlives a single test, so each one starts it from zero.
    BusyCount() = 0;
  }
  void TearDown() override { platform::SetMessageBoxResponder(boxes); }
  TKX_ToolButton& B(size_t i) { return *owned[i]; }

  // Declaration order matters here: access is built from s, and builder from form and access. The
  // owned buttons come after builder and bar, so they are destroyed while both still exist.
  FakeStructs s;
  TStructAccess access{s.Fields()};
  StubForm form;
  std::vector<std::string> routines, shown;
  // When set, its text is appended to the routine name at the moment of the call, which captures
  // field values as the handler would find them.
  std::function<std::string()> seen;
  Builder builder{form, access, [this](std::string_view r) { routines.push_back(std::string(r) + (seen ? seen() : "")); }};
  cad::TKtToolBar bar;
  std::vector<std::unique_ptr<TKX_ToolButton>> owned;
  platform::MessageBoxResponder boxes;
};

TEST_F(ToolButtons, ACaptionButtonLoadsAndSavesWithoutGrowingItsCaption) {
  s.ints[{kButtonMenu, 1, "Down", 1}] = 1;
  s.strs[{kButtonMenu, 1, "Hint", 1}] = "Files";
  ASSERT_TRUE(B(0).LoadFromStructure());
  const cad::TKtToolButton& b = B(0).Button();
  EXPECT_EQ(b.Caption, "File ");
  EXPECT_TRUE(b.Down);
  EXPECT_EQ(b.Tag, 1);
  EXPECT_EQ(b.Hint, "Files");
  EXPECT_EQ(b.ImageIndex, -1);
  // Two rounds show that the added space does not pile up: "File" loads as "File ", saves as
  // "File" and loads as "File " again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(B(0).SaveToStructure());
    EXPECT_EQ((s.strs[{kButtonMenu, 1, "Caption", 1}]), "File");
    ASSERT_TRUE(B(0).LoadFromStructure());
    EXPECT_EQ(B(0).Button().Caption, "File ");
  }
  EXPECT_EQ(B(0).xGetNumEl(), 1);
  EXPECT_EQ(B(0).xGetOwnerTag(), ownMainMenu);
}

TEST_F(ToolButtons, AMissingHandlerFailsTheLoadAfterTheOtherFields) {
  s.strs.erase({kButtonMenu, 2, "Handler", 1});
  s.ints[{kButtonMenu, 2, "Visible", 1}] = 0;
  EXPECT_FALSE(B(1).LoadFromStructure());
  EXPECT_FALSE(B(1).Button().Visible);  // set before the handler was missed
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Handler"), std::string::npos);
  EXPECT_NE(shown[0].find("MainMenu"), std::string::npos);
  // A button its builder no longer holds reads element -1.
  builder.buttons.pop_back();
  EXPECT_EQ(B(2).xGetNumEl(), -1);
  EXPECT_FALSE(B(2).LoadFromStructure());
  EXPECT_NE(shown.back().find("-1"), std::string::npos);
}

TEST_F(ToolButtons, AGroupedClickWritesTheGroupFirstThenSendsActionOne) {
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(B(i).LoadFromStructure());
  B(0).Button().Grouped = B(1).Button().Grouped = true;
  B(0).Button().Down = false;
  B(1).Button().Down = true;
  // Written after the load, so only the structure holds 7. Any write to the third element during
  // the click would replace it and change the last digit of "017".
  s.ints[{kButtonMenu, 3, "Down", 1}] = 7;
  // The handler sees the group's new state.
  seen = [this] {
    return " " + std::to_string(s.ints[{kButtonMenu, 1, "Down", 1}]) + std::to_string(s.ints[{kButtonMenu, 2, "Down", 1}]) +
           std::to_string(s.ints[{kButtonMenu, 3, "Down", 1}]);
  };
  ToolButtonClick(builder, B(1), builder.buttons);
  EXPECT_EQ(routines, std::vector<std::string>{"OnMenu 017"});  // the ungrouped third is left alone
  EXPECT_EQ((s.ints[{kButtonMessage, 1, "Action", 1}]), actClick);
  EXPECT_EQ((s.ints[{kButtonMessage, 1, "Tag", 1}]), 2);
  EXPECT_EQ((s.ints[{kButtonMessage, 1, "Owner", 1}]), ownMainMenu);
}

TEST_F(ToolButtons, BuiltInCommandsGoToTheFormOthersToTheProgram) {
  ASSERT_TRUE(B(0).LoadFromStructure());
  // Changed after the load with no reload here, so the click has to pick up the structure's
  // current value.
  s.ints[{kButtonMenu, 1, "Action", 1}] = 73;
  ToolButtonClick(builder, B(0), builder.buttons);
  EXPECT_EQ(form.commands, std::vector<int32_t>{73});
  EXPECT_TRUE(routines.empty());
  // 5 is not handled as a form command, so the handler runs and the message carries actClick
  // instead of the 5.
  s.ints[{kButtonMenu, 1, "Action", 1}] = 5;
  ToolButtonClick(builder, B(0), builder.buttons);
  EXPECT_EQ(routines, std::vector<std::string>{"OnMenu"});
  EXPECT_EQ((s.ints[{kButtonMessage, 1, "Action", 1}]), actClick);
}

TEST_F(ToolButtons, ACheckStyleCaptionButtonTurnsOnItsClickAndKeepsItsStyle) {
  s.ints[{kButtonMenu, 1, "Style", 1}] = cad::tbsCheck;
  ASSERT_TRUE(B(0).LoadFromStructure());
  EXPECT_EQ(B(0).Button().Style, cad::tbsTextButton);  // drawn with its caption
  seen = [this] { return " " + std::to_string(s.ints[{kButtonMenu, 1, "Down", 1}]); };
  ToolButtonClick(builder, B(0), builder.buttons);
  // The second click turns the button back, giving 1 and then 0. Both values are already stored
  // when the handler runs.
  ToolButtonClick(builder, B(0), builder.buttons);
  EXPECT_EQ(routines, (std::vector<std::string>{"OnMenu 1", "OnMenu 0"}));
  EXPECT_EQ((s.ints[{kButtonMenu, 1, "Style", 1}]), cad::tbsCheck);
  // A plain caption button does not turn.
  ASSERT_TRUE(B(1).LoadFromStructure());
  ToolButtonClick(builder, B(1), builder.buttons);
  EXPECT_FALSE(B(1).Button().Down);
}

TEST_F(ToolButtons, AnImageButtonTakesItsPictureMaskedByItsFirstPixel) {
  // This fourth object reuses bar slot 2 and replaces the third button in the builder, so B(3) has
  // position 2 and loads element 3.
  owned.push_back(std::make_unique<TKX_ToolButton>(TToolButtonKind::LeftPanel, bar, 2, &builder));
  builder.buttons[2] = owned.back().get();
  s.strs[{kButtonMenu, 3, "Image", 1}] = "OPEN";
  builder.OpenPicture = [](const std::string& name, platform::TBitmap& out) {
    if (name != "OPEN") return false;
    // The diagonal includes pixel (0, 0), so the first pixel's colour is 0xFF and the rest of the
    // picture differs from it.
    out = platform::TBitmap(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) out.SetPixel(x, y, x == y ? 0xFF : 0x00FF00);
    return true;
  };
  ASSERT_TRUE(B(3).LoadFromStructure());
  EXPECT_EQ(B(3).Button().ImageIndex, 0);
  EXPECT_EQ(builder.images.Count(), 1);
  EXPECT_EQ(B(3).xGetOwnerTag(), ownLeftPanel);
}

}  // namespace
}  // namespace kv::launcher
