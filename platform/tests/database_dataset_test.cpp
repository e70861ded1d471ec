// The dataset layer over SQLite and embedded Firebird files in a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/database.h"
#include "platform/dataset.h"
#include "platform/sql_text.h"
#include "tests/support/temp_dir.h"

namespace kv::platform::db {
namespace {

enum class TEngine { Sqlite, Firebird };

class DatasetTest : public ::testing::TestWithParam<TEngine> {
 protected:
  void SetUp() override {
    if (GetParam() == TEngine::Sqlite) conn_ = NewSqliteConnection((dir_ / "t.sqlite").string());
    else conn_ = NewFirebirdConnection((dir_ / "t.fdb").string(), "SYSDBA", "", true);
    conn_->Open();
    conn_->Execute("create table parts (id integer, name varchar(20))");
    conn_->Execute("insert into parts values (?, ?)", {TDbValue::Of(int64_t{1}), TDbValue::Of(std::string("same"))});
    conn_->Execute("insert into parts values (?, ?)", {TDbValue::Of(int64_t{2}), TDbValue::Of(std::string("same"))});
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& r : conn_->Query("select name from parts order by id").rows) out.push_back(r[0].AsText());
    return out;
  }

  test::TempDir dir_;
  std::unique_ptr<TDbConnection> conn_;
};

TEST_P(DatasetTest, EditWritesTheShownRowEvenAmongEqualRows) {
  TDataset t(conn_.get());
  t.SetTableName("parts");
  t.Open();
  t.Last();
  t.Edit();
  t.SetFieldText(t.FieldIndex("NAME"), "second");
  t.Post();
  EXPECT_EQ(Names(), (std::vector<std::string>{"same", "second"}));
  t.First();
  t.Delete();
  EXPECT_EQ(Names(), (std::vector<std::string>{"second"}));
}

TEST_P(DatasetTest, CachedUpdatesGoInOneStepOrNotAtAll) {
  conn_->Execute("create unique index parts_id on parts (id)");
  TDataset t(conn_.get());
  t.SetTableName("parts");
  t.CachedUpdates = true;
  t.Open();
  t.Append();
  t.SetFieldText(0, "3");
  t.SetFieldText(1, "new");
  t.Post();
  t.Append();
  t.SetFieldText(0, "1");  // a duplicate key: the engine refuses it
  t.Post();
  EXPECT_EQ(t.RecordCount(), 4);
  EXPECT_THROW(t.ApplyUpdates(), TDbError);
  EXPECT_EQ(Names().size(), 2u);  // the first insert was rolled back with the failing one
  EXPECT_TRUE(t.HasCachedUpdates());
  t.Last();
  t.Delete();  // drop the duplicate, then the rest applies
  t.ApplyUpdates();
  EXPECT_EQ(Names(), (std::vector<std::string>{"same", "same", "new"}));
  EXPECT_FALSE(t.HasCachedUpdates());
}

TEST_P(DatasetTest, ValuesAreBoundNeverSpliced) {
  const std::string text = "');delete from parts";
  conn_->Execute("insert into parts values (?, ?)", {TDbValue::Of(int64_t{3}), TDbValue::Of(text)});
  EXPECT_EQ(Names().back(), text);
  EXPECT_EQ(Names().size(), 3u);
  TDataset t(conn_.get());
  t.SetTableName("parts; drop table parts");
  EXPECT_THROW(t.Open(), TDbError);
  EXPECT_EQ(conn_->TableNames().size(), 1u);
}

TEST_P(DatasetTest, FailedStatementInTransactionKeepsEarlierWork) {
  conn_->StartTransaction();
  conn_->Execute("insert into parts values (3, 'kept')");
  EXPECT_THROW(conn_->Execute("insert into nowhere values (1)"), TDbError);
  conn_->Commit();
  EXPECT_EQ(Names().size(), 3u);
  conn_->StartTransaction();
  conn_->Execute("insert into parts values (4, 'gone')");
  conn_->Rollback();
  EXPECT_EQ(Names().size(), 3u);
}

TEST_P(DatasetTest, QueryOverOneTableEditsThroughCachedUpdates) {
  conn_->Execute("insert into parts values (3, 'other')");
  TDataset q(conn_.get());
  q.SetSql("select id, name from parts where id > 1 order by id");
  q.Open();
  EXPECT_THROW(q.Edit(), TDbError);  // without cached updates a query stays read-only
  q.CachedUpdates = true;
  q.Last();
  q.Edit();
  q.SetFieldText(1, "third");
  q.Post();
  q.Append();
  q.SetFieldText(0, "4");
  q.SetFieldText(1, "fourth");
  q.Post();
  q.First();
  q.Delete();
  q.ApplyUpdates();
  EXPECT_EQ(Names(), (std::vector<std::string>{"same", "third", "fourth"}));
  // Two rows alike in every shown field: the write cannot tell them apart and fails whole.
  conn_->Execute("insert into parts values (3, 'third')");
  TDataset d(conn_.get());
  d.SetSql("select name from parts order by name");
  d.CachedUpdates = true;
  d.Open();
  d.First();
  d.Edit();
  d.SetFieldText(0, "changed");
  d.Post();
  d.Last();
  d.Delete();
  EXPECT_THROW(d.ApplyUpdates(), TDbError);
  EXPECT_EQ(Names(), (std::vector<std::string>{"same", "third", "third", "fourth"}));
  // A join reads no single table.
  TDataset j(conn_.get());
  j.SetSql("select a.id from parts a join parts b on a.id = b.id");
  j.CachedUpdates = true;
  j.Open();
  EXPECT_FALSE(j.CanModify());
}

TEST_P(DatasetTest, BranchTransactionsStandApart) {
  std::unique_ptr<TDbConnection> a = conn_->NewTransactionBranch(), b = conn_->NewTransactionBranch();
  if (GetParam() == TEngine::Sqlite) {
    EXPECT_EQ(a, nullptr);  // one transaction per SQLite connection
    return;
  }
  ASSERT_TRUE(a && b);
  a->Execute("insert into parts values (3, 'a')");
  b->Execute("insert into parts values (4, 'b')");
  EXPECT_TRUE(a->InTransaction());
  EXPECT_FALSE(conn_->InTransaction());
  EXPECT_EQ(Names().size(), 2u);  // neither committed
  a->Commit();
  b->Rollback();
  EXPECT_EQ(Names(), (std::vector<std::string>{"same", "same", "a"}));
  b->Execute("insert into parts values (5, 'c')");
  b.reset();  // rolled back as it goes
  a->Execute("insert into parts values (6, 'd')");
  conn_->Close();  // the attachment goes: the branch's work is rolled back, it has none left
  EXPECT_FALSE(a->Connected());
  EXPECT_THROW(a->Execute("insert into parts values (7, 'e')"), TDbError);
  conn_->Open();
  EXPECT_EQ(Names().size(), 3u);
}

TEST_P(DatasetTest, APostedRowJoinsOrLeavesAFilteredView) {
  TDataset t(conn_.get());
  t.SetTableName("parts");
  t.Open();
  t.SetFilter("id < 10", false, false);
  const auto ids = [&] {
    std::vector<int> out;
    for (t.First(); !t.Eof(); t.Next()) {
      out.push_back(static_cast<int>(t.Value(0).AsNumber()));
      if (t.RecNo() == t.RecordCount()) break;
    }
    return out;
  };
  const auto append = [&](const char* id) {
    t.Append();
    t.SetFieldText(0, id);
    t.Post();
  };
  append("3");
  EXPECT_EQ(t.RecNo(), 3) << "the new row is current";
  append("30");  // written, but outside the view
  EXPECT_EQ(t.RecordCount(), 3);
  t.First();
  t.Insert();
  t.SetFieldText(0, "0");
  t.Post();
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3}));
  t.SetRecNo(2);
  t.Edit();
  t.SetFieldText(0, "11");  // leaves the view: the next row becomes current
  t.Post();
  EXPECT_EQ(t.Value(0).AsNumber(), 2);
  EXPECT_EQ(ids(), (std::vector<int>{0, 2, 3}));
  t.SetFilter("", false, false);
  EXPECT_EQ(t.RecordCount(), 5);
}

