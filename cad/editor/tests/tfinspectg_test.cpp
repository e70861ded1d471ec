// The geometry inspector: its buttons as they start, the value buttons and what they leave
// available for picking, construction clicks reaching the drawing panel, and its picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cad/editor/tfinspectg.h"
#include "platform/codepage.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

using platform::FromUtf8;

// The fixture plays the drawing panel: its callbacks record what the form asks for, and tests
// change `coordinateInput` or `focused` between clicks. The lambdas capture `this`, so a changed
// field counts from the next click on.
struct Inspector : ::testing::Test {
  TFInspectG form;
  bool coordinateInput = true;
  int restored = 0;
  std::vector<int32_t> modes;
  std::vector<platform::TComboBoxControl*> chosen;
  std::vector<std::string> commands;
  platform::TComboBoxControl* focused = nullptr;

  void SetUp() override {
    form.Panel.CoordinateInput = [this] { return coordinateInput; };
    form.Panel.RestoreAvailability = [this] {
      ++restored;
      // All four kinds come back, so a test can tell a release, which ends here, from a press,
      // which narrows them.
      form.SetKindsEnabled(true, true, true, true);
    };
    form.Panel.SetValueMode = [this](int32_t m) { modes.push_back(m); };
    form.Panel.ChooseParameter = [this](platform::TComboBoxControl& b) { chosen.push_back(&b); };
    form.Panel.Command = [this](std::string_view n) { commands.emplace_back(n); };
    form.FocusedBox = [this] { return focused; };
  }
  // Clicks through the bar's own ClickButton, so the Down state and OnClick change together as for
  // a user. The name is resolved to a button address and matched to its position on the bar; a
  // name in neither table matches nothing and fails the test.
  void Click(const char* name) {
    for (size_t i = 0; i < form.ToolBar3.Buttons.size(); ++i)
      if (&form.ToolBar3.Buttons[i] == form.ValueButton(name)) return form.ToolBar3.ClickButton(static_cast<int>(i));
    for (auto& bar : form.Bars)
      for (size_t i = 0; i < bar.Buttons.size(); ++i)
        if (&bar.Buttons[i] == form.Button(name)) return bar.ClickButton(static_cast<int>(i));
    FAIL() << name;
  }
  // The order is points, lines, circles, contours, the same as the arguments of SetKindsEnabled
  // and as Case::kinds.
  std::vector<bool> Kinds() {
    std::vector<bool> k;
    for (const char* n : {"BPoint_E", "BLine_E", "BCircle_E", "BKon_E"}) k.push_back(form.Button(n)->Enabled);
    return k;
  }
};

TEST_F(Inspector, ButtonsStartAsTheFormDefinesThem) {
  EXPECT_EQ(form.Form.Caption(), FromUtf8("Геометрия"));
  // These eight are all the rows of kButtonDefs with `down` set; a new row that starts pressed
  // belongs here too.
  const char* const down[] = {"BPoint_E", "BLine_E", "BCircle_E", "BKon_E", "sbAutoExport", "SBCut", "SB_2dPoint",
                              "SB_PolyLine"};
  for (const char* n : down) EXPECT_TRUE(form.Button(n)->Down) << n;
  for (const char* n : {"BPoint_D", "SBArc", "SB_FreePoint", "SB_Spline", "SBLook"}) EXPECT_FALSE(form.Button(n)->Down) << n;
  EXPECT_EQ(form.Button("SBProfLock")->Style, platform::tbsButton);
  EXPECT_EQ(form.Button("SBProfEnd")->Style, platform::tbsButton);
  EXPECT_EQ(form.Button("SBContRot")->Tag, 5);
  EXPECT_EQ(form.Button("SBContBuild")->Hint, FromUtf8("Построение контура"));
  EXPECT_EQ(form.Button("Nothing"), nullptr);
  // Tags run one ahead of the TKigiBox index: kBoxX is 0 with tag 1, kBoxM is 5 with tag 6.
  for (int i = 0; i < kBoxCount; ++i) EXPECT_EQ(form.Boxes[i].Tag(), i + 1);
  EXPECT_EQ(form.BoxLabels[kBoxM].Caption(), "M");
  // Each of the ten bars is a row of the flex bar of its own.
  for (int k = 1; k < TFInspectG::kBars; ++k) EXPECT_GT(form.Bars[k].Top(), form.Bars[k - 1].Top());
}

