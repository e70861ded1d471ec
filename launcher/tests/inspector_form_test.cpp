#include "launcher/inspector_form.h"

#include <gtest/gtest.h>

#include "launcher/tests/fake_structs.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "platform/virtual_keys.h"
#include "runtime/model/class_model.h"
#include "runtime/model/model_export.h"

namespace kv::launcher {
namespace {

constexpr int32_t kInspector = 50;
// "Поле не найдено."
const std::string kNotFound = "\xCF\xEE\xEB\xE5 \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED\xEE.";

int32_t InterProperty(TKClass* c, const char* name, int32_t type, const char* comment) {
  const int32_t p = c->AddProperty(name, type);
  c->GetProperty(p)->Inter = 1;
  c->GetProperty(p)->Access = kAccessExport;
  c->GetProperty(p)->PropComment = HeapStrNew(comment);
  return p;
}

// A root "Root" with Count (integer), Size (real) and Name (string), and a part "Part" with Width.
struct Inspector : ::testing::Test {
  void SetUp() override {
    root = new TKClass(nullptr, &table);
    root->FObjectName = HeapStrNew("Root");
    root->FClassName = HeapStrNew("initw");
    root->Comment = HeapStrNew("root");
    table.Add(root);
    root->SetInteger(InterProperty(root, "Count", kRecInteger, "count"), 3);
    root->SetReal(InterProperty(root, "Size", kRecReal, "size"), 1.5);
    root->SetString(InterProperty(root, "Name", kRecString, "name"), "a");
    part = root->AddObject("Part");
    part->Comment = HeapStrNew("part");
    table.Add(part);
    part->SetInteger(InterProperty(part, "Width", kRecInteger, "width"), 7);
    const std::pair<const char*, int32_t> ints[] = {{"Left", 5},      {"Top", 6},     {"Width", 300}, {"Height", 200},
                                                    {"Position", 2},  {"Recursive", 1}, {"ReadOnly", 0},
                                                    {"Select", 0},    {"ShowName", 1}, {"Objects", 0},
                                                    {"Focused", 1}};
    for (auto [f, v] : ints) s.ints[{kInspector, 1, f, 1}] = v;
    for (const char* f : {"ObjectName", "PropList", "Current", "CurrentName"}) s.strs[{kInspector, 1, f, 1}] = "";
    s.strs[{kInspector, 1, "Buttons", 1}] = "OK,Cancel";
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
  }
  void TearDown() override {
    platform::SetModalFormResponder(modal);
    inspector.reset();
    platform::SetMessageBoxResponder(boxes);
    table.DestroyAll();
  }
  TuMinspect& Made() {
    TInspectorRunTime rt;
    rt.UserTree = [](platform::TTreeModel& tree, TAbstractKClass* object, bool objects, bool properties,
                     const std::vector<std::string>& filter) {
      std::vector<const char*> names;
      for (const std::string& n : filter) names.push_back(n.c_str());
      UserTree(&tree, static_cast<TKClass*>(object), objects, properties, names.data(),
               static_cast<int32_t>(names.size()) - 1, nullptr);
    };
    rt.ClassTable = [this] { return static_cast<TAbstractClassTable*>(&table); };
    inspector = std::make_unique<TuMinspect>(access, rt);
    // The search dialog answered as a user would: the name typed, "Искать от текущего" as
    // asked, then "&Искать"; "&Отмена" when there is no answer.
    modal = platform::SetModalFormResponder([this](platform::TForm& form, int&) {
      TClassFind& find = inspector->FindDialog();
      EXPECT_EQ(&form, &find.Form());
      proposals.push_back(find.Text());
      if (!answer) {
        find.Button2().DispatchClick();
        return;
      }
      find.SetText(*answer);
      find.CheckBox1().SetChecked(fromCurrent);
      find.Button1().DispatchClick();
    });
    return *inspector;
  }
  platform::TTreeNode* Item(const std::string& text) {
    platform::TTreeNode* hit = nullptr;
    std::function<void(std::vector<std::unique_ptr<platform::TTreeNode>>&)> walk = [&](auto& items) {
      for (auto& i : items) {
        if (!hit && i->Text == text) hit = i.get();
        walk(i->Children);
      }
    };
    walk(inspector->Tree().Items.Items);
    return hit;
  }
  std::string& Str(const char* f) { return s.strs[{kInspector, 1, f, 1}]; }
  int32_t& Int(const char* f) { return s.ints[{kInspector, 1, f, 1}]; }

