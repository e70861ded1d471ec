// The element filter as a user works it, over the run-time's own filter sets and, on a project,
// the segment's filters and layer marks.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "cad/tools/filter_form.h"
#include "graphicsdb/xml/xml_base.h"
#include "graphicsdb/xml/xb_segment_data.h"
#include "platform/codepage.h"
#include "cad/tools/tests/tools_scenes.h"
#include "tests/support/golden_image.h"

namespace kv::cad {
namespace {

using platform::FromUtf8;

std::set<int> Members(const TFilterSet& s) {
  std::set<int> m;
  for (int n = 0; n < 256; ++n)
    if (FilterHas(s, n)) m.insert(n);
  return m;
}

TFilterSet All() {
  TFilterSet s;
  s.fill(0xFF);
  return s;
}

struct FilterTest : ::testing::Test {
  // Layers 1..3 are shown in the layers form, 4 is defined but not shown there.
  std::set<int> shown = {1, 2, 3};
  int changes = 0;
  std::unique_ptr<tXMLBase> base;

  void SetUp() override {
    const TFilterSet all = All();
    setFilters(all.data(), all.data(), all.data(), all.data());
  }
  TFilterSources Sources(bool project) {
    TFilterSources s;
    s.GetFilters = [](TFilterSet& t, TFilterSet& l, TFilterSet& c, TFilterSet& y) {
      getFilters(t.data(), l.data(), c.data(), y.data());
    };
    s.SetFilters = [](const TFilterSet& t, const TFilterSet& l, const TFilterSet& c, const TFilterSet& y) {
      setFilters(t.data(), l.data(), c.data(), y.data());
    };
    s.LayerName = [](int n) { return FromUtf8("Слой ") + std::to_string(n); };
    s.LayerShown = [this](int n) { return shown.count(n) > 0; };
    if (project) {
      base = std::make_unique<tXMLBase>("/tmp/filter.sgb", nullptr, [this] { ++changes; }, std::vector<tXBKavroFont>{});
      tXBSegmentData* seg = base->CurrentSegment() ? base->CurrentSegment() : base->SegmentAt(0);
      for (int n : {2, 3, 4}) seg->AddLayer(n);
      changes = 0;
      s.Segment = seg;
      s.ProjectPage = true;
    }
    return s;
  }
  static std::array<TFilterSet, 4> Runtime() {
    std::array<TFilterSet, 4> f{};
    getFilters(f[0].data(), f[1].data(), f[2].data(), f[3].data());
    return f;
  }
};

TEST_F(FilterTest, OkWithNothingTouchedChangesNothing) {
  TFilterSources s = Sources(true);
  s.Segment->FindLayer(3)->Filtred = true;
  const auto before = Runtime();
  TfilterObjectsForm form(s);
  EXPECT_FALSE(form.Changed);
  EXPECT_EQ(form.allTypesCheckBox.State(), platform::cbChecked);
  // Layer 3 is filtered in the segment: its item is unticked, so "Все" is grey.
  EXPECT_FALSE(form.layersTree.Items[2].Checked);
  EXPECT_EQ(form.allLayersCheckBox.State(), platform::cbGrayed);
  form.okButton.DispatchClick();
  EXPECT_EQ(form.ModalResult, 1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(Runtime(), before);
}

TEST_F(FilterTest, OnlyTheTickedTypesStayReachable) {
  TFilterSources s = Sources(true);
  TfilterObjectsForm form(s);
  form.allTypesCheckBox.ClickBox();  // ticked -> unticked: every type goes
  for (const auto& b : form.Boxes[TfilterObjectsForm::gTypes]) EXPECT_FALSE(b->Checked());
  EXPECT_EQ(form.allTypesCheckBox.State(), platform::cbUnchecked);
  form.Box("crkCheckBox")->ClickBox();
  EXPECT_EQ(form.allTypesCheckBox.State(), platform::cbGrayed);
  form.Box("arcCheckBox")->ClickBox();
  form.okButton.DispatchClick();
  EXPECT_EQ(Members(Runtime()[0]), (std::set<int>{15, 16}));
  // The segment's booleans: circle 2 and arc 3, "Все" (0) off.
  TXBTypeFilter expected{};
  expected[2] = expected[3] = true;
  EXPECT_EQ(s.Segment->TypeFilter(), expected);
  EXPECT_GT(changes, 0);
}

TEST_F(FilterTest, TheColourAllBoxGoesGreyAndBackWithItsMembers) {
  TfilterObjectsForm form(Sources(false));
  for (const auto& b : form.Boxes[TfilterObjectsForm::gColours])
    if (b.get() != form.Box("blackCheckBox")) b->ClickBox();
  EXPECT_EQ(form.allColorsCheckBox.State(), platform::cbGrayed);
  form.okButton.DispatchClick();
  EXPECT_EQ(Members(Runtime()[2]), (std::set<int>{0}));
  for (const auto& b : form.Boxes[TfilterObjectsForm::gColours])
    if (!b->Checked()) b->ClickBox();
  EXPECT_EQ(form.allColorsCheckBox.State(), platform::cbChecked);
  // All unticked one by one: "Все" unticked, not grey.
  for (const auto& b : form.Boxes[TfilterObjectsForm::gColours]) b->ClickBox();
  EXPECT_EQ(form.allColorsCheckBox.State(), platform::cbUnchecked);
  // A click on the unticked "Все" ticks it, never greys it.
  form.allColorsCheckBox.ClickBox();
  EXPECT_EQ(form.allColorsCheckBox.State(), platform::cbChecked);
  for (const auto& b : form.Boxes[TfilterObjectsForm::gColours]) EXPECT_TRUE(b->Checked());
}

TEST_F(FilterTest, AHiddenLayerIsLeftOutOfTheTreeButJoinsWithAll) {
  TfilterObjectsForm form(Sources(false));
  EXPECT_TRUE(form.layersTree.Items[3].Hidden);  // layer 4
  EXPECT_EQ(form.layersTree.Rows(), (std::vector<int>{0, 1, 2}));
  // Unticking the three shown layers unticks "Все", whatever the hidden one holds.
  for (int i : {0, 1, 2}) {
    form.layersTree.Items[static_cast<size_t>(i)].Checked = false;
    form.layersTreeItemChange(i);
  }
  EXPECT_EQ(form.allLayersCheckBox.State(), platform::cbUnchecked);
  form.okButton.DispatchClick();
  EXPECT_TRUE(Members(Runtime()[3]).empty());
  form.allLayersCheckBox.ClickBox();
  EXPECT_EQ(form.allLayersCheckBox.State(), platform::cbChecked);
  form.okButton.DispatchClick();
  const std::set<int> layers = Members(Runtime()[3]);
  EXPECT_EQ(layers.size(), 255u);
  EXPECT_TRUE(layers.count(4));
  EXPECT_FALSE(layers.count(0));
}

TEST_F(FilterTest, GreyLayersMarkTheSegmentsLayersOneByOne) {
  TFilterSources s = Sources(true);
  TfilterObjectsForm form(s);
  // Layer 2 unticked by its box in the tree, as the mouse gives it.
  const int row = form.layersTree.RowOf(1);
  form.layersTree.ClickAt(8, row * form.layersTree.RowHeight + 5);
  EXPECT_FALSE(form.layersTree.Items[1].Checked);
  EXPECT_EQ(form.allLayersCheckBox.State(), platform::cbGrayed);
  form.okButton.DispatchClick();
  EXPECT_EQ(Members(Runtime()[3]), (std::set<int>{1, 3}));
  EXPECT_TRUE(s.Segment->FindLayer(2)->Filtred);
  EXPECT_FALSE(s.Segment->FindLayer(3)->Filtred);
  EXPECT_FALSE(s.Segment->FindLayer(4)->Filtred);  // not shown: left as it was
  // "Все" unticked marks every layer of the segment.
  form.allLayersCheckBox.ClickBox();  // grey -> ticked
  form.allLayersCheckBox.ClickBox();  // ticked -> unticked
  form.okButton.DispatchClick();
  for (int n : {1, 2, 3, 4}) EXPECT_TRUE(s.Segment->FindLayer(n)->Filtred) << n;
}

TEST_F(FilterTest, HatchesByPointBringTheGeneratedHatchesAlong) {
  TfilterObjectsForm form(Sources(false));
  form.allTypesCheckBox.ClickBox();
  form.Box("hatchCheckBox")->ClickBox();
  form.Box("cutCheckBox")->ClickBox();
  ASSERT_EQ(form.allTypesCheckBox.State(), platform::cbGrayed);
  form.okButton.DispatchClick();
  EXPECT_EQ(Members(Runtime()[0]), (std::set<int>{14, 30, 34}));
}

TEST_F(FilterTest, CancelLeavesTheFiltersAsTheyWere) {
  const auto before = Runtime();
  TfilterObjectsForm form(Sources(false));
  form.allLinesCheckBox.ClickBox();
  form.cancelButton.DispatchClick();
  EXPECT_EQ(form.ModalResult, 2);
  EXPECT_EQ(Runtime(), before);
}

TEST_F(FilterTest, TheDialogLooksAsDesigned) {
  const auto form = test::MakeFilterScene();
  form->Form.Show();
  EXPECT_TRUE(kv::test::MatchesGolden(form->Form.Picture(), "kcad_filter.png"));
}

}  // namespace
}  // namespace kv::cad