// Writes run prepared statements kept for the fields they write: rows of other fields take
// statements of their own, and a change of structure through this connection or another of
// the run (which a statement kept on an attachment would hold up) goes through while the
// table stays open.
TEST_P(DatasetTest, KeptWriteStatementsFollowTheFieldsAndLetGoForAChangeOfStructure) {
  TDataset t(conn_.get());
  t.SetTableName("parts");
  t.Open();
  for (int i = 3; i <= 6; ++i) {
    t.Append();
    t.SetFieldText(0, std::to_string(i));
    if (i % 2) t.SetFieldText(1, "odd " + std::to_string(i));
    t.Post();
  }
  t.First();
  for (int i = 0; i < 3; ++i) {
    t.Edit();
    t.SetFieldText(i == 1 ? 0 : 1, i == 1 ? "9" : "edited");
    t.Post();
    t.Next();
  }
  EXPECT_EQ(conn_->Query("select count(*) from parts where name is null").rows[0][0].AsNumber(), 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"edited", "edited", "", "odd 5", "", "same"}));
  conn_->Execute("create index parts_name on parts (name)");
  t.Append();
  t.SetFieldText(0, "7");
  t.Post();
  t.Delete();
  EXPECT_EQ(conn_->Query("select count(*) from parts").rows[0][0].AsNumber(), 6);
  // Through another connection of the run, the table still open here.
  auto other = GetParam() == TEngine::Sqlite ? NewSqliteConnection((dir_ / "t.sqlite").string())
                                             : NewFirebirdConnection((dir_ / "t.fdb").string(), "SYSDBA", "");
  other->Open();
  other->Execute("drop table parts");
  EXPECT_THROW(conn_->Query("select * from parts"), TDbError);
}

