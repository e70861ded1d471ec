#include "launcher/parent_std_windows.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "graphics/kt_message_dialog.h"
#include "launcher/db_grid_form.h"
#include "launcher/std_grid_form.h"
#include "launcher/tests/fake_structs.h"
#include "platform/file_dialog.h"
#include "platform/input_query.h"
#include "platform/message_box.h"
#include "platform/modal_form.h"
#include "runtime/model/class_model.h"

namespace kv::launcher {
namespace {

constexpr int32_t kStdMessage = 3, kFirstKind = 10, kCells = 30;

// "Свойство TopStdWin3 не найден"
const std::string kMissingTop3 = "\xD1\xE2\xEE\xE9\xF1\xF2\xE2\xEE TopStdWin3 \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED";

// Kind k keeps its windows in structure kFirstKind + k; each kind has two elements.
struct StdWindows : ::testing::Test {
  void SetUp() override {
    root = new TKClass(nullptr, &table);
    root->FClassName = HeapStrNew("initw");
    table.Add(root);
    for (int k = 1; k <= 7; ++k) {
      root->SetInteger(root->AddProperty(("TopStdW" + std::to_string(k)).c_str(), 1), 2);
      root->SetInteger(root->AddProperty(("NumStdWin" + std::to_string(k)).c_str(), 1), kFirstKind + k);
    }
    s.strs[{kStdMessage, 1, "NameWindow", 1}] = "";
    s.ints[{kStdMessage, 1, "TypeWindow", 1}] = 0;
    boxes = platform::SetMessageBoxResponder([this](const platform::MessageBoxRequest& r) {
      shown.push_back(r.text);
      return platform::IDOK;
    });
    form.ProgramFileName = (std::filesystem::temp_directory_path() / "prog.kvx").string();
    w.MessageStruct = kStdMessage;
  }
  void TearDown() override {
    platform::SetMessageBoxResponder(boxes);
    SetMessageDialogResponder(nullptr);
    platform::SetFileDialogResponder(nullptr);
    platform::SetInputQueryResponder(nullptr);
    platform::SetModalFormResponder(nullptr);
    table.DestroyAll();
  }
  void Name(int32_t kind, int32_t el, const std::string& name) { s.strs[{kFirstKind + kind, el, "Name", 1}] = name; }
  void Ask(int32_t kind, const std::string& name) {
    s.strs[{kStdMessage, 1, "NameWindow", 1}] = name;
    s.ints[{kStdMessage, 1, "TypeWindow", 1}] = kind;
  }
  std::string& Str(int32_t kind, int32_t el, const char* f) { return s.strs[{kFirstKind + kind, el, f, 1}]; }
  int32_t& Int(int32_t kind, int32_t el, const char* f) { return s.ints[{kFirstKind + kind, el, f, 1}]; }

