#include "launcher/inspector_form.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "launcher/tests/fake_structs.h"
#include "platform/colors.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "platform/virtual_keys.h"
#include "runtime/model/class_model.h"
#include "runtime/model/model_export.h"
#include "tests/support/temp_dir.h"
#include "tests/support/x_pointer.h"
#include "tests/support/x_screen.h"
#include "tests/support/x_server.h"

namespace kv::launcher {
namespace {

namespace fs = std::filesystem;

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
  // The top of the item's row in the tree.
  int RowTop(const platform::TTreeNode* item) {
    TInspectorTree& t = inspector->Tree();
    return TInspectorTree::kHeaderHeight + (t.RowOf(item) - t.TopRow) * t.ItemHeight;
  }
  // Keys typed into the inspector's edit as the keyboard types them.
  void Type(const std::string& keys) {
    for (char c : keys) {
      const uint16_t vk = c == 8 ? platform::VK_BACK : std::isalnum(static_cast<unsigned char>(c)) ? std::toupper(c) : 0;
      inspector->Edit().SendKey(vk, 0, c);
    }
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
    const int top = RowTop(Item("count"));
    int ink = 0;
    for (int y = top; y < top + t.ItemHeight; ++y)
      for (int px = x; px < t.Width(); ++px) ink += t.Surface().Pixel(px, y) != t.Surface().Pixel(t.Width() - 1, y);
    return ink;
  };
  for (int show : {1, 0}) {
    Int("ShowName") = show;
    ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
    const int afterName = i.Tree().Sections[0].Width + i.Tree().NameWidth;
    ASSERT_GT(i.Tree().Width(), afterName + 20);
    // Shown: the name "Count", then the value 3 beyond the name column; else the value only.
    EXPECT_GT(inkFrom(i.Tree().Sections[0].Width), 0) << show;
    EXPECT_EQ(inkFrom(afterName) > 0, show == 1) << show;
    EXPECT_EQ(i.Tree().ValueLeft(), show == 1 ? afterName : i.Tree().Sections[0].Width);
    EXPECT_EQ(i.Tree().Sections[4].Width, i.Tree().Width() - i.Tree().ValueLeft()) << show;
  }
}

// The header over the rows, each section framed with its caption; each row's item picture from
// the image list by the item's image index, after the expand box of an item with children.
TEST_F(Inspector, TheTreeShowsItsHeaderItemImagesAndExpandBoxes) {
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  TInspectorTree& t = i.Tree();
  t.Repaint();
  const platform::TBitmap& s = t.Surface();
  const platform::TColor face = platform::ColorToRGB(platform::clBtnFace),
                         window = platform::ColorToRGB(platform::clWindow);
  const int s0 = t.Sections[0].Width, s2 = t.Sections[2].Width;
  ASSERT_GT(s2, 0);
  // Section edges: the shadow at the right of each shown section, the light at its left.
  for (int right : {s0 - 1, s0 + s2 - 1, t.Width() - 1}) EXPECT_EQ(s.Pixel(right, 8), platform::ColorToRGB(platform::clBtnShadow)) << right;
  for (int left : {0, s0, s0 + s2}) EXPECT_EQ(s.Pixel(left, 8), platform::ColorToRGB(platform::clBtnHighlight)) << left;
  // Each caption has ink on the face; below the header the rows start.
  auto ink = [&](int from, int to, int top, int bottom, platform::TColor ground) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = from; x < to; ++x) n += s.Pixel(x, y) != ground;
    return n;
  };
  EXPECT_GT(ink(2, s0 - 2, 2, 17, face), 0);
  EXPECT_GT(ink(s0 + 2, s0 + s2 - 2, 2, 17, face), 0);
  EXPECT_GT(ink(s0 + s2 + 2, t.Width() - 2, 2, 17, face), 0);
  EXPECT_EQ(RowTop(t.Items.First()), TInspectorTree::kHeaderHeight);
  // The pictures: an object's and a property's, as the list draws them on the window colour.
  for (const char* text : {"root", "count", "part"}) {
    const platform::TTreeNode* item = Item(text);
    platform::TBitmap expected(TInspectorTree::kImageWidth, TInspectorTree::kImageHeight);
    expected.Canvas().Brush().color = window;
    expected.Canvas().FillRect({0, 0, expected.Width(), expected.Height()});
    t.Images().Draw(expected.Canvas(), 0, 0, item->ImageIndex);
    const int x0 = t.ImageLeft(item), y0 = RowTop(item) + 2;
    for (int y = 0; y < expected.Height(); ++y)
      for (int x = 0; x < expected.Width(); ++x)
        ASSERT_EQ(s.Pixel(x0 + x, y0 + y), expected.Pixel(x, y)) << text << " " << x << "," << y;
  }
  EXPECT_NE(Item("root")->ImageIndex, Item("count")->ImageIndex);
  // Expand boxes only for items with children; a click in the part's box opens it, again closes it.
  EXPECT_EQ(t.ExpandBox(Item("count"), RowTop(Item("count"))).Width(), 0);
  const platform::TRect box = t.ExpandBox(Item("part"), RowTop(Item("part")));
  ASSERT_GT(box.Width(), 0);
  EXPECT_GT(ink(box.left, box.right, box.top, box.bottom, window), 0);
  EXPECT_EQ(t.RowOf(Item("width")), -1);
  t.DispatchMouseDown(platform::mbLeft, 0, box.left + 4, box.top + 4);
  EXPECT_EQ(t.RowOf(Item("width")), t.RowOf(Item("part")) + 1);
  t.DispatchMouseUp(platform::mbLeft, 0, box.left + 4, box.top + 4);
  EXPECT_EQ(t.Focused(), nullptr);  // opening selects nothing
  t.DispatchMouseDown(platform::mbLeft, 0, box.left + 4, box.top + 4);
  EXPECT_EQ(t.RowOf(Item("width")), -1);
  // A click on a row's text focuses its item; the header focuses nothing.
  t.DispatchMouseDown(platform::mbLeft, 0, t.ImageLeft(Item("size")) + 20, RowTop(Item("size")) + 5);
  EXPECT_EQ(t.Focused(), Item("size"));
  t.DispatchMouseDown(platform::mbLeft, 0, 40, 5);
  EXPECT_EQ(t.Focused(), Item("size"));
}