// A row written is read back as the engine keeps it (an integer column rounds a real on
// Firebird), and leaves the view when the table's selection no longer takes it.
TEST_P(DatasetTest, ARowReadAgainIsTheEnginesAndKeepsToTheSelection) {
  TDataset t(conn_.get());
  t.SetTableName("parts");
  t.SetTableSelection("t." + conn_->QuoteIdentifier("name") + " = ?", {TDbValue::Of(std::string("same"))}, "");
  t.Open();
  ASSERT_EQ(t.RecordCount(), 2);
  t.Edit();
  t.SetFieldText(0, "2.6");
  t.Post();
  EXPECT_TRUE(t.RereadCurrent());
  EXPECT_EQ(t.Value(0).AsText(), conn_->Query("select id from parts where id > 2").rows.at(0)[0].AsText());
  EXPECT_EQ(t.Value(0).AsText(), GetParam() == TEngine::Firebird ? "3" : "2.6");
  t.Next();
  t.Edit();
  t.SetFieldText(1, "other");
  t.Post();
  EXPECT_FALSE(t.RereadCurrent());
  EXPECT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"other", "same"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, DatasetTest, ::testing::Values(TEngine::Sqlite, TEngine::Firebird),
                         [](const auto& info) { return info.param == TEngine::Sqlite ? "Sqlite" : "Firebird"; });

TEST(DatasetNavigation, BofEofAndMoveBy) {
  test::TempDir dir;
  auto conn = NewSqliteConnection((dir / "n.sqlite").string());
  conn->Open();
  conn->Execute("create table t (a integer)");
  for (int i = 1; i <= 3; ++i) conn->Execute("insert into t values (?)", {TDbValue::Of(int64_t{i})});
  TDataset q(conn.get());
  q.SetSql("select a from t order by a");
  q.Open();
  EXPECT_TRUE(q.Bof());
  EXPECT_FALSE(q.Eof());
  EXPECT_EQ(q.MoveBy(5), 2);
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.Value(0).AsNumber(), 3);
  EXPECT_EQ(q.MoveBy(-1), -1);
  EXPECT_FALSE(q.Eof());
  q.Next();
  EXPECT_FALSE(q.Eof());  // on the last row, not past it
  q.Next();
  EXPECT_TRUE(q.Eof());
  EXPECT_THROW(q.Edit(), TDbError);  // a query is read-only
}

// A field's name is found in any letter case, and a name asked before finds the field it names
// in the fields of the latest open, not where it lay in the last ones.
TEST(DatasetNavigation, FieldNamesFollowTheFieldsOfEachOpen) {
  test::TempDir dir;
  auto conn = NewSqliteConnection((dir / "f.sqlite").string());
  conn->Open();
  conn->Execute("create table t (a integer, b integer)");
  conn->Execute("insert into t values (1, 2)");
  TDataset q(conn.get());
  q.SetSql("select a, b from t");
  q.Open();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(q.FieldIndex("b"), 1);
    EXPECT_EQ(q.FieldIndex("B"), 1);
    EXPECT_EQ(q.FieldIndex("c"), -1);
    EXPECT_EQ(q.ValueByName("b").AsNumber(), 2);
  }
  q.Close();
  q.SetSql("select b, a as c from t");
  q.Open();
  EXPECT_EQ(q.FieldIndex("b"), 0);
  EXPECT_EQ(q.FieldIndex("B"), 0);
  EXPECT_EQ(q.FieldIndex("c"), 1);
  EXPECT_EQ(q.FieldIndex("a"), -1);
  EXPECT_EQ(q.ValueByName("c").AsNumber(), 1);
}

