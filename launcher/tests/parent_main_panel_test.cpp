/*
 * Builds a TParentMainPanel from elements held in an in-memory structure store and checks both
 * directions: fields into controls on load, and controls into fields on save. A test fills
 * elements of structure kPanel, builds the panel, acts on a control as a user would, and then
 * reads the store, the message structure, the message boxes shown and the routines called.
 * Elements count from 1 while Object and Control count from 0, so element e is object e - 1. The
 * records outlive a single build, so tests that build in a loop reset the panel first.
 */
#include "launcher/parent_main_panel.h"

#include "launcher/tests/main_panel_fixture.h"

namespace kv::launcher {
namespace {

using MainPanel = MainPanelFixture;

// The element number equals the kind here, so Lines(mptMemo, ...) fills the memo's own element and
// Control(mptMemo - 1) fetches its control. A kind added between the two ends needs the 10 given
// to Build raised with it.
TEST_F(MainPanel, EveryKindLoadsAndSavesItsElementUnchanged) {
  for (int32_t type = mptEdit; type <= mptSpeedButton; ++type) Element(type, type, 1);
  s.ints[{kPanel, mptSpeedButton, "NumGlyphs", 1}] = 1;
  s.ints[{kPanel, mptComboBox, "Height", 1}] = 21;  // the box keeps its own height
  Lines(mptMemo, {"one", "", "three"});
  Lines(mptListBox, {"a", "b"});
  Lines(mptComboBox, {"x", "y"});
  const auto ints = s.ints;
  const auto strs = s.strs;
  TParentMainPanel& p = Build(10);
  EXPECT_TRUE(shown.empty()) << shown.size();
  for (int32_t i = 0; i < 10; ++i) {
    ASSERT_NE(p.Object(i)->Control(), nullptr) << i;
    EXPECT_EQ(p.Object(i)->TypeObject(), i + 1);
    EXPECT_TRUE(p.Object(i)->Control()->SaveToStructure()) << "kind " << i + 1;
  }
  EXPECT_TRUE(shown.empty());
  for (const auto& [k, v] : ints)
    EXPECT_EQ(s.ints[k], v) << std::get<1>(k) << " " << std::get<2>(k) << " " << std::get<3>(k);
  for (const auto& [k, v] : strs) EXPECT_EQ(s.strs[k], v) << std::get<1>(k) << " " << std::get<2>(k);
  EXPECT_EQ(Control<TKX_MainPanel_Memo>(mptMemo - 1).Lines(), (std::vector<std::string>{"one", "", "three"}));
  // The combo box reads an empty line as a blank.
  Lines(mptComboBox, {"x", ""});
  Control<TKX_MainPanel_ComboBox>(mptComboBox - 1).LoadFromStructure();
  EXPECT_EQ(Control<TKX_MainPanel_ComboBox>(mptComboBox - 1).Items(), (std::vector<std::string>{"x", " "}));
}

TEST_F(MainPanel, ObjectsGoIntoRowsByNumString) {
  Element(1, mptButton, 1, 60, 25);
  Element(2, mptLabel, 2, 40, 13);
  Element(3, mptEdit, 1, 70, 21);
  Element(4, 42, 1);  // no such kind: no control, still read
  TParentMainPanel& p = Build(4, 150);
  EXPECT_EQ(panelParent.Width(), 150);
  // RowHigh is the index of the last row, not a count: NumString 1 and 2 give rows 0 and 1.
  ASSERT_EQ(p.RowHigh(), 1);
  EXPECT_EQ(p.Object(3)->Control(), nullptr);
  EXPECT_EQ(p.Object(3)->TypeObject(), 42);
  // Elements 1, 3 and 4 name the first row, but element 4 has no control, so the row counts two.
  ASSERT_EQ(p.RowControlCount(0), 2);
  ASSERT_EQ(p.RowControlCount(1), 1);
  // The row's list runs from the last element to the first; the first stands on the left.
  EXPECT_EQ(p.RowControl(0, 1), p.Object(0)->Control());
  EXPECT_EQ(p.RowControl(0, 0), p.Object(2)->Control());
  EXPECT_EQ(p.Object(0)->Control()->Control().Left(), 0);
  EXPECT_EQ(p.Object(2)->Control()->Control().Left(), 60);
  // The tab order equals the place in the row's list, so it runs against the order on the screen.
  EXPECT_EQ(p.Object(0)->Control()->TabOrder, 1);
  EXPECT_EQ(p.Object(2)->Control()->TabOrder, 0);
  // A row is as high as its tallest control; the rows stack from the top.
  EXPECT_EQ(p.RowBar(0)->ButtonHeight, 25);
  EXPECT_EQ(p.RowBar(1)->ButtonHeight, 13);
  EXPECT_EQ(p.RowBar(0)->Top(), 0);
  EXPECT_EQ(p.RowBar(1)->Top(), 25);
  EXPECT_EQ(p.Object(0)->Control()->Control().ParentWindow(), p.RowBar(0)->NativeWindow());
  EXPECT_EQ(p.IndexOfTag(30), 2);
  EXPECT_EQ(p.IndexOfTag(40), -1);
}

TEST_F(MainPanel, ARowWithoutVisibleControlsHidesAndComesBackPacked) {
  Element(1, mptButton, 1, 60);
  Element(2, mptButton, 1, 30);
  Element(3, mptButton, 2, 30);
  s.ints[{kPanel, 1, "Visible", 1}] = 0;
  s.ints[{kPanel, 2, "Visible", 1}] = 0;
  TParentMainPanel& p = Build(3, 0);
  EXPECT_EQ(panelParent.Width(), 0);
  EXPECT_FALSE(p.RowBar(0)->Visible());
  EXPECT_TRUE(p.RowBar(1)->Visible());
  // A hidden bar takes no height, so the second row moves up to 0.
  EXPECT_EQ(p.RowBar(1)->Top(), 0);
  // The control is shown first, then the bar works out its own visibility, and the rows are
  // stacked last, because the stacking depends on which bars are visible.
  p.Object(1)->Control()->Control().SetVisible(true);
  p.RowBar(0)->ReVisible();
  p.LayoutRows();
  EXPECT_TRUE(p.RowBar(0)->Visible());
  EXPECT_EQ(p.Object(1)->Control()->Control().Left(), 0);
  EXPECT_EQ(p.RowBar(1)->Top(), p.RowBar(0)->Height());
}

TEST_F(MainPanel, EventsGoToTheProgramAsOwnerFiveAfterTheSave) {
  Element(1, mptButton, 1);
  Element(2, mptCheckBox, 1);
  TParentMainPanel& p = Build(2);
  // seen runs while the routine is being called, and its result is appended to the routine's name.
  // The 1 in OnPanel/1 therefore proves that Checked was already in the structure at that moment.
  seen = [this] { return "/" + std::to_string(s.ints[{kPanel, 2, "Checked", 1}]); };
  Control<TKX_MainPanel_CheckBox>(1).ClickBox();
  EXPECT_EQ(routines, std::vector<std::string>{"OnPanel/1"});
  EXPECT_EQ(Msg("Action"), actClick);
  EXPECT_EQ(Msg("Owner"), ownMainPanel);
  EXPECT_EQ(Msg("Tag"), 20);
  // A failed save sends nothing.
  s.ints.erase({kPanel, 1, "Height", 1});
  // Height can no longer be written, so the save fails and SendMessage returns false before the
  // routine is reached. The one routine counted below is the earlier click.
  EXPECT_FALSE(p.Object(0)->Control()->SendMessage(actClick, true));
  EXPECT_EQ(routines.size(), 1u);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Height"), std::string::npos);
  EXPECT_NE(shown[0].find("MainPanel"), std::string::npos);
}

TEST_F(MainPanel, AClickedRadioButtonClearsTheOthersOfItsRowFirst) {
  for (int e = 1; e <= 3; ++e) Element(e, mptRadioButton, 1);
  s.ints[{kPanel, 1, "Checked", 1}] = 1;
  Build(3);
  // Spells the stored Checked values of the three buttons at the time of the call: 001 means that
  // element 1 was already cleared when the handler ran.
  seen = [this] {
    std::string out;
    for (int e = 1; e <= 3; ++e) out += std::to_string(s.ints[{kPanel, e, "Checked", 1}]);
    return out;
  };
  Control<TKX_MainPanel_RadioButton>(2).ClickBox();
  EXPECT_EQ(routines, std::vector<std::string>{"OnPanel001"});
  EXPECT_FALSE(Control<TKX_MainPanel_RadioButton>(0).Checked());
}

TEST_F(MainPanel, ListBoxSelectionIsWrittenAsNumbers) {
  // Selected holds positions counted from 1, joined by a comma and a blank: clicks on 0 and 2 give
  // "1, 3" with multiple selection, while a single-selection box keeps the last click and gives
  // "3". No selection gives an empty string.
  const struct {
    bool multi;
    std::vector<int> clicks;
    const char* selected;
  } cases[] = {{true, {0, 2}, "1, 3"}, {false, {0}, "1"}, {false, {}, ""}, {true, {}, ""}, {false, {0, 2}, "3"}};
  for (const auto& c : cases) {
    panel.reset();
    Element(1, mptListBox, 1, 100, 80);
    s.ints[{kPanel, 1, "ItemHeight", 1}] = 13;
    s.ints[{kPanel, 1, "MultiSelect", 1}] = c.multi;
    Lines(1, {"a", "b", "c"});
    Build(1);
    auto& box = Control<TKX_MainPanel_ListBox>(0);
    ASSERT_EQ(box.Items().size(), 3u);
    // The message structure keeps its values between cases; without this zero, a case with no
    // clicks would see the actClick of the case before.
    s.ints[{kMessage, 1, "Action", 1}] = 0;
    // The y of item i, with items 13 high: for item 2 it is 1 + 26 + 5 = 32, inside the band from
    // 26 to 38.
    for (int i : c.clicks) ClickOn(box, 1 + i * 13 + 5);
    EXPECT_EQ(Msg("Action"), c.clicks.empty() ? 0 : actClick);
    EXPECT_EQ(box.ItemIndex(), c.clicks.empty() ? -1 : c.clicks.back());
    ASSERT_TRUE(box.SaveToStructure());
    EXPECT_EQ((s.strs[{kPanel, 1, "Selected", 1}]), c.selected);
  }
}

TEST_F(MainPanel, AComboBoxSelectsByItsStoredIndexOrElseItsText) {
  // The stored index counts from 1 and comes before the text: index 2 with text gamma selects
  // position 1, beta. Index 0, or 9 in a list of three, leaves the choice to the text, and a text
  // not in the list gives -1 but stays as it is.
  const struct {
    int itemIndex;
    const char* text;
    int shown;
    const char* written;
  } cases[] = {{0, "beta", 1, "beta"}, {2, "gamma", 1, "beta"}, {0, "none", -1, "none"}, {9, "x", -1, "x"}};
  for (const auto& c : cases) {
    panel.reset();
    Element(1, mptComboBox, 1);
    Lines(1, {"alpha", "beta", "gamma"});
    s.ints[{kPanel, 1, "ItemIndex", 1}] = c.itemIndex;
    s.strs[{kPanel, 1, "Text", 1}] = c.text;
    Build(1);
    auto& box = Control<TKX_MainPanel_ComboBox>(0);
    EXPECT_EQ(box.ItemIndex(), c.shown) << c.itemIndex << " " << c.text;
    // A reload with the box placed writes the box's text back.
    ASSERT_TRUE(box.LoadFromStructure());
    EXPECT_EQ(box.ItemIndex(), c.shown);
    EXPECT_EQ((s.strs[{kPanel, 1, "Text", 1}]), c.written);
    ASSERT_TRUE(box.SaveToStructure());
    EXPECT_EQ((s.ints[{kPanel, 1, "ItemIndex", 1}]), c.shown + 1);
  }
}

TEST_F(MainPanel, AComboBoxChoiceAndEntryAreEvents) {
  Element(1, mptComboBox, 1);
  Lines(1, {"alpha", "beta"});
  Build(1);
  auto& box = Control<TKX_MainPanel_ComboBox>(0);
  // A choice from the list is a click, then a change.
  std::vector<int32_t> actions;
  seen = [&] {
    actions.push_back(Msg("Action"));
    return std::string();
  };
  box.Choose(1);
  EXPECT_EQ((s.strs[{kPanel, 1, "Text", 1}]), "beta");
  box.DoEnter();
  EXPECT_EQ(actions, (std::vector<int32_t>{actClick, actChange, actEnterCombo}));
}

TEST_F(MainPanel, AnEditReformatsItsTextByItsInputKindOnLeaving) {
  const struct {
    int kind;
    const char* typed;
    const char* kept;
  } cases[] = {{eikReal, "12a.5", "12.5"}, {eikInteger, "1x2", "12"}, {eikDate, "31-02-2001", ""},
               {eikDate, "01-02-2001", "01-02-2001"}, {eikText, "12a.5", "12a.5"}};
  for (size_t i = 0; i < std::size(cases); ++i) Element(static_cast<int32_t>(i) + 1, mptEdit, 1);
  for (size_t i = 0; i < std::size(cases); ++i) s.ints[{kPanel, static_cast<int32_t>(i) + 1, "Style", 1}] = cases[i].kind;
  Build(static_cast<int32_t>(std::size(cases)));
  EXPECT_TRUE(routines.empty());
  for (size_t i = 0; i < std::size(cases); ++i) {
    auto& edit = Control<TKX_MainPanel_Edit>(static_cast<int32_t>(i));
    routines.clear();
    edit.Edit().SetText(cases[i].typed);
    // SetText is a change and calls the routine by itself; clearing again leaves just what DoExit
    // sends.
    routines.clear();
    edit.DoExit();
    EXPECT_EQ(edit.Edit().Text(), cases[i].kept) << cases[i].typed;
    const bool changed = std::string(cases[i].kept) != cases[i].typed;
    EXPECT_EQ(routines.size(), changed ? 1u : 0u) << cases[i].typed;
    if (changed) {
      EXPECT_EQ(Msg("Action"), actChange);
    }
  }
  // Typed keys pass the kind's filter.
  auto& real = Control<TKX_MainPanel_Edit>(0);
  real.Edit().SetText("");
  for (char c : std::string("1a.5")) real.Edit().SendKey(0, 0, c);
  EXPECT_EQ(real.Edit().Text(), "1.5");
}

TEST_F(MainPanel, AnEditWithoutStyleIsFreeTextAfterOneMessage) {
  Element(1, mptEdit, 1);
  // Unlike a missing Layout in a label, a missing Style does not end the load: the kind falls back
  // to eikText and Text is still read.
  s.ints.erase({kPanel, 1, "Style", 1});
  s.strs[{kPanel, 1, "Text", 1}] = "start";
  TParentMainPanel& p = Build(1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Style"), std::string::npos);
  auto& edit = Control<TKX_MainPanel_Edit>(0);
  EXPECT_EQ(edit.InputKind(), eikText);
  EXPECT_EQ(edit.Edit().Text(), "start");
  // Its handlers are on: a change reaches the program.
  edit.Edit().SetText("12a");
  EXPECT_EQ(routines.size(), 1u);
  EXPECT_EQ(p.Object(0)->xGetHandler(), "OnPanel");
}

TEST_F(MainPanel, AMissingFieldEndsTheLoadWithTheFieldsBeforeItSet) {
  Element(1, mptLabel, 1, 77);
  s.strs[{kPanel, 1, "Caption", 1}] = "Name";
  // The label's fields are read in a fixed order, Caption before Layout and Width after it, and
  // the read stops at the missing one.
  s.ints.erase({kPanel, 1, "Layout", 1});
  Build(1);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Layout"), std::string::npos);
  auto& label = Control<TKX_MainPanel_Label>(0);
  EXPECT_EQ(label.Caption(), "Name");
  EXPECT_EQ(label.Height(), 20);
  EXPECT_NE(label.Width(), 77);  // Width comes after Layout
}

TEST_F(MainPanel, AMemoShowsItsLinesOnceItIsPlaced) {
  Element(1, mptMemo, 1);
  Lines(1, {"first", "second"});
  TParentMainPanel& p = Build(1);
  auto& memo = Control<TKX_MainPanel_Memo>(0);
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"first", "second"}));
  // Typing is a change; the save writes the lines.
  memo.Memo().SendChar('!');
  EXPECT_EQ(Msg("Action"), actChange);
  EXPECT_EQ(ListOf(1), (std::vector<std::string>{"first", "second!"}));
  // An edit in the middle of the text.
  memo.Memo().SetSelection(2, 0);
  memo.Memo().SendChar('-');
  EXPECT_EQ(ListOf(1), (std::vector<std::string>{"fi-rst", "second!"}));
  // Created off the panel, the memo keeps its lines until they are applied.
  TKX_MainPanel_Object loose(p);
  TKX_MainPanel_Memo offPanel(p, loose);
  EXPECT_FALSE(offPanel.LoadFromStructure());  // not in the builder: element -1
}

TEST_F(MainPanel, MissingStructureOrPropertyStopsTheBuild) {
  root->SetInteger(root->AddProperty("TopMainPanel", 1), 1);
  root->SetInteger(root->AddProperty("NumMainPanel", 1), kPanel);
  TParentMainPanel p(form, access, [](std::string_view) {}, scrollBox, panelParent);
  EXPECT_FALSE(p.Build(root));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("MainPanelWith"), std::string::npos);
  root->SetInteger(root->AddProperty("MPanelWith", 1), 50);
  shown.clear();
  EXPECT_FALSE(p.Build(root));
  ASSERT_EQ(shown.size(), 1u);
  // With the properties complete the build gets as far as the structure itself, which has no
  // fields in the store.
  EXPECT_NE(shown[0].find("NumMainPanel 9"), std::string::npos);
}

}  // namespace
}  // namespace kv::launcher
