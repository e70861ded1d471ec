// DBGRID on the console: a grid over a table, its statement errors, the ways out of
// "Activate" with their codes and the key left for the program, and the picture it leaves.
#include <gtest/gtest.h>

#include "core/error_byte.h"
#include "core/heap_string.h"
#include "data/kbde/kbde_grids.h"
#include "data/kbde/kbde_objects.h"
#include "data/kbde/kbde_statement.h"
#include "platform/data_grid.h"
#include "platform/database.h"
#include "platform/dataset.h"
#include "platform/scripted_input.h"
#include "runtime/image/operand_cell.h"
#include "shell/console/tests/console_fixture.h"
#include "core/object_handles.h"
#include "tests/support/golden_image.h"
#include "tests/support/statement_bus.h"
#include "tests/support/temp_dir.h"

// Declared by hand with C linkage, so the test reaches the export by its plain name.
extern "C" int32_t KV_GetDBGrid(int32_t);

namespace kv::kbde {
namespace {

namespace db = platform::db;

// Tags of the statement words that open a column's description in "assign" and ask for a column's
// width.
constexpr int16_t kColumn = 113, kColWidth = 114;

// A DBGRID statement: its word in cell 1 (left blank), its operands from cell 2.
class Bus {
 public:
  // The adding methods return the Bus, so a statement is written as one chain in cell order.
  Bus& Text(const std::string& s) { return Add(cells_.Str(s)); }
  Bus& Tag(int16_t t, double v = 0) { return Add(cells_.Tag(t, v)); }
  Bus& Number(double v) { return Add(cells_.Num(v)); }
  // Three cells: the name, a semicolon and the value.
  Bus& Pair(const std::string& name, double v) { return Text(name).Tag(kSemicolon).Number(v); }
  // Runs DBGRID over cells 2.. (cell 1 is the statement word); the error byte it left.
  int Run(void (*statement)(TStatement&) = &KbdeGridStatement) {
    TStatement st;
    // The cells must be on the operand bus before the argument range is taken from them on the
    // next line.
    cells_.Place();
    static_cast<TStatementArgs&>(st) = TStatementArgs(cells_.First(), cells_.Last());
    // Cleared so that an error of an earlier statement is not taken for this one's.
    ErrorByte = 0;
    // A statement can fail by an exception or by setting ErrorByte itself; both end up in the
    // return value.
    try {
      statement(st);
    } catch (const TKbdeFailure& f) {
      ErrorByte = f.Code;
    }
    // The answer comes back in the statement's own cell. It is copied out, and a text answer is
    // turned into a std::string before its heap string is freed.
    result_ = OperandBus.Cells[1];
    if (result_.Tag == tag::String) {
      PHeapStr h = result_.HeapStr();
      text_ = HeapStrToStr(h);
      HeapStrFree(h);
    }
    // The cell may still refer to the string just freed, so it is blanked before the next
    // statement.
    OperandBus.Cells[1] = TOperandCell{};
    return ErrorByte;
  }
  double Result() const { return result_.Number(); }
  const std::string& TextResult() const { return text_; }
  // The statement's cells by their names, for failure messages.
  std::string Cells() const { return cells_.Text(); }

