// The layers form: its table and tree over the base's layer records, the commands and their
// limits, layer-by-layer view, the exports, and its picture.
#include <gtest/gtest.h>

#include <cstring>

#include "cad/base/xb_opened_bases.h"
#include "cad/editor/kcad_pages.h"
#include "cad/editor/kcad_tool_forms.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "cad/views/kcad_layer_exports.h"
#include "cad/views/tests/panel/view_panel_fixture.h"
#include "cad/views/tests/files/layer_scene.h"
#include "platform/message_box.h"
#include "platform/virtual_keys.h"
#include "tests/support/golden_image.h"

namespace kv::cad::test {
namespace {

using platform::FromUtf8;

// Message boxes answered with `answer`, their texts kept.
struct TLayerBoxes {
  // The responder keeps a pointer to this object, so the object must stay where it was built until
  // its destructor runs. Every box gets the same answer, so a test that needs both Yes and No has
  // to use two objects in turn.
  std::vector<std::string> Texts;
  platform::MessageBoxResponder Previous;
  explicit TLayerBoxes(int answer) {
    Previous = platform::SetMessageBoxResponder([this, answer](const platform::MessageBoxRequest& r) {
      Texts.push_back(r.text);
      return answer;
    });
  }
  ~TLayerBoxes() { platform::SetMessageBoxResponder(Previous); }
};

class LayerForm : public ::testing::Test {
 protected:
  // The base is filled and the run-time installed before the load, since the form reads its
  // records through that run-time. Loading here, with no segment data and no project page, records
  // no call, so a test can compare Calls in full afterwards.
  void Load(const std::vector<int>& defined) {
    ResetFakeBase(defined);
    InstallFakeLayerRunTime();
    form.LoadLayers(0, nullptr);
  }
  // The run-time table is global and outlives the form; it is emptied here so the next test starts
  // without these hooks.
  void TearDown() override { KcadLayerRunTime() = {}; }
  bool Defined(int n) const { return form.Layers[static_cast<size_t>(n)].InUse != 0; }
  // The form's table is indexed by layer number and the tree from zero, so layer n is item n - 1:
  // TreeClick(2) means layer 3. n must be at least 1.
  bool Shown(int n) const { return !form.layersTree.Items[static_cast<size_t>(n - 1)].Hidden; }
  TFLayer form{nullptr};
};

TEST_F(LayerForm, TheTreeShowsTheDefinedLayersCheckedUnlessFrozen) {
  ResetFakeBase({1, 3});
  FakeBase().Layers[3].Frozen = 1;
  // Layer 3 is left out of the header's visible set.
  FakeBase().Header.Visible[0] = static_cast<uint8_t>(FakeBase().Header.Visible[0] & ~(1u << 3));
  InstallFakeLayerRunTime();
  EXPECT_EQ(form.LoadLayers(0, nullptr), 0);  // layer 1 is the first visible one
  EXPECT_EQ(form.layersTree.Rows(), (std::vector<int>{0, 2}));
  EXPECT_TRUE(form.layersTree.Items[0].Checked);
  EXPECT_FALSE(form.layersTree.Items[2].Checked);
  EXPECT_FALSE(form.ListChecked[2]);
  EXPECT_TRUE(form.KcadVisibleLayers.test(1));
  EXPECT_FALSE(form.KcadVisibleLayers.test(3));
  // No layer visible at all.
  std::memset(FakeBase().Header.Visible, 0, 32);
  // -2 tells of a table that loaded but has no visible layer; a failed save gives -1 instead.
  EXPECT_EQ(form.LoadLayers(0, nullptr), -2);
}

TEST_F(LayerForm, DeletingTheOnlyLayerClearsItsElementsAndKeepsIt) {
  Load({1});
  form.TreeClick(0);
  TLayerBoxes boxes(platform::IDYES);
  form.LayerClearClick();
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], FromUtf8(" Все графические объекты из слоя Слой 1 будут удалены. Продолжить?"));
  // No saveLayer follows the clearing: the layer stays in use, so the base keeps one defined
  // layer.
  EXPECT_EQ(FakeBase().Calls, (std::vector<std::string>{"ClearLayer 1"}));
  EXPECT_TRUE(Defined(1));
  EXPECT_TRUE(Shown(1));
}