// A double click on an item's row opens or closes it as its expand box does; a single click
// only focuses it, and an item without children stays as it is.
TEST_F(Inspector, ADoubleClickOnAnItemsRowOpensOrClosesIt) {
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  TInspectorTree& t = i.Tree();
  auto doubleClick = [&](platform::TTreeNode* item) {
    const int x = t.ImageLeft(item) + 20, y = RowTop(item) + 5;
    t.DispatchMouseDown(platform::mbLeft, platform::ssLeft, x, y);
    t.DispatchMouseUp(platform::mbLeft, 0, x, y);
    t.DispatchMouseDown(platform::mbLeft, platform::ssLeft | platform::ssDouble, x, y);
    t.DispatchMouseUp(platform::mbLeft, 0, x, y);
  };
  platform::TTreeNode* part = Item("part");
  ASSERT_FALSE(part->Children.empty());
  ASSERT_FALSE(part->Expanded);
  t.DispatchMouseDown(platform::mbLeft, platform::ssLeft, t.ImageLeft(part) + 20, RowTop(part) + 5);
  EXPECT_FALSE(part->Expanded);
  EXPECT_EQ(t.Focused(), part);
  doubleClick(part);
  EXPECT_TRUE(part->Expanded);
  EXPECT_EQ(t.RowOf(Item("width")), t.RowOf(part) + 1);
  EXPECT_EQ(t.Focused(), part);
  doubleClick(part);
  EXPECT_FALSE(part->Expanded);
  EXPECT_EQ(t.RowOf(Item("width")), -1);
  // A property: focused, its edit over its value, no rows added.
  const size_t rows = t.VisibleItems().size();
  doubleClick(Item("count"));
  EXPECT_EQ(t.Focused(), Item("count"));
  EXPECT_EQ(t.VisibleItems().size(), rows);
  EXPECT_EQ(i.EditorMode(), 2);
}