  FakeStructs s;
  TClassTable table;
  TKClass* root = nullptr;
  StubForm form;
  TStructAccess access{s.Fields()};
  TParentStdWindows w{form, access, {}};
  std::vector<std::string> shown;
  platform::MessageBoxResponder boxes;
};

TEST(SplitButtonCaptions, CommasSeparateAndATrailingOneAddsNothing) {
  struct Case {
    const char* text;
    std::vector<std::string> captions;
  };
  const Case cases[] = {{"A,B", {"A", "B"}},   {"A,B,", {"A", "B"}},    {",A", {"", "A"}},
                        {"", {}},              {" A , B", {" A ", " B"}}, {"A,,B", {"A", "", "B"}}};
  for (const Case& c : cases) {
    std::vector<std::string> out{"old"};
    int32_t high = 99;
    SplitButtonCaptions(c.text, out, high);
    EXPECT_EQ(out, c.captions) << c.text;
    EXPECT_EQ(high, static_cast<int32_t>(c.captions.size()) - 1) << c.text;
  }
}

TEST_F(StdWindows, BuildReadsEveryKindAndStopsAtAMissingProperty) {
  ASSERT_TRUE(w.Build(root));
  EXPECT_EQ(w.Kind(1).High, 1);
  EXPECT_EQ(w.Kind(7).Struct, kFirstKind + 7);
  TParentStdWindows fresh{form, access, {}};
  root->DeleteProperty(root->FindProperty("TopStdW3"));
  EXPECT_FALSE(fresh.Build(root));
  EXPECT_EQ(shown, std::vector<std::string>{kMissingTop3});
  EXPECT_EQ(fresh.Kind(2).Struct, kFirstKind + 2);
  EXPECT_EQ(fresh.Kind(3).Struct, -1);
  EXPECT_EQ(fresh.Kind(7).High, -1);
}

TEST_F(StdWindows, FindsTheFirstElementWhoseNameMatchesExactly) {
  ASSERT_TRUE(w.Build(root));
  Name(1, 1, "Ask");
  Name(1, 2, "Ask");
  Name(4, 1, "Other");
  Name(4, 2, "Save");
  struct Case {
    int32_t kind;
    const char* name;
    int32_t wantKind, wantEl;
  };
  const Case cases[] = {{1, "Ask", 1, 1}, {4, "Save", 4, 2}, {1, "ask", 1, -1}, {1, "Ask ", 1, -1},
                        {8, "Ask", -1, -1}, {0, "Ask", -1, -1}};
  for (const Case& c : cases) {
    Ask(c.kind, c.name);
    int32_t kind = 0, el = 0;
    w.FindStdWindow(kind, el);
    EXPECT_EQ(kind, c.wantKind) << c.name << c.kind;
    EXPECT_EQ(el, c.wantEl) << c.name << c.kind;
  }
  // A kind whose structure the build did not find shows nothing.
  TParentStdWindows unbuilt{form, access, {}};
  unbuilt.MessageStruct = kStdMessage;
  Ask(1, "Ask");
  int32_t kind = 0, el = 0;
  unbuilt.FindStdWindow(kind, el);
  EXPECT_EQ(el, -1);
}

TEST_F(StdWindows, MessageBoxShowsTheProgramsButtonsAndWritesThePressedOne) {
  ASSERT_TRUE(w.Build(root));
  Name(1, 1, "Q");
  Str(1, 1, "Buttons") = "A,B,";
  Str(1, 1, "Message") = "Go?";
  Int(1, 1, "Focused") = 2;
  Int(1, 1, "RetButton") = 0;
  std::vector<std::string> captions;
  int focused = -1;
  std::string text;
  SetMessageDialogResponder([&](TMessageForm& f) {
    for (const TMessageButton& b : f.Buttons()) captions.push_back(b.caption);
    focused = f.FocusedButton();
    text = f.MessageLines().empty() ? "" : f.MessageLines()[0];
    f.ClickButton(0);
  });
  Ask(1, "Q");
  w.ShowStdWindow(0, 0);
  EXPECT_EQ(captions, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(focused, 1);
  EXPECT_EQ(text, "Go?");
  EXPECT_EQ(Int(1, 1, "RetButton"), 1);
}

TEST_F(StdWindows, OpenDialogAnswersAndLeavesTheProgramsFolderCurrent) {
  ASSERT_TRUE(w.Build(root));
  Name(3, 1, "Open");
  Str(3, 1, "FileName") = "a.txt";
  Str(3, 1, "Filter") = "Text|*.txt|All|*.*";
  Str(3, 1, "DefaultExt") = "txt";
  Int(3, 1, "FilterIndex") = 2;
  Int(3, 1, "Option") = 1 << 9;  // the file must exist
  Int(3, 1, "Ret") = 7;
  const std::filesystem::path elsewhere = std::filesystem::temp_directory_path() / "kv_std_open";
  std::filesystem::create_directories(elsewhere);
  platform::TFileDialogRequest seen;
  platform::SetFileDialogResponder([&](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
    seen = r;
    std::filesystem::current_path(elsewhere);  // the user walks elsewhere
    return std::string("/data/report");
  });
  Ask(3, "Open");
  w.ShowStdWindow(0, 0);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::temp_directory_path());
  EXPECT_EQ(seen.Filter, "Text|*.txt|All|*.*");
  EXPECT_EQ(seen.FilterIndex, 2);
  EXPECT_TRUE(seen.Options & platform::OFN_FILEMUSTEXIST);
  EXPECT_FALSE(seen.Save);
  EXPECT_EQ(Int(3, 1, "Ret"), 1);
  EXPECT_EQ(Str(3, 1, "FileName"), "/data/report.txt");
  EXPECT_EQ(Int(3, 1, "FilterIndex"), 2);
  // Cancelled: Ret 0 and the name as it was.
  Name(4, 1, "Save");
  Str(4, 1, "FileName") = "b.dat";
  Int(4, 1, "Ret") = 7;
  platform::SetFileDialogResponder([&](const platform::TFileDialogRequest& r) -> std::optional<std::string> {
    seen = r;
    return std::nullopt;
  });
  Ask(4, "Save");
  w.ShowStdWindow(0, 0);
  EXPECT_TRUE(seen.Save);
  EXPECT_EQ(Int(4, 1, "Ret"), 0);
  EXPECT_EQ(Str(4, 1, "FileName"), "b.dat");
  std::filesystem::remove_all(elsewhere);
}

TEST_F(StdWindows, InputQueryWritesTheTextOrKeepsItWhenCancelled) {
  ASSERT_TRUE(w.Build(root));
  Name(7, 1, "In");
  Str(7, 1, "Title") = "T";
  Str(7, 1, "Prompt") = "P";
  Str(7, 1, "Value") = "old";
  Int(7, 1, "Ret") = 5;
  platform::TInputQueryRequest seen;
  std::optional<std::string> answer = "new";
  platform::SetInputQueryResponder([&](const platform::TInputQueryRequest& r) {
    seen = r;
    return answer;
  });
  Ask(7, "In");
  w.ShowStdWindow(0, 0);
  EXPECT_EQ(seen.Caption, "T");
  EXPECT_EQ(seen.Prompt, "P");
  EXPECT_EQ(seen.Value, "old");
  EXPECT_EQ(Int(7, 1, "Ret"), 1);
  EXPECT_EQ(Str(7, 1, "Value"), "new");
  answer.reset();
  w.ShowStdWindow(0, 0);
  EXPECT_EQ(Int(7, 1, "Ret"), 0);
  EXPECT_EQ(Str(7, 1, "Value"), "new");
}

// A grid window of 2 columns and 3 rows over cell structure kCells.
struct GridWindow : StdWindows {
  void SetUp() override {
    StdWindows::SetUp();
    ASSERT_TRUE(w.Build(root));
    Name(2, 1, "G");
    Str(2, 1, "Title") = "Grid";
    Str(2, 1, "Buttons") = "OK,Cancel";
    const std::pair<const char*, int32_t> ints[] = {
        {"Position", 0}, {"Left", 10}, {"Top", 20}, {"Width", 300}, {"Height", 200}, {"Focused", 1},
        {"FixedCols", 1}, {"FixedRows", 1}, {"DefaultColWidth", 50}, {"DefaultRowHeight", 20}, {"ColCount", 2},
        {"RowCount", 3}, {"Col", 1}, {"Row", 2}, {"CellStruct", kCells}, {"RetButton", 0}, {"ButtonCurrent", 0}};
    for (auto [f, v] : ints) Int(2, 1, f) = v;
    int32_t i = 1;
    for (int32_t r = 0; r < 3; ++r)
      for (int32_t c = 0; c < 2; ++c, ++i) {
        s.ints[{kCells, i, "Col", 1}] = c;
        s.ints[{kCells, i, "Row", 1}] = r;
        s.strs[{kCells, i, "Str", 1}] = std::to_string(c) + ":" + std::to_string(r);
        s.ints[{kCells, i, "Height", 1}] = 0;
        s.ints[{kCells, i, "Width", 1}] = c == 1 ? 77 : 0;
      }
    w.MakeGrid = [this] {
      auto g = std::make_unique<TfrmKXStdGrid>(access);
      grid = g.get();
      return g;
    };
    Ask(2, "G");
  }
  TfrmKXStdGrid* grid = nullptr;
};

TEST_F(GridWindow, LoadsShowsAndWritesBackCellsSizesAndTheButton) {
  platform::SetModalFormResponder([this](platform::TForm& f, int&) {
    EXPECT_EQ(f.Caption(), "Grid");
    EXPECT_EQ(f.Left(), 10);
    EXPECT_EQ(grid->Grid().Cell(1, 2), "1:2");
    EXPECT_EQ(grid->Grid().ColWidth(1), 77);
    EXPECT_EQ(grid->Grid().ColWidth(0), 50);
    EXPECT_EQ(grid->Buttons().DefaultResult(), 1);
    // The user widens column 1, heightens row 2, types into the current cell and presses Cancel.
    grid->Grid().SetColWidth(1, 120);
    grid->Grid().SetRowHeight(2, 33);
    grid->Grid().TypeChar('x');
    EXPECT_TRUE(grid->Buttons().Press("Cancel"));
  });
  w.ShowStdWindow(0, 0);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Int(2, 1, "RetButton"), 2);
  EXPECT_EQ(Int(2, 1, "ButtonCurrent"), 2);
  EXPECT_EQ(s.ints[(FakeStructs::Key{kCells, 2, "Width", 1})], 120);   // row 0 of column 1
  EXPECT_EQ(s.ints[(FakeStructs::Key{kCells, 5, "Height", 1})], 33);   // column 0 of row 2
  EXPECT_EQ(s.strs[(FakeStructs::Key{kCells, 6, "Str", 1})], "1:2x");
  EXPECT_EQ(s.ints[(FakeStructs::Key{kCells, 6, "Width", 1})], 77);    // not row 0: unchanged
  EXPECT_EQ(Int(2, 1, "Left"), 10);
}

TEST_F(GridWindow, NegativeColStopsLoadingWithTheFieldMessage) {
  s.ints[{kCells, 3, "Col", 1}] = -1;
  platform::SetModalFormResponder([this](platform::TForm&, int&) {
    EXPECT_EQ(grid->Grid().Cell(1, 0), "1:0");  // loaded before the bad element
    EXPECT_EQ(grid->Grid().Cell(1, 1), "");
  });
  w.ShowStdWindow(0, 0);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], FieldErrorText("CellStruct 30", kCells, 3, "Col"));
  // Shown anyway, then closed: the cancel result.
  EXPECT_EQ(Int(2, 1, "RetButton"), 2);
  EXPECT_EQ(Int(2, 1, "ButtonCurrent"), 0);
}

