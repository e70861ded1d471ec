// The data grid over a dataset: columns, options, the in-place editor, the user's events,
// multi-selection and the picture.
#include "platform/data_grid.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>

#include "platform/database.h"
#include "platform/dataset.h"
#include "platform/message_loop.h"
#include "tests/support/golden_image.h"
#include "tests/support/temp_dir.h"

namespace kv::platform {
namespace {

// Each test starts from a four-row SQLite table, opened by a dataset and shown in a visible,
// focused grid. Input goes in as TInputEvent through Deliver, and results are read back from the
// grid, the dataset's record number, the table itself or the Qt view behind NativeWindow().
// Members are destroyed in reverse order, so the grid goes before the dataset it shows, the
// dataset before its connection, and the folder last.
class DataGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conn_ = db::NewSqliteConnection((dir_ / "g.sqlite").string());
    conn_->Open();
    conn_->Execute("create table parts (id integer, name varchar(20), weight real)");
    // Row i is (i, "p" and the digit i, i * 1.5), so record 2 is (2, "p2", 3.0). The name is built
    // from one character, which works up to 9.
    for (int i = 1; i <= 4; ++i)
      conn_->Execute("insert into parts values (?, ?, ?)",
                     {db::TDbValue::Of(int64_t{i}), db::TDbValue::Of(std::string("p") + char('0' + i)),
                      db::TDbValue::Of(i * 1.5)});
    ds_ = std::make_unique<db::TDataset>(conn_.get());
    ds_->SetTableName("parts");
    ds_->Open();
    grid_.SetDataset(ds_.get());
    grid_.SetBounds(0, 0, 300, 160);
    grid_.SetVisible(true);
    grid_.SetFocus();
  }
  void Key(uint16_t vk, char ch = 0, unsigned shift = 0) {
    TInputEvent e;
    e.Key = vk;
    e.Char = ch;
    e.Shift = shift;
    grid_.Deliver(e);
  }
  // A click in the middle of a cell.
  void Click(int row, int column);

  test::TempDir dir_;
  std::unique_ptr<db::TDbConnection> conn_;
  std::unique_ptr<db::TDataset> ds_;
  TDataGrid grid_;
};

struct ViewProbe : TDataGrid {};

void DataGridTest::Click(int row, int column) {
  // The cell's place: the header's height and the indicator's width come first.
  QWidget* w = reinterpret_cast<QWidget*>(grid_.NativeWindow());
  auto* view = qobject_cast<QAbstractItemView*>(w);
  const QRect r = view->visualRect(view->model()->index(row, column));
  // visualRect() answers in viewport coordinates while the event carries those of the whole
  // widget, so the centre has to be mapped across.
  const QPoint at = view->viewport()->mapTo(w, r.center());
  TInputEvent e;
  e.Kind = TInputEvent::ieClick;
  e.X = at.x();
  e.Y = at.y();
  grid_.Deliver(e);
}

TEST_F(DataGridTest, ColumnsShowTheirFieldsOrAllFields) {
  EXPECT_EQ(grid_.Columns(), 3);
  EXPECT_EQ(grid_.Rows(), 4);
  EXPECT_EQ(grid_.ColumnField(1), "name");
  // The first caption is given as single bytes and must come out of the header as Unicode; the
  // second is empty, so the header falls back to the field's name.
  grid_.SetColumns({{"weight", "\xC2\xE5\xF1", 40, false, "0.000"}, {"id", "", -1, true, ""}});
  EXPECT_EQ(grid_.Columns(), 2);
  EXPECT_EQ(grid_.ColumnField(0), "weight");
  // An index past the last column gives an empty name.
  EXPECT_EQ(grid_.ColumnField(2), "");
  auto* view = qobject_cast<QAbstractItemView*>(reinterpret_cast<QWidget*>(grid_.NativeWindow()));
  // Model row 1 is record 2: its weight 3.0 in the format "0.000" reads "3.000".
  EXPECT_EQ(view->model()->index(1, 0).data().toString(), "3.000");
  EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Вес"));
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "id");
  // The read-only column, an inactive grid and a grid without editing edit nothing.
  EXPECT_TRUE(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable);
  EXPECT_FALSE(view->model()->flags(view->model()->index(0, 1)) & Qt::ItemIsEditable);
  grid_.SetOptions(kDefaultGridOptions & ~goEditing);
  EXPECT_FALSE(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable);
  grid_.SetActive(false);
  EXPECT_EQ(grid_.Rows(), 0);
  // Reading the cells leaves the dataset where it was.
  grid_.SetActive(true);
  // Record 3 is neither first nor last, so painting that left the dataset at either end would be
  // noticed.
  ds_->SetRecNo(3);
  grid_.Picture();
  EXPECT_EQ(ds_->RecNo(), 3);
}

