/*
 * Runs TParentModePanel against a structure store held in memory and checks how it fills a
 * labelled edit and combo box, places them, and writes them back. Build finds the panel's
 * structure through a root property; after that a change in either control is saved first and then
 * passed on as a message and a routine call. The fixture supplies the window controls and records
 * the routines called, the message boxes shown and the resize calls.
 */
#include "launcher/parent_mode_panel.h"

#include <gtest/gtest.h>

#include "launcher/tests/fake_structs.h"
#include "platform/message_box.h"
#include "runtime/model/class_model.h"

namespace kv::launcher {
namespace {

constexpr int32_t kMode = 11, kModeMessage = 3, kList = 12;

struct ModePanel : ::testing::Test {
  void SetUp() override {
    root = new TKClass(nullptr, &table);
    table.Add(root);
    root->SetInteger(root->AddProperty("NModePanel", 1), kMode);
    form.MessageStruct = kModeMessage;
    for (const char* f : {"Action", "Owner", "Tag"}) s.ints[{kModeMessage, 1, f, 1}] = 0;
    // These fields start at 1, which makes both controls visible and enabled; the lines after the
    // loop put in the widths that the tests check.
    for (const char* f : {"Width", "EditVisible1", "Width1", "Enabled1", "EditVisible2", "Width2", "Enabled2", "Height1",
                          "Height2"})
      s.ints[{kMode, 1, f, 1}] = 1;
    s.ints[{kMode, 1, "Width", 1}] = 220;
    s.ints[{kMode, 1, "Width1", 1}] = 60;
    s.ints[{kMode, 1, "Width2", 1}] = 70;
    s.strs[{kMode, 1, "Label1", 1}] = "Step";
    s.strs[{kMode, 1, "Text1", 1}] = "5";
    s.strs[{kMode, 1, "Label2", 1}] = "Mode";
    s.strs[{kMode, 1, "Text2", 1}] = "fine";
    s.strs[{kMode, 1, "Handler", 1}] = "OnMode";
    // The combo box's items come from a second structure: CBStruct names it and CBCount says how
    // many elements of Str to read.
    s.ints[{kMode, 1, "CBStruct", 1}] = kList;
    s.ints[{kMode, 1, "CBCount", 1}] = 2;
    s.strs[{kList, 1, "Str", 1}] = "coarse";
    s.strs[{kList, 2, "Str", 1}] = "fine";
    // The earlier responder is kept in boxes, and TearDown puts it back, so that no later test
    // calls into this destroyed fixture.
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
    BusyCount() = 0;
    panel.SetBounds(0, 0, 100, 60);
    edit.SetParentWindow(panel.NativeWindow());
    edit.SetBounds(70, 0, 100, 21);
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(boxes);
    table.DestroyAll();
  }

  FakeStructs s;
  TStructAccess access{s.Fields()};
  StubForm form;
  TClassTable table;
  TKClass* root = nullptr;
  cad::TKTComboBox combo;
  TLabelControl comboLabel, editLabel;
  platform::TEditControl edit;
  platform::TCanvasControl panel;
  int resized = 0;
  std::vector<std::string> routines, shown;
  std::function<std::string()> seen;
  platform::MessageBoxResponder boxes;
  // The builder is declared last because it is given the members above: they exist before it and
  // are destroyed after it.
  TParentModePanel builder{form,  access,     [this](std::string_view r) { routines.push_back(std::string(r) + (seen ? seen() : "")); },
                           [this] { ++resized; }, combo, comboLabel, edit, editLabel, panel};
};

TEST_F(ModePanel, TheControlsStandOneUnderTheOther) {
  // With the edit hidden the combo box takes the upper place, moving from 33 to 7.
  const struct {
    int edit, combo;
    int comboLabelTop, comboTop;
  } cases[] = {{1, 1, 37, 33}, {0, 1, 10, 7}};
  for (const auto& c : cases) {
    s.ints[{kMode, 1, "EditVisible1", 1}] = c.edit;
    s.ints[{kMode, 1, "EditVisible2", 1}] = c.combo;
    ASSERT_TRUE(builder.Build(root));
    EXPECT_EQ(comboLabel.Top(), c.comboLabelTop);
    EXPECT_EQ(combo.Top(), c.comboTop);
    EXPECT_EQ(edit.Visible(), c.edit == 1);
    EXPECT_TRUE(panel.Visible());
  }
  EXPECT_EQ(resized, 2);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(panel.Width(), 220);
  EXPECT_EQ(comboLabel.Width(), 70);
  EXPECT_EQ(comboLabel.Caption(), "Mode");
  EXPECT_EQ(combo.Text(), "fine");
  EXPECT_EQ(combo.Items(), (std::vector<std::string>{"coarse", "fine"}));
  // Neither shown: the panel hides.
  s.ints[{kMode, 1, "EditVisible2", 1}] = 0;
  // Load reads the structure again without a root, and hiding the panel still counts as success.
  ASSERT_TRUE(builder.Load());
  EXPECT_FALSE(panel.Visible());
}

TEST_F(ModePanel, AChangeWritesThePanelBackThenCallsTheHandler) {
  ASSERT_TRUE(builder.Build(root));
  EXPECT_EQ(editLabel.Top(), 10);
  EXPECT_EQ(edit.Top(), 7);
  EXPECT_EQ(edit.Text(), "5");
  EXPECT_TRUE(routines.empty());  // the load's own changes send nothing
  // Reads the stored texts during the call, so the two routine entries show that the structure was
  // written first.
  seen = [this] { return "/" + s.strs[{kMode, 1, "Text1", 1}] + "/" + s.strs[{kMode, 1, "Text2", 1}]; };
  edit.SetText("7");
  combo.Choose(0);
  EXPECT_EQ(routines, (std::vector<std::string>{"OnMode/7/fine", "OnMode/7/coarse"}));
  EXPECT_EQ((s.ints[{kModeMessage, 1, "Action", 1}]), actChange);
  EXPECT_EQ((s.ints[{kModeMessage, 1, "Owner", 1}]), ownModePanel);
  EXPECT_EQ((s.ints[{kModeMessage, 1, "Tag", 1}]), 2);
  // The heights written are the edit's and the combo box's own.
  EXPECT_EQ((s.ints[{kMode, 1, "Height1", 1}]), edit.Height());
  // SetUp stored 1 in both height fields, so equality with the controls shows that they were
  // overwritten.
  EXPECT_EQ((s.ints[{kMode, 1, "Height2", 1}]), combo.Height());
}

TEST_F(ModePanel, FailedReadsAreReportedAndTheLoadGoesOn) {
  s.ints.erase({kMode, 1, "Width1", 1});
  ASSERT_TRUE(builder.Build(root));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Width1"), std::string::npos);
  EXPECT_EQ(editLabel.Caption(), "Step");
  // A width that cannot be read becomes 0, while the caption is kept.
  EXPECT_EQ(editLabel.Width(), 0);
  // A structure that does not exist stops the build.
  root->SetIntegerByName("NModePanel", 77);
  shown.clear();
  EXPECT_FALSE(builder.Build(root));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("NumModePanel 77"), std::string::npos);
}

}  // namespace
}  // namespace kv::launcher