 private:
  // The cell has already been added while the argument was evaluated; this merely turns the result
  // back into a Bus for chaining.
  Bus& Add(test::TStatementBus&) { return *this; }
  test::TStatementBus cells_{0};
  TOperandCell result_{};
  std::string text_;
};

// Puts a SQLite database with three rows, and an open table over it, straight into the shared
// state as number 1. The tests thus depend on the grid statements and not on those that create
// databases and tables.
class KbdeGrids : public test::ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    auto c = db::NewSqliteConnection((dir_ / "g.sqlite").string());
    c->Open();
    c->Execute("create table parts (id integer, name varchar(20))");
    for (int i = 1; i <= 3; ++i)
      c->Execute("insert into parts values (?, ?)",
                 {db::TDbValue::Of(int64_t{i}), db::TDbValue::Of(std::string("part") + char('0' + i))});
    TDatabaseSlot& d = Kbde().Databases.Items.emplace_back();
    d.Number = 1;
    // The connection moves into its slot first, because the dataset below is built on a pointer to
    // it.
    d.Connection = std::move(c);
    TDataSetSlot& t = Kbde().Tables.Items.emplace_back();
    t.Number = 1;
    t.Database = 1;
    t.DataSet = std::make_unique<db::TDataset>(d.Connection.get());
    t.DataSet->SetTableName("parts");
    t.DataSet->Open();
    // The lists were filled directly, so their lookup caches are reset before a statement searches
    // them.
    Kbde().Databases.ResetCache();
    Kbde().Tables.ResetCache();
  }
  void TearDown() override {
    // Grids and datasets are released while the console and the database file still exist; the
    // base class and the temporary directory go afterwards.
    KbdeFreeAll();
    ConsoleTest::TearDown();
  }
  // Grid 1 over table 1 with two columns, the second described, and the given option.
  void Assign(const std::string& option = "", int value = 0) {
    Bus a;
    a.Number(1).Tag(kColon).Text("assign").Tag(kSemicolon).Tag(kWordTabl, 1).Pair("columnscount", 2);
    a.Tag(kColumn, 2).Tag(kColon).Text("fieldname").Tag(kSemicolon).Text("NAME").Pair("width", 90);
    if (!option.empty()) a.Pair(option, value);
    // A failed ASSERT leaves this helper alone, and the calling test goes on.
    ASSERT_EQ(a.Run(), 0) << a.Cells();
    Bus o;
    o.Number(1).Tag(kColon).Text("open");
    ASSERT_EQ(o.Run(), 0) << o.Cells();
  }
  // "Activate" at (20, 30), 300 x 120, with the script's keys and clicks; the error byte it
  // leaves must be `error`.
  int Activate(const std::string& script, int32_t grid = 1, int error = 0) {
    // The script has to be in place before the statement runs, since "Activate" takes its input
    // from it until something ends it.
    platform::SetScriptedInput(script);
    // Drops the key a previous "Activate" may have left for the program.
    Keyboard().KeyWaiting = false;
    Bus a;
    a.Number(grid).Tag(kColon).Text("Activate").Pair("Left", 20).Pair("Top", 30).Pair("Width", 300).Pair("Height", 120);
    // EXPECT and not ASSERT, because the function returns a value and ASSERT needs a void one.
    EXPECT_EQ(a.Run(), error) << a.Cells();
    return Kbde().LastCode;
  }
  // Grid 1 must exist, so call this after Assign.
  platform::TDataGrid& Grid() { return *KbdeGridControl(1); }

  test::TempDir dir_;
};

// Follows one grid through its questions: fields, width, selected column and the answers for
// things that do not exist.
TEST_F(KbdeGrids, AssignBuildsTheColumnsAndTheStatementsAnswer) {
  Assign();
  platform::TDataGrid& g = Grid();
  ASSERT_EQ(g.ColumnList().size(), 2u);
  // This column was not described in "assign" and took the table's first field; the second keeps
  // the spelling it was given.
  EXPECT_EQ(g.ColumnList()[0].FieldName, "id");
  EXPECT_EQ(g.ColumnList()[1].FieldName, "NAME");
  EXPECT_EQ(g.Options(), platform::kDefaultGridOptions);
  EXPECT_EQ(g.Rows(), 3);
  Bus active;
  active.Number(1).Text("Active");
  EXPECT_EQ(active.Run(), 0) << active.Cells();
  EXPECT_EQ(active.Result(), 1);
  Bus width;
  // Written in lower case although the column is "NAME": the search for a column ignores case.
  width.Number(1).Tag(kColWidth).Text("name");
  EXPECT_EQ(width.Run(), 0) << width.Cells();
  EXPECT_EQ(width.Result(), 90);
  Bus none;
  none.Number(1).Tag(kColWidth).Text("weight");
  none.Run();
  // An unknown field gives -1 as its width.
  EXPECT_EQ(none.Result(), -1);
  Bus select;
  // Columns are selected from 1 but answered from 0: selecting 2 makes the column statement return
  // 1, and "fieldname" then names the second column.
  select.Number(1).Tag(kColon).Text("selectedindex").Tag(kSemicolon).Number(2);
  EXPECT_EQ(select.Run(), 0) << select.Cells();
  Bus column;
  column.Number(1);
  column.Run([](TStatement& st) { KbdeGridColumnStatement(st, false); });
  EXPECT_EQ(column.Result(), 1);
  Bus name;
  name.Number(1).Text("fieldname");
  EXPECT_EQ(name.Run(&KbdeGridStringStatement), 0) << name.Cells();
  EXPECT_EQ(name.TextResult(), "NAME");
  Bus unknown;
  unknown.Number(5);
  unknown.Run([](TStatement& st) { KbdeGridColumnStatement(st, false); });
  EXPECT_EQ(unknown.Result(), -1);
  Bus hide;
  // "Hide" puts up with extra operands, while "open" refuses them in the errors test.
  hide.Number(1).Tag(kColon).Text("Hide").Number(7).Text("any");
  EXPECT_EQ(hide.Run(), 0) << hide.Cells();
}