TEST_F(Inspector, AValueButtonLeavesItsKindsForPickingAndItsReleaseRestoresThem) {
  struct Case {
    const char* button;
    int32_t mode;
    std::vector<bool> kinds;  // points, lines, circles, contours
  } cases[] = {
      {"SBCalcR", 108, {false, false, true, false}},
      {"SBCalcX", 101, {true, false, true, false}},
      {"SBCalcD", 105, {true, true, true, false}},
      {"SBCalcA", 106, {false, true, false, false}},
  };
  platform::TComboBoxControl& target = form.Boxes[kBoxR];
  form.Panel.ValueTarget = &target;
  for (const Case& c : cases) {
    // Text is put back before each press, since the press is expected to empty the target box.
    target.SetText("12");
    modes.clear();
    Click(c.button);
    EXPECT_TRUE(form.ValueButton(c.button)->Down) << c.button;
    EXPECT_TRUE(form.IsCalcActive());
    EXPECT_EQ(Kinds(), c.kinds) << c.button;
    EXPECT_EQ(modes, std::vector<int32_t>{c.mode});
    EXPECT_EQ(target.Text(), "");
    Click(c.button);  // released
    EXPECT_FALSE(form.IsCalcActive());
    EXPECT_EQ(Kinds(), (std::vector<bool>{true, true, true, true})) << c.button;
  }
  // One restore for each of the four releases; the presses add none.
  EXPECT_EQ(restored, 4);
  // Without coordinate input a value button does not stay down.
  coordinateInput = false;
  modes.clear();
  Click("SBCalcY");
  EXPECT_FALSE(form.ValueButton("SBCalcY")->Down);
  EXPECT_TRUE(modes.empty());
  coordinateInput = true;
  Click("SBCalcY");
  // Clears the Down states without running the click handler, so RestoreAvailability is not called
  // here.
  form.ReleaseCalcButtons();
  EXPECT_FALSE(form.IsCalcActive());
  form.EnableCalcButtons(false);
  EXPECT_FALSE(form.ValueButton("SBCalcDA")->Enabled);
  // EnableCalcButtons begins after index 0, so the parameter button keeps its state.
  EXPECT_TRUE(form.ValueButton("TB_InsParam")->Enabled);
}

TEST_F(Inspector, TheParameterChoiceNeedsAFocusedBox) {
  // With no box focused the handler returns early and leaves the button down, which is why a
  // second click is needed to release it before the real choice.
  Click("TB_InsParam");
  EXPECT_TRUE(form.ValueButton("TB_InsParam")->Down);
  EXPECT_TRUE(chosen.empty());
  Click("TB_InsParam");  // released again
  focused = &form.Boxes[kBoxA];
  Click("TB_InsParam");
  EXPECT_EQ(chosen, std::vector<platform::TComboBoxControl*>{&form.Boxes[kBoxA]});
  EXPECT_EQ(form.Panel.ValueTarget, &form.Boxes[kBoxA]);
  // Once a box is found, the button comes up by itself after ChooseParameter returns.
  EXPECT_FALSE(form.ValueButton("TB_InsParam")->Down);
}

TEST_F(Inspector, ConstructionButtonsHandTheirClickToTheDrawingPanel) {
  for (const char* n : {"BLine_D", "SBContFree", "SBProfEnd", "SBContRound"}) Click(n);
  // Names arrive in click order, from check buttons and plain ones alike.
  EXPECT_EQ(commands, (std::vector<std::string>{"BLine_D", "SBContFree", "SBProfEnd", "SBContRound"}));
  // Grouped buttons: one of a group down at a time.
  Click("SBContBuild");
  EXPECT_TRUE(form.Button("SBContBuild")->Down);
  EXPECT_FALSE(form.Button("SBContFree")->Down);
  EXPECT_FALSE(form.Button("SBProfEnd")->Down);  // not a check button
}

// The X server test of the inspector compares this same golden from ToolBar3 down and sets the
// same caption, values and kinds; a change of the setup here has to be made there as well.
TEST_F(Inspector, ItsPicture) {
  form.LabelType.SetCaption(FromUtf8("Прямая"));
  form.Boxes[kBoxX].SetText("5");
  form.Boxes[kBoxY].SetText("7");
  form.SetKindsEnabled(true, true, false, false);
  form.Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_geometry_inspector.png"));
}

}  // namespace
}  // namespace kv::cad