TEST_F(LayerForm, DeletingLayerOneSelectsTheNextDefinedAboveIt) {
  Load({1, 2, 5});
  form.TreeClick(0);
  TLayerBoxes boxes(platform::IDYES);
  form.LayerClearClick();
  EXPECT_FALSE(Defined(1));
  EXPECT_FALSE(Shown(1));
  EXPECT_EQ(form.layersTree.Selected(), 1);  // layer 2: none below layer 1
  // The elements go first, then the record is stored as no longer in use. Next to the single-layer
  // case above, this shows that the second call comes only when the layer is really undefined.
  EXPECT_EQ(FakeBase().Calls, (std::vector<std::string>{"ClearLayer 1", "saveLayer 1"}));
  EXPECT_EQ(FakeBase().Layers[1].Name.Str(), FromUtf8("Слой 1"));
  EXPECT_FALSE(form.Button("TB_LayerClear")->Down);
}

TEST_F(LayerForm, ANoToTheDeleteQuestionChangesNothing) {
  Load({1, 2});
  form.TreeClick(1);
  TLayerBoxes boxes(platform::IDNO);
  form.LayerClearClick();
  EXPECT_TRUE(FakeBase().Calls.empty());
  EXPECT_TRUE(Defined(2));
}

TEST_F(LayerForm, FreezingAllLeavesOnlyTheSelectedLayerDrawnAndChecked) {
  Load({1, 2, 3, 4});
  form.TreeClick(2);
  form.FreezeAllClick();
  // Checked for the undefined layers too: layer n is bit n % 8 of byte n / 8, so for layer 3 only
  // bit 3 of byte 0 may stay set.
  for (int n = 1; n <= 255; ++n)
    EXPECT_EQ((FakeBase().Header.Visible[n / 8] >> (n % 8)) & 1, n == 3 ? 1 : 0) << n;
  for (int n : {1, 2, 4}) {
    EXPECT_EQ(FakeBase().Layers[n].Frozen, 1) << n;
    EXPECT_FALSE(form.layersTree.Items[static_cast<size_t>(n - 1)].Checked) << n;
  }
  EXPECT_EQ(FakeBase().Layers[3].Frozen, 0);
  EXPECT_TRUE(form.layersTree.Items[2].Checked);
  EXPECT_EQ(form.KcadVisibleLayers.count(), 1u);
  EXPECT_EQ(form.layersTree.Selected(), 2);
  // And back: every layer visible, none frozen.
  form.UnFreezeAllClick();
  for (int n : {1, 2, 3, 4}) EXPECT_EQ(FakeBase().Layers[n].Frozen, 0) << n;
  EXPECT_EQ(form.KcadVisibleLayers.count(), 255u);
}

TEST_F(LayerForm, LayerByLayerViewDrawsOnlyTheSelectedLayer) {
  Load({1, 7, 9});
  form.TreeClick(6);
  EXPECT_EQ(form.GetVisibleLayerSet().count(), 255u);
  form.Button("TB_SelectedView")->Down = true;
  form.SelectedViewClick();
  const TLayerSet set = form.GetVisibleLayerSet();
  EXPECT_EQ(set.count(), 1u);
  EXPECT_TRUE(set.test(7));
  EXPECT_TRUE(KcadLayerForm().SelectedView);
  form.EndSelectedView();
  EXPECT_EQ(form.GetVisibleLayerSet().count(), 255u);
  EXPECT_FALSE(form.Button("TB_SelectedView")->Down);
  // This record is global and TearDown does not reset it, so the test clears the state it left
  // there.
  KcadLayerForm() = {};
}