// Each case builds one wrong statement and names the error byte expected. Grid 1 exists, so it
// serves the cases that need a valid grid, and number 2 is used for each "assign" that must fail
// later than the number check.
TEST_F(KbdeGrids, StatementErrors) {
  Assign();
  struct Case {
    const char* what;
    std::function<void(Bus&)> build;
    int error;
  };
  const Case cases[] = {
      {"no number", [](Bus& c) { c.Text("x"); }, 4},
      {"number only", [](Bus& c) { c.Number(1); }, 6},
      {"number out of range", [](Bus& c) { c.Number(0).Tag(kColon).Text("open"); }, 5},
      {"number in use", [](Bus& c) { c.Number(1).Tag(kColon).Text("assign").Tag(kSemicolon).Tag(kWordTabl, 1); }, 12},
      {"unknown table", [](Bus& c) { c.Number(2).Tag(kColon).Text("assign").Tag(kSemicolon).Tag(kWordTabl, 9); }, 21},
      {"unknown query", [](Bus& c) { c.Number(2).Tag(kColon).Text("assign").Tag(kSemicolon).Tag(kWordQuery, 9); }, 13},
      {"unknown option", [](Bus& c) {
         c.Number(2).Tag(kColon).Text("assign").Tag(kSemicolon).Tag(kWordTabl, 1).Pair("colour", 1);
       }, 9},
      {"column without colon", [](Bus& c) {
         c.Number(2).Tag(kColon).Text("assign").Tag(kSemicolon).Tag(kWordTabl, 1).Tag(kColumn, 1).Number(1);
       }, 27},
      {"unknown grid", [](Bus& c) { c.Number(3).Tag(kColon).Text("open"); }, 28},
      {"unknown method", [](Bus& c) { c.Number(1).Tag(kColon).Text("fly"); }, 10},
      {"operand after a plain method", [](Bus& c) { c.Number(1).Tag(kColon).Text("open").Number(1); }, 6},
      {"COLWIDTH of an unknown grid", [](Bus& c) { c.Number(3).Tag(kColWidth).Text("id"); }, 13},
      {"unknown property", [](Bus& c) { c.Number(1).Text("colour"); }, 10},
  };
  for (const Case& k : cases) {
    // A fresh Bus for each case, so no cells carry over.
    Bus c;
    k.build(c);
    EXPECT_EQ(c.Run(), k.error) << k.what << ": " << c.Cells();
  }
  // The failed "assign"s left no grid behind.
  EXPECT_EQ(KbdeGridControl(2), nullptr);
}

// The code left by "Activate" tells how it ended: 27 for Esc, 13 for Enter, 1 for a click, 3 for a
// double click. Which of them can end it depends on the grid's options, so the grid is built three
// times.
TEST_F(KbdeGrids, ActivateEndsByKeyClickOrDoubleClick) {
  Assign();
  // Shift+Esc does not end it; Esc does, and is the program's next key.
  EXPECT_EQ(Activate("{Shift+Esc}{Esc}"), 27);
  EXPECT_TRUE(Keyboard().KeyWaiting);
  EXPECT_EQ(Keyboard().Key, 27);
  EXPECT_FALSE(Grid().Visible());
  EXPECT_EQ(Grid().ParentWindow(), nullptr);
  // With editing, Enter does not end it.
  EXPECT_EQ(Activate("{Enter}{Esc}"), 27);
  // The number must be free again, or the next "assign" fails with error 12.
  KbdeFreeGrids();
  Assign("rowselect", 1);
  // A click on a cell of the second row.
  EXPECT_EQ(Activate("{Click 120 80}"), 1);
  // The click also moved the table to the record it hit.
  EXPECT_EQ(Kbde().Tables.Items[0].DataSet->RecNo(), 2);
  EXPECT_EQ(Activate("{Enter}"), 13);
  KbdeFreeGrids();
  Assign("editing", 0);
  // Without editing or row selection the first click does not end it; the second on the same spot
  // makes a double click.
  EXPECT_EQ(Activate("{Click 120 80}{Click 120 80}"), 3);
  EXPECT_EQ(Activate("{Enter}"), 13);
}

TEST_F(KbdeGrids, TheLastLookStaysOnTheTextPanel) {
  Assign();
  // A copy, not a reference: "Activate" draws on this same surface, and a reference would be
  // compared with itself.
  const platform::TBitmap before = panel().Surface();
  Activate("{Esc}");
  const platform::TBitmap& after = panel().Surface();
  int changed = 0;
  // Covers the rectangle given by Activate: x from 20 to 319 and y from 30 to 149.
  for (int y = 30; y < 150; ++y)
    for (int x = 20; x < 320; ++x) changed += before.Pixel(x, y) != after.Pixel(x, y);
  EXPECT_GT(changed, 100);
  // Outside the grid's place nothing changed.
  for (int x = 0; x < 20; ++x) EXPECT_EQ(before.Pixel(x, 60), after.Pixel(x, 60));
  EXPECT_TRUE(test::MatchesGolden(after, "kbde_grid_on_text_panel.png"));
}