TEST_F(GridWindow, MissingFieldStopsLoading) {
  s.ints.erase({kFirstKind + 2, 1, "RowCount", 1});
  w.ShowStdWindow(0, 0);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], FieldErrorText("NStdW2", kFirstKind + 2, 1, "RowCount"));
}

TEST_F(StdWindows, DatabaseGridWindowCopiesTheRunTimesGridOrStaysEmpty) {
  ASSERT_TRUE(w.Build(root));
  Name(6, 1, "D");
  Str(6, 1, "Title") = "Rows";
  Str(6, 1, "Buttons") = "OK";
  for (const char* f : {"Position", "Left", "Top", "Width", "Height", "ButtonCurrent", "RetButton"}) Int(6, 1, f) = 0;
  Int(6, 1, "Focused") = 1;
  Int(6, 1, "dbGridNum") = 4;
  platform::TDataGrid source;
  source.SetColumns({{"NAME", "Name", 80, true, ""}, {"QTY", "", -1, false, "0.00"}});
  source.SetReadOnly(true);
  source.SetOptions(platform::goTitles | platform::goRowSelect);
  TfrmDBGrid* shownGrid = nullptr;
  w.MakeDBGrid = [&] {
    auto g = std::make_unique<TfrmDBGrid>(access, [&](int32_t n) { return n == 4 ? &source : nullptr; });
    shownGrid = g.get();
    return std::unique_ptr<TStdStructWindow>(std::move(g));
  };
  std::vector<platform::TGridColumn> columns;
  bool readOnly = false;
  uint32_t options = 0;
  platform::SetModalFormResponder([&](platform::TForm& f, int&) {
    EXPECT_EQ(f.Caption(), "Rows");
    columns = shownGrid->Grid().ColumnList();
    readOnly = shownGrid->Grid().ReadOnly();
    options = shownGrid->Grid().Options();
    EXPECT_TRUE(shownGrid->Buttons().Press("OK"));
  });
  Ask(6, "D");
  w.ShowStdWindow(0, 0);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].Title, "Name");
  EXPECT_EQ(columns[0].Width, 80);
  EXPECT_TRUE(columns[0].ReadOnly);
  EXPECT_EQ(columns[1].DisplayFormat, "0.00");
  EXPECT_TRUE(readOnly);
  EXPECT_EQ(options, platform::goTitles | platform::goRowSelect);
  EXPECT_EQ(Int(6, 1, "RetButton"), 1);
  EXPECT_EQ(Int(6, 1, "ButtonCurrent"), 1);
  EXPECT_EQ(Int(6, 1, "dbGridNum"), 4);
  EXPECT_EQ(Int(6, 1, "Width"), 688);
  // A number the run-time has no grid for: an empty grid.
  Int(6, 1, "dbGridNum") = 9;
  w.ShowStdWindow(0, 0);
  EXPECT_TRUE(columns.empty());
  EXPECT_TRUE(shown.empty());
}