// The same on a real display: a child run of this test ($KV_INSPECTOR_SCREEN_CHILD) shows the
// inspector on an X server of the test's own (Xvfb), the server's pointer double-clicks the
// part's row, and the screen must show the tree as the offscreen one shows it after the same
// double click. Skipped where no X server or no pointer of its test extension can be had.
TEST_F(Inspector, ADoubleClickOnTheScreenOpensTheItem) {
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  if (std::getenv("KV_INSPECTOR_SCREEN_CHILD")) {
    i.Form().Show();
    test::ServeUntilEnded();
  }
  test::TXServer server("800x600x24");
  if (server.Display().empty()) GTEST_SKIP() << "no X server could be started (Xvfb)";
  test::TXPointer pointer(server.Display());
  if (!pointer.Usable()) GTEST_SKIP() << "no pointer of the X test extension";
  TInspectorTree& t = i.Tree();
  t.Repaint();
  const platform::TBitmap closed = test::PicturePart(t.Surface(), 0, 0, t.Width(), t.Height());
  platform::TTreeNode* part = Item("part");
  const int x = t.ImageLeft(part) + 20, y = RowTop(part) + 5;
  t.DispatchMouseDown(platform::mbLeft, platform::ssLeft, x, y);
  t.DispatchMouseUp(platform::mbLeft, 0, x, y);
  t.DispatchMouseDown(platform::mbLeft, platform::ssLeft | platform::ssDouble, x, y);
  t.DispatchMouseUp(platform::mbLeft, 0, x, y);
  ASSERT_TRUE(part->Expanded);
  t.Repaint();
  const platform::TBitmap open = test::PicturePart(t.Surface(), 0, 0, t.Width(), t.Height());

  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const pid_t child = test::SpawnWithEnvironment({self, "--gtest_filter=Inspector.ADoubleClickOnTheScreenOpensTheItem"},
                                                 {"DISPLAY=" + server.Display(), "QT_QPA_PLATFORM=xcb",
                                                  "KV_INSPECTOR_SCREEN_CHILD=1"});
  ASSERT_GT(child, 0);
  test::TempDir dir;
  const std::string shot = (dir / "screen.png").string();
  platform::TBitmap screen;
  const bool shown = test::ScreenShows(server.Display(), KV_IMPORT_PROGRAM, shot, closed, 300, screen);
  bool opened = false;
  if (shown) {
    const auto [left, top] = test::PicturePlace(screen, closed);
    opened = pointer.MoveTo(left + x, top + y) && pointer.Click(2) &&
             test::ScreenShows(server.Display(), KV_IMPORT_PROGRAM, shot, open, 50, screen);
  }
  test::EndChild(child);
  ASSERT_TRUE(shown) << "the screen never showed the inspector's tree";
  EXPECT_TRUE(opened) << "the double click did not open the part on the screen";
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
  EXPECT_EQ(i.Edit().Text(), "3");
  Type("\b1x2");  // "3" cleared, the letter swallowed
  EXPECT_EQ(i.EditText(), "12");
  EXPECT_EQ(Item("count")->ColumnText[colValue], "12");
  // "12-" is no integer: leaving the item mends it to "12" and keeps the focus there.
  Type("-");
  const int sizeRow = RowTop(Item("size")) + 5, sizeText = i.Tree().ImageLeft(Item("size")) + 20;
  i.Tree().DispatchMouseDown(platform::mbLeft, 0, sizeText, sizeRow);
  EXPECT_EQ(i.Tree().Focused(), Item("count"));
  EXPECT_EQ(i.EditText(), "12");
  EXPECT_EQ(Item("count")->ColumnText[colValue], "12");
  i.Tree().DispatchMouseDown(platform::mbLeft, 0, sizeText, sizeRow);
  ASSERT_EQ(i.Tree().Focused(), Item("size"));
  Type("\b\b\b-2e.5");
  EXPECT_EQ(i.EditText(), "-2.5");
  i.SaveEdits();
  EXPECT_EQ(root->GetIntegerByName("Count", 0), 12);
  EXPECT_DOUBLE_EQ(root->GetRealByName("Size", 0), -2.5);
  // A text property takes every key.
  i.Tree().SetFocused(Item("name"));
  Type("x-.1");
  EXPECT_EQ(Item("name")->ColumnText[colValue], "ax-.1");
  // Restoring reads the model again.
  Item("count")->SetColumn(colValue, "99");
  i.RestoreEdits();
  EXPECT_EQ(Item("count")->ColumnText[colValue], "12");
  EXPECT_FALSE(i.Edit().Visible());
  // Read-only and selection-only trees have no editors.
  Int("Select") = 1;
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  EXPECT_FALSE(i.EditAllowed());
  i.Tree().SetFocused(Item("count"));
  EXPECT_EQ(i.EditorMode(), 0);
  EXPECT_FALSE(i.Edit().Visible());
}