TEST_F(DataGridTest, KeysReachTheGridAndTheEditorWritesTheRow) {
  std::vector<std::pair<uint16_t, unsigned>> ups;
  grid_.OnKeyUp = [&](uint16_t key, unsigned shift) { ups.push_back({key, shift}); };
  // Column 1 is the name, the cell F2 opens below.
  grid_.SetSelectedIndex(1);
  Key(0x28);  // Down: the dataset follows the current row
  EXPECT_EQ(ds_->RecNo(), 2);
  Key(0x71);  // F2 opens the editor on the name
  // A letter travels as its upper-case key code plus the typed character: 'x' is key 0x58 with
  // Char 'x'.
  for (char c : std::string("xy")) Key(static_cast<uint16_t>(std::toupper(c)), c);
  // Enter has to post the row as well as close the editor, since the query below reads the table,
  // not the dataset's buffer.
  Key(0x0D, '\r');
  EXPECT_EQ(conn_->Query("select name from parts where id = 2").rows[0][0].AsText(), "xy");
  Key(0x1B, 0, ssShift);
  ASSERT_FALSE(ups.empty());
  EXPECT_EQ(ups.back(), (std::pair<uint16_t, unsigned>{0x1B, ssShift}));
}

TEST_F(DataGridTest, ClicksDoubleClicksAndLeavingReachTheOwner) {
  int clicks = 0, doubles = 0, exits = 0;
  grid_.OnCellClick = [&] { ++clicks; };
  grid_.OnDoubleClick = [&] { ++doubles; };
  grid_.OnExit = [&] { ++exits; };
  // With editing off, the clicks cannot open the in-place editor.
  grid_.SetOptions(kDefaultGridOptions & ~goEditing);
  Click(2, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ds_->RecNo(), 3);
  // No separate double-click event is sent: a second click on the same cell is what raises
  // OnDoubleClick.
  Click(2, 0);
  EXPECT_EQ(doubles, 1);
  QWidget other;
  other.show();
  other.activateWindow();
  other.setFocus();
  // Messages are pumped until the focus change arrives, at most five times, so a missing OnExit
  // fails the check instead of hanging the test.
  for (int i = 0; i < 5 && !exits; ++i) HandleMessage();
  EXPECT_EQ(exits, 1);
}

TEST_F(DataGridTest, MultiSelectionKeepsRecordNumbers) {
  grid_.SetOptions(kDefaultGridOptions | goMultiSelect);
  Click(0, 0);
  Click(3, 1);
  EXPECT_EQ(grid_.SelectedRecords(), (std::vector<int32_t>{1, 4}));
  // Records count from 1, unlike the rows given to Click. Dropping 1 leaves {4}; adding 2 gives
  // {2, 4}, in ascending order and not in order of selection.
  grid_.SelectRecord(1, false);
  grid_.SelectRecord(2, true);
  EXPECT_EQ(grid_.SelectedRecords(), (std::vector<int32_t>{2, 4}));
}

TEST_F(DataGridTest, PictureShowsTheRows) {
  const TBitmap full = grid_.Picture();
  // The size is asserted because the loops below read pixels up to (299, 159).
  ASSERT_EQ(full.Width(), 300);
  ASSERT_EQ(full.Height(), 160);
  // An inactive grid has no rows, so its picture is the baseline the drawn rows must differ from.
  grid_.SetActive(false);
  const TBitmap empty = grid_.Picture();
  int differing = 0;
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 300; ++x) differing += full.Pixel(x, y) != empty.Pixel(x, y);
  EXPECT_GT(differing, 50);
  EXPECT_TRUE(test::MatchesGolden(full, "data_grid_rows.png"));
}

}  // namespace
}  // namespace kv::platform
