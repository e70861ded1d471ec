// Tree views over an 800 x 600 console: creating with columns and images, refreshing only a
// changed tree, and the modal showing answered by scripted keys.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <filesystem>
#include <vector>

#include "core/heap_string.h"
#include "core/library_folder.h"
#include "platform/scripted_input.h"
#include "runtime/image/kvx.h"
#include "runtime/image/kvx_image_writer.h"
#include "runtime/image/kvx_resources.h"
#include "runtime/vm/error_reports.h"
#include "runtime/vm/interpreter_state.h"
#include "shell/console/console_setup.h"
#include "shell/console/keyboard.h"
#include "shell/console/resource_library.h"
#include "shell/tree/kv_tree_list.h"
#include "shell/tree/tests/tree_bus.h"
#include "shell/tree/tests/tree_test_support.h"
#include "shell/tree/tree_state.h"
#include "shell/tree/tree_texts.h"
#include "shell/tree/tree_views.h"
#include "shell/windows/tests/test_console.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv {
namespace {

using namespace treetest;
using namespace treetext;

// The record ITEM: NAME (string), ICON (integer), WEIGHT (real), laid out 0, 8, 12.
struct TItem {
  PHeapStr Name;
  int32_t Icon;
  // Unpacked, this double would move to offset 16 and the bytes given to SetData would no longer
  // match the tree's record layout.
  double Weight;
} __attribute__((packed));

// The pairs the tree callback receives, previous node id then new one. The static outlives a
// single test, so SetUp empties it before a test counts calls.
std::vector<std::pair<double, double>>& Calls() {
  static std::vector<std::pair<double, double>> calls;
  return calls;
}
std::string& CalledName() {
  static std::string name;
  return name;
}

// A picture of 12 x 12 in one colour with a magenta top-left corner (the transparent one).
std::string BmpBytes(platform::TColor colour) {
  platform::TBitmap b(12, 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) b.SetPixel(x, y, x + y < 4 ? 0xFF00FF : colour);
  const test::TempDir dir;
  const std::filesystem::path path = dir / "picture.bmp";
  b.SaveToFile(path.string());
  return test::ReadFileBytes(path);
}

class TreeViews : public ::testing::Test {
 protected:
  // The order counts: the library folder is set before the console opens, the console stands
  // before the tree module starts, and the module must run before CREATETREE.
  void SetUp() override {
    SetLibraryFolder(KV_LIB_DIR);
    platform::SetScriptedInput("");
    EndOfWork = 0;
    test::OpenTestConsole(800, 600);
    ASSERT_NE(ResourceLibrary(), nullptr) << "the console's cursors come from the build's resource library";
    ResetConsoleInput();
    TreeControl(0);
    Calls().clear();
    SetTreeCallback([](const std::string& name, double a, double b) {
      CalledName() = name;
      Calls().emplace_back(a, b);
    });
    // ITEM tree 5: root "Parts" with "Bolt" (icon 1) and "Nut" (icon 0, child "Washer").
    TTreeStatement s(trw::CreateTree);
    // -1000 opens a record type. ReadDataType skips the next cell without looking at its 0 and 6,
    // takes ITEM as the type's name, then reads a kind cell and a name per field until the -2000
    // cell. Kinds 0, 1 and 2 go with the string, integer and real of TItem.
    s.Type(-1000).Type(0, 6).Str("ITEM").Type(0, 1).Str("NAME").Type(1, 1).Str("ICON").Type(2, 1).Str("WEIGHT");
    ASSERT_EQ(s.Type(-2000).Num(5).Run(), 0);
    tree = TreeList()->FindTree(5);
    Set(1, "Parts", 0, 0);
    Add(1, "Bolt", 1, 2.5);    // 2
    Add(1, "Nut", 0, 0.25);    // 3
    Add(3, "Washer", 1, 0.1);  // 4
    // Add leaves the node it made current, so without this the tests would start from Washer
    // instead of the root.
    tree->SetCurrent(tree->Root);
  }
  void TearDown() override {
    SetTreeCallback(nullptr);
    platform::SetScriptedInput("");
    TreeControl(44);
    Program.reset();
    ErrorContext.clear();
    EndOfWork = 0;
    ApIClose();
  }
  void Set(TNodeID id, const char* name, int32_t icon, double weight) {
    TItem v{HeapStrNew(name), icon, weight};
    tree->SetData(id, &v, kTreeRecord);
    // A packed field cannot bind to a non-const reference, so the pointer is copied out. It can be
    // freed here because the tree keeps its own copy of the name.
    PHeapStr s = v.Name;
    HeapStrFree(s);
  }
  // The node is added without data and then filled through id -1, the current node, which
  // AddLastChild has just moved to the new one. Ids count up from the root's 1.
  void Add(TNodeID parent, const char* name, int32_t icon, double weight) {
    tree->AddLastChild(parent, nullptr, 0);
    Set(-1, name, icon, weight);
  }
  // TREEVIEW 1 7 5 with columns, text and image fields, bounds.
  int CreateView(bool images = false) {
    TTreeStatement s(trw::TreeView);
    s.Num(1).Raw(7).Num(5);
    // Option 11 gives a caption: "main" means the first column, while "icon" finds the field ICON
    // despite its case. Option 19 adds a column with its width, here 70.
    s.Opt(11).Str("main").Str("Part").Opt(19).Str("WEIGHT").Str("Weight").Num(70).Opt(11).Str("icon").Str("Icon");
    s.Opt(18).Str("NAME").Opt(137).Str("ICON");
    // Options 1 to 4 are left, top, width and height. Option 27 takes red, green and blue: 128 as
    // the last lands in the high byte, 0x800000.
    s.Opt(1).Num(10).Opt(2).Num(20).Opt(3).Num(300).Opt(4).Num(120).Opt(27).Num(0).Num(0).Num(128);
    if (images) s.Opt(136).Str("RED").Str("BLUE").Str(kTxtImagesEnd);
    return s.Run();
  }
  // TREEVIEW 1 with a sub-command and its options.
  template <typename Build>
  static int View(int sub, Build build) {
    TTreeStatement s(trw::TreeView);
    s.Num(1).Raw(sub);
    build(s);
    return s.Run();
  }
  static TTreeViewEntry& Entry() { return *TreeViewList()->Entry(1); }
  static TTreeViewControl& Control() { return *Entry().Tree; }
  TKvTree* tree = nullptr;
};

// Once filled, the view answers questions: 29 gives the column count, 138 a column's width by
// field name or by number from 1, so 3 is Icon and 4 gives -1. Sub-command 28 destroys the view
// and gives 1.
TEST_F(TreeViews, CreatingFillsItemsColumnsAndTheMainColumnsCaption) {
  ASSERT_EQ(CreateView(), 0);
  EXPECT_EQ(TTreeStatement::Value(), 1);
  TTreeViewControl& c = Control();
  EXPECT_EQ(c.Header.size(), 3u);  // "main" renamed the first column
  EXPECT_EQ(c.Header[0].Caption, "Part");
  EXPECT_EQ(c.Tag(), 5);
  EXPECT_EQ(c.ParentWindow(), nullptr);
  EXPECT_FALSE(c.AutoColumnSizing);  // a fixed width
  EXPECT_EQ(c.LineColor, 0x800000u);
  const platform::TTreeNode* nut = Entry().ItemOf(3);
  ASSERT_NE(nut, nullptr);
  EXPECT_EQ(nut->Text, "Nut");
  EXPECT_EQ(nut->ImageIndex, 0);
  EXPECT_EQ(nut->ColumnText[1], "0.25");
  EXPECT_EQ(nut->ColumnText[2], "0");
  ASSERT_EQ(nut->Children.size(), 1u);
  EXPECT_EQ(nut->Children[0]->Text, "Washer");
  // Creating the view has cleared the mark that the edits in SetUp left, and a refresh relies on
  // it to tell a changed tree.
  EXPECT_FALSE(tree->Modified);

  int error = 0;
  EXPECT_EQ(Call(trw::TreeView, [](auto& s) { s.Num(1).Raw(29); }), 3);
  EXPECT_EQ(Call(trw::TreeView, [](auto& s) { s.Num(1).Raw(138).Str("WEIGHT"); }), 70);
  EXPECT_EQ(Call(trw::TreeView, [](auto& s) { s.Num(1).Raw(138).Num(3); }), 120);
  EXPECT_EQ(Call(trw::TreeView, [](auto& s) { s.Num(1).Raw(138).Num(4); }), -1);
  EXPECT_EQ(Call(trw::FreeTreeViewId, [](auto&) {}), 2);
  EXPECT_EQ(CreateView(), 10);
  EXPECT_EQ(ErrorContext, std::string(kTxtCannotCreateView) + "1");
  Call(trw::TreeView, [](auto& s) { s.Num(2).Raw(7).Num(99); }, &error);
  EXPECT_EQ(error, 6);
  EXPECT_EQ(ErrorContext, std::string(kTxtTreeNotFound) + "99");
  EXPECT_EQ(Call(trw::TreeView, [](auto& s) { s.Num(1).Raw(28); }), 1);
  Call(trw::TreeView, [](auto& s) { s.Num(1).Raw(28); }, &error);
  EXPECT_EQ(error, 10);
  EXPECT_EQ(ErrorContext, std::string(kTxtViewNotFound) + "1");
}

TEST_F(TreeViews, ARefreshFillsTheControlAgainOnlyWhenTheTreeChanged) {
  ASSERT_EQ(CreateView(), 0);
  // The item's address serves as the proof: a second fill would have made new items.
  const platform::TTreeNode* before = Entry().ItemOf(2);
  ASSERT_EQ(View(5, [](auto& s) { s.Opt(9).Num(4).Opt(3).Num(300).Opt(4).Num(120); }), 0);
  EXPECT_EQ(Entry().ItemOf(2), before);  // not filled again
  EXPECT_EQ(Control().Focused(), Entry().ItemOf(4));
  EXPECT_TRUE(Entry().ItemOf(3)->Expanded);  // to show the focused item
  EXPECT_EQ(Control().ParentWindow(), nullptr);
  EXPECT_FALSE(Control().Visible());
  Add(2, "Thread", 0, 0);  // 5
  // Option 14 opens nodes. The raw 16 stands in place of a node number, and Bolt is open
  // afterwards without being named; option 15 below closes node 2.
  ASSERT_EQ(View(5, [](auto& s) { s.Opt(14).Raw(16); }), 0);
  ASSERT_NE(Entry().ItemOf(5), nullptr);
  EXPECT_EQ(Entry().ItemOf(5)->Text, "Thread");
  EXPECT_TRUE(Entry().ItemOf(2)->Expanded);
  ASSERT_EQ(View(5, [](auto& s) { s.Opt(15).Num(2); }), 0);
  EXPECT_FALSE(Entry().ItemOf(2)->Expanded);
  // An option the sub-command does not take: error 14, the rest still read.
  EXPECT_EQ(View(5, [](auto& s) { s.Opt(8).Num(1).Opt(26).Num(255); }), 14);
  EXPECT_EQ(Control().LineColor, 255u);
}

TEST_F(TreeViews, EscEndsTheShowingAndPicksTheFocusedNode) {
  ASSERT_EQ(CreateView(), 0);
  platform::SetScriptedInput("{Down}{Down}{Esc}");
  ASSERT_EQ(View(6, [](auto& s) { s.Opt(3).Num(300).Opt(4).Num(120).Opt(14).Raw(16); }), 0);
  EXPECT_EQ(tree->Current->NodeID, 2);  // root, then Bolt
  EXPECT_EQ(Control().ParentWindow(), nullptr);
  EXPECT_FALSE(Control().Visible());
  EXPECT_FALSE(Control().OnKeyUp);  // the handlers were put back
}

TEST_F(TreeViews, EnterPicksUnlessOption17SaysNo) {
  ASSERT_EQ(CreateView(), 0);
  platform::SetScriptedInput("{Down}{Enter}");
  // Option 14 opens Nut first; closed, it would leave Down no row below it to go to.
  ASSERT_EQ(View(6, [](auto& s) { s.Opt(9).Num(3).Opt(14).Num(3); }), 0);
  EXPECT_EQ(tree->Current->NodeID, 4);  // from Nut one down: Washer
  tree->SetCurrent(tree->Root);
  platform::SetScriptedInput("{Up}{Enter}{Esc}");
  ASSERT_EQ(View(6, [](auto& s) { s.Opt(9).Num(3).Opt(17).Num(0); }), 0);
  EXPECT_EQ(tree->Current->NodeID, 2);  // Enter went on, Esc picked Bolt
  EXPECT_FALSE(platform::ScriptedInputMayCome());
}

TEST_F(TreeViews, TrackSelectedEndsAtTheFirstFocusChange) {
  ASSERT_EQ(CreateView(), 0);
  platform::SetScriptedInput("{Down}{Down}");
  // Setting the focus through option 9 is not itself a change, or the result would be 2 and not 3.
  ASSERT_EQ(View(6, [](auto& s) { s.Opt(9).Num(2).Opt(134); }), 0);
  EXPECT_EQ(tree->Current->NodeID, 3);
  EXPECT_TRUE(platform::ScriptedInputMayCome());  // the second key is still there
  EXPECT_TRUE(Calls().empty());
}

TEST_F(TreeViews, CallbackGetsThePreviousAndTheNewNodeAndTheShowingGoesOn) {
  ASSERT_EQ(CreateView(), 0);
  platform::SetScriptedInput("{Down}{Down}{Up}{Esc}");
  // The focus starts on node 1, then Down, Down, Up give 1 to 2, 2 to 3 and 3 to 2. Neither the
  // starting focus nor Esc adds a pair.
  ASSERT_EQ(View(6, [](auto& s) { s.Opt(9).Num(1).Opt(14).Raw(16).Opt(135).Str("ONMOVE"); }), 0);
  EXPECT_EQ(CalledName(), "ONMOVE");
  EXPECT_EQ(Calls(), (std::vector<std::pair<double, double>>{{1, 2}, {2, 3}, {3, 2}}));
  EXPECT_EQ(tree->Current->NodeID, 2);
}

TEST_F(TreeViews, AClickFocusesTheItemUnderItAndADoubleClickPicksIt) {
  ASSERT_EQ(CreateView(), 0);
  TTreeViewControl& c = Control();
  // Rows: Parts, Bolt, Nut once expanded; the view sits at (10, 20) of the console.
  const int row = c.RowHeight(), top = c.HeaderHeight();
  // y is in console pixels: the view's top at 20, the header, two whole rows and half a row end in
  // the middle of the third row, Nut.
  const std::string click = "{Click 60 " + std::to_string(20 + top + 2 * row + row / 2) + "}{Esc}";
  platform::SetScriptedInput(click);
  ASSERT_EQ(View(6, [](auto& s) { s.Opt(1).Num(10).Opt(2).Num(20).Opt(3).Num(300).Opt(4).Num(120).Opt(14).Raw(16); }), 0);
  EXPECT_EQ(tree->Current->NodeID, 3);
  // The responder is asked while the showing waits for input. It double-clicks directly, in the
  // control's own coordinates, so the 20 is missing and one and a half rows mean Bolt; nullopt
  // says there is no event to add.
  platform::SetInputResponder([&]() -> std::optional<platform::TInputEvent> {
    c.DblClick(60, top + row + row / 2);
    return std::nullopt;
  });
  ASSERT_EQ(View(6, [](auto& s) { s.Opt(1).Num(10).Opt(2).Num(20).Opt(3).Num(300).Opt(4).Num(120); }), 0);
  // The responder holds a reference to the local c, so it must go before the test returns.
  platform::SetInputResponder(nullptr);
  EXPECT_EQ(tree->Current->NodeID, 2);
}

TEST_F(TreeViews, WithNothingScriptedTheShowingEndsAsEscEndsIt) {
  ASSERT_EQ(CreateView(), 0);
  ASSERT_EQ(View(6, [](auto& s) { s.Opt(9).Num(3); }), 0);
  EXPECT_EQ(tree->Current->NodeID, 3);
}

TEST_F(TreeViews, AViewWithColumnsAndImagesLooksAsKept) {
  TKvxImageContent content;
  content.ModuleName = "MAIN.KVX";
  // Option 136 finds pictures in Program by these names. In the order the statement lists them RED
  // is image 0 and BLUE image 1, so Nut, with icon 0, shows RED and Bolt shows BLUE.
  content.Resources.push_back({rkind::Picture, "RED", BmpBytes(0x0000C0), 0});
  content.Resources.push_back({rkind::Picture, "BLUE", BmpBytes(0xC00000), 0});
  const std::string image = WriteKvxImage(content);
  Program = TKVX::CreateFromImage("MAIN.KVX", static_cast<int64_t>(image.size()), image.data());
  ASSERT_EQ(CreateView(true), 0);
  ASSERT_EQ(Control().Images.size(), 2u);
  EXPECT_EQ(Control().Images[0].TransparentColor(), 0xFF00FFu);
  // The picture as the showing leaves it on the screen, with Washer focused.
  Control().SetBounds(10, 20, 300, 120);
  ASSERT_EQ(View(5, [](auto& s) { s.Opt(9).Num(4).Opt(3).Num(300).Opt(4).Num(120); }), 0);
  // A refresh leaves the control hidden, so it is painted by hand before its surface is compared.
  Control().Repaint();
  EXPECT_TRUE(test::MatchesGolden(Control().Surface(), "shell_tree_view.png"));

  TTreeStatement missing(trw::TreeView);
  missing.Num(2).Raw(7).Num(5).Opt(136).Str("GREEN").Str(kTxtImagesEnd);
  EXPECT_EQ(missing.Run(), 1);
  EXPECT_EQ(ErrorContext, " GREEN");
}

}  // namespace
}  // namespace kv