TEST_F(LayerForm, AddingTakesTheFirstFreeNumberUpToTheLimit) {
  Load({1, 2, 4});
  form.AddLayerClick();
  EXPECT_TRUE(Defined(3));
  EXPECT_TRUE(Shown(3));
  EXPECT_EQ(FakeBase().Calls.back(), "saveLayer 3");
  EXPECT_EQ((FakeBase().LayerFilter[0] >> 3) & 1, 1);  // it joins the layer display filter
  std::vector<int> all;
  for (int n = 1; n <= 255; ++n) all.push_back(n);
  // Loading again resets the base and its call list, so the empty list below speaks for the
  // refused add alone.
  Load(all);
  TLayerBoxes boxes(platform::IDOK);
  form.AddLayerClick();
  ASSERT_EQ(boxes.Texts.size(), 1u);
  EXPECT_EQ(boxes.Texts[0], FromUtf8("Исчерпан лимит слоёв, максимальное допустимое количество 255."));
  EXPECT_TRUE(FakeBase().Calls.empty());
}

TEST_F(LayerForm, ANameOfAnotherDefinedLayerIsRefusedAndAnUndefinedOnesIsTaken) {
  Load({1, 2});
  form.TreeClick(1);
  {
    TLayerBoxes boxes(platform::IDOK);
    form.layersTree.EndEdit(FromUtf8("Слой 1"));
    ASSERT_EQ(boxes.Texts.size(), 1u);
    EXPECT_EQ(boxes.Texts[0], FromUtf8("Слой с таким именем уже существует!"));
  }
  EXPECT_EQ(form.layersTree.Items[1].Text, FromUtf8("Слой 2"));
  EXPECT_TRUE(FakeBase().Calls.empty());
  // Layer 7 is not defined: its name is free.
  form.layersTree.EndEdit(FromUtf8("Слой 7"));
  EXPECT_EQ(FakeBase().Layers[2].Name.Str(), FromUtf8("Слой 7"));
  EXPECT_EQ(form.LayerByName(FromUtf8("Слой 7")), 2);
  // Cut to 80 characters.
  form.layersTree.EndEdit(std::string(100, 'A'));
  EXPECT_EQ(FakeBase().Layers[2].Name.Str(), std::string(80, 'A'));
}

TEST_F(LayerForm, ASecondClickOnTheSelectedNameEditsItInPlace) {
  Load({1, 2});
  form.Form.Show();
  // A height inside the row of item 1, five pixels below its top. In that row x = 40 lies on the
  // name and x = 10 on the check box.
  const int row = form.layersTree.RowOf(1) * form.layersTree.RowHeight + 5;
  form.layersTree.ClickAt(40, row);  // selects layer 2
  EXPECT_EQ(form.layersTree.Selected(), 1);
  EXPECT_FALSE(form.layersTree.Editing());
  // A click on its check box changes its check, not its name.
  form.layersTree.ClickAt(10, row);
  // The check and the frozen flag are opposites: clearing the check freezes layer 2 in the base,
  // while the layer stays selected, so the next click on its name can edit it.
  EXPECT_FALSE(form.layersTree.Items[1].Checked);
  EXPECT_EQ(FakeBase().Layers[2].Frozen, 1);
  EXPECT_FALSE(form.layersTree.Editing());
  // The second click on the selected name opens the edit over it with the name.
  form.layersTree.ClickAt(40, row);
  ASSERT_TRUE(form.layersTree.Editing());
  EXPECT_TRUE(form.layersTree.Editor.Visible());
  EXPECT_EQ(form.layersTree.Editor.Text(), FromUtf8("Слой 2"));
  form.layersTree.Editor.SetText(FromUtf8("Контур"));
  std::uint16_t enter = platform::VK_RETURN;
  ASSERT_TRUE(form.layersTree.Editor.Events.KeyDown);
  form.layersTree.Editor.Events.KeyDown(enter, 0);
  EXPECT_FALSE(form.layersTree.Editing());
  EXPECT_FALSE(form.layersTree.Editor.Visible());
  EXPECT_EQ(FakeBase().Layers[2].Name.Str(), FromUtf8("Контур"));
  // Esc drops the edit.
  form.layersTree.ClickAt(40, row);
  form.layersTree.Editor.SetText("x");
  std::uint16_t esc = platform::VK_ESCAPE;
  form.layersTree.Editor.Events.KeyDown(esc, 0);
  EXPECT_FALSE(form.layersTree.Editing());
  EXPECT_EQ(FakeBase().Layers[2].Name.Str(), FromUtf8("Контур"));
}