// Statements are kept prepared by their text: a run again takes its own parameters, a table
// made again is seen, and none outlives the file it was made for.
TEST(SqliteStatements, AKeptStatementRunsAgainWithItsOwnParameters) {
  test::TempDir dir;
  const std::string path = (dir / "k.sqlite").string();
  auto conn = NewSqliteConnection(path);
  conn->Open();
  conn->Execute("create table t (a integer)");
  const char* insert = "insert into t (a) values (?)";
  for (int i = 1; i <= 3; ++i) conn->Execute(insert, {TDbValue::Of(int64_t{i})});
  const char* select = "select count(*), sum(a) from t where a >= ?";
  EXPECT_EQ(conn->Query(select, {TDbValue::Of(int64_t{2})}).rows[0][1].AsNumber(), 5);
  EXPECT_EQ(conn->Query(select, {TDbValue::Of(int64_t{1})}).rows[0][1].AsNumber(), 6);
  conn->Execute(insert, {});
  EXPECT_EQ(conn->Query("select count(*) from t where a is null").rows[0][0].AsNumber(), 1)
      << "a parameter left out is null, not the one of the run before";
  conn->Execute("drop table t");
  conn->Execute("create table t (a integer, b integer)");
  conn->Execute(insert, {TDbValue::Of(int64_t{7})});
  EXPECT_EQ(conn->Query(select, {TDbValue::Of(int64_t{0})}).rows[0][0].AsNumber(), 1);
  conn->Close();
  std::filesystem::remove(path);
  EXPECT_FALSE(std::filesystem::exists(path));
  conn->Open();
  EXPECT_THROW(conn->Query(select, {TDbValue::Of(int64_t{0})}), TDbError) << "no statement of the file closed";
}

TEST(DatasetFilter, SyntaxAndOptions) {
  test::TempDir dir;
  auto conn = NewSqliteConnection((dir / "f.sqlite").string());
  conn->Open();
  conn->Execute("create table t (a integer, s varchar(10))");
  conn->Execute("insert into t values (1, 'Alpha'), (2, 'beta'), (3, NULL), (10, 'o''k')");
  TDataset q(conn.get());
  q.SetSql("select * from t");
  q.Open();
  struct Case {
    const char* filter;
    bool ci, noPartial;
    int count;
  } cases[] = {
      {"a > 1", false, false, 3},
      {"a >= 2 and a < 10", false, false, 2},
      {"not (a = 1) or s = 'Alpha'", false, false, 4},
      {"s = 'alpha'", false, false, 0},
      {"s = 'alpha'", true, false, 1},
      {"s = 'b*'", false, false, 1},
      {"s = 'b*'", false, true, 0},
      {"s is null", false, false, 1},
      {"s is not null and [a] <> 2", false, false, 2},
      {"s = 'o''k'", false, false, 1},
      {"a = 10", false, false, 1},  // numbers compare as numbers, not as texts
  };
  for (const Case& c : cases) {
    q.SetFilter(c.filter, c.ci, c.noPartial);
    EXPECT_EQ(q.RecordCount(), c.count) << c.filter;
  }
  for (const char* bad : {"a >", "(a = 1", "a = 'open", "a ~ 1", "nosuch = 1"})
    EXPECT_THROW(q.SetFilter(bad, false, false), TDbError) << bad;
  q.SetFilter("", false, false);
  EXPECT_EQ(q.RecordCount(), 4);
}

}  // namespace
}  // namespace kv::platform::db

namespace kv::platform::db {
namespace {

TEST(SqlText, TopLevelWordsAndTheTableOfASelect) {
  EXPECT_EQ(FindTopLevelWord("select 'order by' from t order by a", "ORDER"), 25u);
  EXPECT_EQ(FindTopLevelWord("select borders, orders from t", "order"), std::string_view::npos);
  EXPECT_EQ(FindTopLevelWord("select (select x from u order by x) from t", "order"), std::string_view::npos);
  const struct {
    const char* sql;
    const char* table;
  } cases[] = {
      {"select * from parts", "parts"},
      {"  SELECT id, name FROM \"Parts\" p WHERE id > 1 ORDER BY id", "Parts"},
      {"select a, b from parts where a in (1, 2)", "parts"},
      {"select * from parts, kinds", ""},
      {"select * from parts join kinds on 1 = 1", ""},
      {"select distinct name from parts", ""},
      {"select count(*) from parts group by name", ""},
      {"select * from proc(1)", ""},
      {"update parts set a = 1", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(QueryBaseTable(c.sql), c.table) << c.sql;
}

}  // namespace
}  // namespace kv::platform::db