  FakeStructs s;
  TStructAccess access{s.Fields()};
  TClassTable table;
  TKClass* root = nullptr;
  TKClass* part = nullptr;
  std::unique_ptr<TuMinspect> inspector;
  std::vector<std::string> shown, proposals;
  std::optional<std::string> answer;
  bool fromCurrent = true;
  platform::MessageBoxResponder boxes;
  platform::TModalFormResponder modal;
};

TEST_F(Inspector, LoadsTheTreeFocusesCurrentAndWritesBack) {
  Str("PropList") = " Count , Name ,Width";
  Str("Current") = "name";
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 100, 10));
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(i.PropList(), (std::vector<std::string>{"Count", "Name", "Width"}));
  EXPECT_TRUE(i.OwnWindow());
  EXPECT_EQ(i.Form().Left(), 15);
  EXPECT_EQ(i.Form().Top(), 106);
  EXPECT_TRUE(i.NameColumnShown());
  ASSERT_TRUE(Item("count"));
  EXPECT_FALSE(Item("size"));  // not in the list
  ASSERT_TRUE(Item("width"));  // the part, recursively
  EXPECT_EQ(i.Tree().Focused(), Item("name"));
  EXPECT_EQ(i.Buttons().Buttons.size(), 2u);
  EXPECT_EQ(i.SearchNames(), (std::vector<std::string>{"Count", "Name", "Width"}));
  i.Form().SetBounds(25, 126, 320, 210);
  ASSERT_TRUE(i.SaveToStructure(kInspector, 1, 100, 10));
  EXPECT_EQ(Str("Current"), "name");
  EXPECT_EQ(Str("CurrentName"), "Name");
  EXPECT_EQ(Int("Left"), 15);
  EXPECT_EQ(Int("Top"), 26);
  EXPECT_EQ(Int("Width"), 320);
  EXPECT_EQ(Int("Position"), 0);
  // An object item has no property name.
  i.Tree().SetFocused(Item("part"));
  ASSERT_TRUE(i.SaveToStructure(kInspector, 1, 100, 10));
  EXPECT_EQ(Str("CurrentName"), "");
}

TEST_F(Inspector, ShowNamePutsTheNameColumnBetweenTheTreeAndTheValue) {
  TuMinspect& i = Made();
  // Text pixels of the row of "count" from x on.
  auto inkFrom = [&](int x) {
    TInspectorTree& t = i.Tree();
    t.Repaint();
    const int top = (t.RowOf(Item("count")) - t.Top) * t.ItemHeight;
    int ink = 0;
    for (int y = top; y < top + t.ItemHeight; ++y)
      for (int px = x; px < t.Width(); ++px) ink += t.Surface().Pixel(px, y) != t.Surface().Pixel(t.Width() - 1, y);
    return ink;
  };
  for (int show : {1, 0}) {
    Int("ShowName") = show;
    ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
    ASSERT_GT(i.Tree().Width(), i.Tree().Sections[0].Width + i.Tree().Sections[2].Width + 20);
    const int afterName = i.Tree().Sections[0].Width + i.Tree().Sections[2].Width;
    // Shown: the name "Count", then the value 3 beyond the name column; else the value only.
    EXPECT_GT(inkFrom(i.Tree().Sections[0].Width), 0) << show;
    EXPECT_EQ(inkFrom(afterName) > 0, show == 1) << show;
  }
}

TEST_F(Inspector, AMissingFieldStopsTheLoadWithItsMessage) {
  s.ints.erase({kInspector, 1, "Select", 1});
  EXPECT_FALSE(Made().LoadFromStructure(kInspector, 1, 0, 0));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], FieldErrorText("NStdW5", kInspector, 1, "Select"));
  // "Window" present asks for "Action".
  shown.clear();
  Int("Select") = 0;
  Int("Window") = 1;
  EXPECT_FALSE(Made().LoadFromStructure(kInspector, 1, 0, 0));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], FieldErrorText("NStdW5", kInspector, 1, "Action"));
}