TEST_F(LayerForm, MergingMovesEverythingToTheSelectedLayerAndUndefinesTheOthers) {
  Load({1, 2, 3});
  form.TreeClick(1);
  form.AddLayersClick();
  // The move is the first request and storing the whole table the last, so the elements leave
  // layers 1 and 3 before those are saved as undefined.
  EXPECT_EQ(FakeBase().Calls.front(), "AddAllLayers 2");
  EXPECT_EQ(FakeBase().Calls.back(), "saveLayers");
  EXPECT_TRUE(Defined(2));
  EXPECT_FALSE(Defined(1));
  EXPECT_FALSE(Defined(3));
  EXPECT_EQ(form.layersTree.Rows(), std::vector<int>{1});
}

TEST_F(LayerForm, ColourAndLineTypeNeedTheViewPanelsCombos) {
  Load({1, 2});
  form.TreeClick(1);
  form.PaintClick();  // no view panel in this process: nothing to take the colour from
  EXPECT_TRUE(FakeBase().Calls.empty());
}

TEST_F(LayerForm, AHandedOverRecordTakesItsSlotAndNumberZeroHasNone) {
  Load({1});
  TDogLayerRecord r = KcadDefaultLayer(9);
  r.InUse = 1;
  r.Name = FromUtf8("Девятый");
  EXPECT_TRUE(form.AddLayerRecord(r));
  EXPECT_TRUE(Shown(9));
  EXPECT_EQ(form.LayerByName(FromUtf8("Девятый")), 9);
  EXPECT_EQ((FakeBase().LayerFilter[1] >> 1) & 1, 1);
  // A copy of the whole table, compared byte for byte after the refusal, shows that the refused
  // record did not land in any slot, slot 0 included.
  const auto before = form.Layers;
  TDogLayerRecord zero = r;
  zero.Number = 0;
  EXPECT_FALSE(form.AddLayerRecord(zero));
  EXPECT_EQ(std::memcmp(before.data(), form.Layers.data(), sizeof before), 0);
}