// The edit over the value cell of the focused row, as the window shows it, and only while that
// row is shown and the cell is at least 20 pixels wide.
TEST_F(Inspector, TheEditSitsOverTheValueCellWhileItsRowIsShown) {
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  TInspectorTree& t = i.Tree();
  platform::TEditControl& e = i.Edit();
  EXPECT_FALSE(e.Visible());
  t.SetFocused(Item("size"));
  ASSERT_TRUE(e.Visible());
  const platform::TRect cell = t.ValueCell(Item("size"));
  EXPECT_EQ(cell.left, t.Sections[0].Width + t.Sections[2].Width);
  EXPECT_EQ(cell.top, RowTop(Item("size")));
  EXPECT_EQ(cell.right, t.Width());
  EXPECT_EQ((std::array{e.Left(), e.Top(), e.Width(), e.Height()}),
            (std::array{t.Left() + cell.left, t.Top() + cell.top, cell.Width(), t.ItemHeight + 2}));
  EXPECT_EQ(e.ParentWindow(), t.ParentWindow());
  EXPECT_EQ(e.Text(), "1.5");
  // The window shows the edit, not the tree's cell, where the edit is (inside the frame's
  // rounded corners, which let the cell show through).
  platform::SetCaretBlinking(false);
  t.Repaint();
  const platform::TBitmap screen = i.Form().Picture(), edit = e.Picture();
  int differ = 0;
  for (int y = 3; y < edit.Height() - 3; ++y)
    for (int x = 3; x < edit.Width() - 3; ++x) differ += screen.Pixel(e.Left() + x, e.Top() + y) != edit.Pixel(x, y);
  EXPECT_EQ(differ, 0);
  // Without the name column the cell starts after the tree's column and grows by the name's width.
  const int wide = cell.Width();
  t.SetNameColumn(false);
  EXPECT_EQ(e.Left(), t.Left() + t.Sections[0].Width);
  EXPECT_EQ(e.Width(), wide + t.NameWidth);
  // Scrolled out of the rows shown, the edit hides; back in, it is over the row again.
  t.SetBounds(0, 0, 300, TInspectorTree::kHeaderHeight + 2 * t.ItemHeight);
  ASSERT_EQ(t.RowsShown(), 2);
  t.ScrollIntoView(Item("part"));
  ASSERT_GT(t.TopRow, t.RowOf(Item("size")));
  EXPECT_FALSE(e.Visible());
  t.ScrollIntoView(Item("size"));
  EXPECT_TRUE(e.Visible());
  EXPECT_EQ(e.Top(), t.Top() + RowTop(Item("size")));
  // Closing the item above hides it, opening shows it again.
  t.SetBounds(0, 0, 300, 200);
  t.TopRow = 0;
  const platform::TRect box = t.ExpandBox(Item("root"), RowTop(Item("root")));
  t.DispatchMouseDown(platform::mbLeft, 0, box.left + 4, RowTop(Item("root")) + 9);
  EXPECT_FALSE(e.Visible());
  t.DispatchMouseDown(platform::mbLeft, 0, box.left + 4, RowTop(Item("root")) + 9);
  EXPECT_TRUE(e.Visible());
  // A value cell under 20 pixels has no edit (the tree as narrow as its layout makes it).
  for (auto [width, shown] : {std::pair{t.Sections[0].Width + 19, false}, std::pair{t.Sections[0].Width + 20, true}}) {
    t.SetBounds(0, 0, width, 200);
    EXPECT_EQ(e.Visible(), shown) << width;
  }
}