TEST_F(Inspector, TypedValuesAreFilteredCheckedAndSaved) {
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  i.Tree().SetFocused(Item("count"));
  ASSERT_EQ(i.EditorMode(), 2);
  for (int k = 0; k < 1; ++k) i.EditKeyPress(8);  // "3" cleared
  for (char c : {'1', 'x', '2'}) i.EditKeyPress(c);
  EXPECT_EQ(i.EditText(), "12");
  EXPECT_EQ(Item("count")->ColumnText[colValue], "12");
  i.EditKeyPress('-');
  EXPECT_FALSE(i.ValidateEdit());  // "12-" is no integer: mended to "12", the item kept
  EXPECT_EQ(i.EditText(), "12");
  EXPECT_TRUE(i.ValidateEdit());
  i.Tree().SetFocused(Item("size"));
  i.EditKeyPress(8);
  i.EditKeyPress(8);
  i.EditKeyPress(8);
  for (char c : {'-', '2', 'e', '.', '5'}) i.EditKeyPress(c);
  EXPECT_EQ(i.EditText(), "-2.5");
  i.SaveEdits();
  EXPECT_EQ(root->GetIntegerByName("Count", 0), 12);
  EXPECT_DOUBLE_EQ(root->GetRealByName("Size", 0), -2.5);
  // Restoring reads the model again.
  Item("count")->SetColumn(colValue, "99");
  i.RestoreEdits();
  EXPECT_EQ(Item("count")->ColumnText[colValue], "12");
  // Read-only and selection-only trees have no editors.
  Int("Select") = 1;
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  EXPECT_FALSE(i.EditAllowed());
  i.Tree().SetFocused(Item("count"));
  EXPECT_EQ(i.EditorMode(), 0);
}

TEST_F(Inspector, UpAndDownLeaveTheEditForTheNeighbours) {
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  i.Tree().SetFocused(Item("size"));
  EXPECT_TRUE(i.EditKeyDown(platform::VK_UP, 0));
  EXPECT_EQ(i.Tree().Focused(), Item("count"));
  EXPECT_TRUE(i.EditKeyDown(platform::VK_DOWN, 0));
  EXPECT_EQ(i.Tree().Focused(), Item("size"));
  EXPECT_FALSE(i.EditKeyDown(platform::VK_DOWN, platform::ssCtrl));
  EXPECT_FALSE(i.EditKeyDown('A', 0));
}

TEST_F(Inspector, SearchWalksToTheHitOrSaysItIsNotThere) {
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  i.SearchNext();  // no search yet: nothing
  EXPECT_TRUE(shown.empty());
  i.Tree().SetFocused(Item("count"));
  answer = "width";
  EXPECT_TRUE(i.FormKeyDown('F', platform::ssCtrl));
  EXPECT_EQ(proposals, std::vector<std::string>{"Count"});  // the focused property's name proposed
  EXPECT_EQ(i.Tree().Focused(), Item("width"));
  EXPECT_TRUE(shown.empty());
  // The next hit: the search starts again in the class of the focused item, the part, whose
  // first hit is the same; after it there is none.
  EXPECT_TRUE(i.FormKeyDown('L', platform::ssCtrl));
  EXPECT_EQ(i.Tree().Focused(), Item("width"));
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(i.FormKeyDown('L', platform::ssCtrl));
  EXPECT_EQ(shown, std::vector<std::string>{kNotFound});
  EXPECT_EQ(i.Tree().Focused(), Item("width"));
  answer = "Nothing";
  i.SearchByName(answer, false);
  EXPECT_EQ(shown.size(), 2u);
  // A cancelled dialog searches nothing.
  answer.reset();
  EXPECT_TRUE(i.FormKeyDown('F', platform::ssCtrl));
  EXPECT_EQ(shown.size(), 2u);
  // The tree's menu does the same: "Искать по имени" without "Искать от текущего" searches
  // from the root even with the part's item focused ...
  i.Tree().SetFocused(Item("width"));
  answer = "Count";
  fromCurrent = false;
  i.MainTreePopup().Choose(0);
  EXPECT_EQ(i.Tree().Focused(), Item("count"));
  EXPECT_FALSE(i.FindDialog().FromCurrent());
  // ... and "Следующий" ticks it again.
  i.MainTreePopup().Choose(1);
  EXPECT_TRUE(i.FindDialog().FromCurrent());
  EXPECT_EQ(shown.size(), 3u);
}