// On a project page the layers are the segment's: its names and frozen flags fill the table,
// and adding, freezing, renaming and deleting follow into it.
TEST_F(LayerForm, OnAProjectPageTheSegmentsLayersAreTheTable) {
  tOpenedBases bases(nullptr);
  // The global pointer is kept and put back at the end, because bases is a local and would leave
  // it dangling.
  tOpenedBases* saved = XbOpenedBases;
  XbOpenedBases = &bases;
  KcadXmlPage() = true;
  const int32_t i = bases.AddNew("/tmp/p.sgb", 0, nullptr, {});
  bases.SetCurrent(bases.GetItem(i));
  tXMLBase& base = bases.GetItem(i)->Base();
  base.SetCurrentSegment(base.SegmentAt(0));
  tXBSegmentData& seg = *base.CurrentSegment();
  seg.AddLayer(3)->SetName(FromUtf8("Оси"));
  seg.FindLayer(3)->SetFrozen(true);
  // The base starts with no defined layer, so whatever is defined in it after the load came
  // through the segment.
  ResetFakeBase({});
  InstallFakeLayerRunTime();
  EXPECT_EQ(form.LoadLayers(0, &seg), 1);  // with segment data only the table is built and stored
  EXPECT_EQ(FakeBase().Calls, std::vector<std::string>{"saveLayers"});
  EXPECT_EQ(FakeBase().Layers[3].Name.Str(), FromUtf8("Оси"));
  EXPECT_EQ(FakeBase().Layers[3].Frozen, 1);
  EXPECT_EQ(FakeBase().Layers[3].InUse, 1);
  // A second load without segment data goes on to fill the tree: item 2 is layer 3, shown because
  // it is defined and unchecked because it is frozen.
  form.LoadLayers(0, nullptr);
  EXPECT_FALSE(form.layersTree.Items[2].Hidden);
  EXPECT_FALSE(form.layersTree.Items[2].Checked);
  form.AddLayerClick();
  EXPECT_NE(seg.FindLayer(2), nullptr);
  form.TreeClick(2);
  // Setting the check and then calling the handler stands in for a click on the box; checking
  // thaws the layer in the segment.
  form.layersTree.Items[2].Checked = true;
  form.TreeCheck(2);
  EXPECT_FALSE(seg.FindLayer(3)->Frozen);
  form.layersTree.EndEdit(FromUtf8("Размеры"));
  EXPECT_EQ(seg.FindLayer(3)->Name, FromUtf8("Размеры"));
  {
    TLayerBoxes yes(platform::IDYES);
    form.LayerClearClick();
  }
  EXPECT_EQ(seg.FindLayer(3), nullptr);
  // Failing to store the table while loading refills nothing.
  FakeBase().FailSave = true;
  // A marker no load would write, so finding it afterwards shows that the tree was not refilled
  // once the save had returned 0.
  form.layersTree.Items[0].Text = "kept";
  EXPECT_EQ(form.LoadLayers(0, nullptr), -1);
  EXPECT_EQ(form.layersTree.Items[0].Text, "kept");
  KcadXmlPage() = false;
  XbOpenedBases = saved;
}

TEST(LayerTexts, LastPositionAndCodePages) {
  struct TCase {
    std::string Sub, Text;
    // Counted from 1, with 0 for not found, an empty Sub or a Sub longer than the text. In xabyab
    // the last ab starts at the fifth character, hence 5 and not 2.
    int32_t Expected;
  } cases[] = {
      {"ab", "xabyab", 5}, {"ab", "xxxxxx", 0}, {"", "abc", 0}, {"abc", "ab", 0},
      {"z", std::string(80, 'a') + "z", 0},  // the text is cut to 80 first
      {std::string(79, 'a') + "bc", std::string(79, 'a') + "b", 1},  // so is the sub: 80 a's and b
  };
  for (const TCase& c : cases) EXPECT_EQ(KcadLastPos(c.Sub, c.Text), c.Expected) << c.Sub << " in " << c.Text;
  EXPECT_EQ(KcadStrToOem(""), "");
  const std::string layer = FromUtf8("Слой");
  EXPECT_EQ(KcadStrToOem(layer), "\x91\xAB\xAE\xA9");
  EXPECT_EQ(KcadOemToStr(KcadStrToOem(layer)), layer);
}

TEST(LayerPicture, TheTreeWithItsChecksAndTheSelectedLayer) {
  TFLayer form(nullptr);
  ShowLayerScene(form);
  EXPECT_TRUE(kv::test::MatchesGolden(form.Form.Picture(), "kcad_layers.png"));
  KcadLayerRunTime() = {};
}