TEST(ButtonRow, CentredInDialogUnitsWithTheFocusedOneDefault) {
  TKtPanel panel;
  panel.SetBounds(0, 0, 400, 40);
  panel.SetAlign(platform::alBottom);
  TButtonRow row;
  platform::TFont font;
  font.name = "Tahoma";
  font.height = -11;
  CreateButtonRow(row, panel, {"OK", "A much longer caption"}, 0, font);
  ASSERT_EQ(row.Buttons.size(), 2u);
  EXPECT_EQ(row.DefaultResult(), 0);
  const auto& a = *row.Buttons[0].Control;
  const auto& b = *row.Buttons[1].Control;
  EXPECT_EQ(row.Buttons[1].Name, "Button1");
  EXPECT_EQ(row.Buttons[1].ModalResult, 2);
  EXPECT_EQ(a.Width(), b.Width());  // one width: the widest caption's
  EXPECT_GT(a.Width(), 100);
  EXPECT_NEAR(a.Left() + (b.Left() + b.Width()), 400, 1);  // centred
  EXPECT_EQ(a.Top(), (panel.Height() - a.Height()) * 2 / 3);
  int pressed = 0;
  row.OnClick = [&](int r) { pressed = r; };
  CreateButtonRow(row, panel, {"X", "Y", "Z"}, 3, font);
  EXPECT_EQ(row.Buttons.size(), 3u);
  EXPECT_EQ(row.DefaultResult(), 3);
  EXPECT_TRUE(row.Press("Y"));
  EXPECT_EQ(pressed, 2);
}

}  // namespace
}  // namespace kv::launcher