// The dialog on its own: its texts, radio buttons that exclude each other and clear the name,
// and a list from every class of the model unless it serves the inspector.
TEST_F(Inspector, TheSearchDialogListsTheModelsNamesByKind) {
  root->AddMethod("Draw");
  TClassFind find([this] { return static_cast<TAbstractClassTable*>(&table); });
  EXPECT_EQ(find.Form().Caption(), "\xCF\xEE\xE8\xF1\xEA \xEF\xEE \xEC\xEE\xE4\xE5\xEB\xE8");  // "Поиск по модели"
  EXPECT_EQ(find.Button1().Caption(), "&\xC8\xF1\xEA\xE0\xF2\xFC");                          // "&Искать"
  EXPECT_EQ(find.RadioButton(2).Caption(), "\xCE\xE1\xFA\xE5\xEA\xF2");                          // "Объект"
  EXPECT_TRUE(find.RadioButton(0).Checked());
  EXPECT_TRUE(find.FromCurrent());
  find.ComboBox1DropDown();
  EXPECT_EQ(find.ComboBox1().Items(), (std::vector<std::string>{"Count", "Size", "Name", "Width"}));
  find.SetText("Count");
  find.RadioButton(1).ClickBox();
  EXPECT_EQ(find.SearchObject(), 1);
  EXPECT_FALSE(find.RadioButton(0).Checked());
  EXPECT_EQ(find.Text(), "");
  find.ComboBox1DropDown();
  EXPECT_EQ(find.ComboBox1().Items(), std::vector<std::string>{"Draw"});
  find.radioButtonsClick(find.RadioButton(2));
  find.ComboBox1DropDown();
  EXPECT_EQ(find.ComboBox1().Items(), std::vector<std::string>{"Part"});
  // Picking an item puts it into the name.
  find.ComboBox1().Choose(0);
  EXPECT_EQ(find.Text(), "Part");
  // The inspector's dialog keeps to properties and its own list.
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  EXPECT_FALSE(i.FindDialog().RadioGroupEnabled());
  i.FindDialog().ComboBox1DropDown();
  EXPECT_EQ(i.FindDialog().ComboBox1().Items(), i.SearchNames());
}

// Without anyone at the screen the next KV_ANSWERS item answers: a number is the button, other
// text the name searched for.
TEST_F(Inspector, ABatchRunAnswersTheSearchDialog) {
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  EXPECT_EXIT(
      {
        setenv("KV_ANSWERS", "width,2,1", 1);
        platform::SetModalFormResponder(nullptr);
        TuMinspect& i = Made();
        platform::SetModalFormResponder(nullptr);
        i.LoadFromStructure(kInspector, 1, 0, 0);
        i.Tree().SetFocused(Item("count"));
        i.MainTreePopupEvents(1);  // "width": found
        const bool found = i.Tree().Focused() == Item("width");
        i.Tree().SetFocused(Item("count"));
        i.MainTreePopupEvents(1);  // 2: cancelled
        const bool kept = i.Tree().Focused() == Item("count");
        i.MainTreePopupEvents(1);  // 1: the proposed name, the focused one's
        std::exit(found && kept && i.Tree().Focused() == Item("count") && shown.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Inspector, EmbeddedWithActionZeroNeitherRefillsNorMovesTheFocus) {
  platform::TCanvasControl host;
  host.SetBounds(0, 0, 150, 200);
  TuMinspect& i = Made();
  i.SetHostPanel(&host);
  Int("Window") = 0;
  Int("Action") = 1;
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  EXPECT_FALSE(i.OwnWindow());
  EXPECT_EQ(i.Tree().ParentWindow(), host.NativeWindow());
  EXPECT_EQ(i.Tree().Width(), 150);
  i.Tree().SetFocused(Item("size"));
  Int("Action") = 0;
  Str("Current") = "count";
  root->SetIntegerByName("Count", 8);
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  EXPECT_EQ(i.Tree().Focused(), Item("size"));
  EXPECT_EQ(Item("count")->ColumnText[colValue], "3");
  i.Tree().SetParentWindow(nullptr);
}

}  // namespace
}  // namespace kv::launcher