// In the editor the form fills the view panel's layer combo and follows it.
TEST_F(ViewPanelRun, TheLayersFormFillsTheLayerComboAndTheExportsReachIt) {
  TFLayer* form = KcadLayers();
  ASSERT_NE(form, nullptr);
  ResetFakeBase({1, 3});
  InstallFakeLayerRunTime();
  // The fake base has to be in place first, since the refresh fills the combo from the layers it
  // finds there: only the defined ones, 1 and 3.
  kcadRefreshLayers();
  EXPECT_EQ(p->CB_Layer.Items(), (std::vector<std::string>{U("Слой 1"), U("Слой 3")}));
  EXPECT_EQ(KcadLayerForm().LayerByName(U("Слой 3")), 3);
  TKcadLayerWords words{};
  TDogLayerRecord r = KcadDefaultLayer(5);
  r.InUse = 1;
  // The record travels as raw bytes, so the words must be at least as large as it; changing one
  // byte below is enough to turn its number to 0.
  std::memcpy(words.Bytes, &r, sizeof r);
  addLayerToKcad(words);
  EXPECT_EQ(p->CB_Layer.Items().back(), U("Слой 5"));
  words.Bytes[3] = 0;  // number 0: refused
  addLayerToKcad(words);
  EXPECT_EQ(p->CB_Layer.Items().size(), 3u);
  // Deleting layer 3 takes its name out of the combo.
  form->TreeClick(2);
  EXPECT_EQ(p->CB_Layer.Text(), U("Слой 3"));
  {
    TLayerBoxes boxes(platform::IDYES);
    form->LayerClearClick();
  }
  EXPECT_EQ(p->CB_Layer.Items(), (std::vector<std::string>{U("Слой 1"), U("Слой 5")}));
  // With 3 gone both 1 and 5 remain; a defined layer below is preferred to one above, so layer 1
  // is selected.
  EXPECT_EQ(p->CB_Layer.Text(), U("Слой 1"));
  // The colour of a whole layer is the colour combo's.
  form->TreeClick(4);
  FakeBase().Calls.clear();
  form->PaintClick();
  form->LineClick();
  // The colour is sent as 15 minus the combo's index and the line type as the index plus 1, so
  // index 0 in both would send 15 and 1.
  EXPECT_EQ(FakeBase().Calls, (std::vector<std::string>{"ChangeLayerColor 5 " + std::to_string(15 - p->CB_Color.ItemIndex()),
                                                         "ChangeLayerLine 5 " + std::to_string(p->CB_LineStyle.ItemIndex() + 1)}));
  KcadLayerRunTime() = {};
}

}  // namespace
// The layers window closed by its button: layer-by-layer view ends, its size goes into the
// desktop record and the view panel's layers button comes up.
TEST_F(ViewPanelRun, ClosingTheLayersWindowEndsLayerViewAndKeepsItsSize) {
  TFLayer* form = KcadLayers();
  ASSERT_NE(form, nullptr);
  ResetFakeBase({1, 7});
  InstallFakeLayerRunTime();
  kcadRefreshLayers();
  const int dock = e->Main->ToolForms[dwLayers]->Dock;
  // The window is shown, both buttons are down and layer 7 alone is drawn, so that the checks
  // after closing see a change and not a starting value.
  e->Main->Window.SetDockVisible(dock, true);
  p->Button("SB_Layer")->Down = true;
  form->TreeClick(6);
  form->Button("TB_SelectedView")->Down = true;
  form->SelectedViewClick();
  ASSERT_EQ(form->GetVisibleLayerSet().count(), 1u);
  // -7 is no possible size: if closing did not write the record, the last check would find it
  // still there.
  e->Desktop.Windows[dwLayers].WWidth = e->Desktop.Windows[dwLayers].WHeight = -7;
  // Hiding the dock stands in for the window's own close button; everything checked below follows
  // from this one call.
  e->Main->Window.SetDockVisible(dock, false);
  EXPECT_EQ(form->GetVisibleLayerSet().count(), 255u);
  EXPECT_FALSE(form->Button("TB_SelectedView")->Down);
  EXPECT_FALSE(p->Button("SB_Layer")->Down);
  EXPECT_EQ(e->Desktop.Windows[dwLayers].WWidth, e->Main->Window.DockContentWidth(dock));
  EXPECT_EQ(e->Desktop.Windows[dwLayers].WHeight, e->Main->Window.DockContentHeight(dock));
  EXPECT_NE(e->Desktop.Windows[dwLayers].WWidth, -7);
  KcadLayerRunTime() = {};
  KcadLayerForm() = {};
}

}  // namespace kv::cad::test