// The handle stays the same between calls. Destroying the grid must end both ways of reaching it,
// by number and by handle.
TEST_F(KbdeGrids, OtherLibrariesReachTheGridByItsHandle) {
  Assign();
  const int32_t handle = KV_GetDBGrid(1);
  EXPECT_NE(handle, 0);
  EXPECT_EQ(KV_GetDBGrid(1), handle);
  EXPECT_EQ(ObjectOfHandle(handle), &Grid());
  EXPECT_EQ(KV_GetDBGrid(2), 0);
  Bus destroy;
  destroy.Number(1).Tag(kColon).Text("destroy");
  ASSERT_EQ(destroy.Run(), 0) << destroy.Cells();
  EXPECT_EQ(KV_GetDBGrid(1), 0);
  EXPECT_EQ(ObjectOfHandle(handle), nullptr);
}

// Edits made in a grid over a query reach the database when "Activate" ends, all together or not
// at all. The CHECK on the name lets the engine itself refuse one row.
TEST_F(KbdeGrids, AFirebirdQueryIsEditedAndItsChangesAppliedWhole) {
  auto c = db::NewFirebirdConnection((dir_ / "q.fdb").string(), "SYSDBA", "", true);
  c->Open();
  c->Execute("create table parts (id integer, name varchar(20) check (name <> 'bad'))");
  c->Execute("insert into parts values (1, 'bolt')");
  c->Execute("insert into parts values (2, 'nut')");
  TDatabaseSlot& d = Kbde().Databases.Items.emplace_back();
  d.Number = 2;
  // The slots are filled by hand, so the back end has to be set on both the database and the
  // query.
  d.BackEnd = TBackEnd::InterBase;
  d.Connection = std::move(c);
  Kbde().Databases.ResetCache();
  TDataSetSlot& q = Kbde().Queries.Items.emplace_back();
  q.Number = 1;
  q.BackEnd = TBackEnd::InterBase;
  q.Database = 2;
  q.DataSet = std::make_unique<db::TDataset>(d.Connection.get());
  q.DataSet->SetSql("select id, name from parts order by id");
  q.DataSet->Open();
  Kbde().Queries.ResetCache();
  db::TDbConnection& conn = *d.Connection;
  // Reads through the connection and not through the dataset, so it shows what the engine has
  // stored and not what is still pending in the grid.
  const auto names = [&] {
    std::string out;
    for (auto& r : conn.Query("select name from parts order by id").rows) out += r[0].AsText() + ";";
    return out;
  };
  for (const auto& [number, action] : {std::pair{2, "assign"}, std::pair{2, "open"}}) {
    Bus b;
    b.Number(number).Tag(kColon).Text(action);
    if (std::string(action) == "assign") b.Tag(kSemicolon).Tag(kWordQuery, 1);
    ASSERT_EQ(b.Run(), 0) << action << ": " << b.Cells();
  }
  // Selects the name column, so that F2 edits the name and not the id.
  Bus column;
  column.Number(2).Tag(kColon).Text("selectedindex").Tag(kSemicolon).Number(2);
  ASSERT_EQ(column.Run(), 0) << column.Cells();
  // Moves to the second row, replaces "nut" with "xy", accepts it with Enter and leaves with Esc.
  // Here Enter closes the editor and not the grid.
  EXPECT_EQ(Activate("{Down}{F2}xy{Enter}{Esc}", 2), 27);
  EXPECT_EQ(names(), "bolt;xy;");
  // The dataset is back without cached updates once the grid has ended.
  EXPECT_FALSE(q.DataSet->CachedUpdates);
  // The engine refuses the second of two changes: neither is written, the grid reports it.
  EXPECT_EQ(Activate("{Up}{F2}ok{Enter}{Down}{F2}bad{Enter}{Esc}", 2, 30), -73);
  EXPECT_EQ(names(), "bolt;xy;");
  EXPECT_NE(Kbde().LastText.find("CHECK"), std::string::npos) << Kbde().LastText;
  // The refused changes are dropped, so they cannot be written by a later call.
  EXPECT_FALSE(q.DataSet->HasCachedUpdates());
}

}  // namespace
}  // namespace kv::kbde