// A header edge dragged sizes the column left of it; the value column and its edit take what is left.
TEST_F(Inspector, DraggingAHeaderEdgeSizesItsColumnAndMovesTheEdit) {
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  TInspectorTree& t = i.Tree();
  t.SetFocused(Item("count"));
  const int s0 = t.Sections[0].Width, s2 = t.Sections[2].Width, w = t.Width();
  auto drag = [&](int from, int to) {
    t.DispatchMouseDown(platform::mbLeft, platform::ssLeft, from, 8);
    t.DispatchMouseMove(platform::ssLeft, to, 8);
    t.DispatchMouseUp(platform::mbLeft, 0, to, 8);
  };
  t.DispatchMouseMove(0, s0 - 1, 8);
  EXPECT_EQ(t.Cursor(), platform::crSizeWE);
  t.DispatchMouseMove(0, s0 + 10, 8);
  EXPECT_EQ(t.Cursor(), platform::crDefault);
  drag(s0 - 1, s0 + 29);
  EXPECT_EQ(t.Sections[0].Width, s0 + 30);
  EXPECT_EQ(t.Sections[2].Width, s2);
  EXPECT_EQ(t.Sections[4].Width, w - s0 - 30 - s2);
  EXPECT_EQ(i.Edit().Left(), t.Left() + s0 + 30 + s2);
  EXPECT_EQ(i.Edit().Width(), w - s0 - 30 - s2);
  drag(s0 + 30 + s2 - 1, s0 + 30 + s2 - 41);  // the name column narrower by 40
  EXPECT_EQ(t.Sections[2].Width, s2 - 40);
  EXPECT_EQ(i.Edit().Width(), w - s0 - 30 - s2 + 40);
  // Never narrower than the smallest column; a press in the header elsewhere sizes nothing.
  drag(s0 + 29, -100);
  EXPECT_EQ(t.Sections[0].Width, TInspectorTree::kSmallestColumn);
  drag(60, 90);
  EXPECT_EQ(t.Sections[0].Width, TInspectorTree::kSmallestColumn);
  EXPECT_EQ(t.Focused(), Item("count"));
}

// A property with linked values is chosen from them in the list over its value cell.
TEST_F(Inspector, LinkedValuesAreChosenInTheListOverTheCell) {
  const int32_t mode = InterProperty(root, "Mode", kRecString, "mode");
  for (const char* v : {"a", "b", "c"}) {
    root->SetString(mode, v);
    if (root->GetProperty(mode)->Kind == kKindArray) root->AppendArrayValue(mode);
    else root->MakeArray(mode);
  }
  root->SetString(mode, "b");
  TuMinspect& i = Made();
  ASSERT_TRUE(i.LoadFromStructure(kInspector, 1, 0, 0));
  TInspectorTree& t = i.Tree();
  t.SetFocused(Item("mode"));
  ASSERT_EQ(i.EditorMode(), 1);
  platform::TComboBoxControl& list = i.ComboBox();
  EXPECT_FALSE(i.Edit().Visible());
  ASSERT_TRUE(list.Visible());
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(list.ItemIndex(), 1);
  const platform::TRect cell = t.ValueCell(Item("mode"));
  EXPECT_EQ((std::array{list.Left(), list.Top(), list.Width(), list.Height()}),
            (std::array{t.Left() + cell.left, t.Top() + cell.top - 1, cell.Width(), t.ItemHeight + 3}));
  list.Choose(2);
  EXPECT_EQ(Item("mode")->ColumnText[colValue], "c");
  i.SaveEdits();
  EXPECT_EQ(HeapStrView(static_cast<PHeapStr>(root->GetProperty(mode)->Value)), "c");
  // Another item takes the list away.
  t.SetFocused(Item("count"));
  EXPECT_FALSE(list.Visible());
  EXPECT_TRUE(i.Edit().Visible());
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
  // Its editors go with it.
  EXPECT_EQ(i.Edit().ParentWindow(), host.NativeWindow());
  EXPECT_EQ(i.ComboBox().ParentWindow(), host.NativeWindow());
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
